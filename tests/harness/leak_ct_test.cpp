// tests/harness/leak_ct_test.cpp: the constant-time harness catches leaks. The branch-free
// function passes under valgrind; the two leaky ones are disabled here and run one at a time by
// tests/harness/expect_ct_leak.sh, which requires valgrind's report and a failing exit.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/harness/ct_leaky.h"
#include "tests/support/ct_poison.h"

namespace {

template <typename Fn>
void run_on_secret(Fn fn) {
  uint8_t secret[64];
  for (size_t i = 0; i < sizeof secret; ++i) secret[i] = static_cast<uint8_t>(i * 37 + 11);
  ov::ct::poison(secret, sizeof secret);
  fn(secret, sizeof secret);
  ov::ct::unpoison(secret, sizeof secret);
}

TEST(CtSelfTest, BranchFreeSelectPasses) { run_on_secret(ov::test::leaky::select_by_secret); }
TEST(CtSelfTest, DISABLED_SecretBranch) { run_on_secret(ov::test::leaky::branch_on_secret); }
TEST(CtSelfTest, DISABLED_SecretIndex) { run_on_secret(ov::test::leaky::index_by_secret); }

}  // namespace
