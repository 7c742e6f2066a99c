// tests/support/err_queue.cpp: the error-queue helpers of err_queue.h.
#include "tests/support/err_queue.h"

#include <orvane/crypto.h>
#include <orvane/err.h>

namespace ov::test {

// Keeps the thread's error queue empty around each test and turns queued errors into values that
// tests can compare.
void ErrQueueTest::SetUpTestSuite() { ERR_load_crypto_strings(); }
void ErrQueueTest::SetUp() { ERR_clear_error(); }
void ErrQueueTest::TearDown() { ERR_clear_error(); }

ErrorSeen pop_error() {
  const char* file = nullptr;
  int line = 0;
  const char* data = nullptr;
  int flags = 0;
  const unsigned long e = ERR_get_error_line_data(&file, &line, &data, &flags);
  // The text is copied into a std::string because the queue owns it and may release it later.
  return {ERR_GET_LIB(e), ERR_GET_FUNC(e), ERR_GET_REASON(e),
          (flags & ERR_DATA_STRING) != 0 && data != nullptr ? data : ""};
}

int last_reason() {
  // The code is read before the queue is cleared, which would otherwise leave 0.
  const unsigned long e = ERR_peek_last_error();
  ERR_clear_error();
  return ERR_GET_REASON(e);
}

void expect_error(int lib, int func, int reason, const char* data) {
  const ErrorSeen e = pop_error();
  EXPECT_EQ(e.lib, lib);
  EXPECT_EQ(e.func, func);
  EXPECT_EQ(e.reason, reason);
  // A null data skips this comparison, while "" demands an error without text.
  if (data != nullptr) EXPECT_EQ(e.data, data);
}

}  // namespace ov::test
