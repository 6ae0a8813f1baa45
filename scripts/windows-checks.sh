#!/usr/bin/env bash
# The Windows programs under wine on an X display, measured against the Linux
# build of the same sources:
#   1. tw_client.exe --map-png writes the same bytes as the Linux client;
#   2. the scripted tour's first screenshot, written by the client itself,
#      is compared with the Linux client's (mean difference);
#   3. the real launcher.exe probes the Linux test server on loopback and
#      starts the real tw_client.exe with the server's address, which logs
#      in with the account and password typed into its login window;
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

# 2. The world as the client pictures it itself: the scripted tour, the same
# on Linux and under wine, each against a Linux test server of its own; the
# tour's first screenshot (written by the client's own capture path) of each
# is compared. The client ends once the picture is there.
server_bin="$lin/tools/test_server/tw_test_server"
# tour_shot <name> <client program...>: prints the picture's path on success.
tour_shot() {
  local name="$1" dir="$out/$1" server_pid pid address="" i picture
  shift
  picture="$dir/shots/01_town_shrine.png"
  mkdir -p "$dir/shots"
  "$server_bin" --world "$root/world" --port 0 --max-seconds 400 >"$dir/server.txt" 2>&1 &
  server_pid=$!
  for i in $(seq 1 100); do
    address=$(sed -n 's/^listening on \(127\.0\.0\.1:[0-9]*\)$/\1/p' "$dir/server.txt" | head -1)
    [ -n "$address" ] && break
    sleep 0.1
  done
  # The account's password only ever reaches the client through its
  # environment; relative folders read the same on both systems.
  (cd "$dir" && TW_DATA_DIR=data TW_CONFIG_DIR=config TW_PASSWORD="shot-$RANDOM$RANDOM" \
    exec "$@" --world "$world_arg" --server "$address" --account viewer --character Viewer --scenario tour \
    --shots shots >"$dir/client.txt" 2>&1) &
  pid=$!
  for i in $(seq 1 300); do
    [ -f "$picture" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 1
  done
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  kill "$server_pid" 2>/dev/null
  wait "$server_pid" 2>/dev/null
  [ -f "$picture" ] && echo "$picture"
}
world_arg="$root/world"
linux_shot=$(tour_shot tour-linux "$lin/apps/client/tw_client")
world_arg="$game/world"
windows_shot=$(tour_shot tour-windows "$wine" "$game/tw_client.exe")
wineserver -k 2>/dev/null
if [ -n "$linux_shot" ] && [ -n "$windows_shot" ]; then
  diff=$(python3 scripts/picture_compare.py "$linux_shot" "$windows_shot" "$out/tour-side-by-side.png")
  limit="${TW_SCENE_MAX_DIFF:-2}"
  if python3 -c "import sys; sys.exit(0 if float('$diff') <= float('$limit') else 1)"; then
    pass "the tour's first screenshot: mean difference $diff of 255 per channel (limit $limit); $out/tour-side-by-side.png"
  else
    fail "the tour's first screenshot: mean difference $diff of 255 per channel, over the limit $limit; $out/tour-side-by-side.png"
  fi
else
  fail "the tour's first screenshot is missing (see $out/tour-linux/client.txt, $out/tour-windows/client.txt)"
fi

# 3. The launcher against the Linux test server on loopback. The launcher
# probes the address it was built with (localhost:4000). The test server takes
# one client per run and the probe is one: it is started again for the client.
# The launched client shows the login window; the account and its password
# are typed into it as a player does (the password through xdotool's
# standard input: on no command line and in no file), and the client must log
# in: the server answers with the hero list and the client's log says so.
port=4000
password="walk-$RANDOM$RANDOM$RANDOM"
setsid bash -c 'for i in 1 2; do "$0" --world "$1" --port "$2" --max-seconds 120; done' \
  "$server_bin" "$root/world" "$port" >"$out/server.txt" 2>&1 &
servers=$!
for i in $(seq 1 50); do grep -q "listening on" "$out/server.txt" 2>/dev/null && break; sleep 0.2; done
if grep -q "listening on" "$out/server.txt"; then
  # A failed start waits for an answer in a message box: the time limit ends it.
  TW_DATA_DIR="$out/data-launcher" timeout 60 "$wine" "$game/launcher.exe" >"$out/launcher.txt" 2>&1
  launcher_status=$?
  wid=""
  for i in $(seq 1 120); do
    wid=$(xdotool search --onlyvisible --name '^Tarnwick$' 2>/dev/null | head -1)
    [ -n "$wid" ] && break
    sleep 0.5
  done
  logged_in=0
  if [ "$launcher_status" = 0 ] && [ -n "$wid" ]; then
    # The login window is up once the log says the stage is reached.
    for i in $(seq 1 120); do
      grep -q "STAGE login" "$out/data-launcher/game.log" 2>/dev/null && break
      sleep 0.5
    done
    sleep 2
    # Without a window manager the activation is refused; focus does.
    timeout 10 xdotool windowactivate --sync "$wid" 2>/dev/null || timeout 10 xdotool windowfocus --sync "$wid"
    timeout 20 xdotool type --delay 80 walker
    timeout 10 xdotool key --delay 80 Tab
    printf '%s' "$password" | timeout 20 xdotool type --delay 80 --file -
    timeout 10 xdotool key Return
    for i in $(seq 1 120); do
      grep -q "STAGE characters" "$out/data-launcher/game.log" 2>/dev/null && { logged_in=1; break; }
      sleep 0.5
    done
  fi
  # Every process's command line, the logged-in client's among them, then
  # every file of the check (grep reads the password from a pipe).
  leaks=$(grep -lF -f <(printf '%s\n' "$password") /proc/[0-9]*/cmdline 2>/dev/null | wc -l)
  wineserver -k 2>/dev/null
  leaks=$((leaks + $(grep -rlF -f <(printf '%s\n' "$password") "$out" 2>/dev/null | wc -l)))
  if [ "$logged_in" = 1 ] && [ "$leaks" = 0 ] &&
     grep -q "START args .*tw_client.exe --server localhost:$port" "$out/data-launcher/game.log"; then
    pass "launcher.exe probed the test server on 127.0.0.1:$port and started tw_client.exe --server localhost:$port," \
      "which logged in as the typed account (STAGE characters); the password is on no command line and in no file"
  else
    fail "launcher.exe (exit $launcher_status, window ${wid:-none}, logged in $logged_in, $leaks command line(s) or" \
      "file(s) with the password) (see $out/server.txt, $out/launcher.txt, $out/data-launcher/game.log)"
  fi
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
