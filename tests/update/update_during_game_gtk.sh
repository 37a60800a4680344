#!/usr/bin/env bash
# An update never interrupts a game, for real on GTK: the 1.0 client, packed with the sample skin
# pointed at the dev server and its release key, opens its launcher; the update server is slow
# (the new build takes seconds to arrive) and the player logs in meanwhile. The download is
# verified while the game window runs: it is held, and the game window stays with its page. A
# close-and-restart then closes the game window, and the new build, put in place at the
# executable's path, starts with the restart's own argument (tests/update/update_during_game_driver.py).
# Twice: the page's restart (code 2, no argument), and the server list's logout, whose address
# holds & % ^ " and blanks. After the runs, WebKit's cache and data folders (they hold the game
# address with its session key) are owner-only.
#   update_during_game_gtk.sh LAUNCHER TAMSEL_PACK DEVSERVER SAMPLE_SKIN ARTIFACTS_DIR
set -euo pipefail
launcher=$1 pack=$2 devserver=$3 sample=$4 artifacts=$5
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=../support/real-client.sh
. "$root/tests/support/real-client.sh"
begin_client_test update-game-gtk
fail() { echo "FAILED: $*" >&2; cat "$work/devserver.log" >&2; exit 1; }
start_private_display 1366x768
start_window_manager

# The dev server with its pages, a logout address that no shell or cmd line could carry as it
# is, and the release folder.
mkdir -p "$work/release"
cp -r "$root/tools/devserver/www" "$work/www"
python3 - "$work/www/platform.json" <<'PY'
import json, sys
with open(sys.argv[1], encoding="utf-8") as f:
    platform = json.load(f)
platform["logout_url"] = '{base}/login?logout=1&a=100% ^b "quoted" x&y'
with open(sys.argv[1], "w", encoding="utf-8") as f:
    json.dump(platform, f, ensure_ascii=False)
PY
: >"$work/devserver.log"
"$devserver" --port 0 --root "$work/www" --update "$work/release" >"$work/devserver.log" 2>&1 &
pids+=($!)
url=""
for _ in $(seq 100); do
  url=$(sed -n 's/^{"listening":"\(.*\)"}$/\1/p' "$work/devserver.log" | head -n 1)
  [ -n "$url" ] && break
  sleep 0.05
done
[ -n "$url" ] || fail "the dev server did not start"
port=${url##*:}

# The sample skin on this dev server, as 1.0 and as the signed 2.0 release of the real client.
cp -r "$sample" "$work/sample"
LC_ALL=C sed -i -e "s|http://127.0.0.1:8765|$url|g" -e "s|^urlplatform=.*|urlplatform=$url/api/platform|" "$work/sample/cg.txt"
# shellcheck source=signed-release.sh
. "$here/signed-release.sh"
make_signed_release "$pack" "$work/sample" "$launcher" "$launcher" Launcher
# Twelve seconds for the new build to arrive.
curl -fsS -d "" "$url/_control/update-slow?name=Launcher&ms=12000" >/dev/null || fail "no slow-download control"

cp "$work/client/Launcher" "$work/old-client"
use_gtk_client_environment
# The login page goes to the game address by itself (the marker in its own address encoded).
start_text="$url/login?key=ab12&goto=%2Fgame%2Fenter%3Fskey%3Dab12%26server%3D1%26restart%3D1"
status=0
for via in code2 logout; do
  find "$work/client" -mindepth 1 -delete
  cp "$work/old-client" "$work/client/Launcher"
  (umask 077 && : >"$work/trace.jsonl")  # owner-only, as the client asks of a trace file
  open_list=0
  [ "$via" != logout ] || open_list=1
  (cd "$work/client" && exec env TAMSEL_TRACE="$work/trace.jsonl" TAMSEL_MSGBOX_ANSWER=ok \
     TAMSEL_OPEN_SERVER_LIST=$open_list setsid ./Launcher "$start_text" >"$work/client.out" 2>"$work/client.err") &
  client=$!
  session=$client
  python3 "$here/update_during_game_driver.py" --trace "$work/trace.jsonl" --artifacts "$artifacts" --pid "$client" \
    --client "$work/client/Launcher" --new-sum "${new_sum%% *}" --via "$via" --base "$url" || status=$?
  for pid in $(pgrep -s "$session" || true); do kill "$pid" 2>/dev/null || true; done
  [ "$status" = 0 ] || break
done
for folder in "$XDG_CACHE_HOME/Launcher" "$XDG_DATA_HOME/Launcher"; do
  mode=$(stat -c %a "$folder" 2>/dev/null || echo missing)
  [ "$mode" = 700 ] || { echo "FAIL the engine's folder $folder is $mode, not owner-only"; status=1; }
done
finish_client_test "$status" "$artifacts" update-game-gtk-trace.jsonl
