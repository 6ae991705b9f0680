#!/usr/bin/env bash
# Opening an SWD file: `swdtool info` (parse, group-weight equalisation, catalogue, summary)
# side by side with `xmllint --noout` (parse only) on the same file.
#
# usage: bench/bench_open.sh [BUILD_DIR] [FILE.swd]
#   BUILD_DIR  build folder holding app/swdtool (default: build); use an optimised build
#   FILE.swd   file to open, with its vehicle_classes.conf beside it; by default a file of
#              100,000 vehicles is generated (swdtool generate when it exists, else inline)
# Environment: VEHICLES (default 100000), RUNS (default 3; the best run counts).
set -euo pipefail

build=${1:-build}
swdtool=$build/app/swdtool
file=${2:-}
vehicles=${VEHICLES:-100000}
runs=${RUNS:-3}

[ -x "$swdtool" ] || { echo "no $swdtool; build the swdtool target first" >&2; exit 1; }
command -v xmllint >/dev/null || { echo "xmllint not found (package libxml2-utils)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

generate_inline() {
    python3 - "$1" "$vehicles" <<'EOF'
import random, sys
out, count = sys.argv[1], int(sys.argv[2])
rnd = random.Random(1)
layouts = [("2", [3.1], "C2", 10), ("12", [4.5, 1.3], "H3", 40), ("122", [3.6, 1.3, 6.2, 1.3], "H2S3", 110)]
with open(out, "w") as f:
    f.write('<?xml version="1.0" ?>\n<swd version="1">\n  <site>\n    <name>Bench site</name>\n    <vehicles>\n')
    for i in range(count):
        grps, ads, axconfig, cls = rnd.choice(layouts)
        n = sum(int(c) for c in grps)
        weights = [round(rnd.uniform(20, 100), 1) for _ in range(n)]
        h, m, s = divmod(i, 3600)[0] % 24, (i // 60) % 60, i % 60
        ts = "2021-05-%02d-%02d-%02d-%02d-%03d" % (3 + i // 86400, h, m, s, rnd.randrange(1000))
        f.write("      <vehicle><wim><ts>%s</ts><lane>%d</lane><cls>%d</cls><cat>%d</cat><v>%.2f</v>"
                "<naxles>%d</naxles><axgrps>%s</axgrps><gvw>%.1f</gvw><T>%.1f</T><acws>%s</acws><ads>%s</ads>"
                "<axconfig>%s</axconfig><trace>1,2,3</trace></wim><other><pb><note>n%d</note><info/></pb></other>"
                "</vehicle>\n" % (ts, rnd.randint(1, 4), cls, cls // 10, rnd.uniform(15, 35), n, grps,
                                  sum(weights), rnd.uniform(-5, 30), "".join("<w>%s</w>" % w for w in weights),
                                  "".join("<d>%s</d>" % d for d in ads), axconfig, i))
    f.write("    </vehicles>\n  </site>\n</swd>\n")
EOF
    cat > "$(dirname "$1")/vehicle_classes.conf" <<'EOF'
[classes]
group_max_distance__m = 1.75

[car_10]
category = 1
axle_configuration = C2
max_GVW__kN = 35
number_of_axles = 2
max_axle_distance__m = 3.5
min_axle_distance__m = 2.0

[truck_40]
category = 4
axle_configuration = H3
max_GVW__kN = 260
number_of_axles = 3
max_axle_distance__m = 6.0, 1.6
min_axle_distance__m = 3.0, 1.0
EOF
}

if [ -z "$file" ]; then
    file=$work/bench.swd
    if "$swdtool" --help 2>/dev/null | grep -q '^  generate'; then
        echo "generating $vehicles vehicles with swdtool generate"
        "$swdtool" generate --vehicles "$vehicles" --seed 1 -o "$file" >/dev/null
    else
        echo "generating $vehicles vehicles inline"
        generate_inline "$file"
    fi
fi

# Best wall-clock time of RUNS runs, in seconds.
best_time() {
    local best=""
    for _ in $(seq "$runs"); do
        local start end t
        start=$(date +%s.%N)
        "$@" >/dev/null
        end=$(date +%s.%N)
        t=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }')
        if [ -z "$best" ] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t; fi
    done
    echo "$best"
}

echo "file: $file ($(du -h "$file" | cut -f1))"
"$swdtool" info "$file"
info=$(best_time "$swdtool" info "$file")
lint=$(best_time xmllint --noout "$file")
printf 'swdtool info:    %.3f s\n' "$info"
printf 'xmllint --noout: %.3f s\n' "$lint"
awk -v a="$info" -v b="$lint" 'BEGIN { printf "ratio:           %.2f\n", a / b }'
