#!/usr/bin/env bash
# The codec's readers side by side on one generated file of 1,000,000 vehicles (VEHICLES=N to
# change): the parallel reader against the one-at-a-time reader, in-process and through
# swdtool convert, and the span scan against grep -c '<vehicle>'. Prints times and ratios from
# one run; on a shared machine compare the ratios, not the seconds. Never fails on a timing.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build-bench}
DATA=${DATA:-/tmp/wimdesk-bench}
VEHICLES=${VEHICLES:-1000000}

cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DWIMDESK_SANITIZE=OFF -DWIMDESK_TESTS=OFF >/dev/null
cmake --build "$BUILD" --target swdtool bench_codec -j"$(nproc)" >/dev/null
SWDTOOL="$BUILD/app/swdtool"
mkdir -p "$DATA"
IN="$DATA/bench.swd"
rm -f "$IN" "$DATA/vehicle_classes.conf" "$DATA/out-parallel.swd" "$DATA/out-sequential.swd"

now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.3f", b - a }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

t=$(now); "$SWDTOOL" generate --vehicles "$VEHICLES" --seed 1 --lanes 3 --days 7 -o "$IN"; generate_s=$(since "$t")
echo "file: $IN, $(stat -c %s "$IN") bytes, $VEHICLES vehicles, generated in ${generate_s} s"

# In-process: span scan (best of 3), site name, parse_swd (12 workers), parse_swd_gen.
declare -A r
while read -r key value; do r[$key]=$value; done < <("$BUILD/bench/bench_codec" "$IN")

grep_s=1e300
for _ in 1 2 3; do
  t=$(now); count=$(grep -c '<vehicle>' "$IN"); s=$(since "$t")
  grep_s=$(awk -v a="$grep_s" -v b="$s" 'BEGIN { print (b < a ? b : a) }')
done

t=$(now); "$SWDTOOL" convert "$IN" "$DATA/out-parallel.swd" 2>/dev/null; convert_s=$(since "$t")
t=$(now); "$SWDTOOL" convert --sequential "$IN" "$DATA/out-sequential.swd" 2>/dev/null; sequential_s=$(since "$t")
cmp -s "$IN" "$DATA/out-parallel.swd" && cmp -s "$IN" "$DATA/out-sequential.swd" || echo "note: convert did not reproduce the file"

printf '%-44s %10s\n' "measure" "seconds"
printf '%-44s %10s\n' "span scan (get_vehicles_bytes, best of 3)" "${r[span_scan_s]}"
printf '%-44s %10s\n' "grep -c '<vehicle>' (best of 3, $count lines)" "$grep_s"
printf '%-44s %10s\n' "site name (get_site_name)" "${r[site_name_s]}"
printf '%-44s %10s\n' "parse_swd (12 workers)" "${r[parse_swd_s]}"
printf '%-44s %10s\n' "parse_swd_gen (one at a time)" "${r[parse_swd_gen_s]}"
printf '%-44s %10s\n' "swdtool convert" "$convert_s"
printf '%-44s %10s\n' "swdtool convert --sequential" "$sequential_s"
echo
echo "ratios"
echo "  parse_swd_gen / parse_swd:                   $(ratio "${r[parse_swd_gen_s]}" "${r[parse_swd_s]}")"
echo "  convert --sequential / convert:              $(ratio "$sequential_s" "$convert_s")"
echo "  span scan / grep -c:                         $(ratio "${r[span_scan_s]}" "$grep_s")"
echo "  parse_swd / span scan:                       $(ratio "${r[parse_swd_s]}" "${r[span_scan_s]}")"
