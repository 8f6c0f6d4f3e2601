#!/usr/bin/env bash
# The web page: `build` compiles it with Emscripten into build-web/ (or $WEB_BUILD_DIR), `serve
# [PORT]` serves that folder on 127.0.0.1 (default port 8080), `test` builds, serves on a free port
# and runs the browser tests in headless Chromium (screenshots in build-web/shots/).
set -euo pipefail
cd "$(dirname "$0")/.."
WEB_BUILD_DIR=${WEB_BUILD_DIR:-build-web}
export PATH=/usr/bin:$PATH EMCC_SKIP_SANITY_CHECK=1 NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
JOBS=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

build() {
  local prefix
  prefix=$(scripts/web-deps.sh | tail -n 1)
  emcmake cmake -S . -B "$WEB_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-Release} \
    -DNASMA_WEB_PREFIX="$prefix" >/dev/null
  cmake --build "$WEB_BUILD_DIR" -j "$JOBS"
  # The page's entry is the game.
  ln -sfn nasma.html "$WEB_BUILD_DIR/index.html"
}

serve() {
  exec python3 tools/web/serve.py "$WEB_BUILD_DIR" "${1:-8080}"
}

browser_test() {
  build
  local need=()
  dpkg-query -W -f='${Status}' chromium 2>/dev/null | grep -q "install ok installed" || need+=(chromium)
  command -v npm >/dev/null || need+=(npm)
  if [ ${#need[@]} -gt 0 ]; then
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${need[@]}"
  fi
  # puppeteer-core, pinned in tools/web/package-lock.json, into tools/web/node_modules (ignored by git).
  if ! cmp -s tools/web/package-lock.json tools/web/node_modules/.installed-lock.json; then
    (cd tools/web && npm ci --no-audit --no-fund --loglevel=error && cp package-lock.json node_modules/.installed-lock.json)
  fi
  local port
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
  node tools/web/smoke-test.mjs "http://127.0.0.1:$port/smoke.html" "$WEB_BUILD_DIR/shots"
  node tools/web/game-test.mjs "http://127.0.0.1:$port/nasma.html" "$WEB_BUILD_DIR/shots"
}

case "${1:-}" in
  build) build ;;
  serve) shift; serve "$@" ;;
  test) browser_test ;;
  *) echo "usage: scripts/web.sh build|serve [PORT]|test" >&2; exit 2 ;;
esac
