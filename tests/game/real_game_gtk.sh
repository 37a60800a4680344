#!/usr/bin/env bash
# The game window for real on GTK: the client, packed with the sample skin set to open the game
# window directly on the dev server's game page, under its own Xvfb (1366 x 768) with openbox,
# driven by xdotool and observed through the trace.
# Usage: real_game_gtk.sh LAUNCHER TAMSEL_PACK TAMSEL_DEVSERVER ARTIFACTS_DIR
set -euo pipefail
launcher=$1 packer=$2 devserver=$3 artifacts=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=../support/real-client.sh
. "$root/tests/support/real-client.sh"
begin_client_test game-gtk
start_private_display 1366x768
start_window_manager
start_devserver "$devserver"

# The sample skin, opening the game window at once on the dev server.
pack_sample_client "$launcher" "$packer" Launcher \
  "s|^firstUrl=.*|firstUrl=$url/game/enter?skey=ab12\&server=3\&bridge=1|" \
  "s|^urlplatform=.*|urlplatform=$url/api/platform|" "s|^server=.*|server=|"
use_gtk_client_environment
start_gtk_client TAMSEL_MSGBOX_ANSWER=ok

status=0
python3 "$here/game_driver.py" --trace "$work/trace.jsonl" --artifacts "$artifacts" --name gtk --pid "$client" \
  --session "$session" --devserver-log "$work/devserver.log" || status=$?
finish_client_test "$status" "$artifacts" game-gtk-trace.jsonl
