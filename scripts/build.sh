#!/usr/bin/env bash
# Configures and builds into build/ (executables in build/bin/).
# BUILD_DIR and K4_CMAKE_ARGS (extra -D options) choose another build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build_dir=${BUILD_DIR:-build}
# shellcheck disable=SC2086 # K4_CMAKE_ARGS is a list of options
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
    ${K4_CMAKE_ARGS:-} >/dev/null
cmake --build "$build_dir"
