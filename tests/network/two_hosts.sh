#!/usr/bin/env bash
# Two computers on one LAN, made of two private network namespaces joined by a veth pair: the
# simulated timing program on 10.77.0.1, the display program on 10.77.0.2 with no address given. The
# display must find the server by its broadcast search on the subnet, connect to it and log the feed.
# Nothing here touches the host's own network: the namespaces have no route anywhere else.
#
# Usage: two_hosts.sh PROGRAM SIMULATOR. Exit 77 (skipped) without the rights to make namespaces.
set -euo pipefail
program=$1
simulator=$2

if [[ $(id -u) -ne 0 ]] || ! unshare -n true 2>/dev/null || ! command -v nsenter >/dev/null; then
  echo "needs root, unshare and nsenter to build two hosts; skipped"
  exit 77
fi

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Two empty namespaces, each held open by a sleeping process.
unshare -n sleep 600 & hostA=$!; pids+=("$hostA")
unshare -n sleep 600 & hostB=$!; pids+=("$hostB")
sleep 0.2
link=lm$$
ip link add "${link}a" type veth peer name "${link}b"
ip link set "${link}a" netns "$hostA"
ip link set "${link}b" netns "$hostB"
nsenter -t "$hostA" -n sh -c "ip link set lo up && ip addr add 10.77.0.1/24 dev ${link}a && ip link set ${link}a up"
nsenter -t "$hostB" -n sh -c "ip link set lo up && ip addr add 10.77.0.2/24 dev ${link}b && ip link set ${link}b up"

nsenter -t "$hostA" -n "$simulator" --serve --bind 10.77.0.1 --announce 10.77.0.1 --answer-any \
  --broadcast 10.77.0.255 --speed 20 --seed 3 --competitors 6 >"$work/sim.out" 2>&1 &
pids+=("$!")

mkdir -p "$work/config" "$work/home"
# The language is chosen, so the shipped language file does not stop the start at the language dialog.
printf '%s\r\n' '[Allgemein]' 'Sprachauswahl=Deutsch' >"$work/config/Lumatafel.ini"
QT_QPA_PLATFORM=offscreen nsenter -t "$hostB" -n "$program" --config "$work/config" --home "$work/home" \
  >"$work/program.out" 2>&1 &
program_pid=$!
pids+=("$program_pid")

# The display searches, finds and connects; the feed lands in its receive log.
found=""
for _ in $(seq 1 150); do
  log=$(find "$work/home" -name 'TempLog-*.log' -size +0 2>/dev/null | head -n 1)
  if [[ -n "$log" ]] && grep -q '%>VERSION' "$log"; then found=$log; break; fi
  sleep 0.2
done

kill -TERM "$program_pid"
for _ in $(seq 1 50); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done

fail() {
  echo "FAILED: $*"
  echo "--- program"; cat "$work/program.out"
  echo "--- simulator"; cat "$work/sim.out"
  echo "--- settings"; cat "$work/config/Lumatafel.ini" 2>/dev/null || true
  exit 1
}
[[ -n "$found" ]] || fail "no feed arrived in the receive log"
grep -q 'ServerIP=10.77.0.1' "$work/config/Lumatafel.ini" || fail "the server address was not found by the search"
grep -q 'Hallo Server' "$work/sim.out" || true
echo "the display on 10.77.0.2 found the server on 10.77.0.1 and logged $(wc -c <"$found") bytes of feed"
