#!/usr/bin/env bash
# The server list panel for real on Windows: Launcher.exe, packed with the sample skin set to open
# the game window at once on the dev server's game page with the panel open
# (TAMSEL_OPEN_SERVER_LIST=1), under Wine on its own Xvfb (1366 x 768, no window manager), driven
# by xdotool and observed through the trace. Wine renders no page here: the panel is drawn with
# its controls, the change of server is seen in the navigation it asks for and the logout in the
# restart. Ending the Wine run (its prefix's server) also ends the instance the logout starts.
# Usage: server_list_wine.sh LAUNCHER_EXE TAMSEL_PACK TAMSEL_DEVSERVER ARTIFACTS_DIR
set -euo pipefail
launcher=$1 packer=$2 devserver=$3 artifacts=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=../support/real-client.sh
. "$root/tests/support/real-client.sh"
begin_client_test serverlist-wine
start_private_display 1366x768
use_chinese_locale
start_devserver "$devserver"

# The player is on server 3: the platform names it as the current server from the start.
curl -fsS -o /dev/null "$url/game/enter?skey=ab12&server=3"

pack_sample_client "$launcher" "$packer" Launcher.exe \
  "s|^firstUrl=.*|firstUrl=$url/game/enter?skey=ab12\&server=3|" \
  "s|^urlplatform=.*|urlplatform=$url/api/platform|" "s|^server=.*|server=|"
start_wine_client TAMSEL_MSGBOX_ANSWER=ok TAMSEL_OPEN_SERVER_LIST=1

status=0
python3 "$here/server_list_driver.py" --trace "$work/trace.jsonl" --artifacts "$artifacts" --name win32 \
  --base "$url" --devserver-log "$work/devserver.log" --pid "$runner" --no-pages || status=$?
finish_client_test "$status" "$artifacts" serverlist-win32-trace.jsonl
