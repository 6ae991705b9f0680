#!/usr/bin/env bash
# The real program on a virtual X display without a window manager, as a kiosk or a remote session
# runs it: keys typed before any click reach the window. Ctrl+Shift+S and Enter, with no click,
# must bring up the Save As file dialog. Skipped (77) where xvfb-run or xdotool is missing.
# Usage: keys_without_wm.sh WIMDESK DATA_FILE
set -uo pipefail
. "$(dirname "$0")/save_as_dialog.sh" "$1" "$2"

if ! save_as_dialog_appears "vehicles as"; then
  cat "$work/app.log"
  echo "FAIL: Ctrl+Shift+S and Enter typed before any click did not open the Save As dialog"
  exit 1
fi
echo "PASS: keys reach the window without a window manager"
