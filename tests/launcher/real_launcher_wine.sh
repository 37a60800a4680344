#!/usr/bin/env bash
# The launcher window for real on Windows: Launcher.exe packed with the sample skin pointed at
# the dev server, under Wine on its own Xvfb (1920 x 1080, no window manager), checked through
# the trace and a screenshot (tests/launcher/launcher_driver.py --wine). Wine renders no page
# here, so the page area stays hidden; the pair, its buttons and the close question are checked.
# Usage: real_launcher_wine.sh LAUNCHER_EXE TAMSEL_PACK TAMSEL_DEVSERVER ARTIFACTS_DIR
set -euo pipefail
launcher=$1 packer=$2 devserver=$3 artifacts=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=../support/real-client.sh
. "$root/tests/support/real-client.sh"
begin_client_test launcher-wine
start_private_display 1920x1080
use_chinese_locale
start_devserver "$devserver"

# The sample skin on this dev server's address; no update server.
pack_sample_client "$launcher" "$packer" Launcher.exe "s|http://127.0.0.1:8765|$url|g" "s|^server=.*|server=|"

status=0
python3 "$here/launcher_driver.py" --client "$work/client/Launcher.exe" --url "$url" --work "$work" \
  --artifacts "$artifacts" --screen 1920x1080 --runner "$root/scripts/wine-run.sh" --wine || status=$?
if [ "$status" != 0 ]; then
  for log in "$work"/client-*.err; do echo "--- $log"; tail -n 20 "$log"; done
fi
exit "$status"
