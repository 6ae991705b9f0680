#!/usr/bin/env bash
# The event loop's longest stall per operation of the window: TableModel driven as the scene
# drives it (offscreen) on generated files of 100,000 and 1,000,000 vehicles (SIZES to change),
# with a 10 ms timer that records the longest gap between its ticks. Prints a Markdown table
# with each gap and its ratio to the 100 ms goal; medians of RUNS runs. Files are generated once
# and kept in CACHE. Runs of a million vehicles take about 13 GB (two documents while one
# replaces the other). Never fails on a timing.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build-bench}
CACHE=${CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/wimdesk-bench}
SIZES=${SIZES:-"100000 1000000"}
RUNS=${RUNS:-1}
GOAL_MS=100

cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DWIMDESK_SANITIZE=OFF -DWIMDESK_TESTS=OFF >/dev/null
cmake --build "$BUILD" --target swdtool bench_stalls -j"$(nproc)" >/dev/null
SWDTOOL="$BUILD/app/swdtool"
. bench/cached_files.sh
# The drawings are made with the application's sprites, found beside the program.
ln -sfn ../app/vehicle_schema "$BUILD/bench/vehicle_schema"

# The model's journal and settings go to a scratch folder, never the user's.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_STATE_HOME="$scratch/state" XDG_CONFIG_HOME="$scratch/config" QT_QPA_PLATFORM=offscreen


echo "machine: $(nproc) cores usable, $(uname -m); longest gap between 10 ms ticks, medians of $RUNS runs"
echo
echo "| vehicles | operation | longest gap (ms) | ratio to $GOAL_MS ms | whole operation (ms) |"
echo "|---:|---|---:|---:|---:|"
for n in $SIZES; do
    file=$(cached_file "$n")
    declare -A gaps=() walls=()
    names=()
    for run in $(seq "$RUNS"); do
        while IFS=$'\t' read -r name gap wall; do
            [ "$run" = 1 ] && names+=("$name")
            gaps[$name]+="$gap "
            walls[$name]+="$wall "
        done < <("$BUILD/bench/bench_stalls" "$file" | sed -E 's/ ([0-9.]+) ([0-9.]+)$/\t\1\t\2/')
    done
    for name in "${names[@]}"; do
        gap=$(tr ' ' '\n' <<<"${gaps[$name]}" | grep . | median)
        wall=$(tr ' ' '\n' <<<"${walls[$name]}" | grep . | median)
        printf '| %s | %s | %.0f | %s | %.0f |\n' "$n" "$name" "$gap" \
            "$(awk -v a="$gap" -v b="$GOAL_MS" 'BEGIN { printf "%.2f", a / b }')" "$wall"
    done
    unset gaps walls
done
