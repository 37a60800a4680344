#!/usr/bin/env bash
# The Windows client at 150 % and 200 % under Wine against 100 %: Launcher.exe packed with the
# sample skin (which has doubled pictures), run in a prefix whose LogPixels is 96, 144 and 192,
# each on an Xvfb of its own whose size is 1920 x 1080 at that scale (no window manager), and
# checked through the trace and screenshots (tests/ui/scale_wine_driver.py). Wine renders no
# page here: the launcher pair and the game window's frame and title band are what is compared.
# Usage: scale_wine.sh LAUNCHER_EXE TAMSEL_PACK TAMSEL_DEVSERVER ARTIFACTS_DIR
set -euo pipefail
launcher=$1 packer=$2 devserver=$3 artifacts=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=../support/real-client.sh
. "$root/tests/support/real-client.sh"
begin_client_test scale-wine
use_chinese_locale
start_devserver "$devserver"

pack_sample_client "$launcher" "$packer" Launcher.exe "s|http://127.0.0.1:8765|$url|g" "s|^server=.*|server=|" \
  2>/dev/null
mv "$work/client" "$work/launcher"
pack_sample_client "$launcher" "$packer" Launcher.exe \
  "s|^firstUrl=.*|firstUrl=$url/game/enter?skey=ab12\&server=3\&bridge=1|" \
  "s|^urlplatform=.*|urlplatform=$url/api/platform|" "s|^server=.*|server=|" 2>/dev/null
mv "$work/client" "$work/game"

displays=()
for dpi in 96 144 192; do
  start_private_display "$((1920 * dpi / 96))x$((1080 * dpi / 96))"
  displays+=("$DISPLAY")
  "$root/scripts/wine-run.sh" --make-prefix "$work/prefix-$dpi"
  mkdir -p "$work/home-$dpi"
  HOME="$work/home-$dpi" WINEPREFIX="$work/prefix-$dpi" WINEDEBUG=-all /usr/lib/wine/wine64 reg add \
    'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  HOME="$work/home-$dpi" WINEPREFIX="$work/prefix-$dpi" /usr/lib/wine/wineserver -w
done

status=0
python3 "$here/scale_wine_driver.py" --work "$work" --artifacts "$artifacts" --displays "${displays[@]}" || status=$?
for dpi in 96 144 192; do WINEPREFIX="$work/prefix-$dpi" /usr/lib/wine/wineserver -k 2>/dev/null || true; done
if [ "$status" != 0 ]; then
  for log in "$work"/*.err; do echo "--- $log"; tail -n 20 "$log"; done
fi
exit "$status"
