#!/usr/bin/env bash
# What showing a race costs the display computer: the program runs on a full-size output screen
# (virtual X server, 1920x1080) and this prints its CPU seconds per minute. Everything stays on loopback.
#   bench/screen_cpu.sh race BUILD_DIR [SECONDS]    a 40-competitor race from the simulator in real
#                                                   time, measured after the two-minute start countdown
#   bench/screen_cpu.sh ticker BUILD_DIR [SECONDS]  a long message of the timing program scrolling one
#                                                   pixel every 45 ms over a race under way
set -euo pipefail
mode=$1
build=$(cd "$2" && pwd)
seconds=${3:-60}
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/config" "$work/home"
printf '%s\r\n' '[Allgemein]' 'Sprachauswahl=Deutsch' 'Renndaten bei Programmstart einblenden=T' 'Renndaten im Vordergrund=T' \
  'MeldungZeit=1' 'MeldungPixel=1' '[Bildschirm 1]' 'Relativ=1' >"$work/config/Lumatafel.ini"
args=(--config "$work/config" --home "$work/home" --ip 127.0.0.1)
case "$mode" in
  race)
    "$build/lumatafel-sim" --serve --kind race --competitors 40 --laps 30 --seed 4 --speed 1 >"$work/sim.log" 2>&1 &
    pids+=("$!")
    warmup=135  # start-up, the grid and the start countdown are not part of the race
    ;;
  ticker)
    "$build/lumatafel-sim" --file "$work/race.log" --kind race --competitors 20 --seed 2 >/dev/null
    head -n 200 "$work/race.log" >"$work/ticker.log"
    printf '%s\r\n' "%>MELDUNGalle\\$((seconds + 30))\\Gelbe Flagge in Kurve 3 - Rennen wird in 5 Minuten fortgesetzt" \
      >>"$work/ticker.log"
    args+=(--replay "$work/ticker.log")
    warmup=5
    ;;
  *)
    echo "usage: $0 race|ticker BUILD_DIR [SECONDS]" >&2
    exit 2
    ;;
esac

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1920x1080x24 >/dev/null 2>&1 & pids+=("$!")
sleep 1
DISPLAY=$display "$build/lumatafel" "${args[@]}" >"$work/program.log" 2>&1 &
program=$!
pids+=("$program")

ticks() { awk '{print $14 + $15}' "/proc/$program/stat"; }
sleep "$warmup"
start=$(ticks)
sleep "$seconds"
end=$(ticks)
hz=$(getconf CLK_TCK)
awk -v t=$((end - start)) -v hz="$hz" -v s="$seconds" -v mode="$mode" 'BEGIN {
  printf "%s: CPU %.2f s over %d s: %.2f CPU seconds per minute (%.1f%% of one core)\n",
         mode, t / hz, s, t / hz * 60 / s, t / hz / s * 100 }'
