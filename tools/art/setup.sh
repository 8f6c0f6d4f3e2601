#!/usr/bin/env bash
# Installs what the art generators need. The game's build does not: their outputs are committed.
set -euo pipefail
PKGS=(librsvg2-bin pngquant optipng imagemagick fontconfig sox libsox-fmt-mp3 lame python3 python3-pil)
# dpkg-query fails when any of them was never installed
if ! dpkg-query -W -f='${db:Status-Abbrev}\n' "${PKGS[@]}" 2>/dev/null | grep -qv '^ii' \
   && dpkg-query -W "${PKGS[@]}" >/dev/null 2>&1; then
  exit 0
fi
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${PKGS[@]}"
