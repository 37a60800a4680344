#!/usr/bin/env bash
# The game window for real on Windows: Launcher.exe, packed with the sample skin set to open the
# game window at once on the dev server's game page, under Wine on its own Xvfb (1366 x 768, no
# window manager), driven by xdotool and observed through the trace. Wine renders no page here,
# so the page itself stays black. Ending the Wine run (its prefix's server) also ends the
# instance a confirmed close starts.
# Usage: real_game_wine.sh LAUNCHER_EXE TAMSEL_PACK TAMSEL_DEVSERVER ARTIFACTS_DIR
set -euo pipefail
launcher=$1 packer=$2 devserver=$3 artifacts=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=../support/real-client.sh
. "$root/tests/support/real-client.sh"
begin_client_test game-wine
start_private_display 1366x768
use_chinese_locale
start_devserver "$devserver"

pack_sample_client "$launcher" "$packer" Launcher.exe \
  "s|^firstUrl=.*|firstUrl=$url/game/enter?skey=ab12\&server=3|" \
  "s|^urlplatform=.*|urlplatform=$url/api/platform|" "s|^server=.*|server=|"
start_wine_client TAMSEL_MSGBOX_ANSWER=ok

status=0
python3 "$here/game_driver.py" --trace "$work/trace.jsonl" --artifacts "$artifacts" --name win32 --pid "$runner" \
  --no-pages || status=$?
finish_client_test "$status" "$artifacts" game-win32-trace.jsonl
