#!/usr/bin/env bash
# Builds Lumatafel and runs every test: once in a normal build, once with AddressSanitizer and
# UndefinedBehaviorSanitizer. The tests run in a private network namespace with only a loopback
# interface, so no test can send a datagram beyond this computer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

run_isolated() {
  if [[ $(id -u) -eq 0 ]] && unshare -n true 2>/dev/null; then
    unshare -n bash -c 'ip link set lo up && "$@"' isolated "$@"
  else
    echo "warning: no private network namespace (needs root); running the tests without one" >&2
    "$@"
  fi
}

build_and_test() {
  local dir=$1
  shift
  cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  run_isolated ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300
}

echo "== build and test =="
build_and_test "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== build and test with AddressSanitizer + UndefinedBehaviorSanitizer =="
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions="$root/tests/lsan.supp" \
  build_and_test "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DLUMATAFEL_SANITIZE=ON
