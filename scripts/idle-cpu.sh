#!/usr/bin/env bash
# CPU share of one core that the game in its window uses on an idle main menu, measured under
# Xvfb over SECONDS of wall time after a settling pause.
#   scripts/idle-cpu.sh [NASMA_BINARY] [SECONDS] [DEVICE]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bin="${1:-$here/build/nasma}"
secs="${2:-10}"
device="${3:-iphone8}"
work="$(mktemp -d)"
cleanup() {
    [[ -n "${game:-}" ]] && kill "$game" 2>/dev/null || true
    [[ -n "${XVFB_PID:-}" ]] && kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=virtual-display.sh
. "$here/scripts/virtual-display.sh"
start_virtual_display "$work"
SDL_AUDIODRIVER=dummy "$bin" --device "$device" --docs "$work/docs" --time-url device \
    --device-time "2025-03-05 12:00:00" --set 'ramadanStart="1 March 2025 00:00:01"' --seed 7 --quiet &
game=$!
sleep 8  # start-up, the menu's entrance and its first answers
ticks() { awk '{print $14 + $15}' "/proc/$game/stat"; }
hz=$(getconf CLK_TCK)
t0=$(ticks)
sleep "$secs"
t1=$(ticks)
awk -v a="$t0" -v b="$t1" -v hz="$hz" -v s="$secs" \
    'BEGIN { printf "idle main menu: %.2f s of CPU in %d s, %.1f %% of one core\n", (b - a) / hz, s, 100 * (b - a) / hz / s }'
