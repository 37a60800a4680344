#!/usr/bin/env bash
# Packages past the package budgets (tests/package/hostile_packages.py makes them): `check` and
# `preview` refuse each with a clear message, exit 1 (no crash), and leave nothing behind in the
# temporary folder or the output folder. With a build without sanitizers (RELEASE_PACK; ASan
# reserves terabytes of address space and cannot run under an address-space limit), preview runs
# under RLIMIT_AS (ulimit -v, in a child shell): within the limit the sample previews, and the
# package of pictures of the most pixels each is refused instead of running out of memory.
# Usage: budgets.sh TAMSEL_PACK IMAGE SAMPLE_SKIN [RELEASE_PACK]
set -uo pipefail
pack=$1 image=$2 sample=$3 release=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/tamsel-budgets.XXXXXX")
trap 'rm -rf "$work"' EXIT
python3 "$here/hostile_packages.py" "$image" "$sample" "$work" || exit 1
failures=0
scratch=$work/tmp && mkdir "$scratch"

# command | package | what stderr must say
while IFS='|' read -r command package says; do
  [ -z "$command" ] && continue
  out=$work/out-$command-$package
  if [ "$command" = preview ]; then args=(preview "$work/$package" -o "$out"); else args=(check "$work/$package"); fi
  TMPDIR=$scratch "$pack" "${args[@]}" >"$work/stdout" 2>"$work/stderr"
  got=$?
  left=$(find "$scratch" "$out" -mindepth 1 2>/dev/null)
  if [ $got != 1 ] || ! grep -qF -- "$says" "$work/stderr" || [ -n "$left" ]; then
    echo "FAIL $command $package: status $got (expected 1), left behind: ${left:-nothing}; stderr:"
    tail -5 "$work/stderr"
    failures=$((failures + 1))
  else
    echo "ok   $command $package: \"$says\""
  fi
  rm -rf "${scratch:?}"/* "$out"
done <<CASES
check|overlapping.exe|the package is refused: its members hold more than 268435456 bytes together
check|clashing.exe|the package is refused: it holds config/a both as a file and as a folder (config/a/b)
check|pixels.exe|pixels together, the most the client decodes from one package
preview|overlapping.exe|the package is refused: its members hold more than 268435456 bytes together
preview|clashing.exe|the package is refused: it holds config/a both as a file and as a folder (config/a/b)
preview|pixels.exe|pixels together, the most the client decodes from one package
CASES

if [ -n "$release" ]; then
  limit_kb=$((1024 * 1024))  # 1 GiB of address space: the sample needs far less
  for case in "sample|0|$sample" "pixels.exe|1|$work/pixels.exe"; do
    IFS='|' read -r name expected source <<<"$case"
    (ulimit -v $limit_kb && exec "$release" preview "$source" -o "$work/limited-$name") >"$work/stdout" 2>"$work/stderr"
    got=$?
    if [ $got != "$expected" ]; then
      echo "FAIL preview $name under a 1 GiB address-space limit: status $got (expected $expected)"; tail -5 "$work/stderr"
      failures=$((failures + 1))
    else
      echo "ok   preview $name under a 1 GiB address-space limit: status $got"
    fi
  done
else
  echo "skip the address-space limit: no build without sanitizers given (./test gives the release build's)"
fi
exit $((failures > 0))
