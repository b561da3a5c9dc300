#!/usr/bin/env bash
# Which folder of src/ may include which: the dependencies point one way, and the core links no Qt.
# Prints the include picture and fails on any include that runs against it.
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root/src"

declare -A allowed=(
  [platform]=""
  [platform/qt]="platform"
  [feed]="platform"
  [screens]="feed platform"
  [bigdisplay]="feed platform"
  [shell]="bigdisplay feed platform screens"
  [screens/ui]="feed platform platform/qt screens"
  [shell/ui]="bigdisplay feed platform platform/qt screens screens/ui shell"
  [app]="bigdisplay feed platform platform/qt screens screens/ui shell shell/ui"
)

folder_of() {  # src-relative path -> layer name
  local dir="${1%/*}"
  case "$dir" in
    */qt | */ui) echo "$dir" ;;
    *) echo "${dir%%/*}" ;;
  esac
}

declare -A picture=()
faults=0
while IFS= read -r file; do
  from="$(folder_of "$file")"
  while IFS= read -r included; do
    [[ -f "$included" ]] || continue
    to="$(folder_of "$included")"
    [[ "$to" == "$from" ]] && continue
    picture[$from]+=" $to"
    if [[ " ${allowed[$from]-} " != *" $to "* ]]; then
      echo "layer fault: $file includes $included ($from may not include $to)" >&2
      faults=$((faults + 1))
    fi
  done < <(sed -n 's/^[[:space:]]*#include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
  if [[ "$from" != */qt && "$from" != */ui && "$from" != app ]] && grep -qE '^[[:space:]]*#include[[:space:]]*<Q' "$file"; then
    echo "layer fault: $file includes Qt, but the core links no Qt" >&2
    faults=$((faults + 1))
  fi
done < <(find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort)

for from in $(printf '%s\n' "${!picture[@]}" | sort); do
  printf '%-12s -> %s\n' "$from" "$(tr ' ' '\n' <<<"${picture[$from]}" | sort -u | grep . | paste -sd' ')"
done
if ((faults > 0)); then
  echo "$faults include(s) against the layers" >&2
  exit 1
fi
