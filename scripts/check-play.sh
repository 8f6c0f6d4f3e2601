#!/usr/bin/env bash
# A new player's first run: a fresh clone, no network, scripts/play.sh under a virtual display
# (Xvfb). The mouse (xdotool) taps Play on the main menu and day 1 on the days; the window is
# shot at each screen (ImageMagick's import) and the game's own dump must say scene_board.
# The screenshots and dumps land in OUT_DIR (default build/play-check/).
#   scripts/check-play.sh [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
OUT=$(realpath -m "${1:-build/play-check}")
for p in Xvfb xdotool import unshare; do
  command -v "$p" >/dev/null || { apt-get install -y -q xvfb xdotool imagemagick util-linux >/dev/null; break; }
done
rm -rf "$OUT" && mkdir -p "$OUT"
# The evening of Ramadan 1448's third day on the device's clock, the game's only clock offline:
# day 1 is open whatever today's date (on a real first run before Ramadan the days show the
# countdown instead).
DEVICE_TIME=${NASMA_PLAY_CHECK_TIME:-2027-02-10 20:00:00}
# A folder of this clone's own, so that checks from two clones at once do not wipe each other's;
# always the same one for a clone, so that the compiler cache knows the fresh clone's files again.
WORK=${NASMA_PLAY_CHECK_DIR:-$HOME/.cache/nasma-play-check/$(basename "$PWD")-$(printf %s "$PWD" | sha1sum | cut -c1-12)}
rm -rf "$WORK" && mkdir -p "$WORK"
XPID= GPID=
cleanup() {
  [ -n "$GPID" ] && kill "$GPID" 2>/dev/null || true
  [ -n "$XPID" ] && kill "$XPID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
git clone -q . "$WORK/nasma"

DISPLAY_NUM=$((100 + RANDOM % 800))
Xvfb ":$DISPLAY_NUM" -screen 0 1280x1024x24 -nolisten tcp >"$OUT/xvfb.log" 2>&1 &
XPID=$!
export DISPLAY=":$DISPLAY_NUM"
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

# The game reads its steps from a pipe, so that it keeps running its window between them.
mkfifo "$WORK/steps"
# No network at all: a network namespace of its own with nothing in it.
(cd "$WORK/nasma" && CCACHE_BASEDIR="$WORK/nasma" JOBS=${JOBS:-6} unshare -n scripts/play.sh --docs "$WORK/docs" --consent accept \
  --device-time "$DEVICE_TIME" --script - \
  <"$WORK/steps" >"$OUT/play.log" 2>&1) &
GPID=$!
exec 3>"$WORK/steps"
step() { echo "$*" >&3; }
dumped() {  # FILE [SECONDS]: waits for a dump file the game writes
  for _ in $(seq $((${2:-60} * 10))); do [ -s "$1" ] && return 0; sleep 0.1; done
  echo "no dump $1; the game said:" >&2; tail -20 "$OUT/play.log" >&2; exit 1
}
step "wait 4000"
step "dump $OUT/menu.json"
dumped "$OUT/menu.json" 1200  # the clone builds first
WID=$(xdotool search --sync --classname nasma | head -1)  # the title is Arabic, which xdotool's search does not match
read -r WX WY WW WH < <(xdotool getwindowgeometry --shell "$WID" | awk -F= '{v[$1]=$2} END {print v["X"], v["Y"], v["WIDTH"], v["HEIGHT"]}')
echo "window $WID: ${WW}x${WH} at $WX,$WY"
import -window "$WID" "$OUT/1-menu.png"

# A content point of a dump, in screen pixels of the window (the content letterboxed onto it).
at() {  # dump.json python-expression-of-the-centre
  python3 - "$1" "$2" "$WX" "$WY" "$WW" "$WH" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
cx, cy = eval(sys.argv[2], {"d": d})
wx, wy, ww, wh = map(float, sys.argv[3:])
cw, ch = d["content"]["width"], d["content"]["height"]
s = min(ww / cw, wh / ch)
print(int(wx + ww / 2 + (cx - cw / 2) * s), int(wy + wh / 2 + (cy - ch / 2) * s))
PY
}
click() { xdotool mousemove "$1" "$2" click 1; }

read -r PX PY < <(at "$OUT/menu.json" '[b["centre"] for b in d["mainMenu"]["buttons"] if b["name"] == "play"][0]')
step "wait 3000"
sleep 0.5 && click "$PX" "$PY" && sleep 3
step "dump $OUT/days.json"
dumped "$OUT/days.json"
import -window "$WID" "$OUT/2-days.png"

read -r DX DY < <(at "$OUT/days.json" '[t["centre"] for t in d["days"]["tiles"] if t["day"] == 1][0]')
step "wait 5000"
sleep 0.5 && click "$DX" "$DY" && sleep 5
step "dump $OUT/board.json"
dumped "$OUT/board.json"
import -window "$WID" "$OUT/3-board.png"
step "quit"
exec 3>&-
wait "$GPID" || { echo "the game ended with an error:" >&2; tail -20 "$OUT/play.log" >&2; exit 1; }
GPID=
scene=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["scene"])' "$OUT/board.json")
[ "$scene" = scene_board ] || { echo "after tapping day 1 the game shows $scene" >&2; exit 1; }
echo "board 1 reached with the mouse, offline: $OUT/1-menu.png $OUT/2-days.png $OUT/3-board.png"
