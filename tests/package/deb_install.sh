#!/usr/bin/env bash
# The Linux package on a fresh Debian 12: installed with apt (Depends only, no Recommends) into
# a clean root (scripts/debian-root.sh, made once and kept in ~/.cache/tamsel; each run works
# on an overlay of it, so the kept root stays clean), then, inside that root, the installed
# tamsel-pack packs the installed sample skin into the installed client, the installed dev
# server serves its login page, and the client shows the launcher with that page loaded, on a
# private Xvfb. The screenshot goes to ARTIFACTS/package-launcher.png.
# Usage: deb_install.sh PACKAGE_DIR ARTIFACTS_DIR       (PACKAGE_DIR holds tamsel-client_*.deb)
# Needs root (chroot, mounts); skipped (77) without it.
set -euo pipefail
package_dir=$1 artifacts=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)

if [ "$(id -u)" != 0 ]; then
  echo "skipped: installing into a fresh root needs root"
  exit 77
fi
deb=$(ls -t "$package_dir"/tamsel-client_*.deb 2>/dev/null | head -n 1 || true)
[ -n "$deb" ] || { echo "no tamsel-client_*.deb in $package_dir (cpack -G DEB in the release build)" >&2; exit 1; }

cache=${XDG_CACHE_HOME:-$HOME/.cache}/tamsel
base=$cache/debian12-root
"$root/scripts/debian-root.sh" "$base"
# Downloaded packages are kept between runs (only the packages: the root itself stays clean).
mkdir -p "$cache/debian12-apt-archives/partial"

work=$(mktemp -d "${TMPDIR:-/tmp}/tamsel-deb.XXXXXX")
fresh=$work/root
mkdir -p "$work/upper" "$work/overlay-work" "$fresh"
pids=()
mounts=()
session=""
cleanup() {
  local pid m i
  if [ -n "$session" ]; then
    for pid in $(pgrep -s "$session" || true); do kill "$pid" 2>/dev/null || true; done
  fi
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  # Anything still running inside the root keeps its mounts busy.
  for pid in $(ls /proc | grep -E '^[0-9]+$'); do
    [ "$(readlink "/proc/$pid/root" 2>/dev/null)" = "$fresh" ] && kill -9 "$pid" 2>/dev/null || true
  done
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount "${mounts[$i]}" 2>/dev/null || umount -l "${mounts[$i]}" || true; done
  rm -rf "$work"
}
trap cleanup EXIT
mount_at() {  # mount_at TARGET MOUNT-ARGS...
  local target=$1
  shift
  mount "$@" "$target"
  mounts+=("$target")
}
mount_at "$fresh" -t overlay overlay -o "lowerdir=$base,upperdir=$work/upper,workdir=$work/overlay-work"
mount_at "$fresh/proc" -t proc proc
mount_at "$fresh/sys" -t sysfs sysfs
mkdir -p "$fresh/dev/shm"
mount_at "$fresh/dev/shm" -t tmpfs tmpfs
mount_at "$fresh/var/cache/apt/archives" --bind "$cache/debian12-apt-archives"
cp /etc/resolv.conf "$fresh/etc/resolv.conf" 2>/dev/null || true
in_root() { chroot "$fresh" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

# ---- install as a player would: apt with the package file; Depends must bring everything.
cp "$deb" "$fresh/tmp/"
name=$(basename "$deb")
# The root is thrown away after the test: dpkg need not sync each file it writes.
install_package() {
  in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    -o Dpkg::Options::=--force-unsafe-io "/tmp/$name"
}
# The kept downloads are shared by every run on the machine: one apt at a time uses them.
exec 9>"$cache/debian12-apt-archives.lock"
flock 9
if ! install_package >"$work/apt.log" 2>&1; then
  # The kept lists may be older than the mirror: fetch them and try once more.
  in_root apt-get update -qq >>"$work/apt.log" 2>&1 || true
  install_package >>"$work/apt.log" 2>&1 || { echo "apt could not install $name:" >&2; tail -n 30 "$work/apt.log" >&2; exit 1; }
fi
flock -u 9
echo "ok   $name installed into a fresh Debian 12 root: $(in_root dpkg-query -W -f='${Depends}' tamsel-client)"
for file in /usr/lib/tamsel/Launcher /usr/bin/tamsel-pack /usr/bin/tamsel-devserver \
            /usr/share/tamsel/skins/sample/cg.txt /usr/share/tamsel/devserver/www/login.html; do
  [ -e "$fresh$file" ] || { echo "FAIL the package did not install $file" >&2; exit 1; }
done
for program in /usr/lib/tamsel/Launcher /usr/bin/tamsel-pack /usr/bin/tamsel-devserver; do
  if in_root ldd "$program" | grep -q 'not found'; then
    echo "FAIL $program lacks libraries in the fresh root:" >&2
    in_root ldd "$program" | grep 'not found' >&2
    exit 1
  fi
done

# ---- the installed programs: the dev server, the sample skin packed by the installed packer.
in_root tamsel-devserver --port 0 --root /usr/share/tamsel/devserver/www >"$work/devserver.log" 2>&1 &
pids+=($!)
url=""
for _ in $(seq 100); do
  url=$(sed -n 's/^{"listening":"\(.*\)"}$/\1/p' "$work/devserver.log" | head -n 1)
  [ -n "$url" ] && break
  sleep 0.05
done
[ -n "$url" ] || { echo "FAIL the installed dev server did not start:" >&2; cat "$work/devserver.log" >&2; exit 1; }
mkdir -p "$fresh/tmp/client"
cp -r "$fresh/usr/share/tamsel/skins/sample" "$fresh/tmp/skin"
sed -i -e "s|http://127.0.0.1:8765|$url|g" -e "s|^server=.*|server=|" "$fresh/tmp/skin/cg.txt"
in_root tamsel-pack build /tmp/skin /usr/lib/tamsel/Launcher -o /tmp/client/Launcher >/dev/null

# ---- the client, on a private display whose socket the root shares.
# shellcheck source=../support/private-display.sh
. "$root/tests/support/private-display.sh"
start_private_display 1920x1080
mkdir -p "$fresh/tmp/.X11-unix"
mount_at "$fresh/tmp/.X11-unix" --bind /tmp/.X11-unix
(umask 077 && : >"$fresh/tmp/trace.jsonl")  # owner-only, as the client asks of a trace file
setsid chroot "$fresh" env -i PATH=/usr/bin:/bin HOME=/root LANG=C.UTF-8 DISPLAY="$DISPLAY" \
  WEBKIT_DISABLE_DMABUF_RENDERER=1 XDG_CACHE_HOME=/tmp/xdg/cache XDG_DATA_HOME=/tmp/xdg/data \
  XDG_CONFIG_HOME=/tmp/xdg/config TAMSEL_TRACE=/tmp/trace.jsonl \
  sh -c 'cd /tmp/client && exec ./Launcher' >"$work/client.out" 2>"$work/client.err" &
client=$!
session=$client
pids+=("$client")

deadline=$((SECONDS + 90))
shown=""
while [ $SECONDS -lt $deadline ]; do
  if grep -q '"event":"document-complete","id":150' "$fresh/tmp/trace.jsonl" &&
     grep '"event":"document-complete","id":150' "$fresh/tmp/trace.jsonl" | grep -q '/login'; then
    shown=1
    break
  fi
  kill -0 "$client" 2>/dev/null || break
  sleep 0.2
done
if [ -z "$shown" ]; then
  echo "FAIL the installed client did not show the launcher with its login page" >&2
  echo "--- client stderr" >&2; tail -n 30 "$work/client.err" >&2
  echo "--- trace" >&2; tail -n 30 "$fresh/tmp/trace.jsonl" >&2
  exit 1
fi
grep -q '"event":"window","action":"shown"' "$fresh/tmp/trace.jsonl" ||
  { echo "FAIL no window shown in the trace" >&2; exit 1; }
sleep 1
mkdir -p "$artifacts"
import -window root "$artifacts/package-launcher.png" 2>/dev/null || true
echo "ok   the installed client shows the sample skin's launcher with its login page ($artifacts/package-launcher.png)"
