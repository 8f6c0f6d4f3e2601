#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ (clang, with AddressSanitizer and UndefinedBehaviorSanitizer)
# into their own build folder and runs each for SECONDS (default 60), starting from the seeds
# in fuzz/corpus/NAME, side by side (FUZZ_JOBS at once, default JOBS or every core). Prints
# executions and crashes per target; non-zero exit on any crash.
#   scripts/fuzz.sh [SECONDS]          FUZZ_BUILD_DIR=... (default build-fuzz), JOBS=..., FUZZ_JOBS=...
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
# Targets run side by side, one per core (JOBS, default every core), each logging to its own file;
# the table is printed in name order once all have ended.
PAR=${FUZZ_JOBS:-${JOBS:-$(nproc)}}
run_target() {  # bin
  local bin=$1 name=${1##*/fuzz_}
  local work="$DIR/fuzz-corpus/$name" log="$DIR/fuzz-$name.log" rc=0
  mkdir -p "$work"
  local seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
  "$bin" -max_total_time="$SECS" -timeout=20 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
    -artifact_prefix="$DIR/fuzz-artifacts/$name-" "$work" "${seeds[@]}" >"$log" 2>&1 || rc=$?
  echo "$rc" >"$DIR/fuzz-$name.rc"
}
bins=("$DIR"/fuzz_*)
rm -f "$DIR"/fuzz-*.rc
for bin in "${bins[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$PAR" ]; do wait -n || true; done
  run_target "$bin" &
done
wait
failed=0
printf '%-16s %12s %8s\n' target executions crashes
for bin in "${bins[@]}"; do
  name=${bin##*/fuzz_}
  log="$DIR/fuzz-$name.log"
  rc=$(cat "$DIR/fuzz-$name.rc" 2>/dev/null || echo 255)
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" 2>/dev/null | grep -o '[0-9]*$' | tail -1)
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
