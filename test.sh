#!/usr/bin/env bash
# Builds and runs every test: unit tests under the sanitizers, the data
# libraries again with Clang, the end-to-end tests on a release build, one
# short run of every benchmark, and every fuzz target (its corpus, then
# TW_FUZZ_SECONDS of fuzzing, 30 by default). Warnings are errors in each.
# TW_WINDOWS_CHECK=1 adds the Windows build of the whole client and the
# launcher, tested under wine (set-up then installs mingw-w64 and wine; the
# Windows libraries are built once per machine into ~/.cache/tarnwick).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh

export SDL_AUDIODRIVER=dummy
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
jobs="${TW_JOBS:-$(nproc)}"

status=0
# run_preset <preset> [--build <build preset>] [--target <targets...> --] [ctest arguments...]
run_preset() {
  local preset="$1"; shift
  local build="$preset"
  if [ "${1:-}" = "--build" ]; then build="$2"; shift 2; fi
  local targets=()
  if [ "${1:-}" = "--target" ]; then
    shift
    while [ "$1" != "--" ]; do targets+=(--target "$1"); shift; done
    shift
  fi
  local start=$SECONDS
  echo "== $build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$build" -j "$jobs" "${targets[@]}" || { status=1; return; }
  (cd "build/$preset" && ctest --output-on-failure -j "$jobs" --timeout 600 "$@") || status=1
  echo "== $build took $((SECONDS - start)) s"
}

run_preset debug -LE e2e
run_preset clang-data
# The release build compiles only what its end-to-end tests run. Among them
# are the scripted tours (label e2e), side by side, each under its own
# xvfb-run against its own test server (scripts/run_tour.sh).
run_preset release --target tw_client_e2e_tests -- -L e2e
# The benchmarks, built in the same tree, each run once briefly so that none
# rots (one at a time: some render or start the client).
run_preset release --build bench -- -L bench -j 1
# The fuzz targets side by side: each replays its corpus, then fuzzes.
run_preset fuzz --target tw_fuzzers -- -L fuzz -j "$jobs"

# The Windows check: the client, the launcher and their libraries
# cross-built with mingw-w64, every test that needs no display run under wine
# in a wine prefix of the build's own, then the programs on an X display
# against the Linux build (scripts/windows-checks.sh).
if [ "${TW_WINDOWS_CHECK:-0}" = "1" ]; then
  windows_start=$SECONDS
  export WINEPREFIX="$PWD/build/windows/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  mkdir -p build/windows
  # Make the prefix once, before the build runs the asset generator and
  # tests start wine side by side.
  wineboot --init >/dev/null 2>&1 || true
  run_preset windows -LE gl
  cmake --build --preset release -j "$jobs" --target tw_client tw_test_server || status=1
  scripts/windows-checks.sh || status=1
  wineserver -k 2>/dev/null || true
  echo "== windows check took $((SECONDS - windows_start)) s"
fi
exit "$status"
