#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ (clang, with AddressSanitizer and UndefinedBehaviorSanitizer)
# into their own build folder and runs each for SECONDS (default 60), starting from the seeds
# in fuzz/corpus/NAME. Prints executions and crashes per target; non-zero exit on any crash.
#   scripts/fuzz.sh [SECONDS]          FUZZ_BUILD_DIR=... (default build-fuzz), JOBS=...
set -euo pipefail
cd "$(dirname "$0")/.."
SECS=${1:-60}
DIR=${FUZZ_BUILD_DIR:-build-fuzz}
[ "${NASMA_SKIP_SETUP:-}" = 1 ] || scripts/setup.sh
if [ ! -f "$DIR/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ BUILD_DIR="$DIR" scripts/build.sh -DNASMA_FUZZ=ON -DNASMA_SANITIZE=ON -DNASMA_BENCH=OFF -DNASMA_TESTS=OFF \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG"
else
  cmake --build "$DIR" -j "${JOBS:-$(nproc)}"
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
mkdir -p "$DIR/fuzz-corpus" "$DIR/fuzz-artifacts"
failed=0
printf '%-16s %12s %8s\n' target executions crashes
for bin in "$DIR"/fuzz_*; do
  name=${bin##*/fuzz_}
  work="$DIR/fuzz-corpus/$name"
  mkdir -p "$work"
  seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
  log="$DIR/fuzz-$name.log"
  rc=0
  "$bin" -max_total_time="$SECS" -timeout=20 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
    -artifact_prefix="$DIR/fuzz-artifacts/$name-" "$work" "${seeds[@]}" >"$log" 2>&1 || rc=$?
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  crashes=0
  if [ "$rc" -ne 0 ]; then
    crashes=1
    failed=1
    echo "--- $name failed (exit $rc), the end of $log:"
    tail -40 "$log"
  fi
  printf '%-16s %12s %8s\n' "$name" "${execs:-?}" "$crashes"
done
exit $failed
