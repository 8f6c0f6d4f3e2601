# shellcheck shell=bash
# The cluster form of the local backend, sourced by scripts/backend.sh (it uses that script's
# helpers and variables). All of it on 127.0.0.1, each part on a port the OS picks:
#
#   nginx        one port in front: spreads requests over the Parse processes, takes a process
#                that fails out for a few seconds, retries idempotent requests on another, and
#                caches GET /parse/config and /static/ for a few seconds (stale while refreshing)
#   Parse × N    stateless, same keys and Cloud Code; the schema made once before they start
#   pgbouncer    transaction pooling between the processes and the primary
#   Redis        the rate limits' counters, shared by the processes
#   PostgreSQL   a primary and a streaming standby that every commit waits for; a watcher turns
#                that off when the standby has been gone a few seconds, and on again when it is back
#
# Files in the run folder besides the single form's: cluster (N), parse-K.pid/.port, pgstandby/,
# pgbouncer/, redis/, nginx/, watch.pid, commit-mode ("sync" or "async"), promoted (after failover).

FALLBACK_S=${NASMA_SYNC_FALLBACK_S:-3}
STANDBY_NAME=standby1

set_state() {  # $1 name, $2 value: that line of the state file replaced
  local rest
  rest=$(grep -v "^$1=" "$DIR/state" 2>/dev/null || true)
  printf '%s\n%s=%s\n' "$rest" "$1" "$2" | sed '/^$/d' | write_private "$DIR/state"
}

as_user() {  # $1 user, then the command
  local user=$1
  shift
  if [ "$user" = "$(id -un)" ]; then "$@"; else runuser -u "$user" -- "$@"; fi
}

# A folder of the run folder for a server that runs as $1; where that user cannot reach the run
# folder (under /root), a link to one of its own under /var/lib/nasma-backend.
svc_dir() {  # $1 user, $2 name
  local user=$1 d=$DIR/$2
  if [ ! -L "$d" ] && [ ! -d "$d" ]; then
    if as_user "$user" test -x "$DIR"; then
      mkdir -p "$d"
      chown "$user" "$d"
    else
      local base
      base=/var/lib/nasma-backend/$(printf %s "$DIR" | sha256sum | cut -c1-16)
      mkdir -p "$base/$2"
      chmod 711 /var/lib/nasma-backend "$base"
      chown "$user" "$base/$2"
      ln -sfn "$base/$2" "$d"
    fi
  fi
  chmod 700 "$d/"
  readlink -f "$d"
}

pid_in() { [ -s "$1" ] && head -n 1 "$1" 2>/dev/null || true; }

stop_pid() {  # $1 pid, $2 signal: sent, then waited for up to 10 s, then KILL
  local pid=$1 i
  alive "$pid" || return 0
  kill "-$2" "$pid" 2>/dev/null || true
  for i in $(seq 1 100); do alive "$pid" || return 0; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null || true
}

pg_psql() {  # $1 data folder (its socket is there), $2 port, then psql's arguments
  local data=$1 port=$2
  shift 2
  as_pg "$(pg_bin)/psql" -h "$data" -p "$port" -d postgres -qAtX -v ON_ERROR_STOP=1 "$@"
}

pg_dir_pid() { [ -e "$1/postmaster.pid" ] && head -n 1 "$1/postmaster.pid" 2>/dev/null || true; }

stop_pg_dir() {  # $1 data folder, $2 mode (fast, immediate)
  [ -e "$1/PG_VERSION" ] && alive "$(pg_dir_pid "$1")" || return 0
  as_pg "$(pg_bin)/pg_ctl" -D "$1" stop -m "$2" -w -t 60 >/dev/null 2>&1 || true
}

# After a failover the promoted standby holds the newest data: at the next start it becomes the
# primary's folder, and a new standby is made from it.
adopt_promoted() {
  [ -f "$DIR/promoted" ] || return 0
  local old
  old=$(readlink -f "$DIR/pgdata")
  stop_pg_dir "$old" fast
  stop_pg_dir "$(readlink -f "$DIR/pgstandby")" fast
  rm -rf "${old:?}"
  rm -f "$DIR/pgdata"
  mv "$DIR/pgstandby" "$DIR/pgdata"
  rm -f "$DIR/promoted"
  say "the promoted standby is the primary now"
}

primary_data() { read_value "$DIR/state" PRIMARY_DATA; }

# Synchronous commit to the standby on ($STANDBY_NAME) or off (empty), without a restart.
set_sync() {  # $1 standby name or ""
  NASMA_SYNC=$1 pg_psql "$(primary_data)" "$(read_value "$DIR/state" PG_PORT)" >/dev/null <<'EOF'
\getenv sync NASMA_SYNC
ALTER SYSTEM SET synchronous_standby_names = :'sync';
SELECT pg_reload_conf();
EOF
}

streaming_standbys() {
  pg_psql "$(primary_data)" "$(read_value "$DIR/state" PG_PORT)" \
    -c "SELECT count(*) FROM pg_stat_replication WHERE application_name = '$STANDBY_NAME' AND state = 'streaming'" \
    2>/dev/null || echo unknown
}

# Runs in the background while the cluster runs: a standby gone for FALLBACK_S seconds would
# hold every commit, so commits stop waiting for it; once it streams again they wait again.
watch_loop() {
  local down=0 n mode
  while [ -f "$DIR/cluster" ]; do
    n=$(streaming_standbys)
    mode=$(cat "$DIR/commit-mode" 2>/dev/null || true)
    if [ "$n" = 1 ]; then
      down=0
      if [ "$mode" != sync ] && set_sync "$STANDBY_NAME"; then
        echo sync | write_private "$DIR/commit-mode"
        echo "$(date -u +%FT%TZ) standby streams: synchronous commit" >>"$DIR/watch.log"
      fi
    elif [ "$n" = 0 ]; then
      down=$((down + 1))
      if [ "$mode" != async ] && [ "$down" -ge "$FALLBACK_S" ] && set_sync ""; then
        echo async | write_private "$DIR/commit-mode"
        echo "$(date -u +%FT%TZ) standby gone ${down} s: asynchronous commit" >>"$DIR/watch.log"
      fi
    fi
    sleep 1
  done
}

make_standby() {
  local bin sdir port tries=0
  bin=$(pg_bin)
  sdir=$(svc_dir "$PG_USER" pgstandby)
  stop_pg_dir "$sdir" fast
  find "$sdir" -mindepth 1 -delete
  as_pg "$bin/pg_basebackup" -D "$sdir" -X stream -c fast -R \
    -d "host=$(primary_data) port=$PG_PORT user=$PG_USER application_name=$STANDBY_NAME" \
    >"$DIR/basebackup.log" 2>&1 || { cat "$DIR/basebackup.log" >&2; die "pg_basebackup failed"; }
  rm -f "$sdir/postgres.log"
  while :; do
    port=$(free_port)
    if as_pg "$bin/pg_ctl" -D "$sdir" -l "$sdir/postgres.log" -w -t 60 start \
         -o "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories=$sdir -c cluster_name=$STANDBY_NAME" \
         >/dev/null; then
      break
    fi
    tries=$((tries + 1))
    [ $tries -lt 5 ] || { tail -n 20 "$sdir/postgres.log" >&2 || true; die "the standby did not start"; }
  done
  set_state STANDBY_PORT "$port"
}

pgbouncer_ini() {  # the database's port
  local d
  d=$(readlink -f "$DIR/pgbouncer")
  as_pg tee "$d/pgbouncer.ini.new" >/dev/null <<EOF
[databases]
nasma = host=127.0.0.1 port=$1 dbname=nasma

[pgbouncer]
listen_addr = 127.0.0.1
listen_port = $(read_value "$DIR/state" PGB_PORT)
unix_socket_dir =
auth_type = scram-sha-256
auth_file = $d/userlist.txt
pool_mode = transaction
max_client_conn = 2000
default_pool_size = 40
server_reset_query =
ignore_startup_parameters = extra_float_digits
server_connect_timeout = 3
server_login_retry = 1
query_wait_timeout = 30
logfile = $d/pgbouncer.log
pidfile = $d/pgbouncer.pid
EOF
  as_pg mv -f "$d/pgbouncer.ini.new" "$d/pgbouncer.ini"
}

start_pgbouncer() {
  local d i
  d=$(svc_dir "$PG_USER" pgbouncer)
  # The role's SCRAM verifier, not its password: pgbouncer checks the processes with it and passes
  # their proof on to PostgreSQL.
  pg_psql "$(primary_data)" "$PG_PORT" -c "SELECT '\"nasma\" \"' || rolpassword || '\"' FROM pg_authid WHERE rolname = 'nasma'" |
    as_pg sh -c "umask 077; cat >'$d/userlist.txt'"
  [ -n "$(read_value "$DIR/state" PGB_PORT)" ] || set_state PGB_PORT "$(free_port)"
  pgbouncer_ini "$PG_PORT"
  as_pg sh -c "umask 077; : >'$d/pgbouncer.log'"
  as_pg pgbouncer -d -q "$d/pgbouncer.ini" || { tail -n 20 "$d/pgbouncer.log" >&2; die "pgbouncer did not start"; }
  for i in $(seq 1 50); do alive "$(pid_in "$d/pgbouncer.pid")" && return; sleep 0.1; done
  die "pgbouncer did not start (log: $d/pgbouncer.log)"
}

# Redis's programs never run under a preloaded fake clock (libfaketime): their allocator asks the
# clock while the preloaded library is still starting, and they hang. Their counters' windows are
# relative, so the real clock serves.
redis_cli() {
  REDISCLI_AUTH=$(read_value "$DIR/keys" REDIS_PASSWORD) env -u LD_PRELOAD \
    redis-cli -h 127.0.0.1 -p "$(read_value "$DIR/state" REDIS_PORT)" "$@"
}

start_redis() {
  local d=$DIR/redis port i
  mkdir -p "$d"
  chmod 700 "$d"
  port=$(free_port)
  set_state REDIS_PORT "$port"
  # Counters of the last minute only: nothing worth keeping on disk.
  write_private "$d/redis.conf" <<EOF
bind 127.0.0.1
port $port
protected-mode yes
requirepass $REDIS_PASSWORD
daemonize yes
pidfile $d/redis.pid
logfile $d/redis.log
dir $d
save ""
appendonly no
EOF
  env -u LD_PRELOAD redis-server "$d/redis.conf" || die "redis-server did not start"
  for i in $(seq 1 50); do
    [ "$(redis_cli ping 2>/dev/null)" = PONG ] && return
    sleep 0.1
  done
  die "Redis does not answer (log: $d/redis.log)"
}

# node backend/index.js with the keys and the database URL in its environment, set by the shell
# itself: none of them is ever on a command line, where ps shows it. It execs, so it runs in a
# subshell of its own: ( parse_node ... ), or in the background.
parse_node() {  # $1 schema mode, $2 database port, $3 the process's number (a serving one)
  export NASMA_BACKEND_DIR=$DIR NASMA_PARSE_APP_ID=$APP_ID NASMA_PARSE_REST_KEY=$REST_KEY \
    NASMA_PARSE_MASTER_KEY=$MASTER_KEY NODE_PATH=$MODULES/node_modules PARSE_SERVER_LOGS_FOLDER=$DIR/parse-logs \
    NASMA_SCHEMA=$1 NASMA_DATABASE_URI="postgres://nasma:$DB_PASSWORD@127.0.0.1:$2/nasma"
  [ -z "${3:-}" ] && exec node "$ROOT/backend/index.js"
  export NASMA_PARSE_INSTANCE=$3 NASMA_TRUST_PROXY=loopback \
    NASMA_REDIS_URL="redis://:$REDIS_PASSWORD@127.0.0.1:$(read_value "$DIR/state" REDIS_PORT)"
  exec setsid node "$ROOT/backend/index.js"
}

start_parse_processes() {  # $1 N
  local k i port
  # The schema once, straight to the primary; the processes then only read it.
  (parse_node only "$PG_PORT") >>"$DIR/parse.log" 2>&1 </dev/null ||
    { tail -n 30 "$DIR/parse.log" >&2; die "applying the schema failed (log: $DIR/parse.log)"; }
  # One after another: each process's own start (Parse's CREATE OR REPLACE of its functions)
  # fails when another runs it at the same moment.
  for k in $(seq 1 "$1"); do
    rm -f "$DIR/parse-$k.port"
    parse_node skip "$(read_value "$DIR/state" PGB_PORT)" "$k" >>"$DIR/parse-$k.log" 2>&1 </dev/null &
    echo $! >"$DIR/parse-$k.pid"
    for i in $(seq 1 $((WAIT_S * 10))); do
      [ -s "$DIR/parse-$k.port" ] && break
      alive "$(pid_in "$DIR/parse-$k.pid")" ||
        { tail -n 30 "$DIR/parse-$k.log" >&2; die "Parse Server $k stopped while starting (log: $DIR/parse-$k.log)"; }
      sleep 0.1
    done
    [ -s "$DIR/parse-$k.port" ] || die "Parse Server $k did not get ready in ${WAIT_S} s"
  done
}

start_nginx() {  # $1 N
  local d user="" port k servers=""
  [ "$(id -u)" -eq 0 ] && user=www-data
  d=$(svc_dir "${user:-$(id -un)}" nginx)
  port=$(free_port)
  set_state NGINX_PORT "$port"
  for k in $(seq 1 "$1"); do
    servers+="    server 127.0.0.1:$(cat "$DIR/parse-$k.port") max_fails=1 fail_timeout=3s;"$'\n'
  done
  mkdir -p "$d/cache" "$d/tmp"
  [ -z "$user" ] || chown "$user" "$d/cache" "$d/tmp"
  cat >"$d/nginx.conf" <<EOF
${user:+user $user;}
worker_processes 4;
pid $d/nginx.pid;
error_log $d/error.log warn;
events { worker_connections 4096; }
http {
  access_log off;
  server_tokens off;
  client_body_temp_path $d/tmp/body;
  proxy_temp_path $d/tmp/proxy;
  fastcgi_temp_path $d/tmp/fastcgi;
  uwsgi_temp_path $d/tmp/uwsgi;
  scgi_temp_path $d/tmp/scgi;
  proxy_cache_path $d/cache levels=1:2 keys_zone=nasma:10m max_size=64m inactive=10m use_temp_path=off;

  upstream parse {
$servers    keepalive 64;
  }
  # The operator's requests (master key) and a player's own (session token) are never cached.
  map "\$http_x_parse_master_key\$http_x_parse_session_token" \$private { "" 0; default 1; }

  server {
    listen 127.0.0.1:$port;
    client_max_body_size 1m;
    proxy_http_version 1.1;
    proxy_set_header Connection "";
    proxy_set_header Host \$host;
    # The address the rate limits count: the peer's, whatever the client claimed.
    proxy_set_header X-Forwarded-For \$remote_addr;
    proxy_connect_timeout 2s;
    proxy_read_timeout 30s;
    # No cache lock: its waiters poll every 500 ms, longer than asking a process. A process that
    # refuses or fails is skipped; a POST already sent is never sent twice.
    proxy_next_upstream error timeout http_502 http_503;
    proxy_next_upstream_tries 3;

    location = /parse/config {
      proxy_pass http://parse;
      proxy_cache nasma;
      proxy_cache_methods GET HEAD;
      proxy_cache_key "\$request_method|\$http_x_parse_application_id|\$http_x_parse_rest_api_key|\$http_x_parse_client_key|\$request_uri";
      proxy_cache_valid 200 5s;
      proxy_cache_use_stale updating error timeout http_500 http_502 http_503 http_504;
      proxy_cache_background_update on;
      proxy_cache_bypass \$private;
      proxy_no_cache \$private;
      proxy_ignore_headers Cache-Control Expires Set-Cookie;
      add_header X-Cache \$upstream_cache_status;
    }
    location /static/ {
      proxy_pass http://parse;
      proxy_cache nasma;
      proxy_cache_key "\$request_method|\$request_uri";
      proxy_cache_valid 200 60s;
      proxy_cache_use_stale updating error timeout http_500 http_502 http_503 http_504;
      proxy_cache_background_update on;
      proxy_ignore_headers Cache-Control Expires Set-Cookie;
      add_header X-Cache \$upstream_cache_status;
    }
    location /parse/ { proxy_pass http://parse; }
    location /firebase/ { proxy_pass http://parse; }
    location / { return 404; }
  }
}
EOF
  nginx -q -p "$d" -c "$d/nginx.conf" -e "$d/error.log" || { tail -n 20 "$d/error.log" >&2; die "nginx did not start"; }
}

cluster_healthy() {
  local port
  port=$(read_value "$DIR/state" NGINX_PORT)
  [ -n "$port" ] && curl -fsS --max-time 5 "http://127.0.0.1:$port/parse/health" 2>/dev/null | grep -q '"ok"'
}

cmd_start_cluster() {  # $1 N
  local n=$1 i
  [[ "$n" =~ ^[1-9][0-9]?$ ]] || die "--cluster takes a number of processes from 1 to 99"
  command -v nginx >/dev/null && command -v pgbouncer >/dev/null && command -v redis-server >/dev/null ||
    [ "${NASMA_SKIP_SETUP:-0}" != 1 ] || die "nginx, pgbouncer and redis-server are needed (scripts/setup.sh)"
  mkdir -p "$DIR"
  chmod 711 "$DIR"
  if [ -f "$DIR/cluster" ] && cluster_healthy; then
    say "already running ($DIR/env)"
    return
  fi
  install
  keys
  cmd_stop >/dev/null
  adopt_promoted
  STOP_ON_DIE=1
  rm -f "$DIR/state"
  start_postgres
  set_state PRIMARY_DATA "$(readlink -f "$DIR/pgdata")"
  echo "$n" >"$DIR/cluster"
  make_standby
  set_sync "$STANDBY_NAME"
  for i in $(seq 1 300); do [ "$(streaming_standbys)" = 1 ] && break; sleep 0.1; done
  [ "$(streaming_standbys)" = 1 ] || die "the standby does not stream"
  echo sync | write_private "$DIR/commit-mode"
  start_pgbouncer
  start_redis
  start_parse_processes "$n"
  start_nginx "$n"
  setsid "$ROOT/scripts/backend.sh" _watch >>"$DIR/watch.log" 2>&1 </dev/null &
  echo $! >"$DIR/watch.pid"
  local url=http://127.0.0.1:$(read_value "$DIR/state" NGINX_PORT)
  write_private "$DIR/env" <<EOF
NASMA_PARSE_URL=$url/parse/
NASMA_PARSE_APP_ID=$APP_ID
NASMA_PARSE_REST_KEY=$REST_KEY
NASMA_PARSE_MASTER_KEY=$MASTER_KEY
NASMA_STATIC_URL=$url/static/
NASMA_FIREBASE_URL=$url/firebase/v1/projects/nasma-placeholder/namespaces/firebase:fetch
EOF
  for i in $(seq 1 50); do cluster_healthy && break; sleep 0.1; done
  cluster_healthy || die "nginx does not answer on $url"
  STOP_ON_DIE=0
  say "cluster of $n running on $url/ (env: $DIR/env)"
}

cluster_stop() {
  local k
  stop_pid "$(pid_in "$DIR/watch.pid")" TERM
  rm -f "$DIR/cluster" "$DIR/watch.pid"
  [ -d "$DIR/nginx" ] && stop_pid "$(pid_in "$DIR/nginx/nginx.pid")" QUIT
  for k in $(ls "$DIR" 2>/dev/null | sed -n 's/^parse-\([0-9]*\)\.pid$/\1/p'); do
    stop_pid "$(pid_in "$DIR/parse-$k.pid")" TERM
    rm -f "$DIR/parse-$k.pid" "$DIR/parse-$k.port"
  done
  [ -d "$DIR/pgbouncer" ] && stop_pid "$(pid_in "$DIR/pgbouncer/pgbouncer.pid")" TERM
  [ -d "$DIR/redis" ] && stop_pid "$(pid_in "$DIR/redis/redis.pid")" TERM
  [ -e "$DIR/pgstandby" ] && stop_pg_dir "$(readlink -f "$DIR/pgstandby")" fast
  return 0
}

cluster_status() {
  local ok=0 k pid port st sdir
  cluster_healthy && say "running: nginx (pid $(pid_in "$DIR/nginx/nginx.pid")) on $(read_value "$DIR/env" NASMA_PARSE_URL)" ||
    { say "nginx does not answer"; ok=1; }
  for k in $(seq 1 "$(cat "$DIR/cluster")"); do
    pid=$(pid_in "$DIR/parse-$k.pid")
    port=$(cat "$DIR/parse-$k.port" 2>/dev/null || true)
    if alive "$pid" && curl -fsS --max-time 5 "http://127.0.0.1:$port/parse/health" 2>/dev/null | grep -q '"ok"'; then
      say "  Parse Server $k (pid $pid) on 127.0.0.1:$port"
    else
      say "  Parse Server $k: down"
      ok=1
    fi
  done
  pid=$(pid_in "$DIR/pgbouncer/pgbouncer.pid")
  alive "$pid" && say "  pgbouncer (pid $pid, transaction pooling) on 127.0.0.1:$(read_value "$DIR/state" PGB_PORT)" ||
    { say "  pgbouncer: down"; ok=1; }
  [ "$(redis_cli ping 2>/dev/null)" = PONG ] &&
    say "  Redis (pid $(pid_in "$DIR/redis/redis.pid")) on 127.0.0.1:$(read_value "$DIR/state" REDIS_PORT)" ||
    { say "  Redis: down"; ok=1; }
  pid=$(pg_dir_pid "$(primary_data)")
  if alive "$pid"; then
    say "  PostgreSQL primary (pid $pid) on 127.0.0.1:$(read_value "$DIR/state" PG_PORT)$([ -f "$DIR/promoted" ] && echo ', the promoted standby')"
  else
    say "  PostgreSQL primary: down"
    ok=1
  fi
  if [ -f "$DIR/promoted" ]; then
    say "  standby: none since the failover"
  else
    sdir=$(readlink -f "$DIR/pgstandby")
    pid=$(pg_dir_pid "$sdir")
    st=$(pg_psql "$(primary_data)" "$(read_value "$DIR/state" PG_PORT)" \
      -c "SELECT state || ', ' || sync_state FROM pg_stat_replication WHERE application_name = '$STANDBY_NAME'" 2>/dev/null || true)
    if alive "$pid"; then
      say "  PostgreSQL standby (pid $pid) on 127.0.0.1:$(read_value "$DIR/state" STANDBY_PORT): ${st:-not streaming}"
    else
      say "  PostgreSQL standby: down"
    fi
  fi
  case "$(cat "$DIR/commit-mode" 2>/dev/null)" in
    sync) say "  commits wait for the standby (synchronous)" ;;
    *) say "  commits do not wait for a standby (asynchronous)" ;;
  esac
  return $ok
}

# The primary is gone (or is to go): it is stopped if it still runs, the standby is promoted,
# stops waiting for a standby of its own, and pgbouncer is pointed at it.
cmd_failover() {
  [ -f "$DIR/cluster" ] || die "no cluster runs in $DIR"
  [ ! -f "$DIR/promoted" ] || die "already failed over; stop and start again for a new standby"
  local sdir sport pid
  sdir=$(readlink -f "$DIR/pgstandby")
  sport=$(read_value "$DIR/state" STANDBY_PORT)
  alive "$(pg_dir_pid "$sdir")" || die "the standby does not run"
  stop_pg_dir "$(primary_data)" immediate
  as_pg "$(pg_bin)/pg_ctl" -D "$sdir" promote -w -t 60 >/dev/null || die "pg_ctl promote failed"
  set_state PRIMARY_DATA "$sdir"
  set_state PG_PORT "$sport"
  set_sync ""
  echo async | write_private "$DIR/commit-mode"
  touch "$DIR/promoted"
  pgbouncer_ini "$sport"
  pid=$(pid_in "$DIR/pgbouncer/pgbouncer.pid")
  alive "$pid" && kill -HUP "$pid"
  say "the standby (127.0.0.1:$sport) is the primary now"
}

# A standby for a running cluster that has lost its own: made afresh from the primary. Once it
# streams, the watcher makes commits wait for it again.
cmd_standby() {
  [ -f "$DIR/cluster" ] || die "no cluster runs in $DIR"
  [ ! -f "$DIR/promoted" ] || die "after a failover: stop and start again, which makes the new standby"
  if alive "$(pg_dir_pid "$(readlink -f "$DIR/pgstandby")")"; then
    say "the standby runs"
    return
  fi
  PG_PORT=$(read_value "$DIR/state" PG_PORT)
  make_standby
  say "standby made on 127.0.0.1:$(read_value "$DIR/state" STANDBY_PORT); commits wait for it once it streams"
}

# pgbouncer stopped and started again on its port, as an operator's restart would.
cmd_restart_pgbouncer() {
  [ -f "$DIR/cluster" ] || die "no cluster runs in $DIR"
  stop_pid "$(pid_in "$DIR/pgbouncer/pgbouncer.pid")" TERM
  keys
  PG_PORT=$(read_value "$DIR/state" PG_PORT)
  start_pgbouncer
  say "pgbouncer restarted"
}
