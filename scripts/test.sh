#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (offscreen, no display needed).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
# shellcheck disable=SC2086 # K4_CTEST_ARGS is a list of options
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure ${K4_CTEST_ARGS:-}
