#!/usr/bin/env bash
# scripts/test.sh [ctest arguments...]: builds everything (warnings are errors) and runs the whole
# test suite; CTest prints its summary at the end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" test
cmake -S "$root" -B "$root/build" -DOV_WERROR=ON -DOV_BUILD_TESTS=ON >/dev/null
cmake --build "$root/build" -- -j"${OV_JOBS:-$(nproc)}"
cd "$root/build"
ctest -j"${OV_JOBS:-$(nproc)}" --output-on-failure --timeout 900 "$@"
