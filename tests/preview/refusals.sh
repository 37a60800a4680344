#!/usr/bin/env bash
# What tamsel-pack preview refuses, as a table: command-line mistakes (2, with the usage line)
# and skins or executables the client would not start with (1, saying why; no picture written).
# Usage: refusals.sh TAMSEL_PACK SAMPLE_SKIN
set -uo pipefail
pack=$1 sample=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/tamsel-preview.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -r "$sample" "$work/no-background" && rm "$work/no-background/main1.png"
printf 'not a program' >"$work/not-a-program"
cp "$pack" "$work/bare-client"  # a program with nothing appended

failures=0
# expected status | what stderr must say | arguments after "preview" (OUT is the output folder)
while IFS='|' read -r status says args; do
  [ -z "$status" ] && continue
  out=$work/out-$RANDOM
  # shellcheck disable=SC2086
  "$pack" preview ${args//OUT/$out} >"$work/stdout" 2>"$work/stderr"
  got=$?
  if [ "$got" != "$status" ] || ! grep -qF -- "$says" "$work/stderr" || ls "$out"/*.png >/dev/null 2>&1; then
    echo "FAIL preview $args: status $got (expected $status), stderr:"; cat "$work/stderr"
    failures=$((failures + 1))
  else
    echo "ok   preview $args: $status, \"$says\""
  fi
done <<CASES
2|usage: tamsel-pack preview|$sample
2|usage: tamsel-pack preview|$sample -o OUT --screen 1366
2|usage: tamsel-pack preview|$sample -o OUT --screen 100x100
2|the work area is larger than the screen|$sample -o OUT --screen 1366x768 --work-area 1920x1080
1|main1.png|$work/no-background -o OUT
1|the client would not start|$work/not-a-program -o OUT
1|the client would not start|$work/bare-client -o OUT
CASES
exit $((failures > 0))
