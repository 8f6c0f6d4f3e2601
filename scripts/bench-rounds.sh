#!/usr/bin/env bash
# The screens benchmark ROUNDS times on one pinned core (taskset), and per device and screen or
# route the median over the rounds of each round's median, p95 and max ms and of its peak RSS, so
# that one noisy frame of one round decides nothing. --window runs it in a desktop window under a
# virtual display of its own (Xvfb, as scripts/bench-window.sh).
#   scripts/bench-rounds.sh [--window] [ROUNDS] [DEVICE...]     (default: 3 rounds, iphone8 ipad)
# BUILD_DIR as for the build (or BIN=path of the benchmark); CORE=N the core (default: the last).
set -euo pipefail
cd "$(dirname "$0")/.."
BIN=${BIN:-${BUILD_DIR:-build}/bench_bench_screens}
[ -x "$BIN" ] || { echo "no $BIN: build it first (scripts/build.sh)" >&2; exit 1; }
window=()
if [ "${1:-}" = --window ]; then
  window=(--window)
  shift
fi
rounds=3
if [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  rounds=$1
  shift
fi
core=${CORE:-$(($(nproc) - 1))}
work=$(mktemp -d)
XVFB_PID=
cleanup() {
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=virtual-display.sh
. scripts/virtual-display.sh
if [ ${#window[@]} -gt 0 ]; then start_virtual_display "$work" || exit 1; fi
for r in $(seq "$rounds"); do
  taskset -c "$core" "$BIN" "${window[@]}" "$@" >"$work/round$r.txt"
done
echo "core $core, $rounds rounds, $BIN ${window[*]} $*"
# A device's name stands alone on its line; a screen's line has "median … p95 …", a route's
# "max …" too, and both end with the peak RSS.
cat "$work"/round*.txt | awk -v rounds="$rounds" '
  function med(list,   n, a, i, j, t) {
    n = split(list, a, " ")
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] + 0 < a[i] + 0) { t = a[i]; a[i] = a[j]; a[j] = t }
    return a[int((n + 1) / 2)]
  }
  /^[a-z0-9-]+$/ { dev = $1; next }
  /median/ {
    key = dev " " $1
    if (!(key in seen)) { seen[key] = 1; order[++n] = key }
    for (i = 1; i <= NF; i++) {
      if ($i == "median") md[key] = md[key] " " $(i + 1)
      if ($i == "p95") p95[key] = p95[key] " " $(i + 1)
      if ($i == "max") mx[key] = mx[key] " " $(i + 1)
      if ($i == "RSS") rss[key] = rss[key] " " $(i + 1)
    }
  }
  END {
    printf "%-8s %-15s %8s %8s %8s %9s\n", "device", "screen", "median", "p95", "max", "peak MB"
    for (k = 1; k <= n; k++) {
      key = order[k]
      split(key, p, " ")
      printf "%-8s %-15s %8.2f %8.2f %8s %9.1f\n", p[1], p[2], med(md[key]), med(p95[key]),
             (key in mx) ? sprintf("%.2f", med(mx[key])) : "-", med(rss[key])
    }
  }'
