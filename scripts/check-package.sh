#!/usr/bin/env bash
# Builds the Debian packages (cpack -G DEB: nasma, and nasma-webview with the web view and
# notification modules) and tries them on a clean Debian, each install on a fresh copy of a
# debootstrap root (made once, cached) with its dependencies from Debian:
#   - the game alone, `apt-get install --no-install-recommends ./nasma_*.deb`: neither GTK nor
#     WebKitGTK may come with it;
#   - the game with nasma-webview: every library the modules load must be there.
# Each then checks `nasma --version` and a headless run that must draw the main menu from the
# installed resources, and says how many packages the install added and their installed size.
# The menu's screenshots and the logs are left in $BUILD_DIR/package-check/.
# Needs root (debootstrap, chroot) and the Debian mirror.
#   scripts/check-package.sh
set -euo pipefail
export LC_ALL=C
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
webview_deb=$(ls "$OUT"/nasma-webview_*.deb 2>/dev/null || true)
for d in "$deb" $webview_deb; do
  echo "package: $d ($(du -h "$d" | cut -f1))"
  dpkg-deb --field "$d" Version Depends Recommends
done

base=$CACHE/$SUITE
if [ ! -d "$base" ]; then
  mkdir -p "$CACHE"
  rm -rf "$base.partial"
  debootstrap --variant=minbase "$SUITE" "$base.partial" "$MIRROR" >"$CACHE/debootstrap.log"
  mv "$base.partial" "$base"
fi
# Downloaded packages kept between runs and installs; a copy of the root's own folder, so that its
# owners are the root's.
archives=$CACHE/$SUITE-archives
[ -d "$archives" ] || cp -a "$base/var/cache/apt/archives" "$archives"

root=
cleanup() {
  [ -n "$root" ] || return 0
  umount "$root/var/cache/apt/archives" 2>/dev/null || true
  umount "$root/proc" 2>/dev/null || true
  rm -rf "$root"
  root=
}
trap cleanup EXIT
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root DEBIAN_FRONTEND=noninteractive "$@"; }
installed() { in_root dpkg-query -W -f '${db:Status-Abbrev} ${Package} ${Installed-Size}\n' | awk '$1 == "ii" { print $2, $3 }' | sort; }

# install_root NAME APT-OPTION... DEB...: a fresh root with the packages installed, left in $root.
install_root() {
  local name=$1 log=$OUT/$1-apt.log
  shift
  cleanup
  root=$(mktemp -d "$CACHE/root-XXXXXX")
  cp -a "$base/." "$root/"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  mount -t proc proc "$root/proc"
  mount --bind "$archives" "$root/var/cache/apt/archives"
  local args=()
  for a in "$@"; do
    if [ -f "$a" ]; then
      cp "$a" "$root/tmp/"
      args+=("/tmp/$(basename "$a")")
    else
      args+=("$a")
    fi
  done
  in_root apt-get update -q >"$log" 2>&1 || { cat "$log"; exit 1; }
  installed >"$OUT/$name-before.txt"
  in_root apt-get install -y -q "${args[@]}" >>"$log" 2>&1 || { cat "$log"; exit 1; }
  installed >"$OUT/$name-after.txt"
  # Installed-Size is in KiB.
  join -v 2 "$OUT/$name-before.txt" "$OUT/$name-after.txt" |
    awk -v name="$name" '{ n++; kib += $2 } END { printf "%s: %d packages, %.0f MB installed\n", name, n, kib * 1024 / 1e6 }' |
    tee -a "$OUT/figures.txt"
}

# play NAME: the installed programs' versions and a headless run that draws the main menu.
play() {
  local name=$1 version
  version=$(in_root nasma --version)
  echo "$name: $version, $(in_root nasma-tool --version)"
  [ "$version" = "nasma $(dpkg-deb --field "$deb" Version)" ] || { echo "unexpected version: $version" >&2; exit 1; }
  printf 'wait 4000\nscreenshot /tmp/menu.png\ndump /tmp/dump.json\nquit\n' |
    in_root nasma --headless --virtual-time --time-url device --docs /tmp/docs --consent accept --script - 2>"$OUT/$name-run.log"
  cp "$root/tmp/menu.png" "$OUT/$name-menu.png"
  cp "$root/tmp/dump.json" "$OUT/$name-dump.json"
  local scene
  scene=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["scene"])' "$OUT/$name-dump.json")
  [ "$scene" = scene_main_menu ] || { echo "$name: the installed game shows $scene" >&2; exit 1; }
  if grep -q -i 'missing\|cannot' "$OUT/$name-run.log"; then
    echo "$name: the installed game misses files:" >&2
    grep -i 'missing\|cannot' "$OUT/$name-run.log" >&2
    exit 1
  fi
  echo "$name: main menu drawn from the installed resources: $OUT/$name-menu.png"
}

: >"$OUT/figures.txt"
install_root game --no-install-recommends "$deb"
heavy=$(awk '$1 ~ /^(libgtk-3-0|libwebkit2gtk|nasma-webview$)/ { print $1 }' "$OUT/game-after.txt")
[ -z "$heavy" ] || { echo "game: the game alone brought" $heavy >&2; exit 1; }
[ ! -e "$root/usr/lib/nasma" ] || { echo "game: the game alone installed its modules" >&2; exit 1; }
play game

if [ -n "$webview_deb" ]; then
  install_root webview --no-install-recommends "$deb" "$webview_deb"
  for m in "$root"/usr/lib/nasma/*.so; do
    if in_root ldd "/usr/lib/nasma/$(basename "$m")" | grep 'not found'; then
      echo "webview: $(basename "$m") misses libraries" >&2
      exit 1
    fi
  done
  play webview
else
  echo "no nasma-webview package: this build has neither module"
fi
