#!/usr/bin/env bash
# Sets up, builds the game and the tool (nothing else) and starts the game in the device
# simulator window. The device clock serves as network time, so the game plays offline, unless
# a time source is given (--time-url URL).
#   --backend   also starts the local Parse Server (scripts/backend.sh start, then seed) and
#               points the game at it, through both Firebase's fetch protocol and Parse; without
#               it the game runs offline on its defaults and the shipped Ramadan calendar.
set -euo pipefail
cd "$(dirname "$0")/.."
backend=0
args=()
for a in "$@"; do
  if [ "$a" = --backend ]; then backend=1; else args+=("$a"); fi
done
scripts/setup.sh
TARGETS="nasma nasma-tool" scripts/build.sh
if [ "$backend" = 1 ]; then
  scripts/backend.sh start
  scripts/backend.sh seed
  env_file="${NASMA_BACKEND_DIR:-$HOME/.cache/nasma-backend/run}/env"
  url="" app_id="" rest_key="" firebase_url=""
  # Read as data, never run: only the names the game needs, and no master key.
  while IFS= read -r line || [ -n "$line" ]; do
    case "$line" in
      NASMA_PARSE_URL=*) url=${line#*=} ;;
      NASMA_PARSE_APP_ID=*) app_id=${line#*=} ;;
      NASMA_PARSE_REST_KEY=*) rest_key=${line#*=} ;;
      NASMA_FIREBASE_URL=*) firebase_url=${line#*=} ;;
    esac
  done < "$env_file"
  strip() { local v=$1; v=${v#[\"\']}; v=${v%[\"\']}; printf '%s' "$v"; }
  url=$(strip "$url") app_id=$(strip "$app_id") rest_key=$(strip "$rest_key") firebase_url=$(strip "$firebase_url")
  if [ -z "$url" ] || [ -z "$app_id" ]; then
    echo "play.sh: $env_file names no NASMA_PARSE_URL or NASMA_PARSE_APP_ID" >&2
    exit 1
  fi
  # Whichever source the device asks first, the backend answers it: Firebase's fetch on every
  # profile, Parse where the configuration or a missing Firebase leads.
  extra=(--parse-url "$url" --parse-app-id "$app_id")
  if [ -n "$firebase_url" ]; then extra+=(--firebase-url "$firebase_url"); fi
  export NASMA_PARSE_REST_KEY="$rest_key"
  args=("${extra[@]}" "${args[@]+"${args[@]}"}")
fi
time_source=(--time-url device)
for a in "${args[@]+"${args[@]}"}"; do
  case $a in
    --time-url|--time-url=*) time_source=() ;;
    --) break ;;
  esac
done
exec "${BUILD_DIR:-build}/nasma" "${time_source[@]+"${time_source[@]}"}" "${args[@]+"${args[@]}"}"
