# shellcheck shell=bash
# Sourced by the scripts that need a screen of their own: a private Xvfb.
#   start_private_display WIDTHxHEIGHT
# Xvfb picks the display number itself (-displayfd), under the X server's own lock files, so
# scripts started at the same moment never end up sharing one: choosing a number here and
# checking for its socket afterwards let two of them meet on the same display. Exports DISPLAY
# and appends the server's pid to the caller's `pids` array (its cleanup ends it); fails, with
# a line on stderr, when no server starts. The server's log goes to "$work/xvfb.log" when the
# caller has a `work` folder.
start_private_display() {
  local size=$1 number_file xvfb n=""
  local log=/dev/null
  [ -n "${work:-}" ] && [ -d "$work" ] && log=$work/xvfb.log
  number_file=$(mktemp "${TMPDIR:-/tmp}/tamsel-display.XXXXXX")
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$number_file" >"$log" 2>&1 &
  xvfb=$!
  # The number is written once the server accepts connections.
  for _ in $(seq 200); do
    n=$(tr -cd 0-9 <"$number_file")
    [ -n "$n" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.05
  done
  rm -f "$number_file"
  if [ -z "$n" ]; then
    kill "$xvfb" 2>/dev/null || true
    echo "no private X display: Xvfb did not start (log: $log)" >&2
    return 1
  fi
  pids+=("$xvfb")
  export DISPLAY=":$n"
}
