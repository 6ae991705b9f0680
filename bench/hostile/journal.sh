#!/usr/bin/env bash
# Hostile state files against the window: a 3 GB journal (a valid head, then zeros) left for the
# file being opened, and a recent.conf of 20,000 entries, each against the same opening with a
# clean state folder. Prints "case seconds peak_KiB" and the ratios to the clean run; never fails
# on a timing. BUILD=dir (default build-bench), SIZE=journal size for truncate (default 3G),
# ENTRIES=recent files (default 20000), GIVE_UP=seconds before a run is stopped (default 120),
# JOBS=build jobs (default 4).
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${BUILD:-build-bench}
SIZE=${SIZE:-3G}
ENTRIES=${ENTRIES:-20000}
GIVE_UP=${GIVE_UP:-120}  # seconds; a run that is cut shows about this time

cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DWIMDESK_SANITIZE=OFF -DWIMDESK_TESTS=OFF >/dev/null
cmake --build "$BUILD" --target wimdesk swdtool bench_state_files -j"${JOBS:-4}" >/dev/null
bench=$BUILD/bench/bench_state_files
app=$BUILD/app

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software XDG_CONFIG_HOME=$work/config
cp tests/fixtures/scene/week.swd tests/fixtures/scene/vehicle_classes.conf "$work/"
data=$work/week.swd

# measure NAME STATE_FOLDER COMMAND...: one run under /usr/bin/time; prints NAME seconds KiB.
measure() {
    local name=$1 state=$2
    shift 2
    local out
    out=$(XDG_STATE_HOME=$state /usr/bin/time -f "%e %M" timeout "$GIVE_UP" "$@" 2>&1 >/dev/null | tail -n 1) || true
    echo "$name $out"
}

# a journal left for week.swd: one correction made through the model, the process killed
# before it could save; then its tail grown to SIZE with zeros (sparse: no disk is used)
mkdir -p "$work/journal-state"
XDG_STATE_HOME=$work/journal-state "$bench" correct "$data" >/dev/null
journal=$(ls "$work"/journal-state/wimdesk/journals/*.journal)
truncate -s "$SIZE" "$journal"

mkdir -p "$work/recent-state/wimdesk"
{
    echo "[recent]"
    printf 'files='
    for i in $(seq "$ENTRIES"); do printf '/data/site-%05d.swd, ' "$i"; done
    echo "/data/last.swd"
} >"$work/recent-state/wimdesk/recent.conf"

mkdir -p "$work/clean-state"
results=$work/results
{
    measure open-clean "$work/clean-state" "$bench" open "$data"
    measure open-3G-journal "$work/journal-state" "$bench" open "$data"
    measure window-clean "$work/clean-state" "$bench" window "$app"
    measure window-20000-recent "$work/recent-state" "$bench" window "$app"
} | tee "$results"

awk '
    { t[$1] = $2; m[$1] = $3 }
    END {
        printf "3G journal / clean open: time %.1fx, memory %.1fx\n", t["open-3G-journal"] / (t["open-clean"] > 0.01 ? t["open-clean"] : 0.01), m["open-3G-journal"] / m["open-clean"]
        printf "20000 recent / clean window: time %.1fx, memory %.1fx\n", t["window-20000-recent"] / (t["window-clean"] > 0.01 ? t["window-clean"] : 0.01), m["window-20000-recent"] / m["window-clean"]
    }' "$results"
