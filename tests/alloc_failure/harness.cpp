// tests/alloc_failure/harness.cpp: every allocation of every row's operation is made to fail in
// turn. For each N from 1 to the number of allocations a clean run makes, the operation runs
// with allocation N failing and must release every block it took (counted in the hooks; ASan
// checks the rest), and either report failure with an error queued or succeed with the clean
// run's result. Its own process: the hooks go in before the library's first allocation.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <orvane/bio.h>
#include <orvane/err.h>
#include <orvane/evp.h>

#include "tests/alloc_failure/failing_alloc.h"
#include "tests/alloc_failure/rows.h"

namespace ov::test::oom {
namespace {

class AllocFailure : public ::testing::TestWithParam<Row> {};

// At most this many problems are printed per row; the count covers all of them.
constexpr int kShown = 8;

TEST_P(AllocFailure, EveryAllocationFailsInTurn) {
  const Row& row = GetParam();
  if (row.disabled != nullptr) GTEST_SKIP() << row.disabled;
  // The first run fills what the library builds once (name tables, error state, caches).
  std::string reference;
  ASSERT_TRUE(row.run(&reference)) << "the operation fails without any allocation failing";
  ERR_clear_error();
  if (!row.expect.empty()) EXPECT_EQ(reference, row.expect);

  arm(0);
  std::string clean;
  const bool clean_ok = row.run(&clean);
  ERR_clear_error();
  const Counts total = disarm();
  ASSERT_TRUE(clean_ok);
  EXPECT_EQ(clean, reference) << "a second clean run differs";
  EXPECT_EQ(total.live_delta, 0) << "a clean run leaks";
  ASSERT_GT(total.allocations, 0u) << "nothing to fail: the row tests nothing";

  int problems = 0;
  auto report = [&](size_t n, const std::string& what) {
    if (++problems <= kShown)
      ADD_FAILURE() << "allocation " << n << " of " << total.allocations << " failing: " << what;
  };
  for (size_t n = 1; n <= total.allocations; ++n) {
    ERR_clear_error();
    arm(n);
    std::string got;
    const bool ok = row.run(&got);
    const bool queued = ERR_peek_error() != 0;
    ERR_clear_error();  // queued error data are blocks too
    const Counts c = disarm();
    if (c.live_delta != 0) report(n, std::to_string(c.live_delta) + " blocks leaked");
    if (ok && got != reference) report(n, "success reported with the result " + got);
    if (!ok && !c.fired) report(n, "failure reported although no allocation failed");
    if (!ok && !queued && row.queues_error)
      report(n, "failure reported without an error on the queue");
  }
  EXPECT_EQ(problems, 0) << "over " << total.allocations << " allocation points";
}

// The growable form of the formatter doubles its buffer: a text of 1 MiB costs about ten
// allocations past the 2 KiB local buffer, where growing 1 KiB at a time would cost a thousand.
TEST(AllocationCounts, PrintfGrowsByDoubling) {
  BIO* b = BIO_new(BIO_s_null());
  ASSERT_NE(b, nullptr);
  const std::string text(1 << 20, 'x');
  arm(0);
  const int n = BIO_printf(b, "%s", text.c_str());
  const Counts c = disarm();
  BIO_free(b);
  EXPECT_EQ(n, 1 << 20);
  EXPECT_LE(c.allocations, 12u);
  EXPECT_EQ(c.live_delta, 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, AllocFailure, ::testing::ValuesIn(all_rows()),
                         [](const ::testing::TestParamInfo<Row>& info) { return info.param.name; });

}  // namespace
}  // namespace ov::test::oom

int main(int argc, char** argv) {
  if (!ov::test::oom::install()) {
    std::fprintf(stderr, "the allocator hooks could not be installed\n");
    return 2;
  }
  ERR_load_crypto_strings();
  ORVANE_add_all_algorithms_noconf();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
