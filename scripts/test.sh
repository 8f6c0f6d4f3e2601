#!/usr/bin/env bash
# Sets up, builds and runs every test headless; JOBS (default: every core) sets how many build
# jobs and tests run at once.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# The backend's npm packages, so that the tests' backend starts from the cache.
NASMA_SKIP_SETUP=1 scripts/backend.sh install
scripts/build.sh
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j "${JOBS:-$(nproc)}" --timeout 300
