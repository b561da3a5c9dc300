#!/usr/bin/env bash
# Builds Lumatafel and runs its main job: a live race. The timing-program simulator serves a meeting
# (a training, then a race with a championship) as a data server on this computer, and the display
# program finds it by its UDP search and shows the feed arriving. Everything stays on loopback: the
# program's own address is 127.0.0.1, so no datagram reaches the venue network.
# Without a display (a server, CI) the program runs inside a virtual X server.
#   scripts/run.sh [program options]     e.g. scripts/run.sh --diagnostic
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target lumatafel lumatafel-sim lumatafel-replay

# The demo keeps its settings and files in a folder of its own, so it never touches an operator's.
demo="$root/build/demo"
mkdir -p "$demo/config"
# A new demo starts as an operator's installation does, on the start screen; the race data come in
# front as the feed says (scripts/demo-settings.sh).
if [[ ! -f "$demo/config/Lumatafel.ini" ]]; then
  "$root/scripts/demo-settings.sh" "$demo/config/Lumatafel.ini"
fi
"$root/build/lumatafel-sim" --serve --meeting --championship --seed 1 --speed 2 >"$demo/simulator.log" 2>&1 &
simulator=$!
trap 'kill "$simulator" 2>/dev/null || true' EXIT

args=(--config "$demo/config" --home "$demo/home" --ip 127.0.0.1 "$@")
echo "Lumatafel: live race from the simulator; receive log and results in $demo/home"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  xvfb-run -a -s "-screen 0 1920x1080x24" "$root/build/lumatafel" "${args[@]}"
else
  "$root/build/lumatafel" "${args[@]}"
fi
