#!/usr/bin/env bash
# Installs what is needed, builds with AddressSanitizer and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
build=${PCR_TEST_BUILD:-build-test}
# Line tables only: enough for the sanitizers' reports, and a much quicker build.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DPCR_SANITIZE=ON
cmake --build "$build" -j "$(nproc)"
cd "$build"
# Most tests wait on simulated instruments, timeouts and the office rather
# than compute: two at a time per core.
ctest --output-on-failure -j "$((2 * $(nproc)))" "$@"
