#!/usr/bin/env bash
# Installs what is missing, builds, starts the virtual sensor on 127.0.0.1:5000 and the
# tool connected to it; the virtual sensor stops when the tool exits.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh

settings=build/bin/PanelSettings.cfg
if [ ! -f "$settings" ]; then
    # First run: point the tool at the virtual sensor.
    printf '%s\r\n' '[GENERAL INFO]' 'FILE TYPE: = "Panel Settings"' \
        'SCOPE VERSION: = "KANDELO4 QVX Scope V1.1"' '' \
        '[COMMUNICATION SETTINGS]' 'COMPROTOCOL = 1' 'COMPORT = 1' 'BAUDRATE = 4' \
        'IP ADRESS = "127.0.0.1"' 'PORT NUMBER = "5000"' '' > "$settings"
fi

# Control commands (drop 5, target red, ...): e.g. `nc 127.0.0.1 5001`.
build/bin/kandelo4-qvx-sim --port 5000 --control-port 5001 --no-stdin --eeprom build/bin/VirtualSensorEeprom.dat &
sim=$!
trap 'kill $sim 2>/dev/null; wait $sim 2>/dev/null' EXIT
sleep 0.3
build/bin/kandelo4-qvx-scope "$@"
