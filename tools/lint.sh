#!/usr/bin/env bash
# The formatter, the linter and the QML linter; any finding fails. Run by test.sh.
#   clang-format --dry-run over every tracked .cpp and .h;
#   qmllint over the scene and the scene tests;
#   clang-tidy (.clang-tidy) over src/, from the compile database of a build without sanitizers
#   (BUILD, configured here; nothing is compiled).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build-tidy}
JOBS=${JOBS:-$(nproc)}

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t cxx < <(git ls-files '*.cpp' '*.h')
  mapfile -t qml < <(git ls-files 'scene/*.qml' 'scene/*.js' 'tests/scene/*.qml')
else
  mapfile -t cxx < <(find src tests tools bench -name '*.cpp' -o -name '*.h' | sort)
  mapfile -t qml < <(find scene tests/scene -name '*.qml' -o -name '*.js' | sort)
fi

echo "clang-format: ${#cxx[@]} files"
clang-format --dry-run --Werror "${cxx[@]}"

echo "qmllint: ${#qml[@]} files"
QMLLINT=${QMLLINT:-/usr/lib/qt5/bin/qmllint}
"$QMLLINT" "${qml[@]}"

echo "clang-tidy: src/"
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DWIMDESK_SANITIZE=OFF -DWIMDESK_TESTS=OFF >/dev/null
# run-clang-tidy prints each command and the count of warnings in system headers; keep the findings.
if ! run-clang-tidy -quiet -p "$BUILD" -j "$JOBS" "^$PWD/src/" >"$BUILD/clang-tidy.log" 2>&1; then
  sed 's/\x1b\[[0-9;]*m//g' "$BUILD/clang-tidy.log" |
    grep -v -e '^clang-tidy' -e 'warnings generated' -e '^Suppressed' -e 'Use -header-filter' -e 'NOLINT' || true
  echo "FAIL: clang-tidy findings (above; full output in $BUILD/clang-tidy.log)"
  exit 1
fi
echo "lint: clean"
