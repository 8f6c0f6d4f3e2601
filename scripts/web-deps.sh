#!/usr/bin/env bash
# Builds with Emscripten, from Debian's source packages, the static libraries the web page links:
# zlib, SDL2, SDL2_image (PNG and JPEG through the stb_image in its source, PNG saving through its
# miniz), SDL2_mixer (WAV, MP3 through dr_mp3), FreeType, HarfBuzz, FriBidi, libsodium (the seasons'
# signatures and digests), and the header-only nlohmann-json and date. Emscripten's own ports would
# download from the internet, which is not there.
#
# The prefix is $HOME/.cache/nasma-web/<hash>/, the hash over the source versions apt offers, the
# compiler's version and this script; a finished prefix (versions.txt present) is reused as it is.
# Prints the prefix on the last line of standard output. JOBS=N sets the build parallelism.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
JOBS=${JOBS:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}}
PACKAGES=(zlib libsdl2 libsdl2-image libsdl2-mixer freetype harfbuzz fribidi libsodium nlohmann-json3 howardhinnant-date)

# emcc is a Python program started for every compile: the system's Python starts fastest.
export PATH=/usr/bin:$PATH
# Checks ran at install time; not again for each of thousands of compiles.
export EMCC_SKIP_SANITY_CHECK=1
# emcc's JavaScript optimiser needs Debian's acorn, which a node from outside Debian does not look for.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

log() { echo "web-deps: $*" >&2; }

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

# apt-get source needs deb-src entries: the same archives and suites as the machine's deb entries.
add_deb_src() {
  local list=/etc/apt/sources.list.d/nasma-deb-src.sources
  [ -f "$list" ] && return 1
  local tmp
  tmp=$(mktemp)
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    grep -q '^Types:.*deb-src' "$f" && continue
    grep -q 'debian' "$f" || continue
    # Keep only the stanzas of Debian's own archives, their Types turned into deb-src.
    awk 'BEGIN{RS=""; ORS="\n\n"} /URIs:.*debian/ {sub(/Types:[^\n]*/, "Types: deb-src"); print}' "$f" >>"$tmp"
  done
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb[[:space:]]+[^#]*debian' /etc/apt/sources.list | sed 's/^deb[[:space:]]/deb-src /' |
      awk '{print "Types: deb-src\nURIs: " $2 "\nSuites: " $3 "\nComponents: " substr($0, index($0,$4)) "\n"}' >>"$tmp" || true
  fi
  if [ ! -s "$tmp" ]; then
    rm -f "$tmp"
    log "no Debian deb entries found in the apt sources"
    exit 1
  fi
  $SUDO install -m 644 "$tmp" "$list"
  rm -f "$tmp"
  return 0
}

# The tools (emcc, apt-get source) are scripts/setup.sh web's.
if add_deb_src || [[ "$(apt-cache showsrc zlib 2>/dev/null)" != *Version:* ]]; then
  log "apt-get update (deb-src entries)"
  $SUDO apt-get update -qq
fi

# Every version of a source package apt knows, newest first.
source_versions() {
  apt-cache showsrc "$1" | awk -v p="$1" '/^Package:/{ok=($2==p)} ok && /^Version:/{print $2}' |
    sort -u | sort -rV -t: -k1,1n -k2
}

EMCC_VERSION=$(emcc --version | sed -n 1p)
key=""
for p in "${PACKAGES[@]}"; do
  v=$(source_versions "$p" | head -1)
  [ -n "$v" ] || { log "no source package $p"; exit 1; }
  key+="$p=$v;"
done
HASH=$( { echo "$key"; echo "$EMCC_VERSION"; cat "$0"; } | sha256sum | cut -c1-16)
CACHE=${NASMA_WEB_CACHE:-$HOME/.cache/nasma-web}
PREFIX=$CACHE/$HASH
if [ -f "$PREFIX/versions.txt" ]; then
  log "reusing $PREFIX"
  echo "$PREFIX"
  exit 0
fi

start=$(date +%s)
rm -rf "$PREFIX"
WORK=$PREFIX/work
mkdir -p "$WORK" "$PREFIX/include" "$PREFIX/lib/pkgconfig"
VERSIONS=$PREFIX/versions.txt.part
{ echo "# nasma web dependencies, built by scripts/web-deps.sh"; echo "emscripten: $EMCC_VERSION"; } >"$VERSIONS"

# Unpacks a source package (Debian patches applied) into $WORK and prints its folder. The newest
# version may live only in an archive the mirror does not serve (security updates): then the next.
fetch() {
  local p=$1 v dir
  for v in $(source_versions "$p"); do
    if (cd "$WORK" && apt-get source -qq "$p=$v" >/dev/null 2>"$WORK/$p.fetch.log"); then
      # The folder is NAME-UPSTREAM: the version without epoch and Debian revision.
      dir=${v#*:}
      dir=$WORK/$p-${dir%-*}
      [ -d "$dir" ] || { log "$p unpacked, but not into $dir"; exit 1; }
      echo "$p: $v" >>"$VERSIONS"
      echo "$dir"
      return 0
    fi
    log "$p $v not downloadable, trying an older version"
  done
  log "could not fetch $p"; cat "$WORK/$p.fetch.log" >&2
  exit 1
}

export PKG_CONFIG_LIBDIR=$PREFIX/lib/pkgconfig
export PKG_CONFIG_PATH=
CFLAGS_WEB="-O2"
# Release (-O3) compiles; no flags of our own, as they would reach every configure check's link too
# and make each one run the JavaScript and wasm optimisers.
cmake_lib() { # source-dir build-name cmake-args...
  local src=$1 name=$2
  shift 2
  emcmake cmake -S "$src" -B "$WORK/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@" >"$WORK/$name.configure.log" 2>&1 ||
    { tail -n 40 "$WORK/$name.configure.log" >&2; exit 1; }
  cmake --build "$WORK/build-$name" -j "$JOBS" >"$WORK/$name.build.log" 2>&1 ||
    { tail -n 40 "$WORK/$name.build.log" >&2; exit 1; }
  cmake --install "$WORK/build-$name" >"$WORK/$name.install.log" 2>&1 ||
    { tail -n 40 "$WORK/$name.install.log" >&2; exit 1; }
}

step() { log "$1 ($(($(date +%s) - start)) s)"; }

declare -A SRC
step "sources"
for p in "${PACKAGES[@]}"; do SRC[$p]=$(fetch "$p"); done

build_zlib() {
  step zlib
  (cd "${SRC[zlib]}" && CFLAGS="$CFLAGS_WEB" emconfigure ./configure --static --prefix="$PREFIX" >"$WORK/zlib.configure.log" 2>&1 &&
    emmake make -j "$JOBS" libz.a >"$WORK/zlib.build.log" 2>&1 && emmake make install >>"$WORK/zlib.build.log" 2>&1) ||
    { tail -n 40 "$WORK"/zlib.*.log >&2; exit 1; }
}

build_sdl() {
  step SDL2
  # No threads: the page runs without SharedArrayBuffer (which needs cross-origin isolation headers).
  # SDL runs some 300 configure checks; compiling them without a link each gives the same
  # SDL_config.h in a fraction of the time.
  cmake_lib "${SRC[libsdl2]}" sdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF \
    -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY

  step SDL2_image
  cmake_lib "${SRC[libsdl2-image]}" sdl2-image -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
    -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF \
    -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF \
    -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF

  step SDL2_mixer
  # The game's sounds are MP3 (dr_mp3, in the source) and WAV; everything else off.
  cmake_lib "${SRC[libsdl2-mixer]}" sdl2-mixer -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
    -DSDL2MIXER_WAVE=ON
}

build_text() {
  step FreeType
  cmake_lib "${SRC[freetype]}" freetype -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON \
    -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include"

  step HarfBuzz
  cmake_lib "${SRC[harfbuzz]}" harfbuzz -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF \
    -DHB_HAVE_GOBJECT=OFF -DHB_BUILD_UTILS=OFF
}

build_fribidi() {
  step FriBidi
  # Its config.sub predates Emscripten: any 32-bit host name makes configure cross-compile.
  (cd "${SRC[fribidi]}" && CFLAGS="$CFLAGS_WEB" emconfigure ./configure --host=i686-pc-linux-gnu --prefix="$PREFIX" \
    --disable-shared --enable-static --disable-docs >"$WORK/fribidi.configure.log" 2>&1 &&
    emmake make -C lib -j "$JOBS" >"$WORK/fribidi.build.log" 2>&1 &&
    emmake make -C lib install >>"$WORK/fribidi.build.log" 2>&1 &&
    install -m 644 fribidi.pc "$PREFIX/lib/pkgconfig/") ||
    { tail -n 40 "$WORK"/fribidi.*.log >&2; exit 1; }
}

build_sodium() {
  step libsodium
  # Debian's source has no configure, only autogen.sh: its C files compile as they are, with the
  # version header configure would write. Code for CPU extensions is left out by its own guards.
  local src=${SRC[libsodium]} inc
  inc=$src/src/libsodium/include
  local ver major minor
  ver=$(sed -n 's/^AC_INIT(\[libsodium\],\[\([0-9.]*\)\].*/\1/p' "$src/configure.ac")
  major=$(sed -n 's/^SODIUM_LIBRARY_VERSION_MAJOR=//p' "$src/configure.ac")
  minor=$(sed -n 's/^SODIUM_LIBRARY_VERSION_MINOR=//p' "$src/configure.ac")
  sed -e "s/@VERSION@/$ver/" -e "s/@SODIUM_LIBRARY_VERSION_MAJOR@/$major/" \
    -e "s/@SODIUM_LIBRARY_VERSION_MINOR@/$minor/" -e "s/@SODIUM_LIBRARY_MINIMAL_DEF@//" \
    "$inc/sodium/version.h.in" >"$inc/sodium/version.h"
  mkdir -p "$WORK/sodium-obj"
  (cd "$src" && find src/libsodium -name '*.c' | sort | xargs -P "$JOBS" -I{} sh -c \
    'emcc -O2 -DCONFIGURED=1 -DNATIVE_LITTLE_ENDIAN=1 -I"$1/sodium" -c "$2" -o "$3/$(echo "$2" | tr / _).o"' \
    _ "$inc" {} "$WORK/sodium-obj") >"$WORK/sodium.build.log" 2>&1 ||
    { tail -n 40 "$WORK/sodium.build.log" >&2; exit 1; }
  emar rcs "$PREFIX/lib/libsodium.a" "$WORK"/sodium-obj/*.o
  cp -r "$inc/sodium.h" "$inc/sodium" "$PREFIX/include/"
}

# Everything needs zlib; then three chains that need nothing of each other build side by side, as
# most of their time is configure checks, one process at a time.
trap 'kill $(jobs -p) 2>/dev/null || true' EXIT
build_zlib
build_sodium
build_text &
text_pid=$!
build_fribidi &
fribidi_pid=$!
build_sdl
wait $text_pid
wait $fribidi_pid

step "nlohmann-json, date (headers)"
cp -r "${SRC[nlohmann-json3]}/single_include/nlohmann" "$PREFIX/include/"
cp -r "${SRC[howardhinnant-date]}/include/date" "$PREFIX/include/"

# Our own pkg-config files for the header-only ones, so the build finds everything one way.
cat >"$PREFIX/lib/pkgconfig/nlohmann_json.pc" <<EOF
prefix=$PREFIX
Name: nlohmann_json
Description: JSON for Modern C++ (headers)
Version: $(grep '^nlohmann-json3:' "$VERSIONS" | cut -d' ' -f2)
Cflags: -I\${prefix}/include
EOF

rm -rf "$WORK"
elapsed=$(($(date +%s) - start))
echo "built in: ${elapsed} s with $JOBS jobs" >>"$VERSIONS"
mv "$VERSIONS" "$PREFIX/versions.txt"
log "done in ${elapsed} s: $PREFIX"
cat "$PREFIX/versions.txt" >&2
echo "$PREFIX"
