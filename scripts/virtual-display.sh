# Sourced: start_virtual_display DIR starts Xvfb (1280 x 1024, 24 bits, no TCP) on a display number
# it picks itself, since other virtual displays may be running, and exports DISPLAY. The server's
# pid is in XVFB_PID for the caller's cleanup; its log is DIR/xvfb.log.
start_virtual_display() {
  local dir=$1 fd
  command -v Xvfb >/dev/null || "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
  exec {fd}>"$dir/display"
  Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp >"$dir/xvfb.log" 2>&1 &
  XVFB_PID=$!
  exec {fd}>&-
  for _ in $(seq 50); do [ -s "$dir/display" ] && break; sleep 0.1; done
  [ -s "$dir/display" ] || { echo "Xvfb did not start:" >&2; cat "$dir/xvfb.log" >&2; return 1; }
  export DISPLAY=":$(head -n1 "$dir/display")"
}
