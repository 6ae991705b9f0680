#!/usr/bin/env bash
# Builds the codec's file-reader and diagnostics tests with ThreadSanitizer in a build folder of
# their own (TSan cannot be combined with the AddressSanitizer of the normal test build) and runs
# the tests that start the twelve workers. Exits non-zero on any data race. Run by test.sh.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${BUILD:-build-tsan}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWIMDESK_SANITIZE=OFF -DWIMDESK_WERROR=ON \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build "$BUILD" --target parsers_test_swd_files parsers_test_swd_batches parsers_test_diagnostics -j"$(nproc)"
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
# Without address-space randomisation: ThreadSanitizer refuses the memory layout of newer kernels.
norandom=()
if setarch "$(uname -m)" -R true 2>/dev/null; then norandom=(setarch "$(uname -m)" -R); fi
"${norandom[@]}" "$BUILD/tests/parsers/parsers_test_swd_files" --gtest_filter='FileReaders.*:SpanScanner.*'
"${norandom[@]}" "$BUILD/tests/parsers/parsers_test_swd_batches"
"${norandom[@]}" "$BUILD/tests/parsers/parsers_test_diagnostics"
echo "ThreadSanitizer: no data race in the parallel reader or the diagnostic channel"
