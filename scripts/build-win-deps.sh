#!/usr/bin/env bash
# Cross-builds the Windows client's third-party libraries (zlib + minizip, simdjson,
# jsoncpp (for the tests), libpng, libsodium, SimpleIni) as static MinGW-w64 libraries into a
# build-local prefix, from Debian 12's own source packages so Windows and Linux builds use the same versions.
#
#   scripts/build-win-deps.sh <triplet> <prefix>
#     triplet: x86_64-w64-mingw32 | i686-w64-mingw32
#     prefix:  e.g. build/deps/x86_64-w64-mingw32 (relative paths are taken from the repo root)
#
# Result: <prefix>/include and <prefix>/lib (libz.a libminizip.a libsimdjson.a libjsoncpp.a
# libpng16.a libpng.a libsodium.a libsimpleini.a) plus the CMake/pkg-config files the libraries
# install. SimpleIni is Debian's header, compiled here as Debian does on Linux.
# Consumers of the static libsodium must define SODIUM_STATIC=1, or sodium.h declares
# everything dllimport.
#
# Built once and reused: a stamp in the prefix records the pinned versions and the
# hashes of this script and of SimpleIni.h; a matching stamp makes the script exit at
# once, silently. A copy is kept per machine (~/.cache/tamsel/win-deps/<triplet>, or
# TAMSEL_WIN_DEPS_CACHE) and taken by other clones whose stamp is the same.
# The build happens in a scratch folder next to the prefix and replaces the prefix only
# when everything succeeded, so an interrupted run never leaves a prefix that looks done.
# Downloaded sources are cached in <prefix>/../src, shared by both triplets.
# Full output goes to <prefix>/../<prefix name>.log; its tail is shown on failure.
set -euo pipefail
shopt -s inherit_errexit

# Debian 12 source package versions. Changing one (or anything in this file) rebuilds.
pins=(
  "zlib=1:1.2.13.dfsg-1"
  "simdjson=3.0.1-1"
  "libjsoncpp=1.9.5-4"
  "libpng1.6=1.6.39-2+deb12u5"
  "libsodium=1.0.18-1+deb12u1"
)
simpleini_header=/usr/include/SimpleIni.h

usage() {
  echo "usage: $0 <x86_64-w64-mingw32|i686-w64-mingw32> <prefix>" >&2
  exit 2
}
[ $# -eq 2 ] || usage
triplet=$1
case "$triplet" in
  x86_64-w64-mingw32) cpu=x86_64 ;;
  i686-w64-mingw32) cpu=i686 ;;
  *) usage ;;
esac

script=$(readlink -f "${BASH_SOURCE[0]}")
repo_root=$(cd "$(dirname "$script")/.." && pwd)
prefix=$2
case "$prefix" in
  /*) ;;
  *) prefix=$repo_root/$prefix ;;
esac
prefix=$(realpath -m "$prefix")
[ "$prefix" != / ] || usage
name=$(basename "$prefix")
parent=$(dirname "$prefix")
stamp_file=$prefix/.build-win-deps.stamp
expected_stamp="triplet $triplet
$(printf '%s\n' "${pins[@]}")
script $(sha256sum "$script" | cut -d' ' -f1)
SimpleIni.h $( (sha256sum "$simpleini_header" 2>/dev/null || echo missing) | cut -d' ' -f1)"

stamp_matches() {
  [ -f "$stamp_file" ] && [ "$(cat "$stamp_file")" = "$expected_stamp" ]
}
stamp_matches && exit 0

# The prefix gets replaced wholesale, so never take over a folder this script didn't make.
if [ -d "$prefix" ] && [ ! -f "$stamp_file" ] && [ -n "$(ls -A "$prefix")" ]; then
  echo "build-win-deps: refusing to replace $prefix: it is not empty and was not made by this script" >&2
  exit 1
fi
mkdir -p "$parent"
srcdir=${BUILD_WIN_DEPS_SRC:-$parent/src}
log=$parent/$name.log

# One build per prefix at a time; a second caller waits and then finds the stamp.
exec 8>"$parent/.$name.lock"
flock 8
stamp_matches && exit 0

# A machine that built these once keeps a copy outside the clone, under the same stamp: a fresh
# clone takes it instead of building again. The client's build uses only the archives and
# headers, which do not depend on where the prefix lies.
machine_copy=${TAMSEL_WIN_DEPS_CACHE:-${XDG_CACHE_HOME:-${HOME:-/nonexistent}/.cache}/tamsel/win-deps}/$triplet
if [ -f "$machine_copy/.build-win-deps.stamp" ] &&
   [ "$(cat "$machine_copy/.build-win-deps.stamp")" = "$expected_stamp" ]; then
  rm -rf "$prefix.copy"
  cp -a "$machine_copy" "$prefix.copy" && rm -rf "$prefix" && mv "$prefix.copy" "$prefix" && exit 0
  rm -rf "$prefix.copy"
fi

: >"$log"
current_step=
work=
finish() {
  local rc=$?
  if [ $rc -eq 0 ]; then
    [ -z "$work" ] || rm -rf "$work"
  else
    # The scratch folder stays for inspection (build trees the log refers to); the
    # next run removes it.
    {
      echo "build-win-deps: $triplet: FAILED${current_step:+ at $current_step}; end of $log:"
      tail -n 60 "$log" | sed 's/^/  | /'
      [ -z "$work" ] || echo "build-win-deps: scratch folder kept: $work"
    } >&2
  fi
  exit $rc
}
trap finish EXIT
trap 'exit 130' INT TERM

step() {
  current_step=$1
  echo "build-win-deps: $triplet: $1"
  printf '\n===== %s =====\n' "$1" >>"$log"
}
# Runs a command with its output in the log only.
run() {
  printf '+ %s\n' "$*" >>"$log"
  "$@" >>"$log" 2>&1
}

for tool in "$triplet-gcc-posix" "$triplet-g++-posix" "$triplet-ar" "$triplet-ranlib" \
  "$triplet-windres" cmake make autoreconf dpkg-source apt-get flock; do
  command -v "$tool" >/dev/null || {
    echo "build-win-deps: missing $tool (run scripts/install-deps.sh)" >&2
    exit 1
  }
done
[ -f "$simpleini_header" ] || {
  echo "build-win-deps: missing $simpleini_header (run scripts/install-deps.sh)" >&2
  exit 1
}

# ---- sources -------------------------------------------------------------------------

dsc_name() { # "pkg=epoch:version" -> pkg_version.dsc, the name apt-get source saves
  local pkg=${1%%=*} ver=${1#*=}
  echo "${pkg}_${ver#*:}.dsc"
}

apt_update() {
  # Other shells on this machine may be installing packages; wait for their lock
  # rather than failing the build.
  local tries out
  for tries in $(seq 120 -1 1); do
    if out=$(apt-get update -qq 2>&1); then
      printf '%s\n' "$out" >>"$log"
      return 0
    fi
    printf '%s\n' "$out" >>"$log"
    case "$out" in
      *"Could not get lock"* | *"Unable to lock"*) [ "$tries" -gt 1 ] && sleep 5 ;;
      *) return 1 ;;
    esac
  done
  return 1
}

# apt-get source needs deb-src entries and their downloaded indexes.
ensure_deb_src() {
  local sources=/etc/apt/sources.list.d/debian.sources need_update=
  if [ -f "$sources" ] && grep -Eq '^Types:' "$sources" &&
    grep -E '^Types:' "$sources" | grep -vq 'deb-src'; then
    [ "$(id -u)" = 0 ] || {
      echo "build-win-deps: deb-src is not enabled in $sources; rerun as root" >&2
      return 1
    }
    run sed -i -E '/^Types:/{/deb-src/!s/[[:space:]]*$/ deb-src/}' "$sources"
    need_update=1
  fi
  if ! compgen -G '/var/lib/apt/lists/*_Sources*' >/dev/null; then
    need_update=1
  fi
  if [ -n "$need_update" ]; then
    [ "$(id -u)" = 0 ] || {
      echo "build-win-deps: the source package indexes are missing; rerun as root" >&2
      return 1
    }
    apt_update
  fi
}

fetch_sources() {
  local pin missing=()
  for pin in "${pins[@]}"; do
    [ -f "$srcdir/$(dsc_name "$pin")" ] || missing+=("$pin")
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  step "fetching sources: ${missing[*]}"
  ensure_deb_src
  # Download into a scratch folder and move the .dsc last: a .dsc in the cache means
  # its files are complete (dpkg-source checks their hashes on unpacking anyway).
  local tmp
  tmp=$(mktemp -d "$srcdir/.fetch.XXXXXX")
  (cd "$tmp" && run apt-get source -qq --download-only "${missing[@]}") || {
    rm -rf "$tmp"
    return 1
  }
  find "$tmp" -maxdepth 1 -type f ! -name '*.dsc' -exec mv -f {} "$srcdir/" \;
  find "$tmp" -maxdepth 1 -type f -name '*.dsc' -exec mv -f {} "$srcdir/" \;
  rm -rf "$tmp"
  for pin in "${missing[@]}"; do
    [ -f "$srcdir/$(dsc_name "$pin")" ] || {
      echo "apt-get source did not produce $(dsc_name "$pin")" >>"$log"
      return 1
    }
  done
}

mkdir -p "$srcdir"
current_step="fetching sources"
(
  # Both triplets share the cache; only one of them downloads.
  flock 9
  fetch_sources
) 9>"$srcdir/.lock"

# ---- build ---------------------------------------------------------------------------

# Scratch folders of runs that were killed before their cleanup ran.
rm -rf "$parent/.$name.work."*
work=$(mktemp -d "$parent/.$name.work.XXXXXX")
# Installed with DESTDIR so that the paths written into .pc/.cmake files name the
# final prefix; $stage is where that prefix's content sits until the swap.
destdir=$work/destdir
stage=$destdir$prefix
mkdir -p "$stage/include" "$stage/lib"
jobs=-j2

cc=$triplet-gcc-posix
cxx=$triplet-g++-posix
launcher=
if command -v ccache >/dev/null; then launcher=ccache; fi

unpack() { # pin -> prints the unpacked source folder
  local pin=$1 dir=$work/src/${1%%=*}
  mkdir -p "$work/src"
  run dpkg-source -x "$srcdir/$(dsc_name "$pin")" "$dir"
  echo "$dir"
}
pin_of() {
  local pin
  for pin in "${pins[@]}"; do
    [ "${pin%%=*}" = "$1" ] && { echo "$pin"; return; }
  done
  return 1
}
version_of() { local p; p=$(pin_of "$1"); echo "${p#*=}"; }

cat >"$work/toolchain.cmake" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR $cpu)
set(CMAKE_C_COMPILER $cc)
set(CMAKE_CXX_COMPILER $cxx)
set(CMAKE_RC_COMPILER $triplet-windres)
set(CMAKE_AR $(command -v "$triplet-ar"))
set(CMAKE_RANLIB $(command -v "$triplet-ranlib"))
# Look for libraries only in what this script has built, never in the host's
# /usr/include or the MinGW sysroot's import libraries (zlib's DLL import lib).
set(CMAKE_FIND_ROOT_PATH $stage)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF

cmake_build() { # source dir, build dir, extra -D options...
  local src=$1 build=$2
  shift 2
  run cmake -S "$src" -B "$build" \
    -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
    ${launcher:+-DCMAKE_C_COMPILER_LAUNCHER=$launcher -DCMAKE_CXX_COMPILER_LAUNCHER=$launcher} \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF \
    "$@"
  run cmake --build "$build" "$jobs"
  DESTDIR=$destdir run cmake --install "$build"
}

step "zlib $(version_of zlib) + minizip"
z=$(unpack "$(pin_of zlib)")
(
  cd "$z"
  CC="${launcher:+$launcher }$cc" CHOST=$triplet run ./configure --static --prefix="$prefix"
  run make "$jobs" libz.a
  run make install DESTDIR="$destdir"
)
# minizip is part of zlib's tree; build it the way its own Makefile.am does
# (iowin32 only on Windows) so <minizip/...> matches Debian's libminizip-dev.
mz=$z/contrib/minizip
mkdir -p "$work/minizip" "$stage/include/minizip"
for f in ioapi unzip zip mztools iowin32; do
  run ${launcher:+$launcher} "$cc" -O2 -I"$stage/include" -c "$mz/$f.c" -o "$work/minizip/$f.o"
done
run "$triplet-ar" rcs "$stage/lib/libminizip.a" "$work/minizip/"*.o
for f in crypt ioapi unzip zip mztools iowin32; do
  run install -m 644 "$mz/$f.h" "$stage/include/minizip/"
done

step "simdjson $(version_of simdjson)"
# The amalgamated source, compiled directly like minizip: one file, no options to choose.
# The header it comes with is the one Debian installs as /usr/include/simdjson.h.
sj=$(unpack "$(pin_of simdjson)")
mkdir -p "$work/simdjson"
run ${launcher:+$launcher} "$cxx" -std=c++17 -O2 -DNDEBUG -I"$sj/singleheader" \
  -c "$sj/singleheader/simdjson.cpp" -o "$work/simdjson/simdjson.o"
run "$triplet-ar" rcs "$stage/lib/libsimdjson.a" "$work/simdjson/simdjson.o"
run install -m 644 "$sj/singleheader/simdjson.h" "$stage/include/"

step "jsoncpp $(version_of libjsoncpp)"
j=$(unpack "$(pin_of libjsoncpp)")
cmake_build "$j" "$work/build-jsoncpp" \
  -DBUILD_STATIC_LIBS=ON -DBUILD_OBJECT_LIBS=OFF \
  -DJSONCPP_WITH_TESTS=OFF -DJSONCPP_WITH_POST_BUILD_UNITTEST=OFF \
  -DJSONCPP_WITH_EXAMPLE=OFF -DJSONCPP_WITH_WARNING_AS_ERROR=OFF \
  -DJSONCPP_WITH_PKGCONFIG_SUPPORT=ON -DJSONCPP_WITH_CMAKE_PACKAGE=ON

step "libpng $(version_of libpng1.6)"
p=$(unpack "$(pin_of libpng1.6)")
cmake_build "$p" "$work/build-libpng" \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_EXECUTABLES=ON \
  -DZLIB_LIBRARY="$stage/lib/libz.a" -DZLIB_INCLUDE_DIR="$stage/include"

step "libsodium $(version_of libsodium)"
s=$(unpack "$(pin_of libsodium)")
(
  cd "$s"
  run autoreconf -fi
  run ./configure --host="$triplet" --prefix="$prefix" --disable-shared --enable-static \
    CC="${launcher:+$launcher }$cc"
  run make "$jobs"
  run make install DESTDIR="$destdir"
)

step "SimpleIni $(dpkg-query -W -f='${Version}' libsimpleini-dev 2>/dev/null || echo '(header)')"
# Debian's SimpleIni.h keeps the class bodies behind SI_IMPLEMENTATION and ships them as
# libsimpleini; do the same here (with the Win32 converters the header picks on
# Windows) so both platforms include <SimpleIni.h> and link -lsimpleini.
run install -m 644 "$simpleini_header" "$stage/include/"
mkdir -p "$work/simpleini"
cat >"$work/simpleini/simpleini.cpp" <<'CPP'
#define SI_IMPLEMENTATION
#include <SimpleIni.h>
template class CSimpleIniTempl<char, SI_NoCase<char>, SI_ConvertA<char>>;
template class CSimpleIniTempl<char, SI_Case<char>, SI_ConvertA<char>>;
template class CSimpleIniTempl<wchar_t, SI_NoCase<wchar_t>, SI_ConvertW<wchar_t>>;
template class CSimpleIniTempl<wchar_t, SI_Case<wchar_t>, SI_ConvertW<wchar_t>>;
CPP
run ${launcher:+$launcher} "$cxx" -O2 -I"$stage/include" -c "$work/simpleini/simpleini.cpp" \
  -o "$work/simpleini/simpleini.o"
run "$triplet-ar" rcs "$stage/lib/libsimpleini.a" "$work/simpleini/simpleini.o"

# Anything that still names the scratch folder (e.g. zlib's path recorded by libpng's
# CMake export) must name the final prefix instead.
{ grep -rlI -- "$destdir" "$stage" || true; } | while read -r f; do
  run sed -i "s|$destdir||g" "$f"
done

current_step="installing into $prefix"
printf '%s\n' "$expected_stamp" >"$stage/.build-win-deps.stamp"
rm -rf "$prefix"
mv "$stage" "$prefix"
# Kept for the next clone on this machine (best effort: a failure here changes nothing).
if mkdir -p "$(dirname "$machine_copy")" 2>/dev/null; then
  rm -rf "$machine_copy.new"
  if cp -a "$prefix" "$machine_copy.new" 2>/dev/null; then
    rm -rf "$machine_copy" && mv "$machine_copy.new" "$machine_copy" || rm -rf "$machine_copy.new"
  else
    rm -rf "$machine_copy.new"
  fi
fi
