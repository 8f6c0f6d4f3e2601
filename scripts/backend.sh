#!/usr/bin/env bash
# The game's local backend: PostgreSQL and Parse Server on 127.0.0.1, each on a port the OS
# picks, data and keys in one run folder.
#
#   scripts/backend.sh install|start|stop|status|seed|purge|draw [--seed TEXT] ...   (several run in
#                                           order: start seed)
#   scripts/backend.sh start --cluster N    N Parse processes behind nginx, pgbouncer, Redis and a
#                                           PostgreSQL standby (scripts/backend-cluster.sh)
#   scripts/backend.sh failover|standby|restart-pgbouncer   a running cluster's standby promoted;
#                                           a lost standby made again; pgbouncer restarted
#   scripts/backend.sh dashboard            Parse Dashboard for the operator, on loopback
#
# Run folder: $NASMA_BACKEND_DIR (default ~/.cache/nasma-backend/run). While the backend runs,
# its env file holds shell lines for the game and the tests:
#   NASMA_PARSE_URL NASMA_PARSE_APP_ID NASMA_PARSE_REST_KEY NASMA_PARSE_MASTER_KEY NASMA_STATIC_URL
# The keys are made once per run folder (file keys, mode 600) and kept across restarts.
# seed sets the Parse config object from backend/seed-config.json; it needs build/nasma-tool
# (or $NASMA_TOOL) to compute the start of Ramadan ($NASMA_RAMADAN_YEAR_AH, default 1448).
# purge deletes the prize registrations last sent more than prizeRetentionDays ago; draw draws
# $NASMA_DRAW_WINNERS winners (default 1) among the eligible registrations with the seed published
# beforehand (--seed TEXT, else $NASMA_DRAW_SEED) by scripts/prize-draw.js, into draw-winners.csv
# and draw-eligible.csv of the run folder (mode 600), then purges.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
CACHE=${NASMA_BACKEND_CACHE:-$HOME/.cache/nasma-backend}
DIR=${NASMA_BACKEND_DIR:-$CACHE/run}
WAIT_S=${NASMA_BACKEND_WAIT_S:-90}

say() { echo "backend: $*"; }
# A cluster that fails half-way through its start is stopped again, every part.
die() {
  echo "backend: $*" >&2
  if [ "${STOP_ON_DIE:-0}" = 1 ]; then
    STOP_ON_DIE=0
    cmd_stop >/dev/null 2>&1 || true
  fi
  exit 1
}

# PostgreSQL refuses to run as root: as root it runs as the postgres user the Debian package made.
if [ "$(id -u)" -eq 0 ]; then
  PG_USER=postgres
  as_pg() { runuser -u postgres -- "$@"; }
else
  PG_USER=$(id -un)
  as_pg() { "$@"; }
fi

pg_bin() {
  local d
  d=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
  [ -n "$d" ] && [ -x "$d/initdb" ] || die "PostgreSQL is not installed (scripts/setup.sh installs it)"
  echo "$d"
}

free_port() {
  node -e 'const s=require("net").createServer();s.listen(0,"127.0.0.1",()=>{console.log(s.address().port);s.close();});'
}

random_hex() {  # $1 bytes
  node -e "process.stdout.write(require('crypto').randomBytes($1).toString('hex'))"
}

read_value() {  # $1 file, $2 name: the value of NAME=VALUE, not sourced
  sed -n "s/^$2=//p" "$1" 2>/dev/null | tail -n 1
}

write_private() {  # $1 file; standard input becomes its content, mode 600, replaced atomically
  local tmp
  tmp=$(mktemp "$1.XXXXXX")
  chmod 600 "$tmp"
  cat >"$tmp"
  mv -f "$tmp" "$1"
}

alive() { [ -n "${1:-}" ] && kill -0 "$1" 2>/dev/null; }

# Debian packages (once), then the npm packages into a cache folder named after the lock file's
# hash, so every worktree and build with the same lock file shares one install.
install() {
  if [ "${NASMA_SKIP_SETUP:-0}" != 1 ]; then
    "$ROOT/scripts/setup.sh"
  fi
  command -v node >/dev/null || die "node is not installed"
  node -e 'const [a,b]=process.versions.node.split(".").map(Number);process.exit(a>20||(a==20&&b>=19)?0:1)' ||
    die "Parse Server and its dashboard need Node.js 20.19 or later (found $(node --version))"
  local hash
  hash=$(cat "$ROOT/backend/package.json" "$ROOT/backend/package-lock.json" | sha256sum | cut -c1-16)
  MODULES=$CACHE/npm-$hash
  mkdir -p "$CACHE"
  if [ ! -f "$MODULES/.complete" ]; then
    (
      flock 9
      if [ ! -f "$MODULES/.complete" ]; then
        say "installing Parse Server into $MODULES"
        rm -rf "$MODULES"
        mkdir -p "$MODULES"
        cp "$ROOT/backend/package.json" "$ROOT/backend/package-lock.json" "$MODULES/"
        (cd "$MODULES" && npm ci --omit=dev --no-audit --no-fund --loglevel=error >/dev/null)
        touch "$MODULES/.complete"
      fi
    ) 9>"$CACHE/npm.lock"
  fi
}

# The database folder is in the run folder when the postgres user can reach it, else in that
# user's home, named after the run folder, so that a restart finds its data again.
pg_data() {
  if [ -L "$DIR/pgdata" ] || [ -d "$DIR/pgdata" ]; then
    readlink -f "$DIR/pgdata"
    return
  fi
  if as_pg test -x "$DIR"; then
    mkdir -p "$DIR/pgdata"
    [ "$PG_USER" = "$(id -un)" ] || chown "$PG_USER" "$DIR/pgdata"
  else
    local home target
    home=$(getent passwd "$PG_USER" | cut -d: -f6)
    target=$home/nasma-backend/$(printf %s "$DIR" | sha256sum | cut -c1-16)
    as_pg mkdir -p "$target"
    ln -sfn "$target" "$DIR/pgdata"
  fi
  chmod 700 "$DIR/pgdata/"
  readlink -f "$DIR/pgdata"
}

keys() {
  if [ ! -s "$DIR/keys" ]; then
    write_private "$DIR/keys" <<EOF
APP_ID=$(node -e 'process.stdout.write(require("crypto").randomUUID())')
REST_KEY=$(random_hex 24)
MASTER_KEY=$(random_hex 32)
DB_PASSWORD=$(random_hex 24)
EOF
  fi
  # Keys files made before the cluster lack its Redis password: added once.
  if [ -z "$(read_value "$DIR/keys" REDIS_PASSWORD)" ]; then
    { cat "$DIR/keys"; echo "REDIS_PASSWORD=$(random_hex 24)"; } | write_private "$DIR/keys"
  fi
  REDIS_PASSWORD=$(read_value "$DIR/keys" REDIS_PASSWORD)
  APP_ID=$(read_value "$DIR/keys" APP_ID)
  REST_KEY=$(read_value "$DIR/keys" REST_KEY)
  MASTER_KEY=$(read_value "$DIR/keys" MASTER_KEY)
  DB_PASSWORD=$(read_value "$DIR/keys" DB_PASSWORD)
  [ -n "$APP_ID" ] && [ -n "$REST_KEY" ] && [ -n "$MASTER_KEY" ] && [ -n "$DB_PASSWORD" ] ||
    die "$DIR/keys is damaged; remove it to make new keys"
}

parse_pid() { cat "$DIR/parse.pid" 2>/dev/null || true; }
pg_pid() { [ -e "$DIR/pgdata/postmaster.pid" ] && head -n 1 "$DIR/pgdata/postmaster.pid" 2>/dev/null || true; }

healthy() {  # Parse answers on the URL in the env file
  local url
  url=$(read_value "$DIR/env" NASMA_PARSE_URL)
  [ -n "$url" ] && curl -fsS --max-time 5 "${url}health" 2>/dev/null | grep -q '"ok"'
}

start_postgres() {
  local bin data port tries=0
  bin=$(pg_bin)
  data=$(pg_data)
  if [ ! -f "$data/PG_VERSION" ]; then
    say "making the database in $data"
    as_pg "$bin/initdb" -D "$data" -U "$PG_USER" --auth-local=peer --auth-host=scram-sha-256 \
      -E UTF8 --locale=C.UTF-8 --no-instructions >"$DIR/initdb.log" 2>&1 ||
      { cat "$DIR/initdb.log" >&2; die "initdb failed"; }
  fi
  if alive "$(pg_pid)"; then
    PG_PORT=$(read_value "$DIR/state" PG_PORT)
    [ -n "$PG_PORT" ] && return
    as_pg "$bin/pg_ctl" -D "$data" stop -m fast -w >/dev/null
  fi
  # Another server may take the port between asking and binding: then try another.
  while :; do
    port=$(free_port)
    if as_pg "$bin/pg_ctl" -D "$data" -l "$data/postgres.log" -w -t 60 start \
         -o "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories=$data" >/dev/null; then
      break
    fi
    tries=$((tries + 1))
    [ $tries -lt 5 ] || { tail -n 20 "$data/postgres.log" >&2 || true; die "PostgreSQL did not start"; }
  done
  PG_PORT=$port
  echo "PG_PORT=$port" | write_private "$DIR/state"
  # The Parse role and database, once. The password reaches psql through its environment (not the
  # command line, which ps shows) and goes in as a variable that psql quotes. A standby that a
  # cluster left behind is not waited for.
  NASMA_DB_PASSWORD=$DB_PASSWORD as_pg "$bin/psql" -h "$data" -p "$port" -d postgres -qAt -v ON_ERROR_STOP=1 \
    >/dev/null <<'EOF'
\getenv pw NASMA_DB_PASSWORD
SET synchronous_commit = local;
ALTER SYSTEM RESET synchronous_standby_names;
SELECT pg_reload_conf();
SELECT 'CREATE ROLE nasma LOGIN' WHERE NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'nasma')\gexec
ALTER ROLE nasma PASSWORD :'pw';
SELECT 'CREATE DATABASE nasma OWNER nasma' WHERE NOT EXISTS (SELECT FROM pg_database WHERE datname = 'nasma')\gexec
EOF
}

stop_postgres() {
  [ -e "$DIR/pgdata/PG_VERSION" ] || return 0
  alive "$(pg_pid)" || return 0
  as_pg "$(pg_bin)/pg_ctl" -D "$(readlink -f "$DIR/pgdata")" stop -m fast -w -t 60 >/dev/null
}

stop_parse() {
  local pid i
  pid=$(parse_pid)
  if alive "$pid"; then
    kill -TERM "$pid"
    for i in $(seq 1 100); do alive "$pid" || break; sleep 0.1; done
    if alive "$pid"; then kill -KILL "$pid"; fi
  fi
  rm -f "$DIR/parse.pid" "$DIR/parse.port"
}

cmd_start() {
  mkdir -p "$DIR"
  # The postgres user only passes through; the keys and the env file inside stay mode 600.
  chmod 711 "$DIR"
  if { alive "$(parse_pid)" || [ -f "$DIR/cluster" ]; } && healthy; then
    say "already running ($DIR/env)"
    return
  fi
  install
  keys
  cluster_stop
  stop_parse
  rm -f "$DIR/env"
  adopt_promoted
  start_postgres
  local port="" i
  NASMA_BACKEND_DIR=$DIR NASMA_PARSE_APP_ID=$APP_ID NASMA_PARSE_REST_KEY=$REST_KEY \
    NASMA_PARSE_MASTER_KEY=$MASTER_KEY \
    NASMA_DATABASE_URI="postgres://nasma:$DB_PASSWORD@127.0.0.1:$PG_PORT/nasma" \
    NODE_PATH="$MODULES/node_modules" PARSE_SERVER_LOGS_FOLDER="$DIR/parse-logs" \
    setsid node "$ROOT/backend/index.js" >>"$DIR/parse.log" 2>&1 </dev/null &
  echo $! >"$DIR/parse.pid"
  for i in $(seq 1 $((WAIT_S * 10))); do
    port=$(cat "$DIR/parse.port" 2>/dev/null || true)
    [ -n "$port" ] && break
    if ! alive "$(parse_pid)"; then
      tail -n 30 "$DIR/parse.log" >&2 || true
      stop_postgres
      die "Parse Server stopped while starting (log: $DIR/parse.log)"
    fi
    sleep 0.1
  done
  if [ -z "$port" ]; then
    stop_parse
    stop_postgres
    die "Parse Server did not get ready in ${WAIT_S} s (log: $DIR/parse.log)"
  fi
  write_private "$DIR/env" <<EOF
NASMA_PARSE_URL=http://127.0.0.1:$port/parse/
NASMA_PARSE_APP_ID=$APP_ID
NASMA_PARSE_REST_KEY=$REST_KEY
NASMA_PARSE_MASTER_KEY=$MASTER_KEY
NASMA_STATIC_URL=http://127.0.0.1:$port/static/
NASMA_FIREBASE_URL=http://127.0.0.1:$port/firebase/v1/projects/nasma-placeholder/namespaces/firebase:fetch
EOF
  healthy || { cmd_stop >/dev/null; die "Parse Server does not answer on port $port"; }
  say "running on http://127.0.0.1:$port/ (env: $DIR/env)"
}

cmd_stop() {
  stop_dashboard
  rm -f "$DIR/env"
  cluster_stop
  stop_parse
  stop_postgres
  say "stopped"
}

cmd_status() {
  local pid pg dash
  dash=$(cat "$DIR/dashboard.pid" 2>/dev/null || true)
  alive "$dash" && say "dashboard (pid $dash) on http://127.0.0.1:$(cat "$DIR/dashboard.port" 2>/dev/null)/dashboard/"
  if [ -f "$DIR/cluster" ]; then
    cluster_status
    return
  fi
  pid=$(parse_pid)
  pg=$(pg_pid)
  if alive "$pid" && healthy; then
    say "running: Parse Server (pid $pid) on $(read_value "$DIR/env" NASMA_PARSE_URL)," \
        "PostgreSQL (pid $pg) on 127.0.0.1:$(read_value "$DIR/state" PG_PORT); env: $DIR/env"
    return 0
  fi
  alive "$pid" && say "Parse Server (pid $pid) runs but does not answer"
  alive "$pg" && say "PostgreSQL (pid $pg) runs"
  say "not running ($DIR)"
  return 3
}

cmd_seed() {
  healthy || die "not running: scripts/backend.sh start first"
  local tool=${NASMA_TOOL:-$ROOT/${BUILD_DIR:-build}/nasma-tool} start
  [ -x "$tool" ] || die "no $tool: build it first (scripts/build.sh) or set NASMA_TOOL"
  start=$("$tool" ramadan-start "${NASMA_RAMADAN_YEAR_AH:-1448}") || die "nasma-tool ramadan-start failed"
  # The second season, signed with the test key pair (the operator's own key never lives here).
  # Published beside and moved into place, so that a download never meets half a folder.
  local seasons="$ROOT/backend/static/seasons" made
  mkdir -p "$seasons"
  made=$(mktemp -d "$seasons/.1449.XXXXXX")
  "$tool" --res "$ROOT/res" season publish "$ROOT/res/content/next/puzzles.json" "$made" \
    --key "$ROOT/backend/keys/test-only-season.key" --notes "$ROOT/backend/static/notes/next/extraInfo" >/dev/null ||
    { rm -rf "$made"; die "nasma-tool season publish failed"; }
  chmod 755 "$made"
  rm -rf "$seasons/1449" && mv "$made" "$seasons/1449"
  install >/dev/null
  NASMA_BACKEND_ENV="$DIR/env" NASMA_SEED_RAMADAN_START=$start NODE_PATH="$MODULES/node_modules" \
    node "$ROOT/backend/seed.js" "$ROOT/backend/seed-config.json"
}

# A Cloud Code job with the master key, waited for (backend/run-job.js).
run_job() {
  healthy || die "not running: scripts/backend.sh start first"
  install >/dev/null
  NASMA_BACKEND_ENV="$DIR/env" NODE_PATH="$MODULES/node_modules" node "$ROOT/backend/run-job.js" "$@"
}

# The seeded draw (scripts/prize-draw.js): anyone holding the export and the seed draws the same
# winners. The seed goes to node as one argument, never through a shell.
cmd_draw() {  # $1 seed
  healthy || die "not running: scripts/backend.sh start first"
  [ -n "$1" ] || die "draw needs the seed published before it: --seed TEXT or NASMA_DRAW_SEED"
  NASMA_BACKEND_ENV="$DIR/env" node "$ROOT/scripts/prize-draw.js" --seed "$1" \
    --winners "${NASMA_DRAW_WINNERS:-1}" --out "$DIR/draw-winners.csv" --eligible "$DIR/draw-eligible.csv" ||
    die "the draw failed; nothing was purged"
}

# Parse Dashboard on loopback for the running backend. The operator's password is made once per
# run folder (dashboard-login, mode 600) and read from there; it is never printed.
cmd_dashboard() {
  healthy || die "not running: scripts/backend.sh start first"
  install >/dev/null
  local pid i
  pid=$(cat "$DIR/dashboard.pid" 2>/dev/null || true)
  if alive "$pid" && [ -s "$DIR/dashboard.port" ]; then
    say "dashboard already on http://127.0.0.1:$(cat "$DIR/dashboard.port")/dashboard/ (login: $DIR/dashboard-login)"
    return
  fi
  if [ -z "$(read_value "$DIR/dashboard-login" PASSWORD)" ]; then
    printf 'USER=operator\nPASSWORD=%s\n' "$(random_hex 16)" | write_private "$DIR/dashboard-login"
  fi
  rm -f "$DIR/dashboard.port"
  NASMA_BACKEND_DIR=$DIR NODE_PATH="$MODULES/node_modules" \
    setsid node "$ROOT/backend/dashboard.js" >>"$DIR/dashboard.log" 2>&1 </dev/null &
  echo $! >"$DIR/dashboard.pid"
  for i in $(seq 1 $((WAIT_S * 10))); do
    [ -s "$DIR/dashboard.port" ] && break
    alive "$(cat "$DIR/dashboard.pid")" || { tail -n 20 "$DIR/dashboard.log" >&2; die "the dashboard stopped while starting"; }
    sleep 0.1
  done
  [ -s "$DIR/dashboard.port" ] || die "the dashboard did not start in ${WAIT_S} s"
  say "dashboard on http://127.0.0.1:$(cat "$DIR/dashboard.port")/dashboard/ (login: $DIR/dashboard-login)"
}

stop_dashboard() {
  local pid
  pid=$(cat "$DIR/dashboard.pid" 2>/dev/null || true)
  if alive "$pid"; then
    kill -TERM "$pid"
    for _ in $(seq 1 50); do alive "$pid" || break; sleep 0.1; done
    alive "$pid" && kill -KILL "$pid"
  fi
  rm -f "$DIR/dashboard.pid" "$DIR/dashboard.port"
}

# shellcheck source=backend-cluster.sh
. "$ROOT/scripts/backend-cluster.sh"

usage() {
  echo "usage: scripts/backend.sh install|start [--cluster N]|stop|status|seed|purge|draw [--seed TEXT]|failover|standby|restart-pgbouncer|dashboard ..." >&2
  exit 2
}
[ $# -gt 0 ] || usage
# Several commands run in order: scripts/backend.sh start seed
while [ $# -gt 0 ]; do
  cmd=$1
  shift
  case "$cmd" in
    install) install; say "installed ($MODULES)" ;;
    start)
      if [ "${1:-}" = --cluster ]; then
        [ $# -ge 2 ] || usage
        cmd_start_cluster "$2"
        shift 2
      else
        cmd_start
      fi ;;
    stop) cmd_stop ;;
    status) cmd_status ;;
    seed) cmd_seed ;;
    purge) run_job purgePrizeRegistrations ;;
    draw)
      [[ "${NASMA_DRAW_WINNERS:-1}" =~ ^[1-9][0-9]{0,5}$ ]] || die "NASMA_DRAW_WINNERS is no count of winners"
      seed=${NASMA_DRAW_SEED:-}
      if [ "${1:-}" = --seed ]; then
        [ $# -ge 2 ] || usage
        seed=$2
        shift 2
      fi
      cmd_draw "$seed"
      run_job purgePrizeRegistrations ;;
    failover) cmd_failover ;;
    restart-pgbouncer) cmd_restart_pgbouncer ;;
    standby) cmd_standby ;;
    dashboard) cmd_dashboard ;;
    _watch) watch_loop ;;
    *) usage ;;
  esac
done
