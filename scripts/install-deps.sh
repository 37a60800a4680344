#!/usr/bin/env bash
# Installs the Debian packages the builds and tests need. Idempotent and quiet when
# everything is already present; safe to run on a fresh Debian 12 machine as root.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config ccache clang libclang-rt-14-dev
  # Linux client libraries (HTTP: libsoup 3, with glib-networking for its TLS)
  zlib1g-dev libminizip-dev libsimpleini-dev libsimdjson-dev libjsoncpp-dev libpng-dev libsoup-3.0-dev
  glib-networking libmd-dev libgtk-3-dev libwebkit2gtk-4.1-dev libx11-dev libxext-dev libsodium-dev
  # tests and tools (libcurl: the query benchmark's floor)
  libgtest-dev libgmock-dev googletest libbenchmark-dev libcpp-httplib-dev libcurl4-openssl-dev
  fonts-wqy-microhei xvfb xauth x11-utils xdotool openbox xcompmgr imagemagick curl python3 hyperfine
  # signing a test executable (build --replace on a signed file)
  osslsigncode
  # the sample skin's drawing (tools/skingen)
  python3-pil fonts-dejavu-core
  # Windows cross builds and their test runner
  mingw-w64 g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix gcc-mingw-w64-x86-64-posix
  gcc-mingw-w64-i686-posix libz-mingw-w64-dev binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
  wine64 fonts-wine
  # cross-building dependencies from Debian's source packages
  dpkg-dev autoconf automake libtool
  # the Linux package installed into a fresh Debian root (tests/package)
  debootstrap
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" != 0 ]; then
  echo "install-deps: missing packages (${missing[*]}) and not root" >&2
  exit 1
fi
echo "install-deps: installing ${#missing[@]} packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
