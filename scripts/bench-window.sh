#!/usr/bin/env bash
# The screens benchmark in a desktop window under a virtual display (Xvfb 1280 x 1024, 24 bits),
# once with SDL's render batching as it comes and once with it off (SDL_RENDER_BATCHING=0), so
# the two can be compared; it names how the window is drawn.
#   scripts/bench-window.sh [DEVICE...]     (default: iphone8 ipad)
# BUILD_DIR as for the build; WINDOW_SCALE=F sizes the window (default: fit the display).
set -euo pipefail
cd "$(dirname "$0")/.."
BIN=${BUILD_DIR:-build}/bench_bench_screens
[ -x "$BIN" ] || { echo "no $BIN: build it first (scripts/build.sh)" >&2; exit 1; }
command -v Xvfb >/dev/null || scripts/setup.sh
work=$(mktemp -d)
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# Xvfb picks a free display and writes its number.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
args=(--window)
[ -n "${WINDOW_SCALE:-}" ] && args=(--window-scale "$WINDOW_SCALE")
echo "== render batching as SDL sets it"
"$BIN" "${args[@]}" "$@"
echo "== render batching off"
SDL_RENDER_BATCHING=0 "$BIN" "${args[@]}" "$@"
