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
  libtinygltf-dev nlohmann-json3-dev libstb-dev
  libfreetype-dev libharfbuzz-dev libsdl2-mixer-dev libfmt-dev
  # the asset generator: Ogg Vorbis encoding of its sounds and music
  libvorbis-dev libogg-dev
)

# The Windows check cross-builds with mingw-w64 and runs the tests under wine;
# both are large, so only a run that asks for that check installs them.
if [ "${TW_WINDOWS_CHECK:-0}" = "1" ]; then
  PACKAGES+=(g++-mingw-w64-x86-64-posix wine wine64)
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

# Interface type faces, embedded into the client at build time.
FONT_DIR=build/deps/fonts
FONT_PACKAGES=(@expo-google-fonts/noto-sans @expo-google-fonts/noto-sans-mono @expo-google-fonts/cinzel)
mkdir -p "$FONT_DIR"
for pkg in "${FONT_PACKAGES[@]}"; do
  name="${pkg#@expo-google-fonts/}"
  if [ ! -d "$FONT_DIR/$name" ]; then
    tmp="$(mktemp -d)"
    (cd "$tmp" && npm pack --silent "$pkg" >/dev/null)
    mkdir -p "$FONT_DIR/$name"
    tar -xzf "$tmp"/*.tgz -C "$FONT_DIR/$name" --strip-components=1
    rm -rf "$tmp"
  fi
done
