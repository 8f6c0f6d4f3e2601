#!/usr/bin/env bash
# Manual check of the web view: runs the game in its window on a virtual display, serves a page
# and a notes file on 127.0.0.1, answers the first day's clue "عيون" (its note links to the
# page), taps "المزيد" and saves a screenshot of the whole display. It fails unless the page
# shows in the game's window, over the web view's rectangle.
#   scripts/check-webview.sh [OUT.png]
# Needs xvfb and imagemagick (scripts/setup.sh installs them) and a build with WebKitGTK.
set -euo pipefail
cd "$(dirname "$0")/.."
OUT=${1:-/tmp/nasma-webview.png}
BUILD_DIR=${BUILD_DIR:-build}
for p in Xvfb import python3; do
  command -v "$p" >/dev/null || { echo "missing $p: scripts/setup.sh installs it" >&2; exit 1; }
done
WORK=$(mktemp -d)
mkdir -p "$WORK/site/static" "$WORK/docs"
cat >"$WORK/site/page.html" <<'HTML'
<!doctype html><html lang="ar" dir="rtl"><head><meta charset="utf-8"><title>العين</title></head>
<body style="font-family: sans-serif; background: #fffbe8; margin: 24px">
<h1 style="color: #0163a2">العين</h1>
<p style="font-size: 22px">العين عضو الإبصار. هذه صفحة محلية تعرضها نافذة الويب فوق نافذة اللعبة.</p>
<p style="font-size: 22px">Page served on 127.0.0.1 for the web view check: 2025</p>
</body></html>
HTML
# A free port, asked of the OS.
PORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
python3 - "$WORK/site/static/extraInfo" "$PORT" "$BUILD_DIR/nasma-tool" <<'PY'
import json, subprocess, sys
notes = {"version": 1, "info": {"عيون": {"title": "العين",
         "desc": "عضو الإبصار، وجمعها عيون وأعين. تنقل العين الضوء إلى الدماغ صوراً.",
         "link": "http://127.0.0.1:%s/page.html" % sys.argv[2]}}}
out = subprocess.run([sys.argv[3], "scramble", "encode"], input=json.dumps(notes, ensure_ascii=False).encode(),
                     capture_output=True, check=True).stdout
open(sys.argv[1], "wb").write(out)
PY
cp "$WORK/site/static/extraInfo" "$WORK/docs/extraInfo"
python3 -m http.server "$PORT" --bind 127.0.0.1 --directory "$WORK/site" >"$WORK/http.log" 2>&1 &
HTTP=$!
XVFB_PID=
cleanup() {
  kill "$HTTP" ${XVFB_PID:+"$XVFB_PID"} 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
# shellcheck source=virtual-display.sh
. scripts/virtual-display.sh
start_virtual_display "$WORK"
unset SDL_VIDEODRIVER
{
  printf 'wait 1500\ngoto scene_puzzle levelNum=1 clueId=c_1:1-4\nwait 1500\n'
  for l in ع ي و ن; do printf 'tapText %s\nwait 300\n' "$l"; done
  printf 'wait 1500\ntapText المزيد\nwait 5000\ndump %s/dump.json\nwait 4000\nquit\n' "$WORK"
} | SDL_AUDIODRIVER=dummy "$BUILD_DIR/nasma" --docs "$WORK/docs" --time-url device --seed 7 --consent accept \
    --set "extraInfoLink=\"http://127.0.0.1:$PORT/static/extraInfo\"" \
    --window-scale 0.6 --verbose --script - >"$WORK/game.log" 2>&1 &
GAME=$!
for _ in $(seq 60); do [ -f "$WORK/dump.json" ] && break; sleep 0.5; done
sleep 1
import -window root "$OUT"
wait "$GAME" || true
grep -h 'web view' "$WORK/game.log" || true
# The page's background inside the rectangle, the game's dimmed screen just below it.
python3 - "$WORK/dump.json" "$OUT" <<'PY'
import json, subprocess, sys
d = json.load(open(sys.argv[1]))
web = d["webView"]
print("webView:", json.dumps(web, ensure_ascii=False))
def pixel(x, y):
    out = subprocess.run(["convert", sys.argv[2], "-format", "%[hex:p{" + str(x) + "," + str(y) + "}]", "info:"],
                         capture_output=True, text=True, check=True).stdout.strip()
    return out[:6].lower()
if web.get("shownIn") != "window" or not web.get("desktopRect"):
    sys.exit("the page did not show in the window")
x, y, w, h = web["desktopRect"]
inside, below = pixel(x + w // 2, y + h * 4 // 5), pixel(x + w // 2, y + h + 4)
print("inside:", inside, "below:", below)
if inside != "fffbe8" or below == "fffbe8":
    sys.exit("the page is not over the web view's rectangle")
PY
echo "screenshot: $OUT"
