# Sourced by the real-window test scripts: a private Xvfb of their own.
#   start_private_display WIDTHxHEIGHT FIRST LAST
# takes the first free display number in FIRST..LAST, waits for its socket, exports DISPLAY and
# appends the server's pid to the caller's `pids` array (its cleanup ends it). The server's log
# goes to "$work/xvfb.log".
start_private_display() {
  local size=$1 first=$2 last=$3 n xvfb
  for n in $(seq "$first" "$last"); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb=$!
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    if [ -e "/tmp/.X11-unix/X$n" ] && kill -0 "$xvfb" 2>/dev/null; then
      pids+=("$xvfb")
      export DISPLAY=":$n"
      return 0
    fi
    kill "$xvfb" 2>/dev/null || true
  done
  echo "no free X display" >&2
  exit 1
}
