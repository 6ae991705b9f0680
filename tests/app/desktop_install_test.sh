#!/usr/bin/env bash
# Installs the build into a staging folder and checks what makes the programs belong on a desktop:
# the launcher (desktop-file-validate), the SWD file type (compiled by update-mime-database with
# the system's types, then asked for by name and by content), the icon in every size, the manual
# pages (groff without a warning) and the software-centre entry (appstreamcli validate), each in
# the folder where the desktop looks for it and each naming the others.
# Usage: desktop_install_test.sh CMAKE BUILD_DIR SAMPLE
set -uo pipefail
cmake=$1 build=$2 sample=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# whatever the desktop's tools keep goes to the scratch folder, not to the user's
export HOME=$work/home XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
prefix=/opt/wimdesk-desktop-test
DESTDIR="$work/stage" "$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" ||
  { cat "$work/install.log"; echo "FAIL: cmake --install"; exit 1; }
share="$work/stage$prefix/share"
fail=0
failed() { echo "FAIL: $*"; fail=1; }

desktop=$share/applications/wimdesk.desktop
metainfo=$share/metainfo/org.wimdesk.wimdesk.metainfo.xml
mime=$share/mime/packages/wimdesk.xml
for file in "$desktop" "$metainfo" "$mime" "$share/icons/hicolor/scalable/apps/wimdesk.svg" \
  "$share/man/man1/wimdesk.1" "$share/man/man1/swdtool.1"; do
  [[ -s $file ]] || failed "nothing installed at ${file#"$work/stage"}"
done
if [[ $fail -ne 0 ]]; then find "$work/stage" | sort; exit 1; fi

# The launcher: valid, opening SWD files only (not every XML file), with the installed icon.
desktop-file-validate "$desktop" || failed "desktop-file-validate refuses the desktop file"
grep -q -x 'MimeType=application/x-swd;' "$desktop" || failed "the desktop file does not name application/x-swd alone"
grep -q -x 'Icon=wimdesk' "$desktop" || failed "the desktop file names no icon wimdesk"
grep -q -x 'Exec=wimdesk %f' "$desktop" || failed "the desktop file does not start wimdesk on the file"

# The icon: every usual size, each PNG as large as its folder says.
for size in 16 24 32 48 64 128 256; do
  png=$share/icons/hicolor/${size}x$size/apps/wimdesk.png
  if [[ ! -s $png ]]; then failed "no ${size}x$size icon"; continue; fi
  read -r width height < <(od -A n -t u1 -j 16 -N 8 "$png" |
    awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }')
  [[ "$width $height" == "$size $size" ]] || failed "the ${size}x$size icon is ${width}x$height"
done

# The file type, compiled together with the system's types as the desktop's database would be.
mkdir -p "$work/mime/packages"
cp /usr/share/mime/packages/freedesktop.org.xml "$mime" "$work/mime/packages/"
XDG_DATA_HOME="$work/nohome" XDG_DATA_DIRS="$work" update-mime-database "$work/mime" >"$work/mime.log" 2>&1 || { cat "$work/mime.log"; failed "update-mime-database"; }
[[ -s $work/mime.log ]] && { cat "$work/mime.log"; failed "update-mime-database complained about the file type"; }
grep -q -x 'application/x-swd:\*\.swd' "$work/mime/globs" || failed "no glob *.swd for application/x-swd"
grep -q -x ' swd application/x-swd' "$work/mime/XMLnamespaces" || failed "no root element swd for application/x-swd"
grep -q -x 'application/x-swd application/xml' "$work/mime/subclasses" || failed "application/x-swd is no kind of XML"
grep -q -x 'application/x-swd:wimdesk' "$work/mime/generic-icons" || failed "the file type shows no wimdesk icon"
# asked as a file manager asks: by name, and by content for a file without its extension
cp "$sample" "$work/week.swd"
cp "$sample" "$work/week"
for file in week.swd week; do
  type=$(XDG_DATA_HOME="$work/nohome" XDG_DATA_DIRS="$work" gio info -a standard::content-type "$work/$file" |
    sed -n 's/^ *standard::content-type: //p')
  [[ $type == application/x-swd ]] || failed "$file is taken for '$type', not application/x-swd"
done

# The software-centre entry names the launcher and the file type that are installed.
appstreamcli validate --no-net --strict "$metainfo" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log"; failed "appstreamcli validate refuses the metainfo"; }
grep -q '<launchable type="desktop-id">wimdesk.desktop</launchable>' "$metainfo" ||
  failed "the metainfo does not launch wimdesk.desktop"
grep -q '<mediatype>application/x-swd</mediatype>' "$metainfo" || failed "the metainfo provides no application/x-swd"

# The manual pages: formatted without a single warning, each for its program.
for page in wimdesk swdtool; do
  file=$share/man/man1/$page.1
  groff -man -Tutf8 -ww -z "$file" >"$work/groff.log" 2>&1
  [[ -s $work/groff.log ]] && { cat "$work/groff.log"; failed "groff warns about $page.1"; }
  MANWIDTH=80 man -l "$file" 2>"$work/man.log" >"$work/man.txt" || failed "man -l $page.1"
  [[ -s $work/man.log ]] && { cat "$work/man.log"; failed "man warns about $page.1"; }
  grep -q -E "^ +$page +- " "$work/man.txt" || failed "$page.1 has no NAME line for $page"
done
# every subcommand swdtool knows has its section
for command in $("$build/app/swdtool" --help | sed -n 's/^  \([a-z]*\) .*/\1/p'); do
  grep -q "^   $command\$" "$work/man.txt" || failed "swdtool.1 has no section for swdtool $command"
done

[[ $fail -eq 0 ]] && echo "PASS: launcher, file type, icon, manual pages and metainfo installed and valid"
exit $fail
