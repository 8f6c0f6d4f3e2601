#!/usr/bin/env bash
# Manual check of the desktop notifications: runs the game in its window on a virtual display
# with a session bus and a notification daemon, lets the competition's start notification
# (planned 5 s ahead) fire, and saves a screenshot of the whole display.
#   scripts/check-desktop-notification.sh [OUT.png]
# Needs xvfb, dbus-x11, dunst and imagemagick (apt-get install xvfb dbus-x11 dunst imagemagick).
set -euo pipefail
cd "$(dirname "$0")/.."
OUT=${1:-/tmp/nasma-desktop-notification.png}
BUILD_DIR=${BUILD_DIR:-build}
for p in Xvfb dbus-launch dunst import; do
  command -v "$p" >/dev/null || { echo "missing $p: apt-get install xvfb dbus-x11 dunst imagemagick" >&2; exit 1; }
done
WORK=$(mktemp -d)
DISPLAY_NUM=${DISPLAY_NUM:-97}
Xvfb ":$DISPLAY_NUM" -screen 0 1280x1024x24 >"$WORK/xvfb.log" 2>&1 &
XVFB=$!
export DISPLAY=":$DISPLAY_NUM"
unset SDL_VIDEODRIVER
sleep 1
eval "$(dbus-launch --sh-syntax)"
dunst >"$WORK/dunst.log" 2>&1 &
DUNST=$!
cleanup() {
  kill "$DUNST" "$XVFB" 2>/dev/null || true
  kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
sleep 1
# Six hours ahead of 17:59:55 is five seconds before the start.
printf 'wait 8000\ndump %s/dump.json\nquit\n' "$WORK" |
  SDL_AUDIODRIVER=dummy "$BUILD_DIR/nasma" --docs "$WORK/docs" --time-url device --consent accept \
    --device-time "2025-02-28 17:59:55" --set 'ramadanStart="1 March 2025 00:00:00"' \
    --window-scale 0.35 --verbose --script - >"$WORK/game.log" 2>&1 &
GAME=$!
sleep 7
import -window root "$OUT"
# Opening it, as a click does, brings the game back "launched from a notification".
command -v dunstctl >/dev/null && dunstctl action 0 || true
wait "$GAME" || true
grep -h 'notification' "$WORK/game.log" || true
python3 -c "
import json, sys
d = json.load(open(sys.argv[1]))
print('delivered:', json.dumps(d['notifications']['delivered'], ensure_ascii=False))
print('opened from:', json.dumps(d['lifecycle']['launchNotification']))" "$WORK/dump.json"
echo "screenshot: $OUT"
