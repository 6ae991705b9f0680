#!/usr/bin/env bash
# Batch corrections: `swdtool fix` (open, check, correct, re-check, save, log) side by side with
# `swdtool check` (open, check, print) of the same file with planted faults.
#
# usage: bench/bench_fix.sh [BUILD_DIR] [FILE.swd]
#   BUILD_DIR  build folder holding app/swdtool (default: build); use an optimised build
#   FILE.swd   file to correct, with its vehicle_classes.conf beside it; by default a file of
#              1,000,000 vehicles with 1 % gross-weight faults is generated
# Environment: VEHICLES (default 1000000), RUNS (default 3; the best run counts).
set -euo pipefail

default_vehicles=1000000
source "$(dirname "$0")/common.sh"
[ -x "$swdtool" ] || { echo "no $swdtool; build the swdtool target first" >&2; exit 1; }
generate_unless_given --gvw-faults 0.01

only=ghost-axle,two-vehicles,gvw-sum
echo "file: $file ($(du -h "$file" | cut -f1))"
"$swdtool" fix "$file" --only "$only" -o "$work/fixed.swd" --log "$work/log.jsonl"
check=$(best_time "$swdtool" check "$file" --only "$only" -q)
fix=$(best_time "$swdtool" fix "$file" --only "$only" -o "$work/fixed.swd" --log "$work/log.jsonl" -q)
printf 'swdtool check: %.3f s\n' "$check"
printf 'swdtool fix:   %.3f s\n' "$fix"
awk -v a="$fix" -v b="$check" 'BEGIN { printf "ratio:         %.2f (goal at most 1.5)\n", a / b }'
