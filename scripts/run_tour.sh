#!/usr/bin/env bash
# Runs one scripted tour of the client against its own test server in its own
# X display, with fresh data and configuration folders, then checks what it
# printed and the pictures it saved. On failure it prints the last 50 lines
# of the client's output.
#   run_tour.sh CLIENT SERVER CHECKER WORLD ASSETS OUT TOUR [client options...]
# The tour "tour" runs with the evidence tour. The account's password reaches
# the client through its environment only.
set -uo pipefail
client="$1" server="$2" checker="$3" world="$4" assets="$5" out="$6" tour="$7"
shift 7

dir="$out/$tour"
rm -rf "$dir"
mkdir -p "$dir/data" "$dir/config" "$dir/shots"
log="$dir/client.log"
server_log="$dir/server.log"
start=$SECONDS

# The account holds one hero from the start, so the hero list has a row to show.
"$server" --world "$world" --port 0 --max-seconds 900 --hero Alda >"$server_log" 2>&1 &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null' EXIT
address=""
for _ in $(seq 1 200); do
  address=$(sed -n 's/^listening on \(127\.0\.0\.1:[0-9]*\)$/\1/p' "$server_log" | head -n 1)
  [ -n "$address" ] && break
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.05
done
if [ -z "$address" ]; then
  echo "tour $tour: the test server did not start:"
  tail -n 50 "$server_log"
  exit 1
fi

evidence=()
[ "$tour" = "tour" ] && evidence=(TW_TOUR_EVIDENCE=1)
env TW_DATA_DIR="$dir/data" TW_CONFIG_DIR="$dir/config" TW_PASSWORD="tour-$RANDOM$RANDOM" \
  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 LP_NUM_THREADS="${LP_NUM_THREADS:-3}" \
  "${evidence[@]}" \
  timeout 840 xvfb-run -a -s "-screen 0 1920x1080x24" \
  "$client" --world "$world" --assets "$assets" --server "$address" --account tourist \
  --scenario "$tour" --shots "$dir/shots" "$@" >"$log" 2>&1
code=$?
seconds=$((SECONDS - start))

status=0
if [ "$code" -ne 0 ]; then
  echo "tour $tour: the client ended with exit code $code"
  status=1
elif ! python3 "$checker" "$tour" "$log" 1600 900; then
  status=1
fi
if [ "$status" -ne 0 ]; then
  echo "---- last 50 lines of $log"
  tail -n 50 "$log"
  echo "---- last 10 lines of $server_log"
  tail -n 10 "$server_log"
  exit 1
fi
shots=$(grep -c '^scenario: screenshot ' "$log")
echo "tour $tour: passed in $seconds s with $shots screenshots in $dir/shots"
