#!/usr/bin/env bash
# scripts/build.sh DIR [cmake options...]: configures DIR with the given options (Ninja, on first
# use) and builds everything in it, or only the targets listed in OV_BUILD_TARGETS.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
shift
export CCACHE_BASEDIR=$root
generator=()
[ -f "$dir/CMakeCache.txt" ] || generator=(-G Ninja)
cmake -S "$root" -B "$dir" "${generator[@]}" "$@" >/dev/null
# shellcheck disable=SC2086 # a list of target names
cmake --build "$dir" -- -j"${OV_JOBS:-$(nproc)}" ${OV_BUILD_TARGETS:-}
