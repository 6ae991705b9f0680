#!/usr/bin/env bash
# Takes the screenshots of the main views (start page, table, chart, site health) at 1024x640 and 1600x1000
# from the real program on a virtual X display, so they can be renewed after a change of the scene.
# Usage: tools/screenshots.sh [APP_DIR] [OUT_DIR]      (defaults: build/app and docs)
# Needs xvfb-run, xdotool and import (ImageMagick).
set -euo pipefail
cd "$(dirname "$0")/.."
app=${1:-build/app}
out=${2:-docs}
[[ -x $app/wimdesk ]] || { echo "no program at $app/wimdesk (build it first)"; exit 1; }
mkdir -p "$out"

# What the program remembers stays in a scratch folder; the start page then lists the sample.
# The data lie in a folder of a readable name, since the start page shows its path.
scratch=$(mktemp -d)
data=/tmp/wimdesk-screenshots-$$/site-data
trap 'rm -rf "$scratch" "${data%/*}"' EXIT
mkdir -p "$data"
cp examples/sample.swd examples/vehicle_classes.conf "$data/"
app=$(cd "$app" && pwd)
out=$(cd "$out" && pwd)
export XDG_CONFIG_HOME=$scratch/config XDG_STATE_HOME=$scratch/state QT_QUICK_BACKEND=software
export LC_ALL=C.UTF-8 ASAN_OPTIONS=detect_leaks=0

# shoot WIDTH HEIGHT NAME [FILE] [-- xdotool commands, one per argument]
shoot() {
  local width=$1 height=$2 name=$3 file=${4:-}
  shift 4 || shift $#
  [[ ${1:-} == -- ]] && shift
  local steps=""
  for s in "$@"; do steps+="xdotool $s; sleep 0.8; "; done
  (cd "$data" && xvfb-run -a -s "-screen 0 ${width}x${height}x24" bash -c "
    \"$app/wimdesk\" $file >\"$scratch/log\" 2>&1 &
    program=\$!
    window=\$(xdotool search --sync --onlyvisible --name wimdesk | head -1)
    xdotool windowmove \$window 0 0 windowsize \$window $width $height
    sleep 4
    $steps
    sleep 1
    import -window root \"$out/screenshot-$name-${width}x${height}.png\"
    kill \$program
  ")
  echo "$out/screenshot-$name-${width}x${height}.png"
}

for size in "1024 640" "1600 1000"; do
  set -- $size
  # the table with a lorry selected, its drawing and details
  shoot "$1" "$2" table sample.swd -- "mousemove 300 300 click 1" "key Home"
  # the chart of gross weight over time, the pointer on a point
  shoot "$1" "$2" chart sample.swd -- "mousemove 300 260 click 1" "key ctrl+Tab" "mousemove $(($1 / 2)) $(($2 / 2))"
  # the site-health charts per lane and day
  shoot "$1" "$2" health sample.swd -- "mousemove 300 300 click 1" "key ctrl+Tab" "key ctrl+Tab"
  # the start page with the recent files
  shoot "$1" "$2" start ""
done
