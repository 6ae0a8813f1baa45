#!/usr/bin/env bash
# Builds the client and shows the game. With a display it starts the bundled
# test server on a free loopback port and the client logged in to it; without
# one it takes the beauty capture of the sample world under a virtual display
# and says where the pictures are, then draws the map of the sample world.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

client=build/release/apps/client/tw_client
server=build/release/tools/test_server/tw_test_server
assets=build/release/assets
if [ ! -x "$client" ]; then
  echo "run.sh: the game client is not built yet; the libraries and their tests are."
  exit 0
fi

# Starts the test server in the background; sets server_pid and address.
start_server() {
  server_log=$(mktemp)
  "$server" --world world --port 0 --max-seconds 3600 >"$server_log" 2>&1 &
  server_pid=$!
  trap 'kill "$server_pid" 2>/dev/null || true; rm -f "$server_log"' EXIT
  address=""
  for _ in $(seq 1 200); do
    address=$(sed -n 's/^listening on \(127\.0\.0\.1:[0-9]*\)$/\1/p' "$server_log" | head -n 1)
    [ -n "$address" ] && return 0
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.05
  done
  echo "run.sh: the test server did not start:"
  cat "$server_log"
  exit 1
}

# A password for this run only; it goes to the client's environment and is never printed.
password="run-$(od -An -N8 -tx8 /dev/urandom | tr -d ' ')"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display here, so the client takes the beauty capture of the sample world on a virtual display."
  shots="$PWD/build/beauty-shots"
  start_server
  TW_PASSWORD="$password" SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11 \
    xvfb-run -a -s "-screen 0 1920x1080x24" "$client" --world world --assets "$assets" --server "$address" \
    --account visitor --character Visitor --scenario beauty --shots "$shots" >"$shots.log" 2>&1 ||
    { echo "run.sh: the beauty capture failed; its last lines:"; tail -n 20 "$shots.log"; exit 1; }
  echo "run.sh: the pictures are in $shots (the capture's output is in $shots.log)"
  out="$PWD/build/sample-world-map.png"
  "$client" --world world --map-png "$out" "$@"
  echo "run.sh: the map is in $out"
  exit 0
fi
start_server
echo "run.sh: the test server listens on $address; the client logs in as the account player."
TW_PASSWORD="$password" "$client" --world world --assets "$assets" --server "$address" --account player \
  --character Hero "$@"
