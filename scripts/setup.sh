#!/usr/bin/env bash
# Installs every Debian package the build, the tests, the tools and the game need; `setup.sh web`
# also those of the web page (scripts/web.sh): Emscripten, the tools that build its libraries from
# Debian's sources, Chromium for its browser tests and faketime to run them at a chosen hour.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
  libfreetype-dev libharfbuzz-dev libfribidi-dev
  libcurl4-openssl-dev ca-certificates libsodium-dev
  libnotify-dev libwebkit2gtk-4.1-dev xvfb imagemagick
  nlohmann-json3-dev libhowardhinnant-date-dev tzdata
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  python3 nodejs
  librsvg2-bin pngquant optipng fonts-dejavu-core
  clang libclang-rt-14-dev clang-format ccache strace util-linux
  postgresql libicu-dev curl
  nginx pgbouncer redis-server
)
# The backend's Parse Server and Parse Dashboard need Node.js 20.19 or later; a machine that has
# its own keeps it.
command -v node >/dev/null 2>&1 || PKGS+=(nodejs npm)
if [ "${1:-}" = web ]; then
  PKGS+=(emscripten dpkg-dev make xz-utils bzip2 chromium faketime)
  command -v npm >/dev/null 2>&1 || PKGS+=(npm)
fi
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
  # Debian starts the system's own nginx (on port 80 of every address), pgbouncer and Redis where
  # systemd runs; the backend starts copies of its own on loopback and needs none of those, so
  # the ones this install brought are stopped and left off.
  if [ -d /run/systemd/system ]; then
    for svc in nginx pgbouncer redis-server; do
      if printf '%s\n' "${missing[@]}" | grep -qx "$svc"; then
        $SUDO systemctl disable --now "$svc" >/dev/null 2>&1 || true
      fi
    done
  fi
fi
if command -v node >/dev/null 2>&1 &&
   ! node -e 'const [a,b]=process.versions.node.split(".").map(Number);process.exit(a>20||(a==20&&b>=19)?0:1)'; then
  echo "setup: the backend needs Node.js 20.19 or later (found $(node --version))" >&2
fi
