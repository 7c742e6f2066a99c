// tests/support/err_queue.h: reading the error queue in tests. A fixture base that loads the
// error texts once and starts and ends every test with an empty queue, and helpers that pop
// the oldest error with its data text or take the newest one's reason.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace ov::test {

// Every test of a fixture derived from this starts and ends with an empty error queue.
class ErrQueueTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;
};

// The oldest error on the queue, split into its parts, with the data text when it has one.
struct ErrorSeen {
  int lib, func, reason;
  std::string data;
};
ErrorSeen pop_error();

// The reason code of the newest queued error (0 if none), and the queue cleared.
int last_reason();

// Pops the oldest error and checks that it is (lib, func, reason), with this data text if given.
void expect_error(int lib, int func, int reason, const char* data = nullptr);

}  // namespace ov::test
