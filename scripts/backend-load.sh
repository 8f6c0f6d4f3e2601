#!/usr/bin/env bash
# Bounded load tests of the backend on loopback, each against backends of its own in temporary
# run folders, stopped again at the end (backend/load-test.js makes the load and checks that
# every answered write is stored exactly once).
#
#   scripts/backend-load.sh [PLAYERS [IN_FLIGHT]]   one process and --cluster 4 side by side: config
#                                                   fetches alone, saves alone, then the iftar mix
#                                                   (default 4000 players, 200 in flight)
#   scripts/backend-load.sh faults [PLAYERS]        the mix on --cluster 4 with one fault each: a
#                                                   Parse process killed, pgbouncer restarted, the
#                                                   standby killed, the primary killed and the
#                                                   standby promoted
#   scripts/backend-load.sh ci                      the smallest form: --cluster 2, a few hundred
#                                                   requests, one process killed; the rate limit
#                                                   shared by the processes; the config cache
#
# NASMA_LOAD_WORKERS load processes (default 8). Needs build/nasma-tool (or $NASMA_TOOL) to seed.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
WORKERS=${NASMA_LOAD_WORKERS:-8}
# Every request of the load comes from 127.0.0.1: the per-address limit would stop it.
export NASMA_WRITE_LIMIT=${NASMA_WRITE_LIMIT:-10000000}
TMP=$(mktemp -d /tmp/nasma-backend-load.XXXXXX)
# The servers' own users pass through to their folders inside, which go when it goes.
chmod 711 "$TMP"
DIRS=()
cleanup() {
  local d
  for d in "${DIRS[@]}"; do NASMA_BACKEND_DIR=$d "$ROOT/scripts/backend.sh" stop >/dev/null 2>&1 || true; done
  rm -rf "$TMP"
}
trap cleanup EXIT

backend() {  # $1 run folder, then backend.sh's arguments
  local d=$1
  shift
  NASMA_BACKEND_DIR=$d "$ROOT/scripts/backend.sh" "$@"
}

new_backend() {  # $1 run folder, then start's arguments
  DIRS+=("$1")
  backend "$1" start "${@:2}"
  backend "$1" seed >/dev/null
}

load() {  # $1 run folder, $2 json file, then load-test options
  local d=$1 json=$2
  shift 2
  node "$ROOT/backend/load-test.js" "$d/env" --workers "$WORKERS" --json "$json" "$@"
}

machine() {
  echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
}

# The figures of several json files as one table: $1 title, then label=file pairs.
table() {
  node - "$@" <<'EOF'
const fs = require('fs');
const [title, ...pairs] = process.argv.slice(2);
console.log(`\n${title}`);
console.log('run               phase   kind           count   per s  median ms  p99 ms  failed  not once');
for (const pair of pairs) {
  const [label, file] = pair.split('=');
  const f = JSON.parse(fs.readFileSync(file, 'utf8'));
  for (const r of f.rows)
    console.log(`${label.padEnd(17)} ${f.phase.padEnd(7)} ${r.kind.padEnd(14)} ${String(r.count).padStart(5)} ` +
                `${r.perSecond.toFixed(0).padStart(7)} ${r.median.toFixed(1).padStart(10)} ${r.p99.toFixed(1).padStart(7)} ` +
                `${String(f.failed).padStart(7)} ${String(f.notOnce).padStart(9)}`);
}
EOF
}

ratio() {  # $1 label, $2 cluster json, $3 single json, $4 kind: per-second ratio and p99s
  node -e '
const [label, a, b, kind] = process.argv.slice(1);
const row = (f) => JSON.parse(require("fs").readFileSync(f, "utf8")).rows.find((r) => r.kind === kind);
const c = row(a), s = row(b);
console.log(`${label}: ${(c.perSecond / s.perSecond).toFixed(1)}x the requests a second ` +
            `(${c.perSecond.toFixed(0)} against ${s.perSecond.toFixed(0)}), p99 ${c.p99.toFixed(1)} ms against ${s.p99.toFixed(1)} ms`);
' "$@"
}

side_by_side() {
  local players=${1:-4000} inflight=${2:-200} single cluster
  machine
  single=$TMP/single
  cluster=$TMP/cluster
  new_backend "$single"
  new_backend "$cluster" --cluster 4
  local phase ok=0
  # Each backend warmed up first with a tenth of the mix, unmeasured: a fresh Node.js process
  # answers its first thousands of requests slower while its compiler catches up.
  load "$single" "$TMP/warm.json" --phase mix --players $((players / 10)) --in-flight "$inflight" >/dev/null || ok=1
  load "$cluster" "$TMP/warm.json" --phase mix --players $((players / 10)) --in-flight "$inflight" >/dev/null || ok=1
  for phase in config saves mix; do
    load "$single" "$TMP/single-$phase.json" --phase "$phase" --players "$players" --in-flight "$inflight" || ok=1
    load "$cluster" "$TMP/cluster-$phase.json" --phase "$phase" --players "$players" --in-flight "$inflight" || ok=1
  done
  table "one process against --cluster 4 ($players players, $inflight in flight, $WORKERS load processes)" \
    "single=$TMP/single-config.json" "cluster=$TMP/cluster-config.json" \
    "single=$TMP/single-saves.json" "cluster=$TMP/cluster-saves.json" \
    "single=$TMP/single-mix.json" "cluster=$TMP/cluster-mix.json"
  echo
  ratio "config fetches" "$TMP/cluster-config.json" "$TMP/single-config.json" "GET /config"
  ratio "saves" "$TMP/cluster-saves.json" "$TMP/single-saves.json" "PUT save"
  ratio "saves in the mix" "$TMP/cluster-mix.json" "$TMP/single-mix.json" "PUT save"
  machine
  return $ok
}

# The mix on a fresh cluster, with $2 run against it once a third of the requests are answered.
with_fault() {  # $1 name, $2 fault function, $3 players
  local d=$TMP/faults rc=0
  backend "$d" start --cluster 4 >/dev/null
  backend "$d" seed >/dev/null
  echo "fault: $1"
  load "$d" "$TMP/fault-$1.json" --phase mix --players "$3" --in-flight 100 \
    --fault "$0 _fault $2 $d" || rc=$?
  backend "$d" status | sed 's/^/  /' || true
  backend "$d" stop >/dev/null
  return $rc
}

pg_pid_of() { head -n 1 "$(readlink -f "$1")/postmaster.pid"; }
kill_parse() { kill -KILL "$(cat "$1/parse-1.pid")"; }
restart_pgbouncer() { backend "$1" restart-pgbouncer; }
# The status a few seconds on shows the fallback to asynchronous commits; a new standby then
# brings the synchronous ones back, still under the load.
kill_standby() {
  kill -KILL "$(pg_pid_of "$1/pgstandby")"
  sleep 5
  backend "$1" status | grep commits
  backend "$1" standby
  sleep 2
  backend "$1" status | grep commits
}
kill_primary() { kill -KILL "$(pg_pid_of "$1/pgdata")"; backend "$1" failover; }

faults() {
  local players=${1:-3000} ok=0
  machine
  DIRS+=("$TMP/faults")
  local names=() f
  declare -A label=([parse]="Parse killed" [pgbouncer]="pgbouncer restart" [standby]="standby killed"
                    [primary]="primary killed")
  declare -A fault=([parse]=kill_parse [pgbouncer]=restart_pgbouncer [standby]=kill_standby [primary]=kill_primary)
  # NASMA_FAULTS picks some of them: "standby primary".
  for f in ${NASMA_FAULTS:-parse pgbouncer standby primary}; do
    [ -n "${fault[$f]:-}" ] || { echo "backend-load: no fault $f" >&2; return 2; }
    with_fault "$f" "${fault[$f]}" "$players" || ok=1
    names+=("${label[$f]}=$TMP/fault-$f.json")
  done
  table "the mix on --cluster 4 under faults ($players players)" "${names[@]}"
  machine
  return $ok
}

# CI's form: small, and it fails on any lost or doubled write or a limit that is not shared.
ci() {
  local d=$TMP/ci pid rc=0
  DIRS+=("$d")
  NASMA_WRITE_LIMIT=400 backend "$d" start --cluster 2 >/dev/null
  backend "$d" seed >/dev/null
  # The limit counts one address's writes on both processes together (and the load's own
  # address, 127.0.0.1, stays under it: 120 players make about 250 writes); the config cache.
  node "$ROOT/backend/cluster-check.js" "$d" 400 || rc=1
  NASMA_LOAD_WORKERS=1 load "$d" "$TMP/ci.json" --phase mix --players 120 --in-flight 20 \
    --fault "kill -KILL $(cat "$d/parse-1.pid")" ||
    { echo "backend-load: the writes did not all survive a killed process" >&2; rc=1; }
  return $rc
}

case "${1:-}" in
  faults) shift; faults "$@" ;;
  ci) ci ;;
  _fault) "$2" "$3" ;;
  *) side_by_side "$@" ;;
esac
