#!/usr/bin/env bash
# A live race on an emulated LED scoreboard: the timing-program simulator serves a meeting on this
# computer, the program shows it and drives the scoreboard slot of FAMILY through a pty pair made by
# socat, and the board emulator on the other end of the pair shows the board's face in this terminal.
# Everything stays on loopback, as in scripts/run.sh. Ctrl-C ends it all.
#   scripts/run-board.sh [movenda|kloft|amca|dmc] [program options]
#   BOARD_OPTIONS="--png face.png" scripts/run-board.sh kloft    (options for the emulator)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
family=${1:-movenda}
[[ $# -gt 0 ]] && shift
case "$family" in
  movenda) section='GrossAnzeige MOVENDA' baud=19200 board_args=() ;;
  kloft) section='GrossAnzeige Kloft-LED' baud=9600 board_args=(--lines 4) ;;
  amca) section='GrossAnzeige AMCA' baud=9600 board_args=() ;;
  dmc) section='GrossAnzeige DMC-LED' baud=38400 board_args=() ;;
  *) echo "usage: $0 [movenda|kloft|amca|dmc] [program options]" >&2; exit 2 ;;
esac
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target lumatafel lumatafel-sim lumatafel-board

demo="$root/build/demo-board-$family"
mkdir -p "$demo/config"
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true' EXIT
# The program writes to one end of the pair (mapped to COM9), the emulator reads the other.
socat pty,raw,echo=0,link="$demo/program-side" pty,raw,echo=0,link="$demo/board-side" &
pids+=($!)
for _ in $(seq 50); do [[ -e "$demo/board-side" && -e "$demo/program-side" ]] && break; sleep 0.1; done

# Settings in Windows-1252 with CR LF: "COM-Anschluß" carries the byte 0xDF.
{
  printf '%s\r\n' '[Allgemein]' 'Sprachauswahl=Deutsch' '[Bildschirm 1]' 'Relativ=1' '[Schnittstellen]' "COM9=$demo/program-side" "[$section]" 'verwenden=T'
  printf 'COM-Anschlu\xdf=9\r\n'
  printf '%s\r\n' "Einstellungen=$baud,N,8,1" 'Scrollzeilen=2' 'DZ=10' 'Zeilen=4' 'POS=T'
} >"$demo/config/Lumatafel.ini"

"$root/build/lumatafel-sim" --serve --meeting --championship --seed 1 --speed 2 >"$demo/simulator.log" 2>&1 &
pids+=($!)
args=(--config "$demo/config" --home "$demo/home" --ip 127.0.0.1 "$@")
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  xvfb-run -a -s "-screen 0 1920x1080x24" "$root/build/lumatafel" "${args[@]}" >"$demo/program.log" 2>&1 &
else
  "$root/build/lumatafel" "${args[@]}" >"$demo/program.log" 2>&1 &
fi
pids+=($!)
echo "Lumatafel drives an emulated $family board; program output in $demo/program.log"
# shellcheck disable=SC2086  # BOARD_OPTIONS is a list of options
"$root/build/lumatafel-board" --family "$family" --serial "$demo/board-side" "${board_args[@]}" ${BOARD_OPTIONS:-}
