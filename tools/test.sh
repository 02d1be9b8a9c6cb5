#!/usr/bin/env bash
# Installs what is needed, builds with AddressSanitizer and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
build=${PCR_TEST_BUILD:-build-test}
# Line tables only: enough for the sanitizers' reports, and a much quicker build.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DPCR_SANITIZE=ON -DPCR_TEST_SHORTCUTS=ON
cmake --build "$build" -j "$(nproc)"
cd "$build"
# The tests that wait out instrument timeouts barely compute: two of them at
# a time per core. The others one per core, the end-to-end run first: it
# drives the program's windows with timeouts of its own.
status=0
ctest --output-on-failure -j "$((2 * $(nproc)))" -L waits "$@" || status=$?
ctest --output-on-failure -j "$(nproc)" -LE waits "$@" || status=$?
exit "$status"
