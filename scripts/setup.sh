#!/usr/bin/env bash
# Installs what the build needs when any of it is missing. Safe to run again:
# it does nothing when everything is already there.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  # build tools
  build-essential cmake ninja-build clang-14 libclang-rt-14-dev pkg-config perl
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev libpng-dev
  # platform layer
  libsdl2-dev libepoxy-dev libgl1-mesa-dri xvfb xauth
  # end-to-end tests: real X key events and screen captures
  xdotool x11-apps
  libtinygltf-dev nlohmann-json3-dev libstb-dev
  libfreetype-dev libharfbuzz-dev libsdl2-mixer-dev libfmt-dev
  # the asset generator: Ogg Vorbis encoding of its sounds and music
  libvorbis-dev libogg-dev
)

# The Windows check cross-builds with mingw-w64 and runs the tests under wine;
# both are large, so only a run that asks for that check installs them.
# Its libraries are built from Debian's source packages (dpkg-dev unpacks
# them) with zlib from the mingw-w64 package; the window checks capture
# windows with xwd and find them with xdotool.
if [ "${TW_WINDOWS_CHECK:-0}" = "1" ]; then
  PACKAGES+=(g++-mingw-w64-x86-64-posix wine wine64 libz-mingw-w64-dev dpkg-dev x11-apps xdotool)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# Node's npm and Python may come from outside Debian; only ask apt when absent.
command -v python3 >/dev/null 2>&1 || missing+=(python3)
command -v npm >/dev/null 2>&1 || missing+=(npm)

if [ "${#missing[@]}" -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Interface type faces, embedded into the client at build time. Each npm
# package is pinned by version and by the sha256 of its tarball: a download
# that does not match is refused. Without network the build goes on without
# them (CMake says so, and text measures as empty).
FONT_DIR=build/deps/fonts
FONT_PACKAGES=(
  # name            version  sha256 of the npm tarball
  "noto-sans        0.4.2    98cf14a19b8e67a0e76bfd4d5df98937b9734e6dde570bd750f2259042042548"
  "noto-sans-mono   0.4.2    fc1ae36c3c68e50fa7c12a37e987d7fa1325d280969912d181548ff8f1ce2e2b"
  "cinzel           0.4.2    c01fd783d36a3df887d78bba982691dfea1f96c23aad2df03fbc9dfc17e1c44d"
)
mkdir -p "$FONT_DIR"
font_status=0
for entry in "${FONT_PACKAGES[@]}"; do
  read -r name version sha256 <<<"$entry"
  dest="$FONT_DIR/$name"
  if [ -f "$dest/.tw-sha256" ] && [ "$(cat "$dest/.tw-sha256")" = "$sha256" ]; then
    continue
  fi
  tmp="$(mktemp -d)"
  if ! (cd "$tmp" && npm pack --silent "@expo-google-fonts/$name@$version" >/dev/null 2>&1); then
    echo "setup: could not download the font package @expo-google-fonts/$name@$version;" \
         "the build goes on without it (text will measure as empty)" >&2
    rm -rf "$tmp"
    continue
  fi
  tarball="$(ls "$tmp"/*.tgz)"
  actual="$(sha256sum "$tarball" | cut -d' ' -f1)"
  if [ "$actual" != "$sha256" ]; then
    echo "setup: REFUSED font package @expo-google-fonts/$name@$version: sha256 $actual, expected $sha256." \
         "The download is not the pinned package; nothing was installed from it." >&2
    rm -rf "$tmp"
    font_status=1
    continue
  fi
  rm -rf "$dest"
  mkdir -p "$dest"
  tar -xzf "$tarball" -C "$dest" --strip-components=1
  echo "$sha256" >"$dest/.tw-sha256"
  rm -rf "$tmp"
done
exit "$font_status"
