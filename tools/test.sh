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
# One run: the tests that compute take a core each (the `cpu` resource);
# those that wait out instrument timeouts barely compute and run beside them,
# as many again. CTest starts the long ones first, the end-to-end run before
# all: it drives the program's windows with timeouts of its own.
cores=$(nproc)
cat > cpu-resources.json <<EOF
{"version": {"major": 1, "minor": 0}, "local": [{"cpu": [{"id": "0", "slots": $cores}]}]}
EOF
exec ctest --output-on-failure -j "$((2 * cores))" --resource-spec-file cpu-resources.json "$@"
