#!/usr/bin/env bash
# The program in the user's language: started on a virtual X display with LANGUAGE=de, and again
# with LC_ALL=de_DE.UTF-8 alone, it shows its Save As dialog under its German title; with LC_ALL=C
# the English one. Ctrl+Shift+S and Enter open it, as in keys_without_wm.sh. Skipped (77) where
# xvfb-run or xdotool is missing.
# Usage: german_window.sh WIMDESK DATA_FILE
set -uo pipefail
program=$1 data=$2
command -v xvfb-run >/dev/null && command -v xdotool >/dev/null || { echo "SKIP: no xvfb-run or xdotool"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$data" "$(dirname "$data")/vehicle_classes.conf" "$work/"
export XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state QT_QUICK_BACKEND=software
unset QT_QPA_PLATFORM LANGUAGE LC_ALL LC_MESSAGES LANG

# shows TITLE ENV...: the dialog whose name holds TITLE appears under the given environment
shows() {
  local title=$1
  shift
  env "$@" xvfb-run -a -s "-screen 0 1024x640x24" bash -c '
    "$1" "$2" >"$3/app.log" 2>&1 &
    app=$!
    xdotool search --sync --onlyvisible --name wimdesk >/dev/null
    sleep 3
    xdotool key ctrl+shift+s
    sleep 1
    xdotool key Return
    found=1
    for _ in $(seq 20); do
      if xdotool search --onlyvisible --name "$4" >/dev/null; then found=0; break; fi
      sleep 0.5
    done
    kill $app
    wait $app 2>/dev/null
    exit $found
  ' german "$program" "$work/$(basename "$data")" "$work" "$title"
  local status=$?
  if [[ $status -ne 0 ]]; then
    cat "$work/app.log"
    echo "FAIL: with $* no window named \"$title\" appeared"
    exit 1
  fi
  if grep -E -n 'qrc:|file:|QML|qml:|ReferenceError|TypeError|Warning|warning|AddressSanitizer|runtime error' "$work/app.log"; then
    echo "FAIL: with $* the scene reported problems (lines above)"
    exit 1
  fi
}

shows "Fahrzeuge speichern unter" LANGUAGE=de LC_ALL=C
shows "Fahrzeuge speichern unter" LC_ALL=de_DE.UTF-8
shows "vehicles as" LC_ALL=C
echo "PASS: the window speaks German under LANGUAGE=de and LC_ALL=de_DE.UTF-8, English under C"
