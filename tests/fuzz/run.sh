#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under ASan and UBSan (leak detection on) and runs them.
#   tests/fuzz/run.sh           each target with a fixed seed and a fixed number of runs, from
#                               the seed corpus alone: the same inputs every time (the test command)
#   tests/fuzz/run.sh MINUTES   each target MINUTES minutes with a fresh seed; what it finds is
#                               kept in $BUILD/corpus/TARGET for the next long run
# Seed corpora are made from the test fixtures; a crash leaves its input in $BUILD/findings.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${BUILD:-build-fuzz}
MINUTES=${1:-}

cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DWIMDESK_FUZZ=ON -DWIMDESK_TESTS=OFF >/dev/null
cmake --build "$BUILD" --target fuzz -j"$(nproc)" >/dev/null

# target, runs (about 30 s each on a 15-core development machine, one core each), longest input,
# dictionary
TARGETS=(
  "fuzz_catalogue      100000  16384 catalogue"
  "fuzz_document       150000  65536 document"
  "fuzz_document_parts 40000   65536 document"
  "fuzz_vehicle_record 600000  4096  vehicle_record"
  "fuzz_number_time    6000000 64    number_time"
)

# One seed file per fixture (per vehicle line, per vector field for the small targets).
make_seeds() {
  local target=$1 dir=$2 n=0
  mkdir -p "$dir"
  case $target in
    fuzz_catalogue) for f in tests/fixtures/*/*.conf examples/vehicle_classes.conf; do cp "$f" "$dir/$(echo "$f" | tr / _)"; done ;;
    fuzz_document | fuzz_document_parts) for f in tests/fixtures/*/*.swd; do cp "$f" "$dir/$(echo "$f" | tr / _)"; done ;;
    fuzz_vehicle_record)
      grep -ho '<vehicle>.*</vehicle>' tests/fixtures/*/*.swd | awk 'NR <= 300' | while IFS= read -r line; do
        n=$((n + 1)); printf '%s' "$line" >"$dir/vehicle-$n"; done ;;
    fuzz_number_time)
      cut -f2 tests/fixtures/vectors/number_text.tsv | grep -v '^#' | awk 'NR <= 300' | while IFS= read -r v; do
        n=$((n + 1)); printf '%s' "$v" >"$dir/number-$n"; done
      cut -f1 tests/fixtures/vectors/timestamps.tsv | grep -v '^#' | awk 'NR <= 300' | while IFS= read -r v; do
        n=$((n + 1)); printf '%s' "$v" >"$dir/time-$n"; done ;;
  esac
}

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$BUILD/findings"
status=0
for row in "${TARGETS[@]}"; do
  read -r target runs max_len dict <<<"$row"
  seeds="$BUILD/seeds/$target"
  rm -rf "$seeds"
  make_seeds "$target" "$seeds"
  if [ -z "$MINUTES" ]; then
    work=$(mktemp -d)
    options=(-seed=1 -runs="$runs")
  else
    work="$BUILD/corpus/$target"
    mkdir -p "$work"
    options=(-max_total_time=$((MINUTES * 60)))
  fi
  log="$BUILD/$target.log"
  if "$BUILD/tests/fuzz/$target" "${options[@]}" -max_len="$max_len" -dict="tests/fuzz/$dict.dict" \
       -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 -artifact_prefix="$BUILD/findings/$target-" \
       "$work" "$seeds" >"$log" 2>&1; then
    done_line=$(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$log" | tail -1)
    echo "$target: ${done_line:-done}"
  else
    echo "$target: FAILED (log in $log, input in $BUILD/findings)"
    tail -40 "$log"
    status=1
  fi
  [ -z "$MINUTES" ] && rm -rf "$work"
done
exit $status
