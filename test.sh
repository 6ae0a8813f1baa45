#!/usr/bin/env bash
# Builds and runs every test: unit tests under the sanitizers, the data
# libraries again with Clang, and the end-to-end tests on a release build.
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
exit "$status"
