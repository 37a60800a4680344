#!/usr/bin/env bash
# The server list panel for real on GTK: the client, packed with the sample skin set to open the
# game window directly on the dev server's game page (server 3), under its own Xvfb with openbox.
# TAMSEL_OPEN_SERVER_LIST=1 opens the panel (its button is never shown); xdotool changes the
# server and logs out; the trace, the dev server's log and the new instance's command line say
# what happened.
# Usage: server_list_gtk.sh LAUNCHER TAMSEL_PACK TAMSEL_DEVSERVER ARTIFACTS_DIR
set -euo pipefail
launcher=$1 packer=$2 devserver=$3 artifacts=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=../support/real-client.sh
. "$root/tests/support/real-client.sh"
begin_client_test serverlist-gtk
start_private_display 1366x768
start_window_manager
start_devserver "$devserver"

# The player is on server 3: the platform names it as the current server from the start, so the
# panel preselects it.
curl -fsS -o /dev/null "$url/game/enter?skey=ab12&server=3"

pack_sample_client "$launcher" "$packer" Launcher \
  "s|^firstUrl=.*|firstUrl=$url/game/enter?skey=ab12\&server=3|" \
  "s|^urlplatform=.*|urlplatform=$url/api/platform|" "s|^server=.*|server=|"
use_gtk_client_environment
start_gtk_client TAMSEL_MSGBOX_ANSWER=ok TAMSEL_OPEN_SERVER_LIST=1

status=0
python3 "$here/server_list_driver.py" --trace "$work/trace.jsonl" --artifacts "$artifacts" --name gtk --base "$url" \
  --devserver-log "$work/devserver.log" --pid "$client" --session "$session" || status=$?
finish_client_test "$status" "$artifacts" serverlist-gtk-trace.jsonl
