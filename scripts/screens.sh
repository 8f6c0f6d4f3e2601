#!/usr/bin/env bash
# Screenshots of the main screens on each device, made through the automation on virtual time,
# so two builds can be compared pixel by pixel (scripts/compare-screens.sh).
#   scripts/screens.sh OUT_DIR [DEVICE...]     (default devices: iphone8 ipad)
set -euo pipefail
cd "$(dirname "$0")/.."
OUT=${1:?usage: scripts/screens.sh OUT_DIR [DEVICE...]}
shift
DEVICES=("$@")
[ ${#DEVICES[@]} -eq 0 ] && DEVICES=(iphone8 ipad)
BIN=${BUILD_DIR:-build}/nasma
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

shoot() {  # device name steps...
  local dev=$1 name=$2; shift 2
  local docs; docs=$(mktemp -d)
  # The first frame makes the sized and turned copies of the pictures; the second shows them.
  { printf '%s\n' "$@"; printf 'screenshot %s/first.png\nscreenshot %s/%s-%s.png\nquit\n' "$docs" "$OUT" "$dev" "$name"; } |
    "$BIN" --headless --virtual-time --time-url device --device-time "2025-03-05 12:00:00" \
      --set 'ramadanStart="1 March 2025 00:00:01"' --seed 7 --device "$dev" --docs "$docs" --consent accept \
      --script - >/dev/null 2>&1
  rm -rf "$docs"
}

for dev in "${DEVICES[@]}"; do
  shoot "$dev" menu "wait 4000"
  shoot "$dev" settings "wait 4000" "tapName mainMenu.settings" "wait 1500"
  shoot "$dev" days "wait 4000" "tapName mainMenu.play" "wait 3000"
  shoot "$dev" board "goto scene_board levelNum=1" "wait 4000"
  shoot "$dev" puzzle-text "goto scene_puzzle levelNum=1 clueId=\"c_1:1|10\"" "wait 2500"
  shoot "$dev" puzzle-picture "goto scene_puzzle levelNum=1 clueId=\"c_1:8-8\"" "wait 2500"
  shoot "$dev" gift "wait 4000" "showGift 3" "wait 1500"
done
ls "$OUT"
