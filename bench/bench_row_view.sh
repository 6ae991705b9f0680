#!/usr/bin/env bash
# Sorting and filtering a large document against opening it, in one run.
# usage: bench/bench_row_view.sh [BUILD_DIR] [FILE.swd]   (default: build, 1,000,000 generated vehicles)
set -euo pipefail
build=${1:-build}
file=${2:-}
vehicles=${VEHICLES:-1000000}
cmake --build "$build" --target bench_row_view swdtool >/dev/null
if [ -z "$file" ]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    file=$work/bench.swd
    "$build/app/swdtool" generate --vehicles "$vehicles" --seed 7 -o "$file" >/dev/null
fi
"$build/bench/bench_row_view" "$file"
