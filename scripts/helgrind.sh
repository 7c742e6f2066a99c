#!/usr/bin/env bash
# scripts/helgrind.sh BUILD_DIR: runs the multi-threaded tests under valgrind's helgrind, which
# reports data races and lock-order problems; any report fails the run. helgrind.supp names the
# deliberate lock-free atomics, which helgrind cannot model (ThreadSanitizer checks those).
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
run() {
  local bin=$1 filter=$2
  [ -x "$build/tests/$bin" ] || { echo "missing $bin"; exit 1; }
  echo "helgrind: $bin --gtest_filter=$filter"
  valgrind --tool=helgrind --error-exitcode=1 -q --suppressions="$here/helgrind.supp" \
    "$build/tests/$bin" --gtest_filter="$filter" >/dev/null
}
run test_err 'ErrThreads.*'
run test_rand 'RandThreads.*'
run test_crypto 'ExDataLockedTest.*'
run test_engine 'EngineConcurrency.*'
run test_threads '*'
run test_x509 'X509Threads.*'
run test_x509 'StoreTest.ConcurrentLookupsOnOneStore'
run test_x509 'VerifyTest.ConcurrentVerificationsShareObjects'
run test_x509v3 'PolicyTree.SharedCertificatesAcrossThreads'
echo "helgrind: no races reported"
