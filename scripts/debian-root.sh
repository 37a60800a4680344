#!/usr/bin/env bash
# Makes a clean Debian 12 root (debootstrap, minbase) from the Debian mirror this machine's apt
# uses, with bookworm, bookworm-updates and bookworm-security in its sources and its package
# lists fetched: the "fresh machine" the Linux package is installed into by tests/package.
# Made once and kept: a root that is already complete is left as it is.
#   scripts/debian-root.sh [DIR]    default: ~/.cache/tamsel/debian12-root
# Needs root (debootstrap, chroot). About 2-4 minutes the first time.
set -euo pipefail
dir=${1:-${XDG_CACHE_HOME:-$HOME/.cache}/tamsel/debian12-root}
[ -f "$dir/.complete" ] && exit 0
if [ "$(id -u)" != 0 ]; then
  echo "debian-root: making a root needs root" >&2
  exit 1
fi
command -v debootstrap >/dev/null || { echo "debian-root: debootstrap is not installed (scripts/install-deps.sh)" >&2; exit 1; }
# One maker at a time (two test runs on one machine): the second waits and finds the root made.
mkdir -p "$(dirname "$dir")"
exec 9>"$dir.lock"
flock 9
[ -f "$dir/.complete" ] && exit 0

# The mirrors of the machine's own sources (deb822 or one-line form); Debian's defaults otherwise.
sources=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list 2>/dev/null || true)
mirror=$(grep -oE 'https?://[^ ]+/debian/?( |$)' <<<"$sources" | head -n 1 | tr -d ' ' || true)
security=$(grep -oE 'https?://[^ ]+/debian-security/?( |$)' <<<"$sources" | head -n 1 | tr -d ' ' || true)
mirror=${mirror:-http://deb.debian.org/debian}
security=${security:-http://deb.debian.org/debian-security}

partial="$dir.partial"
rm -rf "$partial"
debootstrap --variant=minbase bookworm "$partial" "$mirror" >"$(dirname "$dir")/debian12-root.log" 2>&1 || {
  echo "debian-root: debootstrap failed (log: $(dirname "$dir")/debian12-root.log)" >&2
  tail -n 20 "$(dirname "$dir")/debian12-root.log" >&2
  exit 1
}
cat >"$partial/etc/apt/sources.list" <<SOURCES
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb $security bookworm-security main
SOURCES
cp /etc/resolv.conf "$partial/etc/resolv.conf" 2>/dev/null || true
mount -t proc proc "$partial/proc"
trap 'umount "$partial/proc" 2>/dev/null || true' EXIT
chroot "$partial" apt-get update -qq
chroot "$partial" apt-get clean
umount "$partial/proc"
trap - EXIT
rm -rf "$dir"
mv "$partial" "$dir"
touch "$dir/.complete"
