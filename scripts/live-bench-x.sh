#!/usr/bin/env bash
# k4_live_bench on a real X server (a virtual one, as a user's desktop), so
# the GO loop's drawing reaches a screen; not part of the tests:
#   bash scripts/live-bench-x.sh [benchmark options...]
# Skipped, and says so, where xvfb-run (packages xvfb and xauth) is missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
if ! command -v xvfb-run >/dev/null; then
    echo "live-bench-x: skipped, no xvfb-run here (packages xvfb and xauth)"
    exit 0
fi
cmake --build "$build" --target k4_live_bench kandelo4-qvx-sim >/dev/null
xvfb-run -a -s "-screen 0 1920x1080x24" env QT_QPA_PLATFORM=xcb "$build/bin/k4_live_bench" "$@"
