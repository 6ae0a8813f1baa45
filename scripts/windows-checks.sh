#!/usr/bin/env bash
# The Windows programs under wine on an X display, measured against the Linux
# build of the same sources:
#   1. tw_client.exe --map-png writes the same bytes as the Linux client;
#   2. tw_client.exe --world world shows the start-up scene; its window is
#      captured and compared with the Linux client's (mean difference);
#   3. the real launcher.exe probes the Linux test server on loopback and
#      starts the real tw_client.exe with the server's address;
#   4. with TW_DATA_DIR on a path with non-ASCII letters, the client's log and
#      a crash report land there.
# The Windows programs run from the game's zip unpacked, as a player has them.
# Needs build/windows (the windows preset) and build/release (tw_client and
# tw_test_server). Pictures and logs go to build/windows/wine-checks.
set -uo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi
root="$PWD"
win="$root/build/windows"
lin="$root/build/release"
out="$win/wine-checks"
rm -rf "$out"
mkdir -p "$out"
export WINEPREFIX="${WINEPREFIX:-$win/wineprefix}" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# A real window: the tests' off-screen driver is not for these runs.
unset SDL_VIDEODRIVER
wine=$(command -v wine)
failures=0
pass() { echo "windows check: PASS $*"; }
fail() { echo "windows check: FAIL $*"; failures=$((failures + 1)); }

for f in "$win/tarnwick-windows.zip" "$lin/apps/client/tw_client" "$lin/tools/test_server/tw_test_server"; do
  [ -f "$f" ] || { echo "windows check: $f is missing (build the windows preset, and tw_client and tw_test_server in release)"; exit 1; }
done
(cd "$out" && cmake -E tar xf "$win/tarnwick-windows.zip") || { echo "windows check: cannot unpack $win/tarnwick-windows.zip"; exit 1; }
game="$out/dist"

# 1. The map image.
"$lin/apps/client/tw_client" --world "$root/world" --map-png "$out/map-linux.png" >"$out/map-linux.txt" 2>&1
(cd "$out" && timeout 120 "$wine" "$game/tw_client.exe" --world "$game/world" --map-png map-windows.png \
  >"$out/map-windows.txt" 2>&1)
if [ -s "$out/map-linux.png" ] && cmp -s "$out/map-linux.png" "$out/map-windows.png"; then
  pass "--map-png: the Windows file is byte-identical to the Linux one ($(stat -c %s "$out/map-linux.png") bytes)"
else
  fail "--map-png: the files differ or are missing (see $out/map-*.txt)"
fi

# 2. The start-up scene.
# shot <name> <command...>: starts the client, waits for its window and for the
# scene to settle, captures the window, ends the client.
shot() {
  local name="$1" pid wid="" i
  shift
  TW_DATA_DIR="$out/data-$name" "$@" >"$out/$name.txt" 2>&1 &
  pid=$!
  for i in $(seq 1 240); do
    wid=$(xdotool search --name '^Tarnwick$' 2>/dev/null | head -1)
    [ -n "$wid" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.5
  done
  if [ -n "$wid" ]; then
    # Settled: the log's ALIVE line (every 5 s) counts enough frames drawn.
    for i in $(seq 1 90); do
      frames=$(grep -o "ALIVE up [0-9]* s, [0-9]* frames" "$out/data-$name/game.log" 2>/dev/null | tail -1 | awk '{print $5}')
      [ "${frames:-0}" -ge 20 ] && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 2
    done
    sleep 2
    xwd -silent -id "$wid" -out "$out/$name.xwd" && python3 scripts/xwd_picture.py png "$out/$name.xwd" "$out/$name.png"
    rm -f "$out/$name.xwd"
  fi
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  [ -f "$out/$name.png" ]
}
if shot startup-linux "$lin/apps/client/tw_client" --world "$root/world" &&
   shot startup-windows "$wine" "$game/tw_client.exe" --world "$game/world"; then
  diff=$(python3 scripts/xwd_picture.py compare "$out/startup-linux.png" "$out/startup-windows.png" "$out/startup-side-by-side.png")
  limit="${TW_SCENE_MAX_DIFF:-8}"
  if python3 -c "import sys; sys.exit(0 if float('$diff') <= float('$limit') else 1)"; then
    pass "start-up scene: mean difference $diff of 255 per channel (limit $limit); $out/startup-side-by-side.png"
  else
    fail "start-up scene: mean difference $diff of 255 per channel, over the limit $limit; $out/startup-side-by-side.png"
  fi
else
  fail "start-up scene: no window picture (see $out/startup-*.txt)"
fi
wineserver -k 2>/dev/null

# 3. The launcher against the Linux test server on loopback. The launcher
# probes the address it was built with (localhost:4000). The test server takes
# one client per run and the probe is one: it is started again for the client,
# which connects when the player logs in.
port=4000
server_bin="$lin/tools/test_server/tw_test_server"
setsid bash -c 'for i in 1 2; do "$0" --world "$1" --port "$2" --max-seconds 60; done' \
  "$server_bin" "$root/world" "$port" >"$out/server.txt" 2>&1 &
servers=$!
for i in $(seq 1 50); do grep -q "listening on" "$out/server.txt" 2>/dev/null && break; sleep 0.2; done
if grep -q "listening on" "$out/server.txt"; then
  # A failed start waits for an answer in a message box: the time limit ends it.
  TW_DATA_DIR="$out/data-launcher" timeout 60 "$wine" "$game/launcher.exe" >"$out/launcher.txt" 2>&1
  launcher_status=$?
  # The probe's connection (the client's comes with a log-in).
  connections=$(grep -c "client connected" "$out/server.txt")
  # The launched client runs with the server's address (it connects when the
  # player logs in).
  if [ "$launcher_status" = 0 ] && [ "$connections" -ge 1 ] &&
     grep -q "START args .*tw_client.exe --server localhost:$port" "$out/data-launcher/game.log" 2>/dev/null; then
    pass "launcher.exe probed the test server on 127.0.0.1:$port and started tw_client.exe --server localhost:$port"
  else
    fail "launcher.exe (exit $launcher_status, $connections connection(s)): no probe or no client" \
      "(see $out/server.txt, $out/launcher.txt, $out/data-launcher/game.log)"
  fi
  wineserver -k 2>/dev/null
else
  fail "the test server did not start on port $port (see $out/server.txt)"
fi
wineserver -k 2>/dev/null
kill -- -"$servers" 2>/dev/null
wait "$servers" 2>/dev/null

# 4. A data folder whose name has non-ASCII letters.
data="$out/données-数据"
mkdir -p "$data"
data_win=$(winepath -w "$data" 2>/dev/null)
(cd "$out" && TW_DATA_DIR="$data_win" TW_CRASH_TEST=panic timeout 120 "$wine" "$game/tw_client.exe" \
  --world "$game/world" >"$out/non-ascii.txt" 2>&1)
crash_status=$?
reports=$(ls "$data/crashes"/client-*.txt 2>/dev/null | wc -l)
if [ -s "$data/game.log" ] && [ "$reports" -ge 1 ] && grep -q "PANIC" "$data/game.log"; then
  pass "TW_DATA_DIR=$data_win: game.log and $reports crash report(s) written there (exit $crash_status)"
else
  fail "TW_DATA_DIR=$data_win: game.log or the crash report is missing (exit $crash_status; see $out/non-ascii.txt)"
fi
wineserver -k 2>/dev/null

echo "windows check: $failures failed"
[ "$failures" = 0 ]
