#!/usr/bin/env bash
# The client's windows at 200 % on GTK against the same windows at 100 %: each skin packed into
# the client, run once on a 1920 x 1080 screen and once with GDK_SCALE=2 on a 3840 x 2160 screen
# (the same logical size), each under its own Xvfb with openbox, driven by xdotool and observed
# through the trace and screenshots (tests/ui/scale_driver.py). The skins: the sample, whose
# launcher, frame and buttons come with doubled pictures, and the sample cut to a launcher of
# 880 x 540 with no doubled picture at all.
# Usage: scale_gtk.sh LAUNCHER TAMSEL_PACK TAMSEL_DEVSERVER ARTIFACTS_DIR
set -euo pipefail
launcher=$1 packer=$2 devserver=$3 artifacts=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=../support/real-client.sh
. "$root/tests/support/real-client.sh"
begin_client_test scale-gtk
start_private_display 1920x1080
display1=$DISPLAY
start_window_manager
start_private_display 3840x2160
display2=$DISPLAY
start_window_manager
start_devserver "$devserver"
use_gtk_client_environment

# pack SKIN_FOLDER NAME: launcher and game clients of one skin, in "$work/NAME-launcher" and
# "$work/NAME-game".
pack() {
  local skin=$1 name=$2
  mkdir -p "$work/$name-launcher" "$work/$name-game"
  cp -r "$skin" "$work/$name-skin-launcher"
  sed -i -e "s|http://127.0.0.1:8765|$url|g" -e "s|^server=.*|server=|" "$work/$name-skin-launcher/cg.txt"
  "$packer" build "$work/$name-skin-launcher" "$launcher" -o "$work/$name-launcher/Launcher" --replace >/dev/null
  cp -r "$skin" "$work/$name-skin-game"
  sed -i -e "s|^firstUrl=.*|firstUrl=$url/game/enter?skey=ab12\&server=3\&bridge=1|" \
    -e "s|^urlplatform=.*|urlplatform=$url/api/platform|" -e "s|^server=.*|server=|" "$work/$name-skin-game/cg.txt"
  "$packer" build "$work/$name-skin-game" "$launcher" -o "$work/$name-game/Launcher" --replace >/dev/null
}

pack "$root/skins/sample" sample
# The other skin: the sample's launcher picture made 880 x 540, its links moved onto it, and no
# doubled picture.
small=$work/small-source
cp -r "$root/skins/sample" "$small"
rm -f "$small"/*@2x.png
convert "$small/main1.png" -resize '880x540!' "$small/main1.png"
python3 - "$small/cg.txt" <<'PY'
import re, sys
path = sys.argv[1]
text = open(path, encoding="latin-1").read()
places = {1: (24, 440), 2: (200, 440), 3: (376, 440), 4: (552, 440), 5: (560, 96, 300, 320), 6: (808, 14), 7: (842, 14)}
def section(match):
    number = int(match.group(1))
    body = match.group(2)
    keys = ("x", "y", "width", "height")
    for key, value in zip(keys, places[number]):
        body = re.sub(r"(?m)^%s=.*$" % key, "%s=%d" % (key, value), body)
    return "[link%d]%s" % (number, body)
text = re.sub(r"\[link(\d)\](.*?)(?=\n\[)", section, text, flags=re.S)
open(path, "w", encoding="latin-1").write(text)
PY
pack "$small" small

status=0
python3 "$here/scale_driver.py" --work "$work" --artifacts "$artifacts" --display1 "$display1" --display2 "$display2" \
  --devserver-log "$work/devserver.log" --skins sample small || status=$?
if [ "$status" != 0 ]; then
  for log in "$work"/*.err; do echo "--- $log"; tail -n 20 "$log"; done
fi
exit "$status"
