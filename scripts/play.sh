#!/usr/bin/env bash
# Sets up, builds the game and the tool (nothing else) and starts the game in the device
# simulator window. The device clock serves as network time, so the game plays offline, unless
# a time source is given (--time-url URL).
#   --backend   also starts the local Parse Server (scripts/backend.sh start, then seed) and
#               points the game at it; without it the game runs offline on its defaults.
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
  url="" app_id="" rest_key=""
  # Read as data, never run: only the three names the game needs, and no master key.
  while IFS= read -r line || [ -n "$line" ]; do
    case "$line" in
      NASMA_PARSE_URL=*) url=${line#*=} ;;
      NASMA_PARSE_APP_ID=*) app_id=${line#*=} ;;
      NASMA_PARSE_REST_KEY=*) rest_key=${line#*=} ;;
    esac
  done < "$env_file"
  strip() { local v=$1; v=${v#[\"\']}; v=${v%[\"\']}; printf '%s' "$v"; }
  url=$(strip "$url") app_id=$(strip "$app_id") rest_key=$(strip "$rest_key")
  if [ -z "$url" ] || [ -z "$app_id" ]; then
    echo "play.sh: $env_file names no NASMA_PARSE_URL or NASMA_PARSE_APP_ID" >&2
    exit 1
  fi
  # The game reads its configuration from the backend when Firebase is out of reach: an
  # Android device without Play services walks to it, unless the command line says otherwise.
  extra=(--parse-url "$url" --parse-app-id "$app_id")
  case " ${args[*]-} " in *" --device "*|*" --device="*) ;; *) extra+=(--device android) ;; esac
  case " ${args[*]-} " in *" --play-services "*|*" --play-services="*) ;; *) extra+=(--play-services 0) ;; esac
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
