#!/usr/bin/env bash
# Runs a Windows program under Wine with a throwaway prefix and HOME, headless.
#   wine-run.sh PROGRAM [ARGS...]      or      wine-run.sh --make-prefix DEST
# CTest uses it as the emulator of the win64 build. A template prefix is made once per
# TAMSEL_WINE_TEMPLATE (default build/wine-template) and hard-link copied per run. The template
# carries a Chinese font (Debian's WenQuanYi Micro Hei) put in for the dialog, menu and system
# faces, so that Chinese captions in screenshots show their characters instead of boxes.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
template=${TAMSEL_WINE_TEMPLATE:-$root/build/wine-template}
wine=/usr/lib/wine/wine64
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

cjk_font=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
cjk_face="WenQuanYi Micro Hei"
# What the template is made with; a template made otherwise is made again.
template_stamp="fonts: $cjk_face; managed: N"

# The faces the dialogs, menus, message boxes and stock objects ask for, by every name they
# go by under a Chinese or a Western locale, all to the one font that has the characters.
# FontSubstitutes is what GDI applies to a requested face; Wine's Replacements covers faces it
# does not have at all.
write_font_registry() {
  local faces=("MS Shell Dlg" "MS Shell Dlg 2" "Tahoma" "宋体" "SimSun" "新宋体" "NSimSun"
               "Microsoft Sans Serif" "MS Sans Serif" "System")
  local face
  {
    printf 'Windows Registry Editor Version 5.00\r\n\r\n'
    printf '[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]\r\n'
    for face in "${faces[@]}"; do printf '"%s"="%s"\r\n' "$face" "$cjk_face"; done
    printf '\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
    for face in "${faces[@]}"; do printf '"%s"="%s"\r\n' "$face" "$cjk_face"; done
  } | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } >"$1"
}

make_template() {
  local lock="$template.lock"
  mkdir -p "$(dirname "$template")"
  exec 9>"$lock"
  flock 9
  if [ "$(cat "$template/.ready" 2>/dev/null)" != "$template_stamp" ]; then
    rm -rf "$template"
    mkdir -p "$template/home"
    HOME="$template/home" WINEPREFIX="$template/prefix" "$wine" wineboot -i >/dev/null 2>&1 || true
    HOME="$template/home" WINEPREFIX="$template/prefix" /usr/lib/wine/wineserver -w || true
    # Without a window manager, managed windows stall 2 s on every hide.
    HOME="$template/home" WINEPREFIX="$template/prefix" "$wine" reg add 'HKCU\Software\Wine\X11 Driver' \
      /v Managed /t REG_SZ /d N /f >/dev/null 2>&1 || true
    if [ -f "$cjk_font" ]; then
      # A copy in the prefix's own font folder: Wine loads every font there, whatever the host's
      # font configuration says.
      cp "$cjk_font" "$template/prefix/drive_c/windows/Fonts/"
      write_font_registry "$template/prefix/drive_c/tamsel-fonts.reg"
      HOME="$template/home" WINEPREFIX="$template/prefix" "$wine" regedit /S 'C:\tamsel-fonts.reg' \
        >/dev/null 2>&1 || true
      rm -f "$template/prefix/drive_c/tamsel-fonts.reg"
    else
      echo "wine-run: $cjk_font missing (scripts/install-deps.sh installs it): Chinese text shows as boxes" >&2
    fi
    HOME="$template/home" WINEPREFIX="$template/prefix" /usr/lib/wine/wineserver -w || true
    echo "$template_stamp" >"$template/.ready"
  fi
  flock -u 9
}

[ "$(cat "$template/.ready" 2>/dev/null)" = "$template_stamp" ] || make_template

# copy_prefix DEST: a prefix of the template's, hard-linked where Wine only reads.
copy_prefix() {
  local f
  cp -al "$template/prefix" "$1"
  # Wine rewrites these in place: each run needs its own copies, not links to the template's.
  for f in "$1"/*.reg "$1"/.update-timestamp; do
    [ -e "$f" ] && { cp --remove-destination "$(readlink -f "$f")" "$f.tmp" && mv "$f.tmp" "$f"; }
  done
  find "$1" -name '*.ini' -type f -exec sh -c 'cp "$1" "$1.tmp" && mv "$1.tmp" "$1"' _ {} \;
}

# --make-prefix DEST: only the prefix, for a caller that runs Wine itself (and keeps the prefix
# past its first program).
if [ "${1:-}" = "--make-prefix" ]; then
  copy_prefix "${2:?usage: wine-run.sh --make-prefix DEST}"
  exit 0
fi

run=$(mktemp -d "${TMPDIR:-/tmp}/tamsel-wine.XXXXXX")
cleanup() {
  WINEPREFIX="$run/prefix" /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  rm -rf "$run"
}
trap cleanup EXIT
copy_prefix "$run/prefix"
mkdir -p "$run/home"

# A display: use the caller's, else a private Xvfb for this run.
if [ -z "${DISPLAY:-}" ]; then
  work=$run pids=()
  # shellcheck source=../tests/support/private-display.sh
  . "$root/tests/support/private-display.sh"
  start_private_display 1600x1000
  xvfb=${pids[0]}
  trap 'cleanup; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true' EXIT
fi

# Tests that write on the user's desktop run only where it is this throwaway one.
export TAMSEL_THROWAWAY_HOME=1
HOME="$run/home" WINEPREFIX="$run/prefix" "$wine" "$@"
