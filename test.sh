#!/usr/bin/env bash
# Installs what is missing, checks format and lint, builds with warnings as errors and with
# AddressSanitizer and UndefinedBehaviorSanitizer into build-test/, runs every test (the sanitizer
# settings, leak checks included, are set per test by cmake/tests.cmake), and runs the parallel
# reader and the model's and document's background work under ThreadSanitizer in build-tsan/.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
tools/lint.sh
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DWIMDESK_WERROR=ON -DWIMDESK_SANITIZE=ON
cmake --build build-test -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build-test --output-on-failure -j"$(nproc)"
tests/parsers/tsan_parse.sh
tests/model/tsan_tasks.sh
tests/fuzz/run.sh  # a little fuzzing, the same every run: fixed seed and number of runs
