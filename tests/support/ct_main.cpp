// tests/support/ct_main.cpp: main() of the constant-time test binaries (tests/*/*_ct_test.cpp).
// Their checks only mean something under valgrind, which reports a branch or an address that
// depends on poisoned bytes. Run without it, a binary still runs its tests (the results are
// checked) but then reports itself skipped, with exit code 77, or fails under CI, which must
// check constant time.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/support/ct_poison.h"
#include "tests/support/vectors.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const int rc = RUN_ALL_TESTS();
  if (rc != 0 || ov::ct::under_valgrind()) return rc;
  if (ov::test::in_ci()) {
    std::fprintf(stderr, "%s: constant-time checks FAILED: not running under valgrind\n", argv[0]);
    return 1;
  }
  std::fprintf(stderr, "%s: constant-time checks SKIPPED: not running under valgrind\n", argv[0]);
  return ov::test::kCtSkippedExit;
}
