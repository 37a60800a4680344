#!/usr/bin/env bash
# A release is bound to the client it is for. One key signs releases for every platform; the
# old client (the update driver of this platform, packed as 1.0) is served, at its own exeUrl,
# a signed 2.0 release built for each other target in turn: it must refuse it (outcome 10026)
# and leave its executable untouched, with nothing left beside it or in the current directory.
# Then one skin names a release per platform (exeUrl for Windows, linuxExeUrl for Linux) and
# the client takes its own.
#   update_cross_target.sh linux|wine TAMSEL_PACK DEVSERVER SAMPLE_SKIN DRIVER OWN_RELEASE FOREIGN...
# OWN_RELEASE is a client of the driver's platform, FOREIGN the clients of other targets.
set -euo pipefail
side=$1 pack=$2 devserver=$3 sample=$4 driver=$5 own=$6
shift 6
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
wine=/usr/lib/wine/wine64
work=$(mktemp -d "${TMPDIR:-/tmp}/tamsel-update-cross.XXXXXX")
pids=()
cleanup() {
  [ "$side" = wine ] && { /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true; }
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; ls -la "$work/client" "$work/cwd" >&2; cat "$work/out.txt" "$work/trace.jsonl" >&2 2>/dev/null; exit 1; }
# shellcheck source=signed-release.sh
. "$root/tests/update/signed-release.sh"

if [ "$side" = wine ]; then
  start_wine_side
  name=Launcher.exe
else
  name=Launcher
fi

serve_releases "$devserver"
"$pack" keygen "$work/release.key" >/dev/null
key=$(cat "$work/release.key.pub")

# skin VERSION DIR [per-platform]: the sample skin at VERSION, pointed at the dev server and
# trusting the release key, with exeUrl /update/Launcher.exe or /update/Launcher by platform;
# per-platform: exeUrl /update/Launcher.exe and linuxExeUrl /update/Launcher-linux.
skin() {
  cp -r "$sample" "$2"
  LC_ALL=C sed -i -e "s|^version=.*|version=$1|" -e "s|^port=.*|port=$port|" \
         -e "s|^server=.*|server=127.0.0.1|" -e "s|^versionUrl=.*|versionUrl=/update/version.txt|" \
         -e "s|^exeUrl=.*|exeUrl=/update/$name|" -e "s|^\[global\]|[global]\nupdateKey=$key|" "$2/cg.txt"
  [ -z "${3:-}" ] || LC_ALL=C sed -i -e "s|^exeUrl=.*|exeUrl=/update/Launcher.exe|" \
                                    -e "s|^\[global\]|[global]\nlinuxExeUrl=/update/Launcher-linux|" "$2/cg.txt"
}
# release PROGRAM AS: PROGRAM packed as 2.0 and signed, served as /update/AS.
release() {
  "$pack" build "$work/skin-2.0" "$1" -o "$work/release/$2" >/dev/null
  "$pack" sign "$work/release.key" "$work/release/version.txt" "$work/release/$2" >"$work/sign.out"
}
# run_client: the 1.0 client started from another folder; sets `status`.
run_client() {
  rm -f "$work/trace.jsonl"
  status=0
  if [ "$side" = wine ]; then
    (cd "$work/cwd" && TAMSEL_TRACE="$(winpath "$work/trace.jsonl")" timeout 120 "$wine" "$(winpath "$work/client/$name")" \
       >"$work/out.txt" 2>&1) || status=$?
  else
    (cd "$work/cwd" && TAMSEL_TRACE="$work/trace.jsonl" timeout 60 "$work/client/$name" >"$work/out.txt" 2>&1) || status=$?
  fi
}

mkdir -p "$work/client" "$work/cwd"
printf '2.0\r\n' >"$work/release/version.txt"
skin 1.0 "$work/skin-1.0"
skin 2.0 "$work/skin-2.0"
"$pack" build "$work/skin-1.0" "$driver" -o "$work/client/$name" >/dev/null
old_sum=$(sha256sum <"$work/client/$name")

for foreign in "$@"; do
  release "$foreign" "$name"
  target=$(sed -n 's/.* for \([a-z0-9_-]*\) of game .*/\1/p' "$work/sign.out")
  run_client
  [ "$status" = 1 ] || fail "$target release: the client ended with $status instead of refusing it"
  grep -q '"event":"update","outcome":10026' "$work/trace.jsonl" || fail "$target release: not refused as another target's"
  [ "$(sha256sum <"$work/client/$name")" = "$old_sum" ] || fail "$target release: the executable was changed"
  for file in "$work/client"/*; do
    case "${file##*/}" in "$name"|Launcher_update.lock) ;; *) fail "$target release: ${file##*/} left beside the executable" ;; esac
  done
  [ -z "$(ls -A "$work/cwd")" ] || fail "$target release: files in the current directory"
  echo "ok: a $side client refuses a signed $target release and stays as it was"
done

# One skin, a release per platform: exeUrl serves a foreign build, linuxExeUrl the Linux one.
# The Linux client takes linuxExeUrl; a Windows client ignores it.
rm -rf "$work/skin-1.0" "$work/skin-2.0" "$work/release/$name"
skin 1.0 "$work/skin-1.0" per-platform
skin 2.0 "$work/skin-2.0" per-platform
"$pack" build "$work/skin-1.0" "$driver" -o "$work/client/$name" >/dev/null
if [ "$side" = wine ]; then
  release "$own" Launcher.exe
  release "$1" Launcher-linux
  new_sum=$(sha256sum <"$work/release/Launcher.exe")
else
  release "$own" Launcher-linux
  release "$1" Launcher.exe
  new_sum=$(sha256sum <"$work/release/Launcher-linux")
fi
run_client
[ "$status" = 0 ] || fail "per-platform release: the client ended with $status instead of handing over"
for _ in $(seq 300); do grep -q '"step":"first window"' "$work/trace.jsonl" 2>/dev/null && break; sleep 0.1; done
grep -q '"step":"first window"' "$work/trace.jsonl" || fail "per-platform release: the new build did not start"
[ "$side" != wine ] || { /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true; timeout 60 /usr/lib/wine/wineserver -w || true; }
[ "$(sha256sum <"$work/client/$name")" = "$new_sum" ] || fail "per-platform release: not replaced by its own platform's build"
echo "ok: one skin names a release per platform, and the $side client takes its own"
