#!/bin/sh
# Rewrites the golden frame streams of the scoreboards: for each board family (a settings folder
# here) and each feed of ../feeds, <family>/<feed>.frames is what lumatafel-replay --frames writes:
# every frame the board's slot sends, with its time on the virtual clock.
#
# EVERY CHANGE TO A GOLDEN FILE MUST BE REVIEWED frame by frame against the board's protocol before
# it is committed; a stream rewritten without that review proves nothing.
#
# Usage: tests/data/boards/regenerate.sh [PATH/TO/lumatafel-replay]
set -eu

here=$(cd "$(dirname "$0")" && pwd)
tool=${1:-$here/../../../build/lumatafel-replay}
if [ ! -x "$tool" ]; then
  echo "regenerate.sh: no replay tool at $tool (build the target lumatafel-replay or pass its path)" >&2
  exit 2
fi
case $tool in /*) ;; *) tool=$(pwd)/$tool ;; esac
now='2026-05-16 14:00:00'
LC_ALL=C
export LC_ALL

# Feed and how long the boards run on after it: long enough for the result pages to turn. The DMC
# board takes one frame per Delay (200 ms): it runs on until what the whole feed queued at once has
# gone out and the title has turned a few times.
for family in movenda kloft amca dmc; do
  entries="race:30 training:10 regularity:25"
  [ "$family" = dmc ] && entries="race:50 training:30 regularity:80"
  for entry in $entries; do
    feed=${entry%%:*}
    settle=${entry#*:}
    scratch=$(mktemp -d)
    (cd "$scratch" && "$tool" "$here/../feeds/$feed.log" --config "$here/$family" --now "$now" --quiet \
      --settle "$settle" --frames "$here/$family/$feed.frames")
    rm -rf "$scratch"
    echo "$family/$feed: $(wc -l < "$here/$family/$feed.frames") frames"
  done
done
