#!/usr/bin/env bash
# The operator's dashboard in headless Chromium against a backend of its own (a temporary run
# folder, stopped at the end): tools/web/dashboard-test.mjs. SHOTS=DIR keeps its screenshots.
# Needs Chromium (scripts/setup.sh web) and build/nasma-tool (or $NASMA_TOOL) to seed.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
NASMA_BACKEND_DIR=$(mktemp -d /tmp/nasma-dashboard.XXXXXX)
export NASMA_BACKEND_DIR
chmod 711 "$NASMA_BACKEND_DIR"
trap '"$ROOT/scripts/backend.sh" stop >/dev/null; rm -rf "$NASMA_BACKEND_DIR"' EXIT
# puppeteer-core as the web page's tests have it (tools/web/package-lock.json).
if ! cmp -s "$ROOT/tools/web/package-lock.json" "$ROOT/tools/web/node_modules/.installed-lock.json"; then
  (cd "$ROOT/tools/web" && npm ci --no-audit --no-fund --loglevel=error && cp package-lock.json node_modules/.installed-lock.json)
fi
"$ROOT/scripts/backend.sh" start seed dashboard
node "$ROOT/tools/web/dashboard-test.mjs" "$NASMA_BACKEND_DIR" ${SHOTS:+"$SHOTS"}
