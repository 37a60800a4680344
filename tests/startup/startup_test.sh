#!/usr/bin/env bash
# Start-up of the real client executable with packages that fail at each step: the right
# message box (seen through the trace, answered by TAMSEL_MSGBOX_ANSWER), no window, the update
# leftovers removed first from the current directory and beside the executable, and no desktop
# shortcut; with the sample skin, the shortcut on a throwaway desktop. Usage: startup_test.sh LAUNCHER TAMSEL_PACK SAMPLE_SKIN_DIR
set -euo pipefail
launcher=$1 pack=$2 sample=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0 passed=0

# A throwaway home whose desktop the client may write on.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
desktop="$HOME/Desktop" shortcut="$work/home/Desktop/Tamsel.desktop"
mkdir -p "$desktop"

# package_of NAME [member=source ...]: writes a ZIP with the given members.
make_zip() {
  local out=$1; shift
  python3 - "$out" "$@" <<'PY'
import sys, zipfile
out = sys.argv[1]
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
    for spec in sys.argv[2:]:
        name, _, source = spec.partition("=")
        z.write(source, name)
PY
}

# expect NAME EXE EXPECTED_TEXT|"" : runs EXE in a fresh folder and checks its trace.
expect() {
  local name=$1 exe=$2 text=$3 dir="$work/run-$RANDOM"
  mkdir -p "$dir"
  rm -f "$shortcut"
  # In the current directory and beside the executable (the update writes there).
  touch "$dir/Launcher_update.sh" "$dir/Launcher_back_up" "$work/Launcher_update.sh" "$work/Launcher_back_up"
  local status=0
  (cd "$dir" && TAMSEL_TRACE="$dir/trace.jsonl" TAMSEL_MSGBOX_ANSWER=ok timeout 60 "$exe" >"$dir/out.txt" 2>&1) || status=$?
  local ok=1
  if [ -n "$text" ]; then
    grep -q "\"event\":\"msgbox\",\"caption\":\"启动失败\",\"text\":\"$text\"" "$dir/trace.jsonl" 2>/dev/null || ok=0
    [ "$(grep -c '"event":"msgbox"' "$dir/trace.jsonl")" = 1 ] || ok=0
  else
    ! grep -q '"event":"msgbox"' "$dir/trace.jsonl" 2>/dev/null || ok=0
  fi
  grep -q '"step":"first window"' "$dir/trace.jsonl" 2>/dev/null && [ -n "$text" ] && ok=0
  [ -e "$dir/Launcher_update.sh" ] || [ -e "$dir/Launcher_back_up" ] && ok=0
  [ -e "$work/Launcher_update.sh" ] || [ -e "$work/Launcher_back_up" ] && ok=0
  # The shortcut comes after the package: a failed package makes none.
  [ -n "$text" ] && [ -e "$shortcut" ] && ok=0
  [ "$status" -lt 128 ] || ok=0  # no crash
  if [ $ok = 1 ]; then
    passed=$((passed + 1)); echo "ok: $name"
  else
    failures=$((failures + 1)); echo "FAILED: $name (exit $status)"; cat "$dir/out.txt" "$dir/trace.jsonl" 2>/dev/null || true
  fi
}

with_package() {  # with_package OUT ZIP
  cat "$launcher" "$2" > "$1"; chmod +x "$1"
}

printf '[global]\nlinkCount=1\n[link1]\ntype=4\n' > "$work/cg.txt"
printf '[global]\nlinkCount=0\n' > "$work/cg-nolinks.txt"
printf 'garbage that is not a zip archive%.0s' $(seq 200) > "$work/garbage"

cp "$launcher" "$work/plain"
expect "nothing appended" "$work/plain" "没有附加配置文件,请打包配置文件"

with_package "$work/garbage.exe" "$work/garbage"
expect "not an archive" "$work/garbage.exe" "OpenZip失败"

make_zip "$work/case.zip" "config/CG.txt=$work/cg.txt"
with_package "$work/case.exe" "$work/case.zip"
expect "ini name in other letter case" "$work/case.exe" "读取ini文件失败"

make_zip "$work/nolinks.zip" "config/cg.txt=$work/cg-nolinks.txt" "config/main1.png=$sample/main1.png"
with_package "$work/nolinks.exe" "$work/nolinks.zip"
expect "linkCount 0 ends silently" "$work/nolinks.exe" ""

make_zip "$work/nobg.zip" "config/cg.txt=$work/cg.txt"
with_package "$work/nobg.exe" "$work/nobg.zip"
expect "background missing" "$work/nobg.exe" "读取图片失败"

# The sample skin gets as far as the launcher window: on a private display, ended by its pid
# once the window shows.
"$pack" build "$sample" "$launcher" -o "$work/sample.exe" >/dev/null
pids=()
trap 'for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; rm -rf "$work"' EXIT
# shellcheck source=../support/private-display.sh
. "$(dirname "$0")/../support/private-display.sh"
start_private_display 1920x1080
dir="$work/run-sample"
mkdir -p "$dir"
touch "$dir/Launcher_update.sh" "$dir/Launcher_back_up"
(cd "$dir" && TAMSEL_TRACE="$dir/trace.jsonl" TAMSEL_MSGBOX_ANSWER=ok WEBKIT_DISABLE_DMABUF_RENDERER=1 \
   XDG_CACHE_HOME="$dir/cache" XDG_DATA_HOME="$dir/data" ASAN_OPTIONS=detect_leaks=0 \
   exec "$work/sample.exe" >"$dir/out.txt" 2>&1) &
client=$!
pids+=("$client")
shown=0
for _ in $(seq 600); do
  grep -q '"event":"window","action":"shown"' "$dir/trace.jsonl" 2>/dev/null && { shown=1; break; }
  kill -0 "$client" 2>/dev/null || break
  sleep 0.1
done
kill "$client" 2>/dev/null || true
wait "$client" 2>/dev/null || true
if [ $shown = 1 ] && grep -q '"step":"first window","window":"launcher"' "$dir/trace.jsonl" &&
   ! grep -q '"event":"msgbox"' "$dir/trace.jsonl" && [ ! -e "$dir/Launcher_update.sh" ] && [ ! -e "$dir/Launcher_back_up" ]; then
  passed=$((passed + 1)); echo "ok: sample skin opens the launcher window"
else
  failures=$((failures + 1)); echo "FAILED: sample skin opens the launcher window"; cat "$dir/out.txt" "$dir/trace.jsonl" 2>/dev/null || true
fi

check() {  # check NAME CONDITION...
  local name=$1; shift
  if "$@"; then passed=$((passed + 1)); echo "ok: $name"; else failures=$((failures + 1)); echo "FAILED: $name"; fi
}
# run_in DIR EXE: one start with DIR as the current directory; its trace is DIR/trace.jsonl.
run_in() {
  rm -f "$1/trace.jsonl"
  # The shortcut step comes before any window: a run that waits in a window is ended.
  (cd "$1" && TAMSEL_TRACE="$1/trace.jsonl" TAMSEL_MSGBOX_ANSWER=ok timeout 30 "$2" >"$1/out.txt" 2>&1) || true
}
shortcut_outcome() { grep -o '"step":"shortcut","outcome":"[^"]*"' "$1/trace.jsonl" | sed 's/.*"outcome":"//; s/"$//'; }

# The sample run above made the shortcut; it points to the executable it was started as.
check "sample start creates Tamsel.desktop on the desktop" grep -qxF "Exec=\"$work/sample.exe\"" "$shortcut"
again="$work/again"; mkdir -p "$again"
run_in "$again" "$work/sample.exe"
check "a second start finds it" [ "$(shortcut_outcome "$again")" = present ]

printf '[Desktop Entry]\nType=Application\nName=Tamsel\nExec=/elsewhere/Launcher\n' >"$shortcut"
run_in "$again" "$work/sample.exe"
check "Tamsel pointing elsewhere is overwritten" grep -qxF "Exec=\"$work/sample.exe\"" "$shortcut"

rm -f "$shortcut"
touch "$desktop/Launcher_update.sh"
run_in "$desktop" "$work/sample.exe"
check "started in the desktop folder: nothing looked for" [ "$(shortcut_outcome "$desktop")" = "started in desktop" ]
check "started in the desktop folder: no shortcut" [ ! -e "$shortcut" ]
check "leftovers removed in the desktop folder too" [ ! -e "$desktop/Launcher_update.sh" ]

echo "$passed passed, $failures failed"
[ "$failures" = 0 ]
