#!/usr/bin/env bash
# Checking all vehicles of a large document (every check, in parallel over vehicles) against
# `xmllint --noout` on the same file; re-checking one vehicle against the correction before it.
#
# usage: bench/bench_checks.sh [BUILD_DIR] [FILE.swd]
#   BUILD_DIR  optimised build folder (default: build); bench_checks is built there
#   FILE.swd   file to check, with its vehicle_classes.conf beside it; by default a file of
#              1,000,000 vehicles over 30 days and 3 lanes is generated (swdtool generate)
# Environment: VEHICLES (default 1000000), RUNS (default 3; the best run counts).
set -euo pipefail

default_vehicles=1000000
source "$(dirname "$0")/common.sh"
cmake --build "$build" --target bench_checks swdtool >/dev/null
bench=$build/bench/bench_checks
# a month of a busy three-lane site: about 33,000 vehicles a day
generate_unless_given --lanes 3 --days 30

echo "file: $file ($(du -h "$file" | cut -f1)), $(nproc) cores"
out=$("$bench" "$file" "$runs")
echo "$out"
lint=$(best_time xmllint --noout "$file")
checks=$(echo "$out" | awk '/^check all:/ { print $3 }')
edit=$(echo "$out" | awk '/^correction:/ { print $2 }')
recheck=$(echo "$out" | awk '/^recheck:/ { print $2 }')
printf 'xmllint --noout:            %.3f s\n' "$lint"
awk -v a="$checks" -v b="$lint" 'BEGIN { printf "check all / xmllint:        %.3f (goal at most 0.1)\n", a / b }'
awk -v a="$recheck" -v b="$edit" 'BEGIN { printf "recheck one / correction:   %.2f (goal at most 1)\n", a / b }'
