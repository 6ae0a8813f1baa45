#!/usr/bin/env bash
# Builds and runs every test: unit tests under the sanitizers, the data
# libraries again with Clang, and the end-to-end tests on a release build.
# TW_WINDOWS_CHECK=1 adds the Windows build of the data libraries and the
# launcher, tested under wine (set-up then installs mingw-w64 and wine).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh

export SDL_AUDIODRIVER=dummy
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
jobs="$(nproc)"

status=0
run_preset() {
  local preset="$1"; shift
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  (cd "build/$preset" && ctest --output-on-failure -j "$jobs" --timeout 600 "$@") || status=1
}

run_preset debug -LE e2e
run_preset clang-data
run_preset release -L e2e

# The Windows check: the data libraries and the launcher cross-built with
# mingw-w64, their tests run under wine in a wine prefix of the build's own.
if [ "${TW_WINDOWS_CHECK:-0}" = "1" ]; then
  windows_start=$SECONDS
  export WINEPREFIX="$PWD/build/windows/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  mkdir -p build/windows
  # Make the prefix once, before tests start wine side by side.
  wineboot --init >/dev/null 2>&1 || true
  run_preset windows
  wineserver -k 2>/dev/null || true
  echo "== windows check took $((SECONDS - windows_start)) s"
fi
exit "$status"
