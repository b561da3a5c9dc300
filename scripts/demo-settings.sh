#!/usr/bin/env bash
# Writes the settings of the demo (scripts/run.sh, scripts/readme-pictures.sh) into FILE: the race data
# come in front as the feed says ("Renndaten im Vordergrund"), the output screen is full size on the
# first monitor, the starting grid and the championship of the simulator's meeting are shown, and the
# start screen shows the time over its logo. The language is German and chosen once for all
# ("Sprachauswahl"), so the shipped English.lng does not stop a fresh demo at the language dialog.
# Everything else is an operator's default, so the program starts on the start screen.
#   scripts/demo-settings.sh FILE
set -euo pipefail
printf '%s\r\n' '[Allgemein]' 'Sprachauswahl=Deutsch' 'Renndaten im Vordergrund=T' \
  '[Bildschirm 1]' 'Relativ=1' 'Startaufstellung anzeigen=T' 'Meisterschaft anzeigen=T' \
  '[StartBildschirm 1]' 'Uhrzeit zeigen=T' 'Uhrzeit Transparent=T' >"$1"
