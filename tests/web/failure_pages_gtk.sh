#!/usr/bin/env bash
# Pages that cannot be loaded, in the real Linux client under its own Xvfb with openbox and the
# dev server: the launcher's login page answered with HTTP 500 and on a refused port, and the
# game page answered with HTTP 502, each replaced by the client's failure page with its retry
# (tests/web/failure_pages_driver.py). Screenshots: failure-{launcher,game}-gtk.png.
# Usage: failure_pages_gtk.sh LAUNCHER TAMSEL_PACK TAMSEL_DEVSERVER ARTIFACTS_DIR
set -euo pipefail
launcher=$1 packer=$2 devserver=$3 artifacts=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=../support/real-client.sh
. "$root/tests/support/real-client.sh"
begin_client_test failure-gtk
start_private_display 1920x1080
start_window_manager
start_devserver "$devserver"

# The launcher client: the sample skin on this dev server, no update server. The game client:
# the same, opening the game window at once on a page that answers 502.
pack_sample_client "$launcher" "$packer" Launcher "s|http://127.0.0.1:8765|$url|g" "s|^server=.*|server=|"
cp "$work/client/Launcher" "$work/launcher-client"
pack_sample_client "$launcher" "$packer" Launcher "s|http://127.0.0.1:8765|$url|g" "s|^server=.*|server=|" \
  "s|^firstUrl=.*|firstUrl=$url/status/502?skey=ab12|"
mv "$work/client/Launcher" "$work/client/Game"
mv "$work/launcher-client" "$work/client/Launcher"
use_gtk_client_environment

status=0
python3 "$here/failure_pages_driver.py" --client "$work/client/Launcher" --game-client "$work/client/Game" \
  --url "$url" --work "$work" --artifacts "$artifacts" || status=$?
if [ "$status" != 0 ]; then
  for log in "$work"/client-*.err; do echo "--- $log"; tail -n 20 "$log"; done
  echo "--- dev server"; tail -n 20 "$work/devserver.log"
fi
exit "$status"
