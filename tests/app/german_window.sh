#!/usr/bin/env bash
# The program in the user's language: started on a virtual X display with LANGUAGE=de, and again
# with LC_ALL=de_DE.UTF-8 alone, it shows its Save As dialog under its German title; with LC_ALL=C
# the English one. Ctrl+Shift+S and Enter open it, as in keys_without_wm.sh. Skipped (77) where
# xvfb-run or xdotool is missing.
# Usage: german_window.sh WIMDESK DATA_FILE
set -uo pipefail
. "$(dirname "$0")/save_as_dialog.sh" "$1" "$2"
unset LANGUAGE LC_ALL LC_MESSAGES LANG

# shows TITLE ENV...: the dialog whose name holds TITLE appears under the given environment
shows() {
  local title=$1
  shift
  save_as_dialog_appears "$title" "$@"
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
