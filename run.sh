#!/usr/bin/env bash
# Builds the client and runs it against the sample world.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

client=build/release/apps/client/tw_client
if [ ! -x "$client" ]; then
  echo "run.sh: the game client is not built yet; the libraries and their tests are."
  exit 0
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  out="$PWD/build/sample-world-map.png"
  echo "run.sh: no display here, so the client draws the map of the sample world instead."
  "$client" --world world --map-png "$out" "$@"
  echo "run.sh: the map is in $out"
  exit 0
fi
exec "$client" --world world "$@"
