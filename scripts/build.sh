#!/usr/bin/env bash
# Configures and builds into build/ (or $BUILD_DIR); extra arguments go to the configure step.
# TARGETS="nasma nasma-tool" builds only those (default: everything, tests and benchmarks too).
# Compiles go through ccache when it is there (its cache under ~/.cache).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
LAUNCHER=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/nasma-ccache}
  # Paths relative to the clone, so another clone (a CI checkout) hits the same cache.
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
  # The build has debug info, for which ccache would otherwise hash the build's own folder and
  # miss on every other clone; room for the desktop, sanitizer and web builds side by side.
  export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1} CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
  LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} "${LAUNCHER[@]}" "$@" >/dev/null
read -ra targets <<<"${TARGETS:-}"
cmake --build "$BUILD_DIR" -j "${JOBS:-$(nproc)}" ${targets[@]+--target "${targets[@]}"}
