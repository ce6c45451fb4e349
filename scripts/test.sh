#!/bin/sh
# Installs the dependencies, builds everything (plug-ins, host, tests,
# benchmark) and runs every test.
set -eu
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

BUILD_DIR=${BUILD_DIR:-build/test}
JOBS=${JOBS:-$(nproc)}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBREVANTO_BUILD_TESTS=ON
cmake --build "$BUILD_DIR" --parallel "$JOBS"

cd "$BUILD_DIR"
ctest --output-on-failure --parallel "$JOBS" --timeout 900

# The benchmark is not a test; this only checks that it runs.
./tools/brevanto-benchmark --quick > benchmark-quick.txt
echo "benchmark runs"
