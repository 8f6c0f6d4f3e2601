#!/usr/bin/env bash
# A bounded load test of the backend on loopback: starts a backend of its own in a temporary run
# folder, seeds it, runs backend/load-test.js against its one Parse Server and stops it again.
#
#   scripts/backend-load.sh [CONFIGS [REGISTRATIONS [CONCURRENCY]]]   (default 2000 500 50)
#
# With NASMA_BACKEND_DIR set it uses that run folder instead and leaves the backend running.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${NASMA_BACKEND_DIR:-}" ]; then
  NASMA_BACKEND_DIR=$(mktemp -d /tmp/nasma-backend-load.XXXXXX)
  export NASMA_BACKEND_DIR
  trap '"$ROOT/scripts/backend.sh" stop >/dev/null; rm -rf "$NASMA_BACKEND_DIR"' EXIT
fi
"$ROOT/scripts/backend.sh" start seed
node "$ROOT/backend/load-test.js" "$NASMA_BACKEND_DIR/env" "${1:-2000}" "${2:-500}" "${3:-50}"
