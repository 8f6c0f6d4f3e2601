#!/usr/bin/env bash
# Builds the Debian package (cpack -G DEB) and tries it on a clean Debian: a fresh copy of a
# debootstrap root (made once, cached), the package installed there with apt-get and its
# dependencies from Debian, then `nasma --version` and a headless run that must draw the main menu
# from the installed resources. The menu's screenshot is left in $BUILD_DIR/package-check/.
# Needs root (debootstrap, chroot) and the Debian mirror.
#   scripts/check-package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
CACHE=${NASMA_PACKAGE_CACHE:-$HOME/.cache/nasma-package}
SUITE=${DEBIAN_SUITE:-bookworm}
MIRROR=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
OUT=$BUILD_DIR/package-check

command -v debootstrap >/dev/null || apt-get install -y debootstrap
TARGETS="nasma nasma-tool" scripts/build.sh
rm -rf "$OUT" && mkdir -p "$OUT"
(cd "$BUILD_DIR" && cpack -G DEB -B package-check >package-check/cpack.log) || { cat "$OUT/cpack.log"; exit 1; }
deb=$(ls "$OUT"/nasma_*.deb)
echo "package: $deb ($(du -h "$deb" | cut -f1))"
dpkg-deb --field "$deb" Version Depends

base=$CACHE/$SUITE
if [ ! -d "$base" ]; then
  mkdir -p "$CACHE"
  rm -rf "$base.partial"
  debootstrap --variant=minbase "$SUITE" "$base.partial" "$MIRROR" >"$CACHE/debootstrap.log"
  mv "$base.partial" "$base"
fi
root=$(mktemp -d "$CACHE/root-XXXXXX")
cleanup() {
  umount "$root/proc" 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT
cp -a "$base/." "$root/"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
cp "$deb" "$root/tmp/"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root DEBIAN_FRONTEND=noninteractive "$@"; }
in_root apt-get update -q >"$OUT/apt.log" 2>&1
in_root apt-get install -y -q --no-install-recommends "/tmp/$(basename "$deb")" >>"$OUT/apt.log" 2>&1

version=$(in_root nasma --version)
echo "installed: $version, $(in_root nasma-tool --version)"
[ "$version" = "nasma $(dpkg-deb --field "$deb" Version)" ] || { echo "unexpected version: $version" >&2; exit 1; }
printf 'wait 4000\nscreenshot /tmp/menu.png\ndump /tmp/dump.json\nquit\n' |
  in_root nasma --headless --virtual-time --time-url device --docs /tmp/docs --script - 2>"$OUT/run.log"
cp "$root/tmp/menu.png" "$root/tmp/dump.json" "$OUT/"
scene=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["scene"])' "$OUT/dump.json")
[ "$scene" = scene_main_menu ] || { echo "the installed game shows $scene" >&2; exit 1; }
if grep -q -i 'missing\|cannot' "$OUT/run.log"; then
  echo "the installed game misses files:" >&2
  grep -i 'missing\|cannot' "$OUT/run.log" >&2
  exit 1
fi
echo "main menu drawn from the installed resources: $OUT/menu.png"
