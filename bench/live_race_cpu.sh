#!/usr/bin/env bash
# What a live race costs the display computer: the program shows a 40-competitor race from the
# simulator in real time on a full-size output screen (virtual X server, 1920x1080) for a while, and
# this prints the program's CPU seconds per minute of race. Everything stays on loopback.
#   bench/live_race_cpu.sh BUILD_DIR [SECONDS]      (default 60 seconds)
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
  '[Bildschirm 1]' 'Relativ=1' >"$work/config/Lumatafel.ini"

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1920x1080x24 >/dev/null 2>&1 & pids+=("$!")
sleep 1
"$build/lumatafel-sim" --serve --kind race --competitors 40 --laps 30 --seed 4 --speed 1 >"$work/sim.log" 2>&1 &
pids+=("$!")
DISPLAY=$display "$build/lumatafel" --config "$work/config" --home "$work/home" --ip 127.0.0.1 >"$work/program.log" 2>&1 &
program=$!
pids+=("$program")

ticks() { awk '{print $14 + $15}' "/proc/$program/stat"; }
# Start-up, the grid and the two-minute start countdown are not part of the race.
sleep 135
start=$(ticks)
sleep "$seconds"
end=$(ticks)
hz=$(getconf CLK_TCK)
lines=$(find "$work/home" -name 'TempLog-*.log' -exec cat {} + | tr -cd '\r' | wc -c)  # all lines since the start
awk -v t=$((end - start)) -v hz="$hz" -v s="$seconds" -v lines="$lines" 'BEGIN {
  printf "CPU %.2f s over %d s of live race: %.2f CPU seconds per minute (%.1f%% of one core); %d lines received\n",
         t / hz, s, t / hz * 60 / s, t / hz / s * 100, lines }'
