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
)
# The backend's Parse Server needs Node.js 20.18 or later; a machine that has its own keeps it.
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
fi
