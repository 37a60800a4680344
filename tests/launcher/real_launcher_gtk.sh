#!/usr/bin/env bash
# The launcher window for real on GTK: the client packed with the sample skin pointed at the dev
# server, under its own Xvfb (1920 x 1080) with openbox, each case a client of its own driven by
# xdotool and observed through the trace (tests/launcher/launcher_driver.py).
# Usage: real_launcher_gtk.sh LAUNCHER TAMSEL_PACK TAMSEL_DEVSERVER ARTIFACTS_DIR
set -euo pipefail
launcher=$1
packer=$2
devserver=$3
artifacts=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/tamsel-launcher-gtk.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=../support/private-display.sh
. "$root/tests/support/private-display.sh"
# shellcheck source=../support/real-client.sh
. "$root/tests/support/real-client.sh"
start_private_display 1920x1080

start_window_manager

start_devserver "$devserver"

# The sample skin on this dev server's address; no update server.
cp -r "$root/skins/sample" "$work/skin"
sed -i -e "s|http://127.0.0.1:8765|$url|g" -e "s|^server=.*|server=|" "$work/skin/cg.txt"
mkdir -p "$work/client"
"$packer" build "$work/skin" "$launcher" -o "$work/client/Launcher" --replace >/dev/null

export WEBKIT_DISABLE_DMABUF_RENDERER=1
export XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
# GTK and WebKit keep caches for the life of the process that LeakSanitizer would report.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

status=0
python3 "$here/launcher_driver.py" --client "$work/client/Launcher" --url "$url" --work "$work" \
  --artifacts "$artifacts" --screen 1920x1080 || status=$?
if [ "$status" != 0 ]; then
  for log in "$work"/client-*.err; do echo "--- $log"; tail -n 20 "$log"; done
fi
exit "$status"
