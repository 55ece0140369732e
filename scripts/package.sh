#!/usr/bin/env bash
# Builds the Debian package from build/ and checks that it holds the three
# programs, the desktop entry and the publish service.
set -euo pipefail
cd "$(dirname "$0")/.."
(cd build && cpack -G DEB >/dev/null)
deb=$(ls build/kandelo4-qvx-scope_*.deb)
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/kandelo4-qvx-scope ./usr/bin/kandelo4-qvx-sim ./usr/bin/kandelo4-qvx-cli \
         ./usr/share/applications/kandelo4-qvx-scope.desktop \
         ./usr/lib/systemd/system/kandelo4-qvx-publish@.service; do
    grep -q " $f\$" <<<"$contents" || { echo "package lacks $f" >&2; exit 1; }
done
echo "package: $deb"
