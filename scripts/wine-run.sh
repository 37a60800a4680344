#!/usr/bin/env bash
# Runs a Windows program under Wine with a throwaway prefix and HOME, headless.
# CTest uses it as the emulator of the win64 build. A template prefix is made once per
# TAMSEL_WINE_TEMPLATE (default build/wine-template) and hard-link copied per run.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
template=${TAMSEL_WINE_TEMPLATE:-$root/build/wine-template}
wine=/usr/lib/wine/wine64
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

make_template() {
  local lock="$template.lock"
  mkdir -p "$(dirname "$template")"
  exec 9>"$lock"
  flock 9
  if [ ! -f "$template/.ready" ]; then
    rm -rf "$template"
    mkdir -p "$template/home"
    HOME="$template/home" WINEPREFIX="$template/prefix" "$wine" wineboot -i >/dev/null 2>&1 || true
    HOME="$template/home" WINEPREFIX="$template/prefix" /usr/lib/wine/wineserver -w || true
    # Without a window manager, managed windows stall 2 s on every hide.
    HOME="$template/home" WINEPREFIX="$template/prefix" "$wine" reg add 'HKCU\Software\Wine\X11 Driver' \
      /v Managed /t REG_SZ /d N /f >/dev/null 2>&1 || true
    HOME="$template/home" WINEPREFIX="$template/prefix" /usr/lib/wine/wineserver -w || true
    touch "$template/.ready"
  fi
  flock -u 9
}

[ -f "$template/.ready" ] || make_template

run=$(mktemp -d "${TMPDIR:-/tmp}/tamsel-wine.XXXXXX")
cleanup() {
  WINEPREFIX="$run/prefix" /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  rm -rf "$run"
}
trap cleanup EXIT
cp -al "$template/prefix" "$run/prefix"
mkdir -p "$run/home"
# Wine rewrites these in place: each run needs its own copies, not links to the template's.
for f in "$run"/prefix/*.reg "$run"/prefix/.update-timestamp; do
  [ -e "$f" ] && { cp --remove-destination "$(readlink -f "$f")" "$f.tmp" && mv "$f.tmp" "$f"; }
done
find "$run/prefix" -name '*.ini' -type f -exec sh -c 'cp "$1" "$1.tmp" && mv "$1.tmp" "$1"' _ {} \;

# A display: use the caller's, else a private Xvfb for this run.
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 100 400); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    if [ -e "/tmp/.X11-unix/X$n" ]; then export DISPLAY=":$n"; break; fi
    kill "$xvfb" 2>/dev/null || true
  done
  trap 'cleanup; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true' EXIT
fi

HOME="$run/home" WINEPREFIX="$run/prefix" "$wine" "$@"
