#!/usr/bin/env bash
# scripts/bench.sh [--quick] [--filter=TEXT]: installs the peer libraries (nettle, libgcrypt,
# Crypto++, mbedTLS, GMP), builds in Release and compares our figures with theirs in one run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" bench
log=$(mktemp)
if ! "$root/scripts/build.sh" "$root/build-bench" -DCMAKE_BUILD_TYPE=Release -DOV_BUILD_TESTS=OFF \
     -DOV_BUILD_BENCH=ON > "$log" 2>&1; then
  tail -n 60 "$log"
  exit 1
fi
rm -f "$log"
echo "machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), $(nproc) cores"
exec "$root/build-bench/bench/orvane_bench" "$@"
