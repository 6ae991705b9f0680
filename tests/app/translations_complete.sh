#!/usr/bin/env bash
# Every text of the scene and of the program that goes through qsTr/tr has a finished translation
# in each .ts: lupdate runs over the sources into a copy of each file (the files stay as they are),
# and the copy must hold no unfinished message. A new text without a translation fails here;
# `cmake --build BUILD --target translations_update` brings the files up to date.
# Usage: translations_complete.sh LUPDATE SOURCE_DIR TS_FILE... -- LUPDATE_ARGUMENTS...
set -euo pipefail
lupdate=$1 source=$2
shift 2
files=()
while [[ $# -gt 0 && $1 != -- ]]; do files+=("$1"); shift; done
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
for ts in "${files[@]}"; do
  copy=$work/$(basename "$ts")
  cp "$ts" "$copy"
  (cd "$source" && "$lupdate" "$@" -ts "$copy") >"$work/lupdate.log" 2>&1 ||
    { cat "$work/lupdate.log"; echo "FAIL: lupdate on $ts"; exit 1; }
  # each unfinished message with its context, for the one who translates it
  python3 - "$copy" >"$work/unfinished.txt" <<'PY'
import sys
import xml.etree.ElementTree as ET
for context in ET.parse(sys.argv[1]).getroot().iter("context"):
    for message in context.iter("message"):
        translation = message.find("translation")
        if translation is not None and translation.get("type") == "unfinished":
            print(f'{context.findtext("name")}: {message.findtext("source")!r}')
PY
  count=$(wc -l <"$work/unfinished.txt")
  if [[ $count -ne 0 ]]; then
    cat "$work/unfinished.txt"
    echo "FAIL: $(basename "$ts") has $count texts without a finished translation (above)"
    failed=1
  else
    echo "$(basename "$ts"): every text translated"
  fi
done
exit $failed
