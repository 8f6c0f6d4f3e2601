#!/usr/bin/env bash
# Rebuilds the interface images, the sounds and the contact sheets:
#   tools/art/build.sh            everything
#   tools/art/build.sh ui|sounds|sheet|previews
set -euo pipefail
cd "$(dirname "$0")/../.."
what=${1:-all}
PY=/usr/bin/python3   # Debian's, which has Pillow
[ -x "$PY" ] || PY=python3
tools/art/setup.sh
case $what in
  ui|all) "$PY" tools/art/render_ui.py ;;&
  sounds|all) "$PY" tools/art/sounds.py ;;&
  sheet|all) "$PY" tools/art/contact_sheet.py ;;&
  previews|all) "$PY" tools/art/previews.py ;;
esac
