#!/usr/bin/env bash
# The README's screenshots of the main screens, made through the automation (scripts/screens.sh,
# seeded, on virtual time) on an iPhone 8 and squeezed with pngquant into docs/screenshots/.
#   scripts/readme-screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
scripts/screens.sh "$tmp" iphone8 >/dev/null
mkdir -p docs/screenshots
for n in menu days board puzzle-text puzzle-picture gift; do
  [ -s "$tmp/iphone8-$n.png" ] || { echo "no screenshot of $n" >&2; exit 1; }
  pngquant --force --strip --quality 70-95 --output "docs/screenshots/$n.png" "$tmp/iphone8-$n.png"
done
ls -l docs/screenshots
