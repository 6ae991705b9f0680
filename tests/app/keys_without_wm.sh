#!/usr/bin/env bash
# The real program on a virtual X display without a window manager, as a kiosk or a remote session
# runs it: keys typed before any click reach the window. Ctrl+Shift+S and Enter, with no click,
# must bring up the Save As file dialog. Skipped (77) where xvfb-run or xdotool is missing.
# Usage: keys_without_wm.sh WIMDESK DATA_FILE
set -uo pipefail
program=$1 data=$2
command -v xvfb-run >/dev/null && command -v xdotool >/dev/null || { echo "SKIP: no xvfb-run or xdotool"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$data" "$(dirname "$data")/vehicle_classes.conf" "$work/"
export XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state QT_QUICK_BACKEND=software
unset QT_QPA_PLATFORM

xvfb-run -a -s "-screen 0 1024x640x24" bash -c '
  "$1" "$2" >"$3/app.log" 2>&1 &
  app=$!
  xdotool search --sync --onlyvisible --name wimdesk >/dev/null
  sleep 3
  xdotool key ctrl+shift+s
  sleep 1
  xdotool key Return
  found=1
  for _ in $(seq 20); do
    if xdotool search --onlyvisible --name "vehicles as" >/dev/null; then found=0; break; fi
    sleep 0.5
  done
  kill $app
  wait $app 2>/dev/null
  exit $found
' keys "$program" "$work/$(basename "$data")" "$work"
status=$?
if [[ $status -ne 0 ]]; then
  cat "$work/app.log"
  echo "FAIL: Ctrl+Shift+S and Enter typed before any click did not open the Save As dialog"
  exit 1
fi
echo "PASS: keys reach the window without a window manager"
