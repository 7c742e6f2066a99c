#!/usr/bin/env bash
# tests/harness/expect_ct_leak.sh TEST REPORT RUNNER... BINARY: runs one disabled leaky test of
# ct_harness the way every constant-time test is run and passes only when the run fails with
# valgrind's error exit code and its output carries REPORT (the kind of error expected).
# Without valgrind (RUNNER is just the binary) it reports itself skipped, or fails under CI.
set -uo pipefail
test=$1 report=$2
shift 2
if [ $# -lt 2 ]; then
  if [ "${CI:-}" = true ]; then echo "valgrind missing in CI: the leak self-test cannot run"; exit 1; fi
  echo "SKIPPED: valgrind not installed, the leak self-test cannot run"
  exit 77
fi
out=$("$@" --gtest_also_run_disabled_tests --gtest_filter="CtSelfTest.DISABLED_$test" 2>&1)
rc=$?
echo "$out"
if [ "$rc" -ne 99 ]; then echo "expected valgrind's error exit 99, got $rc"; exit 1; fi
if ! grep -q "$report" <<< "$out"; then echo "no '$report' in the output"; exit 1; fi
if ! grep -q "ct_leaky.cpp" <<< "$out"; then echo "the report does not point into ct_leaky.cpp"; exit 1; fi
echo "leak caught: $test"
