#!/usr/bin/env bash
# Google Benchmark for the Windows builds (the figures under Wine): Debian's source package,
# cross-built once into build/ui-bench-deps/<triplet>. Prints the CMake package folder.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
triplet=${1:-x86_64-w64-mingw32}
base=$root/build/ui-bench-deps
prefix=$base/$triplet
pin=benchmark=1.7.1-1
if [ ! -f "$prefix/.stamp" ]; then
  mkdir -p "$base/src"
  if [ ! -f "$base/src/benchmark_1.7.1-1.dsc" ]; then
    (cd "$base/src" && apt-get source -qq --download-only "$pin" >/dev/null)
  fi
  rm -rf "$base/build-$triplet" "$base/benchmark-1.7.1"
  (cd "$base" && dpkg-source -x src/benchmark_1.7.1-1.dsc benchmark-1.7.1 >/dev/null)
  cmake -S "$base/benchmark-1.7.1" -B "$base/build-$triplet" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/Toolchain-$triplet.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF \
    -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_ENABLE_INSTALL=ON -DBUILD_SHARED_LIBS=OFF -DGIT_VERSION=1.7.1 >/dev/null
  cmake --build "$base/build-$triplet" >/dev/null
  cmake --install "$base/build-$triplet" >/dev/null
  touch "$prefix/.stamp"
fi
echo "$prefix/lib/cmake/benchmark"
