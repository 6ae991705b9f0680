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

default_vehicles=100000
source "$(dirname "$0")/common.sh"
[ -x "$swdtool" ] || { echo "no $swdtool; build the swdtool target first" >&2; exit 1; }
generate_unless_given

echo "file: $file ($(du -h "$file" | cut -f1))"
"$swdtool" info "$file"
info=$(best_time "$swdtool" info "$file")
lint=$(best_time xmllint --noout "$file")
printf 'swdtool info:    %.3f s\n' "$info"
printf 'xmllint --noout: %.3f s\n' "$lint"
awk -v a="$info" -v b="$lint" 'BEGIN { printf "ratio:           %.2f\n", a / b }'
