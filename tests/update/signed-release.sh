# shellcheck shell=bash
# Sourced by the end-to-end update scripts: the dev server serving a signed 2.0 release, and an
# old 1.0 client that trusts its key. The caller has `work`, `pids` (its cleanup ends them) and
# `fail MESSAGE`.

# winpath PATH: the path as a Windows program under Wine names it (drive Z: is the root).
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# start_wine_side: a Wine prefix and home of this run's own in "$work" (a copy of the template
# scripts/wine-run.sh keeps) and a private display, for the Windows clients. Needs `root`.
start_wine_side() {
  export WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= HOME="$work/home" WINEPREFIX="$work/prefix"
  # shellcheck source=../support/private-display.sh
  . "$root/tests/support/private-display.sh"
  start_private_display 1024x768
  "$root/scripts/wine-run.sh" --make-prefix "$WINEPREFIX"
  mkdir -p "$HOME"
}

# serve_releases DEVSERVER: the dev server on a free port with "$work/release" as its update
# folder; sets `url` and `port`. Its request log is "$work/requests.jsonl".
serve_releases() {
  mkdir -p "$work/release"
  "$1" --port 0 --update "$work/release" >"$work/requests.jsonl" 2>"$work/devserver.err" &
  pids+=($!)
  url=
  for _ in $(seq 200); do
    # The log appears once the server's process has opened it, which may be after this first look.
    url=$(sed -n '1s/^{"listening":"\(http:[^"]*\)"}$/\1/p' "$work/requests.jsonl" 2>/dev/null || true)
    [ -n "$url" ] && break
    sleep 0.05
  done
  [ -n "$url" ] || fail "the dev server did not start"
  port=${url##*:}
}

# make_signed_release PACK SAMPLE_SKIN OLD_PROGRAM NEW_PROGRAM NAME: a release key; the sample
# skin pointed at this dev server with that key, packed as version 1.0 into OLD_PROGRAM as
# "$work/client/NAME" and as 2.0 into NEW_PROGRAM as "$work/release/NAME", which is signed with
# the version file. Sets `new_sum` (the release's SHA-256 line).
make_signed_release() {
  local pack=$1 sample=$2 old=$3 new=$4 name=$5 key version dir
  "$pack" keygen "$work/release.key" >/dev/null
  key=$(cat "$work/release.key.pub")
  for version in 1.0 2.0; do
    dir=$work/skin-$version
    cp -r "$sample" "$dir"
    LC_ALL=C sed -i -e "s|^version=.*|version=$version|" -e "s|^port=.*|port=$port|" \
           -e "s|^server=.*|server=127.0.0.1|" -e "s|^versionUrl=.*|versionUrl=/update/version.txt|" \
           -e "s|^exeUrl=.*|exeUrl=/update/$name|" -e "s|^\[global\]|[global]\nupdateKey=$key|" "$dir/cg.txt"
  done
  mkdir -p "$work/client"
  "$pack" build "$work/skin-1.0" "$old" -o "$work/client/$name" >/dev/null
  "$pack" build "$work/skin-2.0" "$new" -o "$work/release/$name" >/dev/null
  printf '2.0\r\n' >"$work/release/version.txt"
  "$pack" sign "$work/release.key" "$work/release/version.txt" "$work/release/$name" >/dev/null
  new_sum=$(sha256sum <"$work/release/$name")
}
