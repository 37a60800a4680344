#!/usr/bin/env bash
# The launcher window for real on GTK: the client packed with the sample skin pointed at the dev
# server, under its own Xvfb (1920 x 1080) with openbox, each case a client of its own driven by
# xdotool and observed through the trace (tests/launcher/launcher_driver.py).
# Usage: real_launcher_gtk.sh LAUNCHER TAMSEL_PACK TAMSEL_DEVSERVER ARTIFACTS_DIR
set -euo pipefail
launcher=$1 packer=$2 devserver=$3 artifacts=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=../support/real-client.sh
. "$root/tests/support/real-client.sh"
begin_client_test launcher-gtk
start_private_display 1920x1080
start_window_manager
start_devserver "$devserver"

# The sample skin on this dev server's address; no update server.
pack_sample_client "$launcher" "$packer" Launcher "s|http://127.0.0.1:8765|$url|g" "s|^server=.*|server=|"
use_gtk_client_environment

status=0
python3 "$here/launcher_driver.py" --client "$work/client/Launcher" --url "$url" --work "$work" \
  --artifacts "$artifacts" --screen 1920x1080 || status=$?
if [ "$status" != 0 ]; then
  for log in "$work"/client-*.err; do echo "--- $log"; tail -n 20 "$log"; done
fi
exit "$status"
