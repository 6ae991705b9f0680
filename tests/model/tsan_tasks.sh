#!/usr/bin/env bash
# Builds the model's and the document's tests of work off the GUI thread with ThreadSanitizer, in
# the build folder the parallel reader's run uses (tests/parsers/tsan_parse.sh: same options, so
# the two runs share their objects), and runs them. Debian's Qt is not instrumented: the workers
# are handed standard types, and what only Qt's implicit sharing shows is in tests/tsan.supp.
# Exits non-zero on any data race. Run by test.sh.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tests/support/tsan_build.sh
TESTS=(model_test_background model_test_chart_grid model_test_site_health model_test_caches model_test_tasks
  document_test_parallel_load document_test_free_later)
cmake --build "$BUILD" --target "${TESTS[@]}" -j"${JOBS:-$(nproc)}"
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp ${TSAN_OPTIONS:-}"
export QT_QPA_PLATFORM=offscreen
# The model's tests write user state: into a folder of their own, never the real home.
state=$(mktemp -d)
trap 'rm -rf "$state"' EXIT
export XDG_STATE_HOME=$state/state XDG_CONFIG_HOME=$state/config XDG_CACHE_HOME=$state/cache
for test in "${TESTS[@]}"; do
  dir=$BUILD/tests/${test%%_test_*}
  (cd "$dir" && "${norandom[@]}" "./$test")
done
echo "ThreadSanitizer: no data race in the model's or the document's background work"
