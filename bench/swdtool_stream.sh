#!/usr/bin/env bash
# Peak resident memory (VmHWM) and wall time of swdtool info, check, export and diff on one
# generated file, beside `xmllint --stream --noout` (the streaming floor) and beside an older
# build of swdtool; then check over many files in one call against one call per file.
#
# usage: bench/swdtool_stream.sh [BUILD_DIR] [OLD_BUILD_DIR]
#   BUILD_DIR      build folder holding app/swdtool (default: build); use a Release build
#   OLD_BUILD_DIR  a Release build of an earlier commit to compare with (optional)
# Environment: VEHICLES (default 1000000), FILES and FILE_VEHICLES for the many-files part
# (default 50 of 100000; FILES=0 skips it), RUNS (default 1; the best run counts).
set -euo pipefail

build=${1:-build}
old_build=${2:-}
vehicles=${VEHICLES:-1000000}
files=${FILES:-50}
file_vehicles=${FILE_VEHICLES:-100000}
runs=${RUNS:-1}
new=$build/app/swdtool
old=${old_build:+$old_build/app/swdtool}
[ -x "$new" ] || { echo "no $new; build the swdtool target first" >&2; exit 1; }
command -v xmllint >/dev/null || { echo "xmllint not found (package libxml2-utils)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time not found (package time)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/swdtool-stream.XXXXXX")
trap 'rm -rf "$work"' EXIT

# measure TOOL ARGS...: "SECONDS KIB" of the best of RUNS runs (memory of that run).
measure() {
    local best="" best_kb=""
    for _ in $(seq "$runs"); do
        /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>"$work/err" || true
        read -r t kb <"$work/time"
        if [ -z "$best" ] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t best_kb=$kb; fi
    done
    echo "$best $best_kb"
}

echo "generating $vehicles vehicles"
"$new" generate --vehicles "$vehicles" -o "$work/a.swd" >/dev/null
cp "$work/a.swd" "$work/b.swd"
echo "file: $(du -h "$work/a.swd" | cut -f1), $(nproc) cores"

read -r lint_s lint_kb < <(measure xmllint --stream --noout "$work/a.swd")
printf '%-8s %10s %10s %10s %12s %10s %10s\n' command wall_s peak_MiB x_xmllint old_wall_s old_MiB new/old
printf '%-8s %10.2f %10.1f\n' xmllint "$lint_s" "$(awk -v k="$lint_kb" 'BEGIN { print k / 1024 }')"
for command in info check export diff; do
    case $command in
        export) args=("$work/a.swd" -o "$work/table.csv") ;;
        diff) args=("$work/a.swd" "$work/b.swd") ;;
        *) args=("$work/a.swd") ;;
    esac
    read -r s kb < <(measure "$new" "$command" "${args[@]}")
    if [ -n "$old" ]; then
        read -r os okb < <(measure "$old" "$command" "${args[@]}")
    else
        os=0 okb=0
    fi
    awk -v c="$command" -v s="$s" -v kb="$kb" -v l="$lint_s" -v os="$os" -v okb="$okb" 'BEGIN {
        printf "%-8s %10.2f %10.1f %10.2f", c, s, kb / 1024, s / l
        if (os > 0) printf " %12.2f %10.1f %10.2f", os, okb / 1024, s / os
        printf "\n" }'
done

if [ "$files" -gt 0 ]; then
    mkdir -p "$work/many"
    echo "generating $files files of $file_vehicles vehicles"
    for i in $(seq -w 1 "$files"); do
        "$new" generate --vehicles "$file_vehicles" --seed "$i" -o "$work/many/site$i.swd" >/dev/null
    done
    rm -f "$work/a.swd" "$work/b.swd" "$work/table.csv"
    read -r one_s one_kb < <(measure "$new" check "$work/many")
    start=$(date +%s.%N)
    peak=0
    for f in "$work"/many/*.swd; do
        /usr/bin/time -f '%M' -o "$work/time" "$new" check "$f" >/dev/null
        kb=$(cat "$work/time")
        [ "$kb" -gt "$peak" ] && peak=$kb
    done
    end=$(date +%s.%N)
    awk -v s="$one_s" -v kb="$one_kb" -v a="$start" -v b="$end" -v p="$peak" -v n="$files" 'BEGIN {
        printf "check of %d files in one call: %.2f s, %.1f MiB; in %d calls: %.2f s, %.1f MiB at most; one/many %.2f\n",
            n, s, kb / 1024, n, b - a, p / 1024, s / (b - a) }'
fi
