#!/bin/sh
# Rewrites the golden files of the timing-feed fixtures in this folder from what the feed engine
# does now: <feed>.state.json (the race state after the replay) and <feed>.results/ (the result
# files the replay writes, under the result folder they are written to).
#
# EVERY CHANGE TO A GOLDEN FILE MUST BE REVIEWED. Run this only for a deliberate change of the
# engine's behaviour, read the diff value by value against the record rules, and say in the commit
# why each changed value is now right. A golden file that was rewritten without that review proves
# nothing: the integration test (tests/feed/feed_fixtures_itest.cpp) then only checks that the
# engine does what it did yesterday.
#
# Usage: tests/data/feeds/regenerate.sh [PATH/TO/lumatafel-replay]
#        (default: build/lumatafel-replay in the source tree)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
tool=${1:-$here/../../../build/lumatafel-replay}
if [ ! -x "$tool" ]; then
  echo "regenerate.sh: no replay tool at $tool (build the target lumatafel-replay or pass its path)" >&2
  exit 2
fi

# The local time the replays start at, and the locale: the result file writes penalty points with
# the decimal separator of the user's locale, so the golden files are made in the C locale.
now='2026-05-16 14:00:00'
LC_ALL=C
export LC_ALL

case $tool in /*) ;; *) tool=$(pwd)/$tool ;; esac

for log in "$here"/*.log; do
  name=$(basename "$log" .log)
  # Both replays run in a scratch folder, so that nothing the tool might write lands in the tree.
  data=$(mktemp -d)
  (cd "$data" && "$tool" "$log" --state-json --now "$now" --quiet > "$here/$name.state.json")
  rm -rf "$data" && mkdir "$data"
  (cd "$data" && "$tool" "$log" --now "$now" --quiet --data "$data" > /dev/null)
  rm -rf "$here/$name.results"
  (cd "$data" && find . -type f -name 'erg_*' | sort) | while read -r file; do
    mkdir -p "$here/$name.results/$(dirname "$file")"
    cp "$data/$file" "$here/$name.results/$file"
  done
  rm -rf "$data"
  echo "$name: $(wc -l < "$here/$name.state.json") lines of state, results: $(ls -R "$here/$name.results" 2>/dev/null | grep -c '^erg_' || true)"
done
