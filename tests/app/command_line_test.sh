#!/usr/bin/env bash
# wimdesk --help and --version answer on standard output and exit 0 without a display: they must
# not make the application object, which would need one and open the window. Checked first: the
# program given a file does need the display here, so an answer from a window would show.
# Usage: command_line_test.sh WIMDESK VERSION
set -uo pipefail
program=$1 version=$2
[[ -x $program ]] || { echo "no program at $program"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

{ timeout --kill-after=5 20 "$program" "$work/none.swd" >"$work/out" 2>"$work/err"; } 2>/dev/null
status=$?
if [[ $status -eq 0 || $status -eq 124 ]]; then
  echo "FAIL: without a display the window must not start (exit code $status); the test cannot tell"
  exit 1
fi

fail=0
# arguments | lines standard output must hold, separated by ;
while IFS='|' read -r arguments expected; do
  read -r -a args <<<"$arguments"
  timeout --kill-after=5 20 "$program" "${args[@]}" >"$work/out" 2>"$work/err"
  status=$?
  if [[ $status -ne 0 ]]; then
    echo "FAIL: wimdesk $arguments ended with $status, not 0"; cat "$work/out" "$work/err"; fail=1; continue
  fi
  if [[ -s $work/err ]]; then
    echo "FAIL: wimdesk $arguments wrote to the error output:"; cat "$work/err"; fail=1
  fi
  IFS=';' read -r -a lines <<<"${expected//@VERSION@/$version}"
  for line in "${lines[@]}"; do
    grep -q -F -x -e "$line" "$work/out" || { echo "FAIL: wimdesk $arguments printed no line '$line':"; cat "$work/out"; fail=1; }
  done
done <<'CASES'
--help|usage: wimdesk [FILE];  -h, --help     print this help and exit;  -v, --version  print the version and exit
-h|usage: wimdesk [FILE]
--version|wimdesk @VERSION@
-v|wimdesk @VERSION@
week.swd --help|usage: wimdesk [FILE]
-platform offscreen --version|wimdesk @VERSION@
CASES
[[ $fail -eq 0 ]] && echo "PASS: --help and --version answer without a window"
exit $fail
