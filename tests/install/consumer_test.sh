#!/usr/bin/env bash
# tests/install/consumer_test.sh BUILD_DIR THIS_DIR CC: install into a scratch prefix, then build
# and run consumer.c against it with pkg-config and with CMake's find_package.
set -euo pipefail
build=$1 here=$2 cc=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cmake --install "$build" --prefix "$tmp/prefix" > "$tmp/install.log"
pcdir=$(dirname "$(find "$tmp/prefix" -name cryptcore.pc | head -n 1)")
libdir=$(dirname "$(find "$tmp/prefix" -name 'libcryptcore.so' | head -n 1)")
export PKG_CONFIG_PATH=$pcdir
"$cc" -std=c99 -Wall -Werror "$here/consumer.c" -o "$tmp/c_pkgconfig" \
  $(pkg-config --cflags --libs tlscore cryptcore)
LD_LIBRARY_PATH=$libdir "$tmp/c_pkgconfig"
cmake -S "$here/consumer" -B "$tmp/cmake-build" -G Ninja -DCMAKE_C_COMPILER="$cc" \
  -DCMAKE_PREFIX_PATH="$tmp/prefix" -DCONSUMER_SOURCE="$here/consumer.c" > "$tmp/cmake.log"
cmake --build "$tmp/cmake-build" > "$tmp/build.log"
LD_LIBRARY_PATH=$libdir "$tmp/cmake-build/consumer"
echo "consumer built and ran both ways"
