#!/usr/bin/env bash
# An update never interrupts a game, for real under Wine: the win64 1.0 client, packed with the
# sample skin pointed at the dev server and its release key, is started with the game's own
# address (the marker in it) as its start text, so it goes straight to the game window; the
# update server is slow. No page renders under Wine: the trace says that the download was held,
# and that the game window stayed, the process alive and the executable unchanged, afterwards.
#   update_during_game_wine.sh LAUNCHER_EXE TAMSEL_PACK DEVSERVER SAMPLE_SKIN ARTIFACTS_DIR
set -euo pipefail
launcher=$1 pack=$2 devserver=$3 sample=$4 artifacts=$5
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=../support/real-client.sh
. "$root/tests/support/real-client.sh"
begin_client_test update-game-wine
fail() { echo "FAILED: $*" >&2; tail -n 40 "$work/trace.jsonl" >&2; exit 1; }
start_private_display 1366x768

mkdir -p "$work/release"
: >"$work/devserver.log"
"$devserver" --port 0 --root "$root/tools/devserver/www" --update "$work/release" >"$work/devserver.log" 2>&1 &
pids+=($!)
url=""
for _ in $(seq 100); do
  url=$(sed -n 's/^{"listening":"\(.*\)"}$/\1/p' "$work/devserver.log" | head -n 1)
  [ -n "$url" ] && break
  sleep 0.05
done
[ -n "$url" ] || fail "the dev server did not start"
port=${url##*:}
cp -r "$sample" "$work/sample"
LC_ALL=C sed -i -e "s|http://127.0.0.1:8765|$url|g" -e "s|^urlplatform=.*|urlplatform=$url/api/platform|" "$work/sample/cg.txt"
# shellcheck source=signed-release.sh
. "$here/signed-release.sh"
make_signed_release "$pack" "$work/sample" "$launcher" "$launcher" Launcher.exe
old_sum=$(sha256sum <"$work/client/Launcher.exe")
curl -fsS -d "" "$url/_control/update-slow?name=Launcher.exe&ms=12000" >/dev/null || fail "no slow-download control"

# As start_wine_client starts it, with the game's address as the start text.
(umask 077 && : >"$work/trace.jsonl")  # owner-only, as the client asks of a trace file
(cd "$work/client" && exec env TAMSEL_TRACE="Z:$work/trace.jsonl" TAMSEL_MSGBOX_ANSWER=ok "$root/scripts/wine-run.sh" \
   "Z:$work/client/Launcher.exe" "$url/game/enter?skey=ab12&server=1" >"$work/client.out" 2>"$work/client.err") &
runner=$!

wait_for() {  # wait_for PATTERN SECONDS
  for _ in $(seq $(($2 * 10))); do grep -q -- "$1" "$work/trace.jsonl" 2>/dev/null && return 0; sleep 0.1; done
  return 1
}
wait_for '"captured":"game address"' 90 || fail "the start address was not taken as the game's"
wait_for '"event":"navigate","id":170' 60 || fail "the game window did not open its page"
grep -q '"step":"hold"' "$work/trace.jsonl" && fail "the download was verified before the game window opened"
wait_for '"step":"hold","version":"2.0"' 90 || fail "the verified download was not held"
lines=$(wc -l <"$work/trace.jsonl")
sleep 4
kill -0 "$runner" 2>/dev/null || fail "the client ended after the download was verified"
tail -n +"$((lines + 1))" "$work/trace.jsonl" | grep -q '"action":"hidden","title":"Tamsel-Online"' && fail "the game window closed"
grep -q '"step":"replace"' "$work/trace.jsonl" && fail "the update replaced the client during the game"
[ "$(sha256sum <"$work/client/Launcher.exe")" = "$old_sum" ] || fail "the executable changed during the game"
echo "ok: under Wine the download was held and the game window stayed"
finish_client_test 0 "$artifacts" update-game-wine-trace.jsonl
