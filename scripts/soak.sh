#!/usr/bin/env bash
# A long run under random link faults: the tool (offscreen) in a continuous recording, a
# second tool in GO, and the companion's record --reconnect, each against its own virtual
# sensor under chaos. Prints one summary and exits non-zero when a line was lost or
# written twice, a stretch without lines was not named as a gap or had no fault behind it,
# a loop stood still after a fault, or memory grew.
#   scripts/soak.sh DURATION [--invariants-only]
# DURATION: seconds, or with a unit: 90s, 3m, 2h. --invariants-only checks what a short
# run can prove (order, loss, duplicates, gaps named, every loop back after the faults)
# and leaves out the thresholds of time and memory.
# Environment: SOAK_BIN (programs; default build/bin), SOAK_DIR (files of the run;
# default a new temporary folder), SOAK_RATE (faults a minute; 2), SOAK_SEED (1).
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { echo "usage: scripts/soak.sh DURATION [--invariants-only]" >&2; exit 2; }
[ $# -ge 1 ] || usage
case "$1" in
    *h) duration=$(( ${1%h} * 3600 )) ;;
    *m) duration=$(( ${1%m} * 60 )) ;;
    *s) duration=${1%s} ;;
    *) duration=$1 ;;
esac
[[ "$duration" =~ ^[0-9]+$ ]] && [ "$duration" -gt 0 ] || usage
invariants_only=0
[ "${2:-}" = "--invariants-only" ] && invariants_only=1

bin=$(realpath "${SOAK_BIN:-build/bin}")
dir=${SOAK_DIR:-$(mktemp -d /tmp/k4soak.XXXXXX)}
mkdir -p "$dir"
dir=$(realpath "$dir")
rm -f "$dir"/{record,go,cli}.* "$dir"/sim-*.out "$dir"/{go.txt,resources.txt,summary.txt}
rate=${SOAK_RATE:-2}
seed=${SOAK_SEED:-1}
interval=0.5
# After the faults end: the longest drop (20 s), the reconnect attempts and a few lines.
settle=45
export QT_QPA_PLATFORM=offscreen

pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
}
trap cleanup EXIT

# Waits up to $3 seconds for a line matching $2 in file $1.
wait_for() {
    local end=$((SECONDS + $3))
    until grep -q "$2" "$1" 2>/dev/null; do
        if [ $SECONDS -ge $end ]; then
            echo "soak: nothing like '$2' in $1 within $3 s" >&2
            exit 1
        fi
        sleep 0.2
    done
}

# One control command to the sensor on control port $1; prints the answer.
control() {
    local fd line
    exec {fd}<>"/dev/tcp/127.0.0.1/$1"
    printf '%s\n' "$2" >&"$fd"
    while IFS= read -r -t 10 line <&"$fd"; do
        printf '%s\n' "$line"
        case "$line" in ok | error*) break ;; esac
    done
    exec {fd}>&-
}

# A virtual sensor paced like a serial line at $2 baud; its output in sim-$1.out.
declare -A tcp ctl
start_sensor() {
    "$bin/kandelo4-qvx-sim" --port any --control-port any --no-stdin --no-scene \
        --count-frames --line-rate "$2" >"$dir/sim-$1.out" 2>&1 &
    pids+=($!)
    wait_for "$dir/sim-$1.out" '^control ' 10
    tcp[$1]=$(awk '/^tcp /{sub(/.*:/, "", $2); print $2}' "$dir/sim-$1.out")
    ctl[$1]=$(awk '/^control /{sub(/.*:/, "", $2); print $2}' "$dir/sim-$1.out")
}

# The paces keep the whole run at a few percent of one core: two lines a second each.
start_sensor record 9600
start_sensor go 1200
start_sensor cli 9600

client_seconds=$((duration + settle + 20))
"$bin/k4_soak_tool" record "${tcp[record]}" "$dir/record.dat" "$client_seconds" "$interval" \
    >"$dir/record.out" 2>"$dir/record.err" &
record_pid=$!
"$bin/k4_soak_tool" go "${tcp[go]}" "$dir/go.txt" "$client_seconds" \
    >"$dir/go.out" 2>"$dir/go.err" &
go_pid=$!
"$bin/kandelo4-qvx-cli" record "$dir/cli.dat" --frames 0 --interval "$interval" \
    --reconnect 120 --tcp "127.0.0.1:${tcp[cli]}" >"$dir/cli.out" 2>"$dir/cli.err" &
cli_pid=$!
pids+=("$record_pid" "$go_pid" "$cli_pid")

# Faults begin once every client has its first frame.
wait_for "$dir/record.dat" '^[0-9][0-9]-' 30
wait_for "$dir/go.txt" '.' 30
wait_for "$dir/cli.dat" '^[0-9][0-9]-' 30
n=0
for s in record go cli; do
    control "${ctl[$s]}" "chaos $((seed + n)) $rate" >/dev/null
    n=$((n + 1))
done
began=$SECONDS

rss() { awk '/^VmRSS/{print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }
cpu_seconds() { awk -v hz="$(getconf CLK_TCK)" '{print ($14 + $15) / hz}' "/proc/$1/stat" 2>/dev/null || echo 0; }
sample_rss() {
    echo "$1 record $(rss $record_pid)"
    echo "$1 go $(rss $go_pid)"
    echo "$1 cli $(rss $cli_pid)"
}

sleep $((duration / 10))
sample_rss rss10 >"$dir/resources.txt"
sleep $((duration - duration / 10))
for s in record go cli; do
    control "${ctl[$s]}" "chaos off" >/dev/null
done
sleep "$settle"
sample_rss rssend >>"$dir/resources.txt"
wall=$((SECONDS - began))
for p in record:$record_pid go:$go_pid cli:$cli_pid; do
    echo "cpu ${p%%:*} $(cpu_seconds "${p#*:}") $wall" >>"$dir/resources.txt"
done

# The companion ends on Ctrl-C and lists its gaps; the tools end on STOP by themselves.
kill -INT "$cli_pid" 2>/dev/null || true
for p in "$record_pid" "$go_pid" "$cli_pid"; do
    for _ in $(seq 1 600); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$p" 2>/dev/null; then
        echo "soak: a client (pid $p) did not end" >&2
        exit 1
    fi
done
for s in record go cli; do
    echo "frames $s $(control "${ctl[$s]}" status | sed -n 's/.*frames=\([0-9]*\).*/\1/p')" \
        >>"$dir/resources.txt"
done
set +e
python3 scripts/soak_check.py "$dir" "$interval" "$invariants_only" | tee "$dir/summary.txt"
status=${PIPESTATUS[0]}
echo "files of the run: $dir"
exit "$status"
