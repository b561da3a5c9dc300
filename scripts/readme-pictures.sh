#!/usr/bin/env bash
# Makes the README's pictures: the operator's desktop at the start (the start screen with the main
# window in front of it) and during the live race from the simulator (the race data). Runs the demo of
# scripts/run.sh in a fresh folder of its own inside a virtual X server of 1920 x 1080, everything on
# loopback, and writes docs/pictures/start-screen.png and docs/pictures/race-data.png.
#   scripts/readme-pictures.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target lumatafel lumatafel-sim lumatafel-grab

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$root/docs/pictures"
"$root/scripts/demo-settings.sh" "$work/config/Lumatafel.ini"

cat >"$work/session.sh" <<SESSION
set -euo pipefail
"$root/build/lumatafel" --config "$work/config" --home "$work/home" --ip 127.0.0.1 >"$work/program.log" 2>&1 &
program=\$!
sleep 6
"$root/build/lumatafel-grab" "$root/docs/pictures/start-screen.png" --width 960
"$root/build/lumatafel-sim" --serve --meeting --championship --seed 1 --speed 4 >"$work/simulator.log" 2>&1 &
simulator=\$!
sleep 40
"$root/build/lumatafel-grab" "$root/docs/pictures/race-data.png" --width 960
kill "\$simulator" 2>/dev/null || true
kill "\$program" 2>/dev/null || true
wait || true
SESSION
xvfb-run -a -s "-screen 0 1920x1080x24" bash "$work/session.sh"
echo "written: docs/pictures/start-screen.png docs/pictures/race-data.png"
