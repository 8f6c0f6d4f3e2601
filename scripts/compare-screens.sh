#!/usr/bin/env bash
# Compares two folders of screenshots pixel by pixel with ImageMagick's compare (-metric AE: the
# pixels that differ in any channel; a fully transparent pixel is the same whatever its colour);
# non-zero exit when any picture differs.
#   scripts/compare-screens.sh BEFORE_DIR AFTER_DIR
set -euo pipefail
usage="usage: scripts/compare-screens.sh BEFORE_DIR AFTER_DIR"
before=${1:?$usage}
after=${2:?$usage}
command -v compare >/dev/null || { echo "compare-screens: needs ImageMagick (scripts/setup.sh)" >&2; exit 2; }
shopt -s nullglob
bad=0 count=0
for a in "$before"/*.png; do
  name=$(basename "$a") b=$after/$(basename "$a")
  count=$((count + 1))
  if [ ! -e "$b" ]; then
    echo "$name: missing after"
    bad=$((bad + 1))
    continue
  fi
  size_a=$(identify -ping -format '%wx%h' "$a") size_b=$(identify -ping -format '%wx%h' "$b")
  if [ "$size_a" != "$size_b" ]; then
    echo "$name: size $size_a vs $size_b"
    bad=$((bad + 1))
    continue
  fi
  # The count on standard error; exit 1 when pixels differ, 2 when it cannot compare. Enough
  # digits that a count of millions is not rounded.
  rc=0
  diff=$(compare -precision 15 -metric AE "$a" "$b" null: 2>&1) || rc=$?
  if [ "$rc" -gt 1 ] || ! [[ $diff =~ ^[0-9]+$ ]]; then
    echo "$name: cannot compare: $diff" >&2
    exit 2
  fi
  if [ "$diff" -eq 0 ]; then
    echo "$name: same"
  else
    echo "$name: $diff pixels differ"
    bad=$((bad + 1))
  fi
done
echo "$bad of $count differ"
[ "$bad" -eq 0 ]
