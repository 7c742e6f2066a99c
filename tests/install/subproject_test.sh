#!/usr/bin/env bash
# tests/install/subproject_test.sh SOURCE_DIR THIS_DIR CC: builds the tree as a subproject with
# BUILD_SHARED_LIBS=OFF and with GoogleTest and Python out of reach (a library-only build needs
# neither), then runs the consumer, which must be linked against the archives.
set -euo pipefail
src=$1 here=$2 cc=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Release (no debug info, so ccache leaves the working directory out of its hash) and paths
# relative to the tree: objects compiled by an earlier run in another scratch directory are reused.
export CCACHE_BASEDIR=$src
cmake -S "$here/subproject" -B "$tmp/build" -G Ninja -DCMAKE_C_COMPILER="$cc" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON \
  -DORVANE_SOURCE="$src" -DCONSUMER_SOURCE="$here/consumer.c" > "$tmp/cmake.log"
grep -q 'OV_BUILD_TESTS:BOOL=OFF' "$tmp/build/CMakeCache.txt"
cmake --build "$tmp/build" -- -j"${OV_JOBS:-4}" consumer > "$tmp/build.log"
if readelf -d "$tmp/build/consumer" | grep -E 'NEEDED.*lib(cryptcore|tlscore)'; then
  echo "BUILD_SHARED_LIBS=OFF, yet the consumer needs the shared libraries"
  exit 1
fi
"$tmp/build/consumer"
echo "subproject build linked the static libraries"
