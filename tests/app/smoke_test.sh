#!/usr/bin/env bash
# Starts the real program on the offscreen platform with a data file, lets it run a few seconds and
# fails when it ends early or prints any QML warning or error. First checks that a copy of the
# program without its scene beside it ends at once with exit code -1 (255).
# Usage: smoke_test.sh WIMDESK SAMPLE [FALLBACK]   (FALLBACK while SAMPLE does not exist yet)
set -uo pipefail
program=$1
data=$2
if [[ ! -f $data && $# -ge 3 ]]; then data=$3; fi
[[ -x $program ]] || { echo "no program at $program"; exit 1; }
[[ -f $data ]] || { echo "no data file at $data"; exit 1; }

# The offscreen platform has no OpenGL; Qt Quick draws with its software renderer there.
export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# what the program remembers goes to the scratch folder, not to the user's
export XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state

cp "$program" "$work/wimdesk"
timeout 20 "$work/wimdesk" "$data" >"$work/alone.log" 2>&1
status=$?
if [[ $status -ne 255 ]]; then
  cat "$work/alone.log"
  echo "FAIL: without main.qml the program must end with -1, not $status"
  exit 1
fi

timeout --signal=TERM --kill-after=5 4 "$program" "$data" >"$work/run.log" 2>&1
status=$?
cat "$work/run.log"

# timeout ends a program that is still running with 124: that is the expected way out.
if [[ $status -ne 124 ]]; then
  echo "FAIL: $program ended by itself after less than 4 seconds (exit code $status)"
  exit 1
fi
if grep -E -n 'qrc:|file:|QML|qml:|ReferenceError|TypeError|SyntaxError|Warning|warning|Error:|module .* is not installed|Cannot assign|Unable to assign|is not a type|AddressSanitizer|runtime error' "$work/run.log"; then
  echo "FAIL: the scene reported problems (lines above)"
  exit 1
fi
echo "PASS: ran for 4 seconds without a warning"
