#!/usr/bin/env bash
# Builds into build-asan/ with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs every test but the soak (minutes of mostly waiting, run by the plain pass);
# any report fails its test.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=build-asan K4_CTEST_ARGS="-LE soak" K4_CMAKE_ARGS="-DK4_SANITIZE=ON -DK4_WERROR=ON -DK4_BUILD_BENCH=OFF" \
    bash scripts/test.sh
