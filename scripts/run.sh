#!/usr/bin/env bash
# Builds Lumatafel and runs its main job: the display program showing a race feed.
# Without a display (a server, CI) the program runs inside a virtual X server.
#   scripts/run.sh [program options]     e.g. scripts/run.sh --diagnostic
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target lumatafel lumatafel-replay

# The demo keeps its settings and files in a folder of its own, so it never touches an operator's.
demo="$root/build/demo"
mkdir -p "$demo"
args=(--config "$demo/config" --home "$demo/home" --replay "$root/data/demo-training.log" "$@")
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$root/build/lumatafel" "${args[@]}"
fi
exec "$root/build/lumatafel" "${args[@]}"
