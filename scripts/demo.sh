#!/usr/bin/env bash
# scripts/demo.sh: builds the libraries and the orvane program, then runs "orvane demo".
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" build
"$root/scripts/build.sh" "$root/build" -DOV_BUILD_TESTS=OFF
exec "$root/build/apps/orvane" demo
