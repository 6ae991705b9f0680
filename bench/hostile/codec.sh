#!/usr/bin/env bash
# swdtool convert on hostile vehicles, each beside an ordinary file of about the same size: one
# vehicle with 100,000 attributes on one element, one with 100,000 distinct unknown elements (half
# in wim, half directly in vehicle). Prints seconds and peak KB (/usr/bin/time -f '%e %M') and
# the ratio to the ordinary file; on a shared machine compare the ratios. Never fails on a timing.
#
#   bench/hostile/codec.sh [BUILD_DIR]     (default build: a Release build with swdtool built)
# Environment: BASE=path/to/another/swdtool adds its figures (the same inputs) for a before/after.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${1:-${BUILD:-build}}
SWDTOOL=$BUILD/app/swdtool
BASE=${BASE:-}
[ -x "$SWDTOOL" ] || { echo "no $SWDTOOL: cmake --build $BUILD --target swdtool" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

swd() {  # swd VEHICLE_LINE: an SWD file holding it
    printf '<?xml version="1.0" ?>\n<swd version="1">\n  <site>\n    <name>S</name>\n    <vehicles>\n'
    printf '      %s\n' "$1"
    printf '    </vehicles>\n  </site>\n</swd>\n'
}
attributes=$(awk 'BEGIN { for (i = 0; i < 100000; i++) printf " a%d=\"%d\"", i, i }')
elements=$(awk 'BEGIN { for (i = 0; i < 50000; i++) printf "<p%d/>", i }')
swd "<vehicle><wim><lane>1</lane><probe$attributes/></wim></vehicle>" >"$work/attributes.swd"
swd "<vehicle><wim><lane>1</lane>$elements</wim>$elements</vehicle>" >"$work/elements.swd"
# The ordinary peer: generated vehicles until the file is as large as the larger hostile one.
size=$(stat -c %s "$work/attributes.swd")
"$SWDTOOL" generate --vehicles $((size / 400)) --seed 1 -o "$work/ordinary.swd" >/dev/null

# run TOOL FILE: "seconds KB status" of one convert
run() {
    local status=0
    /usr/bin/time -f '%e %M' -o "$work/time" "$1" convert "$2" "$work/out.swd" >/dev/null 2>"$work/err" || status=$?
    echo "$(cat "$work/time" | tail -1) $status"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (b > 0 ? a / b : a / 0.01) }'; }

printf '%-10s %-11s %9s %9s %7s %16s\n' tool input bytes seconds status "time/ordinary"
for tool in "$SWDTOOL" ${BASE:+"$BASE"}; do
    label=$([ "$tool" = "$SWDTOOL" ] && echo this || echo base)
    read -r base_s base_kb _ <<<"$(run "$tool" "$work/ordinary.swd")"
    printf '%-10s %-11s %9s %9s %7s %16s   %s KB\n' "$label" ordinary "$(stat -c %s "$work/ordinary.swd")" \
        "$base_s" 0 1.0 "$base_kb"
    for input in attributes elements; do
        read -r s kb status <<<"$(run "$tool" "$work/$input.swd")"
        printf '%-10s %-11s %9s %9s %7s %16s   %s KB\n' "$label" "$input" "$(stat -c %s "$work/$input.swd")" "$s" \
            "$status" "$(ratio "$s" "$base_s")" "$kb"
    done
done
