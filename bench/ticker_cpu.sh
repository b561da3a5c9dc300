#!/usr/bin/env bash
# What the message ticker costs: the program shows a two-minute message from the timing program
# on a full-size output screen (virtual X server, 1920x1080), stepping one pixel every 45 ms, and
# this prints the program's CPU seconds per minute while the ticker runs. Everything stays on loopback.
#   bench/ticker_cpu.sh BUILD_DIR [SECONDS]      (default 60 seconds)
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=${2:-60}
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/config" "$work/home"
printf '%s\r\n' '[Allgemein]' 'Renndaten bei Programmstart einblenden=T' 'Renndaten im Vordergrund=T' \
  'MeldungZeit=1' 'MeldungPixel=1' '[Bildschirm 1]' 'Relativ=1' >"$work/config/Lumatafel.ini"
# A race under way, then a long message.
"$build/lumatafel-sim" --file "$work/race.log" --kind race --competitors 20 --seed 2 >/dev/null
head -n 200 "$work/race.log" >"$work/ticker.log"
printf '%s\r\n' "%>MELDUNGalle\\$((seconds + 30))\\Gelbe Flagge in Kurve 3 - Rennen wird in 5 Minuten fortgesetzt" \
  >>"$work/ticker.log"

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1920x1080x24 >/dev/null 2>&1 & pids+=("$!")
sleep 1
DISPLAY=$display "$build/lumatafel" --config "$work/config" --home "$work/home" --ip 127.0.0.1 \
  --replay "$work/ticker.log" >"$work/program.log" 2>&1 &
program=$!
pids+=("$program")

ticks() { awk '{print $14 + $15}' "/proc/$program/stat"; }
sleep 5
start=$(ticks)
sleep "$seconds"
end=$(ticks)
hz=$(getconf CLK_TCK)
awk -v t=$((end - start)) -v hz="$hz" -v s="$seconds" 'BEGIN {
  printf "CPU %.2f s over %d s of a running ticker: %.2f CPU seconds per minute (%.1f%% of one core)\n",
         t / hz, s, t / hz * 60 / s, t / hz / s * 100 }'
