#!/usr/bin/env bash
# The files that make the built page installable and playable offline, into its folder: the web
# app manifest, the icons, and the service worker named after this build's files.
# Usage: tools/web/page-files.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:?usage: page-files.sh BUILD_DIR}
icons=$here/../../res/icons
cp "$here/manifest.webmanifest" "$out/manifest.webmanifest"
cp "$icons/nasma.svg" "$out/icon.svg"
cp "$icons/nasma.png" "$out/icon-256.png"
for size in 192 512; do
  rsvg-convert -w $size -h $size "$icons/nasma.svg" -o "$out/icon-$size.png.tmp"
  mv "$out/icon-$size.png.tmp" "$out/icon-$size.png"
done
# Any change to what the worker keeps gives it another name for its cache.
build=$(cd "$out" && cat nasma.html nasma.js nasma.wasm nasma.data manifest.webmanifest icon.svg icon-192.png \
  icon-256.png icon-512.png "$here/sw.js" | sha256sum | cut -c1-16)
sed "s/@BUILD@/$build/" "$here/sw.js" >"$out/sw.js.tmp"
mv "$out/sw.js.tmp" "$out/sw.js"
