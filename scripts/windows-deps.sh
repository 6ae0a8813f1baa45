#!/usr/bin/env bash
# Builds the client's third-party libraries for Windows, once per machine:
# Debian's own source packages (the versions the release ships, fetched
# through a private apt configuration and checked against the checksums in
# their .dsc files), cross-built with the project's mingw-w64 toolchain file
# into a cache outside the checkout. Prints the folder of the finished
# libraries on its last line; a second run with the same pins only prints it.
#
#   scripts/windows-deps.sh            build when missing, print the folder
#   TW_JOBS=8 scripts/windows-deps.sh  build with 8 jobs (all cores otherwise)
#
# The window and sound libraries (SDL2, SDL2_mixer, libvorbisfile with
# libvorbis and libogg) and the GL loader (libepoxy) are DLLs placed next to
# the programs; FreeType, HarfBuzz, {fmt}, tinygltf and stb are linked in.
# zlib is the mingw-w64 package's (libz-mingw-w64-dev); nlohmann-json and the
# stb headers are the ones the Linux build uses.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
jobs="${TW_JOBS:-$(nproc)}"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/tarnwick/windows-deps"

# source package   version                   sha256 of its .dsc
PINS=(
  "libsdl2          2.26.5+dfsg-1             95b9a18130d98164e7856eca8ac1a2eb65d822ac4872ef8862ceed2cb1662136"
  "libsdl2-mixer    2.6.2+dfsg-2              ef16e515917151751644bc9413383864527bbb58707803deb683e0c91b0aacc0"
  "libogg           1.3.5-3                   dd0bac7c6961f95290250f82940aba93582edc3924372afc8fd310af5db995a0"
  "libvorbis        1.3.7-1                   b25d27beb9162607c95cf58aa2b764d110bd1a1568d3926a96c523320b49171f"
  "freetype         2.12.1+dfsg-5+deb12u4     eead829b4bc79107e8e79c4da006110dffe264f9d48b3ba02f76cf7e84b64389"
  "harfbuzz         6.0.0+dfsg-3              a03b89402656feb6e9b1439f69b55f3cfbd7b1c70a71e18819f0396d1a6fd607"
  "libepoxy         1.5.10-1                  4cb85aae6a878860f181bb1e657dc1cd6f5147c2638de532bae0a3c62d2d9971"
  "fmtlib           9.1.0+ds1-2               1c8982464f1281f5b7d42ca24e058d80d71db7c381b278cc22cbdb40c534f0c5"
  "tinygltf         2.7.0+dfsg-2              a7dc5cbcb9fd805a31e0c4776179ed154e526b8779940e719acc98818cd7ec46"
)
# Header-only libraries come from the same Debian packages as on Linux.
HEADER_PACKAGES=(nlohmann-json3-dev libstb-dev libz-mingw-w64-dev)

die() { echo "windows-deps: $*" >&2; exit 1; }

command -v x86_64-w64-mingw32-gcc-posix >/dev/null || die "x86_64-w64-mingw32-gcc-posix is missing (run TW_WINDOWS_CHECK=1 scripts/setup.sh)"
for p in "${HEADER_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
    die "the package $p is missing (run TW_WINDOWS_CHECK=1 scripts/setup.sh)"
done

# The cache key: the pins, this script, the toolchain file, the compiler and
# the header packages' versions. Anything else changing builds a new folder.
key="$( {
  cat "$0" "$toolchain"
  x86_64-w64-mingw32-gcc-posix --version | head -1
  dpkg-query -W "${HEADER_PACKAGES[@]}"
} | sha256sum | cut -c1-16)"
prefix="$cache/$key"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

# One build at a time per machine: a second configure waits, then finds the
# libraries there.
mkdir -p "$cache"
exec 9>"$cache/.lock"
flock 9
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi
# What an interrupted build left behind.
rm -rf "$cache"/build-*

start=$SECONDS
echo "windows-deps: building the Windows libraries into $prefix ($jobs jobs)" >&2

# ---- Fetch: a private apt configuration, the system's left alone. ----
apt_dir="$cache/apt"
sources="$cache/sources"
mkdir -p "$apt_dir"/{lists/partial,archives/partial,parts,sources.list.d,state} "$sources"
cat >"$apt_dir/sources.list" <<'EOF'
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm-updates main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian-security bookworm-security main
EOF
cat >"$apt_dir/apt.conf" <<EOF
Dir::Etc::SourceList "$apt_dir/sources.list";
Dir::Etc::SourceParts "$apt_dir/sources.list.d";
Dir::Etc::Parts "$apt_dir/parts";
Dir::Etc::Preferences "/dev/null";
Dir::Etc::PreferencesParts "$apt_dir/parts";
Dir::State "$apt_dir/state";
Dir::State::Lists "$apt_dir/lists";
Dir::State::status "/dev/null";
Dir::Cache "$apt_dir";
Dir::Cache::archives "$apt_dir/archives";
APT::Sandbox::User "root";
EOF
export APT_CONFIG="$apt_dir/apt.conf"

dsc_name() { # <package> <version>: the .dsc file name (no epoch in these pins)
  echo "${1}_${2}.dsc"
}
# Files the .dsc lists, with their sha256: "<sha256> <size> <name>" lines.
dsc_files() {
  awk '/^Checksums-Sha256:/{on=1; next} on && /^ /{print $1, $2, $3; next} on{exit}' "$1"
}
verified() { # <package> <version> <dsc sha256>: true when every file is there and matches
  local dsc="$sources/$(dsc_name "$1" "$2")"
  [ -f "$dsc" ] || return 1
  [ "$(sha256sum "$dsc" | cut -d' ' -f1)" = "$3" ] || return 1
  local sha size name
  while read -r sha size name; do
    case "$name" in *.debian.tar.*) [ -f "$sources/$name" ] || continue ;; esac
    [ -f "$sources/$name" ] || return 1
    [ "$(sha256sum "$sources/$name" | cut -d' ' -f1)" = "$sha" ] || return 1
  done < <(dsc_files "$dsc")
}

need_fetch=()
for entry in "${PINS[@]}"; do
  read -r pkg version sha <<<"$entry"
  verified "$pkg" "$version" "$sha" || need_fetch+=("$pkg=$version")
done
if [ "${#need_fetch[@]}" -gt 0 ]; then
  apt-get update -q >&2 || die "apt-get update failed for the private source list $apt_dir/sources.list"
  for spec in "${need_fetch[@]}"; do
    # One package's missing Debian part is reported below, not fatal here.
    (cd "$sources" && apt-get source --download-only -q "$spec" >&2) ||
      echo "windows-deps: apt-get source $spec reported an error; checking what arrived" >&2
  done
fi
for entry in "${PINS[@]}"; do
  read -r pkg version sha <<<"$entry"
  dsc="$sources/$(dsc_name "$pkg" "$version")"
  [ -f "$dsc" ] || die "$pkg $version: no .dsc was downloaded (is that version still in bookworm?)"
  actual="$(sha256sum "$dsc" | cut -d' ' -f1)"
  [ "$actual" = "$sha" ] || die "REFUSED $dsc: sha256 $actual, pinned $sha"
  while read -r fsha size name; do
    if [ ! -f "$sources/$name" ]; then
      case "$name" in
        *.debian.tar.*) echo "windows-deps: $pkg: $name is not on the mirror; building from the upstream tarball without Debian's patches" >&2; continue ;;
        *) die "$pkg: $name, listed in its .dsc, was not downloaded" ;;
      esac
    fi
    got="$(sha256sum "$sources/$name" | cut -d' ' -f1)"
    [ "$got" = "$fsha" ] || die "REFUSED $sources/$name: sha256 $got, its .dsc says $fsha"
  done < <(dsc_files "$dsc")
done

# ---- Unpack: the upstream tarball, then Debian's patches in order. ----
work="$cache/build-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix"/{bin,lib/pkgconfig,include}
unpack() { # <package> <version>: prints the source folder
  local pkg="$1" version="$2" dsc dir orig
  dsc="$sources/$(dsc_name "$pkg" "$version")"
  dir="$work/src/$pkg"
  # dpkg-source unpacks every tarball where Debian's build has it, applies
  # Debian's patches and checks each file against the .dsc once more.
  if ! dpkg-source --no-copy -x "$dsc" "$dir" >"$work/$pkg.unpack.log" 2>&1; then
    # Without its Debian part (missing from the mirror): the upstream tarball.
    rm -rf "$dir"
    mkdir -p "$dir"
    orig="$(dsc_files "$dsc" | awk '{print $3}' | grep -E '\.orig\.tar\.[a-z0-9]+$')"
    tar -xf "$sources/$orig" -C "$dir" --strip-components=1
  fi
  echo "$dir"
}
version_of() { local e; for e in "${PINS[@]}"; do read -r p v _ <<<"$e"; [ "$p" = "$1" ] && { echo "$v"; return; }; done; }
src_of() { unpack "$1" "$(version_of "$1")"; }

# Shared libraries carry the compiler's runtime inside: no libgcc or
# winpthread DLLs beside them.
export TW_WINDOWS_DEPS_PREFIX="$prefix"
cmake_build() { # <name> <source dir> [cmake options...]
  local name="$1" src="$2"; shift 2
  local t=$SECONDS
  cmake -S "$src" -B "$work/build/$name" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_SHARED_LINKER_FLAGS="-static-libgcc -Wl,-Bstatic,-lwinpthread,-Bdynamic" \
    -DCMAKE_POSITION_INDEPENDENT_CODE=ON "$@" >"$work/$name.log" 2>&1 ||
    { tail -40 "$work/$name.log" >&2; die "$name: configure failed (log: $work/$name.log)"; }
  cmake --build "$work/build/$name" -j "$jobs" >>"$work/$name.log" 2>&1 &&
    cmake --install "$work/build/$name" >>"$work/$name.log" 2>&1 ||
    { tail -40 "$work/$name.log" >&2; die "$name: build failed (log: $work/$name.log)"; }
  echo "windows-deps: $name built in $((SECONDS - t)) s" >&2
}
cc=x86_64-w64-mingw32-gcc-posix
ar=x86_64-w64-mingw32-ar

# The header-only libraries and zlib, as the Linux build has them.
cp -r /usr/include/nlohmann "$prefix/include/"
cp -r /usr/include/stb "$prefix/include/"
mkdir -p "$prefix/share/cmake"
cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
# stb's implementations that the Linux libstb gives to its users.
cat >"$work/stb.c" <<'EOF'
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
EOF

build_sound() {
  local ogg
  ogg="$(src_of libogg)"
  # The export lists would name the DLLs "ogg.dll" and "vorbis.dll"; the
  # files are libogg.dll and libvorbis.dll. Without the line each DLL
  # carries its own file name.
  sed -i '/^LIBRARY/d' "$ogg"/win32/*.def
  cmake_build libogg "$ogg" -DBUILD_SHARED_LIBS=ON -DBUILD_TESTING=OFF -DINSTALL_DOCS=OFF
  local vorbis
  vorbis="$(src_of libvorbis)"
  sed -i '/^LIBRARY/d' "$vorbis"/win32/*.def
  cmake_build libvorbis "$vorbis" -DBUILD_SHARED_LIBS=ON -DBUILD_TESTING=OFF
  cmake_build libsdl2 "$(src_of libsdl2)" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON \
    -DSDL_TESTS=OFF -DSDL_INSTALL_TESTS=OFF -DSDL_RENDER=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF
  # Only Ogg Vorbis: the game's sounds and music are all Ogg Vorbis.
  cmake_build libsdl2-mixer "$(src_of libsdl2-mixer)" -DBUILD_SHARED_LIBS=ON -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_VORBIS=VORBISFILE -DSDL2MIXER_VORBIS_VORBISFILE_SHARED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_VENDORED=OFF
}
build_text() {
  cmake_build freetype "$(src_of freetype)" -DBUILD_SHARED_LIBS=OFF -DFT_REQUIRE_ZLIB=ON \
    -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  cmake_build harfbuzz "$(src_of harfbuzz)" -DBUILD_SHARED_LIBS=OFF -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF \
    -DHB_BUILD_UTILS=OFF -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF -DHB_HAVE_INTROSPECTION=OFF \
    -DCMAKE_CXX_FLAGS="-fno-exceptions -fno-rtti"
}
build_rest() {
  local t=$SECONDS
  $cc -O2 -c "$work/stb.c" -I"$prefix/include" -o "$work/stb.o" && $ar rcs "$prefix/lib/libstb.a" "$work/stb.o" ||
    die "stb: build failed"
  echo "windows-deps: stb built in $((SECONDS - t)) s" >&2
  cmake_build fmtlib "$(src_of fmtlib)" -DBUILD_SHARED_LIBS=OFF -DFMT_DOC=OFF -DFMT_TEST=OFF -DFMT_INSTALL=ON
  cmake_build tinygltf "$(src_of tinygltf)" -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF \
    -DTINYGLTF_BUILD_LOADER_EXAMPLE=OFF -DTINYGLTF_BUILD_GL_EXAMPLES=OFF -DTINYGLTF_BUILD_VALIDATOR_EXAMPLE=OFF \
    -Dstb_LIBRARY="$prefix/lib/libstb.a" -Dstb_INCLUDE_DIRS="$prefix/include/stb"
  build_epoxy
}
# libepoxy builds with Meson upstream; its few files are compiled here
# directly, as a DLL (it keeps per-thread state through DllMain).
build_epoxy() {
  local t=$SECONDS src out
  src="$(src_of libepoxy)"
  out="$work/build/libepoxy"
  mkdir -p "$out" "$prefix/include/epoxy"
  cat >"$out/config.h" <<'EOF'
#define ENABLE_GLX 0
#define ENABLE_EGL 0
#define ENABLE_X11 0
#define DLL_EXPORT 1
#define EPOXY_PUBLIC __declspec(dllexport) extern
EOF
  local reg
  for reg in gl wgl; do
    python3 "$src/src/gen_dispatch.py" --source --no-header --outputdir="$out" "$src/registry/$reg.xml" &&
      python3 "$src/src/gen_dispatch.py" --header --no-source --outputdir="$prefix/include/epoxy" "$src/registry/$reg.xml" ||
      die "libepoxy: generating the $reg dispatch failed"
  done
  cp "$src/include/epoxy/common.h" "$src/include/epoxy/gl.h" "$src/include/epoxy/wgl.h" "$prefix/include/epoxy/"
  $cc -O2 -shared -std=gnu99 -I"$out" -I"$src/src" -I"$prefix/include" \
    "$src/src/dispatch_common.c" "$src/src/dispatch_wgl.c" "$out/gl_generated_dispatch.c" "$out/wgl_generated_dispatch.c" \
    -o "$prefix/bin/libepoxy-0.dll" -Wl,--out-implib,"$prefix/lib/libepoxy.dll.a" -static-libgcc -lopengl32 -lgdi32 \
    >"$work/libepoxy.log" 2>&1 || { tail -30 "$work/libepoxy.log" >&2; die "libepoxy: build failed"; }
  cat >"$prefix/lib/pkgconfig/epoxy.pc" <<EOF
prefix=$prefix
Name: epoxy
Description: GL dispatch library
Version: 1.5.10
Cflags: -I\${prefix}/include
Libs: -L\${prefix}/lib -lepoxy
EOF
  echo "windows-deps: libepoxy built in $((SECONDS - t)) s" >&2
}

# Three independent chains side by side; each uses every core while it can.
pids=()
build_sound & pids+=($!)
build_text & pids+=($!)
build_rest & pids+=($!)
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
[ "$failed" = 0 ] || die "a library failed to build (logs in $work)"

# Static FreeType and HarfBuzz need their own dependencies on the link line,
# zlib among them: the mingw-w64 package's static library, copied beside them
# so that the linker finds it before the package's DLL import library.
cp /usr/x86_64-w64-mingw32/lib/libz.a "$prefix/lib/"
cat >"$prefix/lib/pkgconfig/freetype2.pc" <<EOF
prefix=$prefix
Name: FreeType 2
Description: A free, high-quality, and portable font engine.
Version: 24.3.18
Cflags: -I\${prefix}/include/freetype2
Libs: -L\${prefix}/lib -lfreetype -lz
EOF
cat >"$prefix/lib/pkgconfig/harfbuzz.pc" <<EOF
prefix=$prefix
Name: harfbuzz
Description: HarfBuzz text shaping library
Version: 6.0.0
Cflags: -I\${prefix}/include/harfbuzz
Libs: -L\${prefix}/lib -lharfbuzz -lfreetype -lz
EOF

rm -rf "$work" "$prefix/share/doc" "$prefix/share/man"
touch "$prefix/.complete"
echo "windows-deps: done in $((SECONDS - start)) s; $(du -sh "$prefix" | cut -f1) in $prefix" >&2
echo "$prefix"
