#!/usr/bin/env bash
# scripts/build.sh DIR [cmake options...]: configures DIR with the given options (Ninja, on first
# use) and builds everything in it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
shift
export CCACHE_BASEDIR=$root
generator=()
[ -f "$dir/CMakeCache.txt" ] || generator=(-G Ninja)
cmake -S "$root" -B "$dir" "${generator[@]}" "$@" >/dev/null
cmake --build "$dir" -- -j"${OV_JOBS:-$(nproc)}"
