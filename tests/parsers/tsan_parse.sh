#!/usr/bin/env bash
# Builds the codec's file-reader and diagnostics tests with ThreadSanitizer in a build folder of
# their own (TSan cannot be combined with the AddressSanitizer of the normal test build) and runs
# the tests that start the twelve workers. Exits non-zero on any data race. Run by test.sh.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tests/support/tsan_build.sh
cmake --build "$BUILD" --target parsers_test_swd_files parsers_test_swd_batches parsers_test_diagnostics -j"$(nproc)"
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
"${norandom[@]}" "$BUILD/tests/parsers/parsers_test_swd_files" --gtest_filter='FileReaders.*:SpanScanner.*'
"${norandom[@]}" "$BUILD/tests/parsers/parsers_test_swd_batches"
"${norandom[@]}" "$BUILD/tests/parsers/parsers_test_diagnostics"
echo "ThreadSanitizer: no data race in the parallel reader or the diagnostic channel"
