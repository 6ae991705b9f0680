#!/usr/bin/env bash
# The large-file table: opening, sort, filter, chart data, save, freeing and the codec's span
# scan on generated files of 100,000 and 1,000,000 vehicles (SIZES to change), each figure next
# to its anchor measured in the same run (xmllint --noout, grep -c, the previous serial path),
# medians of RUNS (at least 3) runs. Files are generated once and kept in CACHE. Prints a
# Markdown table; on a shared machine compare the ratios, not the seconds. Never fails on a
# timing. Use `taskset -c 0,1 bench/bench_large.sh` for two cores.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build-bench}
CACHE=${CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/wimdesk-bench}
SIZES=${SIZES:-"100000 1000000"}
RUNS=${RUNS:-3}
[ "$RUNS" -ge 3 ] || RUNS=3

command -v xmllint >/dev/null || { echo "xmllint not found (package libxml2-utils)" >&2; exit 1; }
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DWIMDESK_SANITIZE=OFF -DWIMDESK_TESTS=OFF >/dev/null
cmake --build "$BUILD" --target swdtool bench_large bench_codec -j"${JOBS:-6}" >/dev/null
SWDTOOL="$BUILD/app/swdtool"
. bench/cached_files.sh

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# Wall seconds and peak kilobytes of one command: "seconds kb".
timed() { /usr/bin/time -f "%e %M" -o /dev/stderr "$@" 2>&1 >/dev/null | tail -1; }

cores=$(nproc)
echo "machine: $cores cores usable ($(nproc --all) in all), $(uname -m); medians of $RUNS runs"
echo
echo "| vehicles | measure | seconds | anchor | anchor seconds | ratio | goal |"
echo "|---:|---|---:|---|---:|---:|---|"
for n in $SIZES; do
    file=$(cached_file "$n")
    declare -A all=()
    for run in $(seq "$RUNS"); do
        read -r s kb < <(timed xmllint --noout "$file"); all[xmllint]+="$s "; all[xmllint_kb]+="$kb "
        # Into a variable: with its output on /dev/null, grep stops at the first match.
        t0=$(date +%s.%N); count=$(grep -c '<vehicle>' "$file"); t1=$(date +%s.%N)
        all[grep]+="$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }') "
        read -r s kb < <(timed "$SWDTOOL" info "$file"); all[info]+="$s "
        while read -r key value; do all[$key]+="$value "; done < <("$BUILD/bench/bench_large" open_serial "$file")
        while read -r key value; do
            [ "$key" = peak_kb ] && key=parallel_kb
            all[$key]+="$value "
        done < <("$BUILD/bench/bench_large" all "$file")
        while read -r key value; do all[$key]+="$value "; done < <("$BUILD/bench/bench_codec" "$file" | grep span_scan_s)
    done
    m() { tr ' ' '\n' <<<"${all[$1]}" | grep . | median; }
    row() { printf '| %s | %s | %.3f | %s | %.3f | %s | %s |\n' "$n" "$1" "$2" "$3" "$4" "$(ratio "$2" "$4")" "$5"; }
    open=$(m open_parallel)
    row "open (in parts)" "$open" "xmllint --noout" "$(m xmllint)" "≤ 0.5 (8+ cores), ≤ 0.7 (4)"
    row "open (in parts)" "$open" "open in one pass" "$(m open_serial)" "≤ 1 (2 cores)"
    row "swdtool info" "$(m info)" "xmllint --noout" "$(m xmllint)" ""
    printf '| %s | peak memory of the open | %s MB | xmllint --noout | %s MB | %s | ≤ 1.4 |\n' "$n" \
        "$(( $(m parallel_kb | cut -d. -f1) / 1024 ))" "$(( $(m xmllint_kb | cut -d. -f1) / 1024 ))" \
        "$(ratio "$(m parallel_kb)" "$(m xmllint_kb)")"
    row "first sort (gross weight)" "$(m sort_first)" "open (in parts)" "$open" "≤ 0.1"
    row "first sort, previous path" "$(m sort_previous)" "open (in parts)" "$open" ""
    row "reversed sort" "$(m sort_reverse)" "open (in parts)" "$open" "≤ 0.03"
    row "repeated sort" "$(m sort_repeat)" "open (in parts)" "$open" "≤ 0.03"
    row "filter (gross weight)" "$(m filter)" "open (in parts)" "$open" "≤ 0.1"
    row "chart data (800 x 400)" "$(m chart)" "open (in parts)" "$open" "≤ 0.35"
    row "chart data again (kept)" "$(m chart_again)" "open (in parts)" "$open" ""
    row "save" "$(m save)" "save in one thread" "$(m save_serial)" "≤ 0.5"
    row "save in one thread, written directly" "$(m save_direct_serial)" "save in one thread" "$(m save_serial)" ""
    row "freeing the tree (skipped at exit)" "$(m free_tree)" "open (in parts)" "$open" ""
    row "codec span scan" "$(m span_scan_s)" "grep -c '<vehicle>'" "$(m grep)" "≤ 1.5"
    unset all
done
