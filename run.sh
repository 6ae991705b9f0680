#!/usr/bin/env bash
# Installs what is missing, builds a Release build into build/ and starts the app on the sample.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"
exec build/app/wimdesk "$PWD/examples/sample.swd"
