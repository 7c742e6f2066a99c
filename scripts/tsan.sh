#!/usr/bin/env bash
# scripts/tsan.sh [BUILD_DIR]: builds the multi-threaded tests with clang and ThreadSanitizer in a
# build directory of their own (default build-tsan) and runs only them, each bounded in time;
# any report fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-tsan}
tests='^(threads\.|err\.ErrThreads\.|rand\.RandThreads\.|crypto\.ExDataLockedTest\.|engine\.EngineConcurrency\.)'
OV_BUILD_TARGETS="test_threads test_err test_rand test_crypto test_engine" \
  "$root/scripts/build.sh" "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOV_WERROR=ON -DOV_SANITIZE=thread -DOV_BUILD_APPS=OFF \
  -DOV_BUILD_TESTS=ON
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
cd "$build"
ctest -j"${OV_JOBS:-$(nproc)}" -R "$tests" --output-on-failure --timeout 300 --no-tests=error
