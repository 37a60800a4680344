#!/usr/bin/env bash
# An advert frame of another host on the login page, in the real Linux client under its own Xvfb
# with openbox and the dev server: the frame's addresses carry the game marker (in the path, in
# the query) on localhost, which is not the operator's host (127.0.0.1); the launcher does not
# take them, and the player's own login still opens the game window
# (tests/launcher/advert_frame_driver.py). Screenshot: launcher-advert-frame-gtk.png.
# Usage: advert_frame_gtk.sh LAUNCHER TAMSEL_PACK TAMSEL_DEVSERVER ARTIFACTS_DIR
set -euo pipefail
launcher=$1 packer=$2 devserver=$3 artifacts=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=../support/real-client.sh
. "$root/tests/support/real-client.sh"
begin_client_test advert-frame-gtk
start_private_display 1920x1080
start_window_manager
start_devserver "$devserver"

# The sample skin on this dev server's address; no update server.
pack_sample_client "$launcher" "$packer" Launcher "s|http://127.0.0.1:8765|$url|g" "s|^server=.*|server=|"
use_gtk_client_environment

status=0
python3 "$here/advert_frame_driver.py" --client "$work/client/Launcher" --url "$url" --work "$work" \
  --artifacts "$artifacts" || status=$?
if [ "$status" != 0 ]; then
  for log in "$work"/client-*.err; do echo "--- $log"; tail -n 20 "$log"; done
  echo "--- dev server"; tail -n 20 "$work/devserver.log"
fi
exit "$status"
