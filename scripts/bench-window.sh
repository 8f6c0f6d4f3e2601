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
work=$(mktemp -d)
XVFB_PID=
cleanup() {
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=virtual-display.sh
. scripts/virtual-display.sh
start_virtual_display "$work" || exit 1
args=(--window)
[ -n "${WINDOW_SCALE:-}" ] && args=(--window-scale "$WINDOW_SCALE")
echo "== render batching as SDL sets it"
"$BIN" "${args[@]}" "$@"
echo "== render batching off"
SDL_RENDER_BATCHING=0 "$BIN" "${args[@]}" "$@"
