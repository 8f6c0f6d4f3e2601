#!/usr/bin/env bash
# The web page: `build` compiles it with Emscripten into build-web/ (or $WEB_BUILD_DIR), `serve
# [PORT]` serves that folder on 127.0.0.1 (default port 8080), `test` builds, serves on a free port
# and runs the browser tests in headless Chromium (screenshots in build-web/shots/), `figures [RUNS]`
# prints the bytes transferred and the times to the first frame over RUNS fresh loads (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."
WEB_BUILD_DIR=${WEB_BUILD_DIR:-build-web}
export PATH=/usr/bin:$PATH EMCC_SKIP_SANITY_CHECK=1 NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
JOBS=${JOBS:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}}
export JOBS

setup() {
  [ -n "${NASMA_SKIP_WEB_SETUP:-}" ] || scripts/setup.sh web
  NASMA_SKIP_WEB_SETUP=1
}

build() {
  setup
  local prefix launcher=()
  prefix=$(scripts/web-deps.sh | tail -n 1)
  # The game's own sources through ccache, as on the desktop: a hit skips emcc's start-up too.
  if command -v ccache >/dev/null 2>&1; then
    export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/nasma-ccache} CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
    export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1} CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  emcmake cmake -S . -B "$WEB_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-Release} \
    -DNASMA_WEB_PREFIX="$prefix" "${launcher[@]}" >/dev/null
  cmake --build "$WEB_BUILD_DIR" -j "$JOBS"
  # The page's entry is the game.
  ln -sfn nasma.html "$WEB_BUILD_DIR/index.html"
  # Installable, and playable offline.
  tools/web/page-files.sh "$WEB_BUILD_DIR"
}

serve() {
  exec python3 tools/web/serve.py "$WEB_BUILD_DIR" "${1:-8080}"
}

# Serves the page on a free loopback port for the browser's scripts; the address in $page_url.
serve_for_tests() {
  # puppeteer-core, pinned in tools/web/package-lock.json, into tools/web/node_modules (ignored by git).
  if ! cmp -s tools/web/package-lock.json tools/web/node_modules/.installed-lock.json; then
    (cd tools/web && npm ci --no-audit --no-fund --loglevel=error && cp package-lock.json node_modules/.installed-lock.json)
  fi
  local port=""
  log=$(mktemp)
  python3 tools/web/serve.py "$WEB_BUILD_DIR" 0 >"$log" 2>&1 &
  server_pid=$!
  trap 'kill $server_pid 2>/dev/null || true; rm -f "$log"' EXIT
  for _ in $(seq 50); do
    port=$(sed -n 's/^serving .* on http:\/\/127.0.0.1:\([0-9]*\)\/$/\1/p' "$log")
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "$port" ] || { cat "$log" >&2; exit 1; }
  page_url="http://127.0.0.1:$port"
}

# The player's account through the browser's fetch, against a local backend of the web build's own.
account_test() {
  local run=$PWD/$WEB_BUILD_DIR/backend-run
  NASMA_BACKEND_DIR=$run scripts/backend.sh start >/dev/null
  local rc=0
  node tools/web/account-test.mjs "$page_url/nasma.html" "$run/env" "$WEB_BUILD_DIR/shots" || rc=$?
  NASMA_BACKEND_DIR=$run scripts/backend.sh stop >/dev/null
  return $rc
}

browser_test() {
  build
  serve_for_tests
  node tools/web/smoke-test.mjs "$page_url/smoke.html" "$WEB_BUILD_DIR/shots"
  node tools/web/game-test.mjs "$page_url/nasma.html" "$WEB_BUILD_DIR/shots"
  account_test
  # Serves the folder itself: it cuts the network by stopping its own server.
  node tools/web/platform-test.mjs "$WEB_BUILD_DIR" "$WEB_BUILD_DIR/shots"
}

figures() {
  build
  serve_for_tests
  node tools/web/figures.mjs "$page_url/nasma.html" "${1:-5}"
}

case "${1:-}" in
  build) build ;;
  serve) shift; serve "$@" ;;
  test) browser_test ;;
  figures) shift; figures "$@" ;;
  *) echo "usage: scripts/web.sh build|serve [PORT]|test|figures [RUNS]" >&2; exit 2 ;;
esac
