#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config libmosquitto-dev mosquitto mosquitto-clients
          qt6-base-dev qt6-serialport-dev libqcustomplot-dev libqcustomplot2.1-qt6
          libgtest-dev libgmock-dev libbenchmark-dev libsodium-dev poppler-utils dpkg-dev
          xvfb dbus-daemon at-spi2-core python3)
case "${1:-}" in
    --fuzz) packages+=(clang libclang-rt-14-dev) ;;
    --ci) packages+=(clang-format) ;;
esac

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
