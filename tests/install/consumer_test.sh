#!/usr/bin/env bash
# tests/install/consumer_test.sh BUILD_DIR THIS_DIR CC: install into a scratch prefix, then build
# and run consumer.c against it with pkg-config and with CMake's find_package, against the shared
# libraries and against the static ones (which must leave no dependency on ours).
set -euo pipefail
build=$1 here=$2 cc=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cmake --install "$build" --prefix "$tmp/prefix" > "$tmp/install.log"
pcdir=$(dirname "$(find "$tmp/prefix" -name cryptcore.pc | head -n 1)")
libdir=$(dirname "$(find "$tmp/prefix" -name 'libcryptcore.so' | head -n 1)")
export PKG_CONFIG_PATH=$pcdir

# Runs a static consumer with our libraries out of reach and checks it needs none of them.
run_static() {
  if readelf -d "$1" | grep -E 'NEEDED.*lib(cryptcore|tlscore)'; then
    echo "$1 was linked against the shared libraries"
    return 1
  fi
  env -u LD_LIBRARY_PATH "$1"
}

"$cc" -std=c99 -Wall -Werror "$here/consumer.c" -o "$tmp/c_pkgconfig" \
  $(pkg-config --cflags --libs tlscore cryptcore)
LD_LIBRARY_PATH=$libdir "$tmp/c_pkgconfig"
"$cc" -std=c99 -Wall -Werror "$here/consumer.c" -o "$tmp/c_pkgconfig_static" \
  $(pkg-config --cflags --libs tlscore-static)
run_static "$tmp/c_pkgconfig_static"

for kind in shared static; do
  static=OFF
  [ "$kind" = static ] && static=ON
  cmake -S "$here/consumer" -B "$tmp/cmake-$kind" -G Ninja -DCMAKE_C_COMPILER="$cc" \
    -DCMAKE_PREFIX_PATH="$tmp/prefix" -DCONSUMER_SOURCE="$here/consumer.c" \
    -DCONSUMER_STATIC=$static > "$tmp/cmake-$kind.log"
  cmake --build "$tmp/cmake-$kind" > "$tmp/build-$kind.log"
done
LD_LIBRARY_PATH=$libdir "$tmp/cmake-shared/consumer"
# A component the package does not have fails find_package.
if cmake -S "$here/consumer" -B "$tmp/cmake-missing" -G Ninja -DCMAKE_C_COMPILER="$cc" \
     -DCMAKE_PREFIX_PATH="$tmp/prefix" -DCONSUMER_SOURCE="$here/consumer.c" \
     -DCONSUMER_COMPONENTS="cryptcore;nosuch" > "$tmp/cmake-missing.log" 2>&1; then
  echo "find_package(Orvane COMPONENTS nosuch) succeeded"
  exit 1
fi
grep -q 'Orvane has no component nosuch' "$tmp/cmake-missing.log"
run_static "$tmp/cmake-static/consumer"
echo "consumer built and ran four ways (pkg-config and CMake, shared and static)"
