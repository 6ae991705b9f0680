#!/usr/bin/env bash
# Small hostile inputs that once cost seconds and gigabytes: each script of bench/hostile/ makes its
# inputs and prints the wall time and peak memory of the commands that read them, for the build
# given and, side by side, for an earlier build's swdtool when one is given.
#
# usage: bench/hostile_inputs.sh [BUILD_DIR] [EARLIER_BUILD_DIR]
#   BUILD_DIR          build folder holding app/swdtool (default: build; use a Release build)
#   EARLIER_BUILD_DIR  the same for the code to compare with (optional; passed as BASE)
# journal.sh drives the window and builds its own Release folder (BUILD, default build-bench); it
# compares with a clean state folder instead of an earlier build.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
earlier=${2:-}
command -v /usr/bin/time >/dev/null || { echo "/usr/bin/time not found (package time)" >&2; exit 1; }
for script in bench/hostile/*.sh; do
    echo "== $(basename "$script" .sh)"
    BASE=${earlier:+$earlier/app/swdtool} bash "$script" "$build"
done
