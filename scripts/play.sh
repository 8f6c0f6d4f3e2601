#!/usr/bin/env bash
# Sets up, builds and starts the game in the device simulator window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
exec "${BUILD_DIR:-build}/nasma" "$@"
