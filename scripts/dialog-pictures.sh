#!/usr/bin/env bash
# Pictures of the operator's dialogs as the running program shows them: starts the demo of
# scripts/run.sh in a virtual X server of 1920 x 1080 (loopback only), opens each dialog through the
# main window's menus with the keyboard, grabs the window that came up and closes it again.
#   scripts/dialog-pictures.sh [OUT_DIR]      (default /tmp/lumatafel-dialogs; PNGs named after the dialog)
# Extra settings can be laid into the demo's settings file first by exporting LUMATAFEL_EXTRA_INI (a file
# whose lines are appended). Needs xdotool (apt-get install xdotool).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-/tmp/lumatafel-dialogs}
command -v xdotool >/dev/null || { echo "dialog-pictures: xdotool is missing (apt-get install xdotool)" >&2; exit 1; }
cmake --build "$root/build" --target lumatafel lumatafel-grab >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$out"
"$root/scripts/demo-settings.sh" "$work/config/Lumatafel.ini"
[ -n "${LUMATAFEL_EXTRA_INI:-}" ] && cat "$LUMATAFEL_EXTRA_INI" >>"$work/config/Lumatafel.ini"

cat >"$work/session.sh" <<SESSION
B="$root/build"
"\$B/lumatafel" --config "$work/config" --home "$work/home" --ip 127.0.0.1 --ga1 >"$work/program.log" 2>&1 &
program=\$!
sleep 7
main=\$(xdotool search --name "Anzeige \\\\[" | head -1)
before=\$(xdotool search --onlyvisible --name "" | sort)
# The window that came up since the start, grabbed as "\$1.png".
shot() {
  sleep 1.2
  now=\$(xdotool search --onlyvisible --name "" | sort)
  for w in \$(comm -13 <(echo "\$before") <(echo "\$now")); do
    eval \$(xdotool getwindowgeometry --shell \$w)
    [ "\$WIDTH" -gt 60 ] || continue
    "\$B/lumatafel-grab" "$out/\$1.png" --area \$X,\$Y,\$WIDTH,\$HEIGHT
    echo "\$1: '\$(xdotool getwindowname \$w)' \${WIDTH}x\${HEIGHT}"
  done
}
# Opens menu \$1 (its Alt key) and its item after \$2 steps down, or the item with mnemonic \$3.
open() {
  xdotool windowfocus --sync \$main 2>/dev/null || true
  sleep 0.3
  xdotool key --window \$main alt+\$1
  sleep 0.5
  for i in \$(seq 1 \$2); do xdotool key Down; sleep 0.1; done
  if [ -n "\${3:-}" ]; then xdotool key \$3; else xdotool key Return; fi
}
close() { xdotool key Escape; sleep 0.6; }
# Clicks the tab at \$2 pixels from the left edge of the dialog titled \$1.
tab() {
  w=\$(xdotool search --name "^\$1\$" | tail -1)
  eval \$(xdotool getwindowgeometry --shell \$w)
  xdotool mousemove \$((X + \$2)) \$((Y + 24)) click 1
}
open e 0; shot general-settings; close
open e 0; sleep 0.8; tab " Einstellungen" 60; shot general-settings-ports; close
open e 0; sleep 0.8; tab " Einstellungen" 255; shot general-settings-folders
before=\$(xdotool search --onlyvisible --name "" | sort)
xdotool mousemove \$((X + 200)) \$((Y + 82)) click 1; shot folder-chooser; close
before=\$(xdotool search --onlyvisible --name "" | sort); close
open e 1; shot screen-arrangement; close
open e 2; shot start-screen-settings; close
open e 3; shot scoreboard-settings; close
open i 0 s; shot information; close
open p 0 b; shot quit-question; close
kill \$program 2>/dev/null || true
wait || true
SESSION
xvfb-run -a -s "-screen 0 1920x1080x24" bash "$work/session.sh" 2>&1 | grep -v XDG_RUNTIME_DIR || true
echo "pictures in $out"
