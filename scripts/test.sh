#!/usr/bin/env bash
# scripts/test.sh [ctest arguments...]: builds everything (warnings are errors) and runs the whole
# test suite; CTest prints its summary at the end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" test
"$root/scripts/build.sh" "$root/build" -DOV_WERROR=ON -DOV_BUILD_TESTS=ON
cd "$root/build"
ctest -j"${OV_JOBS:-$(nproc)}" --output-on-failure --timeout 900 "$@"
