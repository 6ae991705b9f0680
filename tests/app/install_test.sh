#!/usr/bin/env bash
# Installs the build into a staging folder (DESTDIR, a prefix that exists nowhere else), then runs
# the installed programs through their links in bin/: wimdesk starts on the sample as in the smoke
# test, swdtool info gives what the build's swdtool gives, and swdtool render finds its sprites.
# The installed wimdesk finds its German translation beside it and speaks German under a German
# locale (GERMAN_TEST).
# Usage: install_test.sh CMAKE BUILD_DIR SAMPLE SMOKE_TEST GERMAN_TEST
set -euo pipefail
cmake=$1 build=$2 sample=$3 smoke=$4 german=$5

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=/opt/wimdesk-install-test
DESTDIR="$work/stage" "$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" ||
  { cat "$work/install.log"; echo "FAIL: cmake --install"; exit 1; }
root="$work/stage$prefix"

for program in wimdesk swdtool; do
  [[ -L $root/bin/$program && -x $root/bin/$program ]] ||
    { ls -lR "$root"; echo "FAIL: no link bin/$program to an installed program"; exit 1; }
done

"$smoke" "$root/bin/wimdesk" "$sample" || { echo "FAIL: the installed wimdesk"; exit 1; }

[[ -s $(dirname "$(readlink -f "$root/bin/wimdesk")")/translations/wimdesk_de.qm ]] ||
  { ls -lR "$root"; echo "FAIL: no German translation installed beside the program"; exit 1; }
status=0
"$german" "$root/bin/wimdesk" "$sample" || status=$?
[[ $status -eq 0 || $status -eq 77 ]] || { echo "FAIL: the installed wimdesk in German"; exit 1; }

"$root/bin/swdtool" info "$sample" >"$work/installed.txt"
"$build/app/swdtool" info "$sample" >"$work/built.txt"
if ! diff -u "$work/built.txt" "$work/installed.txt"; then
  echo "FAIL: the installed swdtool info differs from the build's"
  exit 1
fi

"$root/bin/swdtool" render --distances 3.2,1.3 -o "$work/drawing.png"
[[ -s $work/drawing.png ]] || { echo "FAIL: the installed swdtool render drew nothing"; exit 1; }
echo "PASS: the installed programs run from $prefix"
