#!/usr/bin/env bash
# The codec side by side on one file: swdtool convert and export (csv, jsonl) with their wall
# time and peak memory (/usr/bin/time), paired with grep -c '<vehicle>' and the file's size; the
# in-process readers (span scan, batch pass, parse_swd, one-at-a-time). Prints seconds, KB and
# ratios from one run; on a shared machine compare the ratios, not the seconds. Never fails on a
# timing; fails when convert does not give the file back or BASE gives other bytes.
#
# Environment: VEHICLES (default 1000000) for a generated file, or FILE=path.swd to read that one
# (never written); BASE=path/to/another/swdtool adds its figures and compares its output bytes.
# A run of 1,000,000 vehicles needs about 0.5 GB (parse_swd in process about 3 GB).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build-bench}
DATA=${DATA:-/tmp/wimdesk-bench}
VEHICLES=${VEHICLES:-1000000}
BASE=${BASE:-}

cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DWIMDESK_SANITIZE=OFF -DWIMDESK_TESTS=OFF >/dev/null
cmake --build "$BUILD" --target swdtool bench_codec -j"${JOBS:-$(nproc)}" >/dev/null
SWDTOOL="$BUILD/app/swdtool"
mkdir -p "$DATA"
OUT=$(mktemp -d "$DATA/out.XXXXXX")
trap 'rm -rf "$OUT"' EXIT
if [ -n "${FILE:-}" ]; then
  IN=$FILE
else
  IN="$DATA/bench.swd"
  rm -f "$IN" "$DATA/vehicle_classes.conf"
  "$SWDTOOL" generate --vehicles "$VEHICLES" --seed 1 --lanes 3 --days 7 -o "$IN"
fi
size_kb=$(( $(stat -c %s "$IN") / 1024 ))
echo "file: $IN, $(stat -c %s "$IN") bytes, $(nproc) cores"

now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.3f", b - a }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

grep_s=1e300
for _ in 1 2 3; do
  t=$(now); count=$(grep -c '<vehicle>' "$IN"); s=$(since "$t")
  grep_s=$(awk -v a="$grep_s" -v b="$s" 'BEGIN { print (b < a ? b : a) }')
done

# measure NAME TOOL ARGS...: wall seconds and peak KB of one run, output in $OUT/NAME.
printf '%-30s %9s %10s %12s %12s\n' "run" "seconds" "peak KB" "peak/file" "time/grep"
measure() {
  local name=$1 tool=$2; shift 2
  local args=("${@//@OUT@/$OUT/$name}")
  /usr/bin/time -f "%e %M" -o "$OUT/time" "$tool" "${args[@]}" >/dev/null 2>"$OUT/err" ||
    { cat "$OUT/err" >&2; exit 1; }
  read -r s kb < "$OUT/time"
  printf '%-30s %9s %10s %12s %12s\n' "$name" "$s" "$kb" "$(ratio "$kb" "$size_kb")" "$(ratio "$s" "$grep_s")"
}
runs() {
  local who=$1 tool=$2
  measure "$who convert" "$tool" convert "$IN" @OUT@
  measure "$who convert --sequential" "$tool" convert --sequential "$IN" @OUT@
  measure "$who export csv" "$tool" export "$IN" -o @OUT@
  measure "$who export jsonl" "$tool" export "$IN" --format jsonl -o @OUT@
}
runs new "$SWDTOOL"
cmp -s "$IN" "$OUT/new convert" && cmp -s "$IN" "$OUT/new convert --sequential" ||
  { echo "convert did not give the file back" >&2; exit 1; }
if [ -n "$BASE" ]; then
  for kind in convert "export csv" "export jsonl"; do mv "$OUT/new $kind" "$OUT/kept $kind"; done
  runs base "$BASE"
  for kind in convert "export csv" "export jsonl"; do
    cmp -s "$OUT/kept $kind" "$OUT/base $kind" || { echo "$kind: other bytes than $BASE" >&2; exit 1; }
  done
  echo "same bytes as $BASE for convert, export csv and export jsonl"
fi
rm -f "$OUT"/*

# In process: span scan (best of 3), site name, one batch pass, parse_swd, parse_swd_gen.
declare -A r
while read -r key value; do r[$key]=$value; done < <("$BUILD/bench/bench_codec" "$IN")
echo
printf '%-44s %10s\n' "measure" "seconds"
printf '%-44s %10s\n' "grep -c '<vehicle>' (best of 3, $count lines)" "$grep_s"
printf '%-44s %10s\n' "span scan (get_vehicles_bytes, best of 3)" "${r[span_scan_s]}"
printf '%-44s %10s\n' "site name (get_site_name)" "${r[site_name_s]}"
printf '%-44s %10s\n' "batch pass (SwdVehicles, records dropped)" "${r[batch_pass_s]}"
printf '%-44s %10s\n' "parse_swd (every record held)" "${r[parse_swd_s]}"
printf '%-44s %10s\n' "parse_swd_gen (one at a time)" "${r[parse_swd_gen_s]}"
echo
echo "ratios"
echo "  span scan / grep -c:                         $(ratio "${r[span_scan_s]}" "$grep_s")"
echo "  batch pass / span scan:                      $(ratio "${r[batch_pass_s]}" "${r[span_scan_s]}")"
echo "  parse_swd / batch pass:                      $(ratio "${r[parse_swd_s]}" "${r[batch_pass_s]}")"
echo "  parse_swd_gen / batch pass:                  $(ratio "${r[parse_swd_gen_s]}" "${r[batch_pass_s]}")"
