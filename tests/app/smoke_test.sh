#!/usr/bin/env bash
# Starts the real program on the offscreen platform with a data file, lets it run a few seconds and
# fails when it ends early or prints any QML warning or error.
# Usage: smoke_test.sh WIMDESK SAMPLE [FALLBACK]   (FALLBACK while SAMPLE does not exist yet)
set -uo pipefail
program=$1
data=$2
if [[ ! -f $data && $# -ge 3 ]]; then data=$3; fi
[[ -x $program ]] || { echo "no program at $program"; exit 1; }
[[ -f $data ]] || { echo "no data file at $data"; exit 1; }

log=$(mktemp)
trap 'rm -f "$log"' EXIT
QT_QPA_PLATFORM=offscreen timeout --signal=TERM --kill-after=5 4 "$program" "$data" >"$log" 2>&1
status=$?
cat "$log"

# timeout ends a program that is still running with 124: that is the expected way out.
if [[ $status -ne 124 ]]; then
  echo "FAIL: $program ended by itself after less than 4 seconds (exit code $status)"
  exit 1
fi
if grep -E -n 'qrc:|file:|QML|qml:|ReferenceError|TypeError|SyntaxError|Warning|warning|Error:|module .* is not installed|Cannot assign|Unable to assign|is not a type|AddressSanitizer|runtime error' "$log"; then
  echo "FAIL: the scene reported problems (lines above)"
  exit 1
fi
echo "PASS: ran for 4 seconds without a warning"
