# Sourced by the tests that drive the real program on a virtual X display with keys alone.
# Sets up a work folder with a copy of DATA_FILE and its catalogue; save_as_dialog_appears TITLE
# ENV... starts the program under the given environment, types Ctrl+Shift+S and Enter with no
# click, and succeeds when a window whose name holds TITLE appears (the program's output is then
# in $work/app.log). Skips (77) where xvfb-run or xdotool is missing.
# Usage: . save_as_dialog.sh WIMDESK DATA_FILE
program=$1 data=$2
command -v xvfb-run >/dev/null && command -v xdotool >/dev/null || { echo "SKIP: no xvfb-run or xdotool"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$data" "$(dirname "$data")/vehicle_classes.conf" "$work/"
export XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state QT_QUICK_BACKEND=software
unset QT_QPA_PLATFORM

save_as_dialog_appears() {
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
  ' dialog "$program" "$work/$(basename "$data")" "$work" "$title"
}
