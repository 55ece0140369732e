#!/usr/bin/env bash
# Screenshots of every page and panel against the virtual sensor under a
# virtual X server, for a developer to look at (not part of the tests):
#   bash scripts/screens.sh OUTDIR
# OUTDIR/<size>-<page>.png at 790x548, 1400x900 and 1920x1080; the same at
# 790x548 with QT_SCALE_FACTOR=2 and 1.5 in OUTDIR/scale2 and OUTDIR/scale1.5.
# Pages that change while GO runs are taken twice, a second apart (-a, -b).
set -euo pipefail
out=${1:?usage: scripts/screens.sh OUTDIR}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
cmake --build "$build" --target k4_screens kandelo4-qvx-sim >/dev/null
mkdir -p "$out/scale2" "$out/scale1.5"
shoot() {
    xvfb-run -a -s "-screen 0 3840x2400x24" env QT_QPA_PLATFORM=xcb "$@"
}
shoot "$build/bin/k4_screens" "$out" 790x548 1400x900 1920x1080
QT_SCALE_FACTOR=2 shoot "$build/bin/k4_screens" "$out/scale2" 790x548
QT_SCALE_FACTOR=1.5 shoot "$build/bin/k4_screens" "$out/scale1.5" 790x548
echo "screens: $(find "$out" -name '*.png' | wc -l) pictures in $out"
