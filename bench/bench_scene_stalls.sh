#!/usr/bin/env bash
# The window's longest stall per operation with the real scene: PROGRAM bench_chart_stalls (the
# Chart tab's ScatterTab alone) or bench_window_stalls (the whole Workspace, driven by clicks and
# keys), from the application folder, in a window (offscreen, software rendering) on generated
# files of 100,000 and 1,000,000 vehicles (SIZES), at the window sizes of WINDOWS, with a 10 ms
# timer that records the longest gap between its ticks, and the time until the window is still.
# Prints a Markdown table with each gap's ratio to the 100 ms goal; medians of RUNS runs. With
# BUILD_BEFORE (a build folder of earlier code that has the same benchmark) both are run side by
# side, each size and window in turn. Files are generated once and kept in CACHE. Runs of a
# million vehicles take about 7 GB. Never fails on a timing.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build-bench}
BUILD_BEFORE=${BUILD_BEFORE:-}
CACHE=${CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/wimdesk-bench}
SIZES=${SIZES:-"100000 1000000"}
WINDOWS=${WINDOWS:-"1600x1000 1024x640"}
RUNS=${RUNS:-1}
PROGRAM=${PROGRAM:-bench_chart_stalls}
GOAL_MS=100

cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DWIMDESK_SANITIZE=OFF -DWIMDESK_TESTS=OFF >/dev/null
cmake --build "$BUILD" --target swdtool wimdesk_scene "$PROGRAM" -j"${JOBS:-$(nproc)}" >/dev/null
if [ -n "$BUILD_BEFORE" ]; then
    cmake --build "$BUILD_BEFORE" --target wimdesk_scene "$PROGRAM" -j"${JOBS:-$(nproc)}" >/dev/null
fi
SWDTOOL="$BUILD/app/swdtool"
. bench/cached_files.sh

# The scene's settings go to a scratch folder, never the user's.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_STATE_HOME="$scratch/state" XDG_CONFIG_HOME="$scratch/config"
export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software

# run BUILD FILE WIDTH HEIGHT: "name<TAB>gap<TAB>drawn" lines, the settings fresh each run
run() {
    rm -rf "$scratch/state" "$scratch/config"
    "$1/bench/$PROGRAM" "$2" "$(realpath "$1/app")" "$3" "$4" | sed -E 's/ ([0-9.]+) ([0-9.]+)$/\t\1\t\2/'
}
ratio() { awk -v a="$1" -v b="$GOAL_MS" 'BEGIN { printf "%.2f", a / b }'; }

builds=("$BUILD")
[ -n "$BUILD_BEFORE" ] && builds=("$BUILD_BEFORE" "$BUILD")
echo "machine: $(nproc) cores usable, $(uname -m); longest gap between 10 ms ticks, medians of $RUNS runs"
echo
if [ -n "$BUILD_BEFORE" ]; then
    echo "| vehicles | window | operation | before: gap (ms) | ratio to $GOAL_MS ms | drawn (ms) | after: gap (ms) | ratio to $GOAL_MS ms | drawn (ms) |"
    echo "|---:|---|---|---:|---:|---:|---:|---:|---:|"
else
    echo "| vehicles | window | operation | longest gap (ms) | ratio to $GOAL_MS ms | drawn (ms) |"
    echo "|---:|---|---|---:|---:|---:|"
fi
for n in $SIZES; do
    file=$(cached_file "$n")
    for window in $WINDOWS; do
        declare -A gaps=() walls=()
        names=()
        for run_number in $(seq "$RUNS"); do
            for b in "${!builds[@]}"; do
                while IFS=$'\t' read -r name gap wall; do
                    [ "$run_number" = 1 ] && [ "$b" = 0 ] && names+=("$name")
                    gaps[$b/$name]+="$gap "
                    walls[$b/$name]+="$wall "
                done < <(run "${builds[$b]}" "$file" "${window%x*}" "${window#*x}")
            done
        done
        for name in "${names[@]}"; do
            line="| $n | $window | $name"
            for b in "${!builds[@]}"; do
                gap=$(tr ' ' '\n' <<<"${gaps[$b/$name]:-}" | grep . | median)
                wall=$(tr ' ' '\n' <<<"${walls[$b/$name]:-}" | grep . | median)
                line+=$(printf ' | %.0f | %s | %.0f' "$gap" "$(ratio "$gap")" "$wall")
            done
            echo "$line |"
        done
        unset gaps walls
    done
done
