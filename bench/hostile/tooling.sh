#!/usr/bin/env bash
# Hostile inputs of swdtool diff and export: seconds and peak memory (/usr/bin/time -f '%e %M')
# of each, and the ratio to a second swdtool when BASE names one (an older build, for before and
# after). The bound each should keep: 2 s and 500 MB. Never fails on a figure.
#
#   diff:   two 1 MB files of 8 vehicles, each vehicle with 8,000 differently named elements
#           (the names of a vehicle were matched in a list: quadratic)
#   export: a 424 KB file whose every vehicle holds an element of its own, as JSON lines: as
#           many columns as vehicles, 860 MB of output (each batch in flight held its rows whole)
#
# Environment: SWDTOOL (default build/app/swdtool), BASE (another swdtool, optional), DATA (the
# folder for the inputs and outputs, default a fresh one under /tmp, removed at exit).
set -euo pipefail
cd "$(dirname "$0")/../.."
SWDTOOL=${SWDTOOL:-${1:-build}/app/swdtool}
BASE=${BASE:-}
[ -x "$SWDTOOL" ] || { echo "no swdtool at $SWDTOOL (build the Release tree first)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time not found (package time)" >&2; exit 1; }
if [ -n "${DATA:-}" ]; then mkdir -p "$DATA"; else DATA=$(mktemp -d); trap 'rm -rf "$DATA"' EXIT; fi

python3 - "$DATA" <<'PY'
import sys
data = sys.argv[1]
head = '<?xml version="1.0" ?>\n<swd version="1">\n  <site>\n    <name>hostile</name>\n    <vehicles>\n'
tail = '    </vehicles>\n  </site>\n</swd>\n'
def vehicle(i, extra):
    t = '2023-03-06-%02d-%02d-%02d-%03d' % (i // 3600 % 24, i // 60 % 60, i % 60, 0)
    return ('      <vehicle><wim><ts>%s</ts><lane>1</lane><axgrps>11</axgrps><acws><w>6</w><w>6</w></acws>'
            '</wim>%s</vehicle>\n' % (t, extra))
for name, value in (('names_a.swd', '1'), ('names_b.swd', '2')):
    children = ''.join('<e%d>%s</e%d>' % (k, value, k) for k in range(8000))
    open('%s/%s' % (data, name), 'w').write(head + ''.join(vehicle(i, '<o>' + children + '</o>') for i in range(8)) + tail)
lines, size, i = [], len(head) + len(tail), 0
while size < 424 * 1024:
    line = '<vehicle><wim><lane>1</lane><e%d>1</e%d></wim></vehicle>\n' % (i, i)
    lines.append(line)
    size += len(line)
    i += 1
open('%s/columns.swd' % data, 'w').write(head + ''.join(lines) + tail)
PY

# measure TOOL ARGS...: "seconds KB" of one run (its output to files in DATA).
measure() {
    local tool=$1
    shift
    /usr/bin/time -f '%e %M' -o "$DATA/time" "$tool" "$@" >"$DATA/out" 2>"$DATA/err" || true
    tail -1 "$DATA/time"
}

run_case() {
    local name=$1
    shift
    local new base
    new=$(measure "$SWDTOOL" "$@")
    printf '%-8s %8s s %10s KB' "$name" ${new}
    if [ -n "$BASE" ]; then
        base=$(measure "$BASE" "$@")
        awk -v n="$new" -v b="$base" 'BEGIN { split(n, x, " "); split(b, y, " ");
            printf "   base %8s s %10s KB   base/new: time %.1f, memory %.1f", y[1], y[2],
                   y[1] / (x[1] > 0.005 ? x[1] : 0.005), y[2] / x[2] }'
    fi
    awk -v n="$new" 'BEGIN { split(n, x, " "); printf "   within 2 s and 500 MB: %s\n", (x[1] < 2 && x[2] < 500 * 1024) ? "yes" : "NO" }'
}

echo "inputs: $(stat -c %s "$DATA/names_a.swd") and $(stat -c %s "$DATA/names_b.swd") bytes (diff), $(stat -c %s "$DATA/columns.swd") bytes (export); $(nproc) cores"
run_case diff diff "$DATA/names_a.swd" "$DATA/names_b.swd"
run_case export export "$DATA/columns.swd" --format jsonl -o "$DATA/columns.jsonl"
echo "export wrote $(stat -c %s "$DATA/columns.jsonl") bytes"
