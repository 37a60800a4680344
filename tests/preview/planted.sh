#!/usr/bin/env bash
# What another local user leaves in shared folders changes nothing the preview writes: a folder
# planted in the temporary folder under the name the preview would take, a link planted where a
# picture goes, and a link planted at a picture's partial name. The planted things belong to
# another user (the tests run as root: chown makes them someone else's); each case ends with the
# planted target untouched, and where the preview must refuse, with the reason on stderr.
# Usage: planted.sh TAMSEL_PACK SAMPLE_SKIN
set -uo pipefail
pack=$1 sample=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/tamsel-planted.XXXXXX")
trap 'rm -rf "$work"' EXIT
other=4242  # a user id that is not ours
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
victim() {  # a file of the operator's that must keep its bytes and mode
  printf 'the operator'"'"'s private key' >"$1" && chmod 0600 "$1" && cp "$1" "$work/key.expected"
}
unchanged() {  # FILE: still the operator's bytes and mode 600
  cmp -s "$1" "$work/key.expected" && [ "$(stat -c %a "$1")" = 600 ]
}

# 1. A folder planted under the preview's old scratch name (tamsel-preview-<pid>), with a link
# where the packed client went. The subshell's pid is the preview's own: exec keeps it.
shared=$work/shared-tmp && mkdir -m 1777 "$shared"
victim "$work/key1"
(
  pid=$BASHPID
  mkdir -m 0777 "$shared/tamsel-preview-$pid"
  ln -s "$work/key1" "$shared/tamsel-preview-$pid/client.partial"
  ln -s "$work/key1" "$shared/tamsel-preview-$pid/client"
  chown -hR $other "$shared/tamsel-preview-$pid"
  TMPDIR=$shared exec "$pack" preview "$sample" -o "$work/out1"
) >"$work/stdout" 2>"$work/stderr"
status=$?
if [ $status != 0 ] || ! unchanged "$work/key1" || [ -n "$(find "$shared" -mindepth 1 -user "$(id -u)")" ]; then
  fail "planted scratch folder: status $status, key1 mode $(stat -c %a "$work/key1"), $(head -c 4 "$work/key1" | od -An -c)," \
       "ours in the shared folder: $(find "$shared" -mindepth 1 -user "$(id -u)" | head -3)"; cat "$work/stderr"
else
  echo "ok   a planted scratch folder is not used"
fi

# 2. A link planted where a picture goes: replaced by the picture, never written through.
mkdir -m 1777 "$work/out2" && victim "$work/key2"
ln -s "$work/key2" "$work/out2/launcher.png" && chown -h $other "$work/out2/launcher.png"
"$pack" preview "$sample" -o "$work/out2" >"$work/stdout" 2>"$work/stderr"
status=$?
if [ $status != 0 ] || ! unchanged "$work/key2" || [ -L "$work/out2/launcher.png" ] ||
   ! head -c 8 "$work/out2/launcher.png" | grep -q PNG; then
  fail "planted picture link: status $status, key2 $(stat -c %a "$work/key2")"; cat "$work/stderr"
else
  echo "ok   a link at a picture's name is replaced, not followed"
fi

# 3. A link planted at a picture's partial name: refused, saying why; the link stays as it was.
mkdir -m 1777 "$work/out3" && victim "$work/key3"
ln -s "$work/key3" "$work/out3/launcher.png.partial" && chown -h $other "$work/out3/launcher.png.partial"
"$pack" preview "$sample" -o "$work/out3" >"$work/stdout" 2>"$work/stderr"
status=$?
if [ $status != 1 ] || ! unchanged "$work/key3" || [ "$(readlink "$work/out3/launcher.png.partial")" != "$work/key3" ] ||
   ! grep -qF "launcher.png.partial: something is already there" "$work/stdout" "$work/stderr"; then
  fail "planted partial link: status $status, key3 $(stat -c %a "$work/key3")"; cat "$work/stdout" "$work/stderr"
else
  echo "ok   a link at a picture's partial name is refused, saying why"
fi
exit $((failures > 0))
