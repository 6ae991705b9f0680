#!/usr/bin/env bash
# Safe corrections against their peers on one generated file of 1,000,000 vehicles (VEHICLES=N
# to change): undo and redo against the correction, a journal append against a bare write +
# fsync of the same bytes, restoring 10,000 journal entries (ENTRIES=N) against opening the
# file. The journal of part two lives on the disk under DATA; the one restored in part three in
# /dev/shm, as its writing is not what is measured. Prints ratios; never fails on a timing.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build-bench}
DATA=${DATA:-/tmp/wimdesk-bench}
VEHICLES=${VEHICLES:-1000000}
ENTRIES=${ENTRIES:-10000}

cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DWIMDESK_SANITIZE=OFF -DWIMDESK_TESTS=OFF >/dev/null
cmake --build "$BUILD" --target swdtool bench_corrections -j"$(nproc)" >/dev/null
mkdir -p "$DATA"
IN="$DATA/corrections-$VEHICLES.swd"
[ -f "$IN" ] || "$BUILD/app/swdtool" generate --vehicles "$VEHICLES" --seed 1 --lanes 3 --days 7 -o "$IN"
rm -rf "$DATA/state" /dev/shm/wimdesk-bench-state
"$BUILD/bench/bench_corrections" "$IN" "$DATA/state" "$ENTRIES"
rm -rf "$DATA/state" /dev/shm/wimdesk-bench-state
