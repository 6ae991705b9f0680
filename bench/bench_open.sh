#!/usr/bin/env bash
# Opening an SWD file: `swdtool info` (parse, group-weight equalisation, catalogue, summary)
# side by side with `xmllint --noout` (parse only) on the same file.
#
# usage: bench/bench_open.sh [BUILD_DIR] [FILE.swd]
#   BUILD_DIR  build folder holding app/swdtool (default: build); use an optimised build
#   FILE.swd   file to open, with its vehicle_classes.conf beside it; by default a file of
#              100,000 vehicles is generated (swdtool generate)
# Environment: VEHICLES (default 100000), RUNS (default 3; the best run counts).
set -euo pipefail

build=${1:-build}
swdtool=$build/app/swdtool
file=${2:-}
vehicles=${VEHICLES:-100000}
runs=${RUNS:-3}

[ -x "$swdtool" ] || { echo "no $swdtool; build the swdtool target first" >&2; exit 1; }
command -v xmllint >/dev/null || { echo "xmllint not found (package libxml2-utils)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ -z "$file" ]; then
    file=$work/bench.swd
    echo "generating $vehicles vehicles with swdtool generate"
    "$swdtool" generate --vehicles "$vehicles" --seed 1 -o "$file" >/dev/null
fi

# Best wall-clock time of RUNS runs, in seconds.
best_time() {
    local best=""
    for _ in $(seq "$runs"); do
        local start end t
        start=$(date +%s.%N)
        "$@" >/dev/null
        end=$(date +%s.%N)
        t=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }')
        if [ -z "$best" ] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t; fi
    done
    echo "$best"
}

echo "file: $file ($(du -h "$file" | cut -f1))"
"$swdtool" info "$file"
info=$(best_time "$swdtool" info "$file")
lint=$(best_time xmllint --noout "$file")
printf 'swdtool info:    %.3f s\n' "$info"
printf 'xmllint --noout: %.3f s\n' "$lint"
awk -v a="$info" -v b="$lint" 'BEGIN { printf "ratio:           %.2f\n", a / b }'
