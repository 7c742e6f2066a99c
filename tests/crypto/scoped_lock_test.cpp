// tests/crypto/scoped_lock_test.cpp: the scoped lock of crypto/internal/lock.h as the locking
// callback sees it: the holder's file and line, every lock matched by one unlock, the lock taken
// only when the caller does not already hold it, and an early release that is not repeated.
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <orvane/crypto.h>

#include "crypto/internal/lock.h"

namespace {

std::vector<std::string> g_calls;
std::vector<int> g_lines;

void record(int mode, int type, const char* file, int line) {
  const char* base = std::strrchr(file, '/');
  g_calls.push_back(std::string((mode & CRYPTO_LOCK) ? "lock " : "unlock ") +
                    ((mode & CRYPTO_READ) ? "r" : "w") + std::to_string(type) + " " +
                    (base != nullptr ? base + 1 : file));
  g_lines.push_back(line);
}

class ScopedLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    g_lines.clear();
    CRYPTO_set_locking_callback(record);
  }
  void TearDown() override { CRYPTO_set_locking_callback(nullptr); }
};

using Calls = std::vector<std::string>;

TEST_F(ScopedLockTest, ReportsTheHolderAndPairsEveryLock) {
  int line = 0;
  {
    line = __LINE__ + 1;
    ov::WriteLock w(CRYPTO_LOCK_ERR);
    ov::ReadLock r(CRYPTO_LOCK_RAND);
  }
  EXPECT_EQ(g_calls, (Calls{"lock w1 scoped_lock_test.cpp", "lock r18 scoped_lock_test.cpp",
                            "unlock r18 scoped_lock_test.cpp", "unlock w1 scoped_lock_test.cpp"}));
  EXPECT_EQ(g_lines.front(), line);
  EXPECT_EQ(g_lines.back(), line);
}

TEST_F(ScopedLockTest, UnlessHeldAndEarlyRelease) {
  { const auto held = ov::WriteLock::unless(true, CRYPTO_LOCK_RAND); }
  EXPECT_TRUE(g_calls.empty());
  { const auto taken = ov::WriteLock::unless(false, CRYPTO_LOCK_RAND); }
  EXPECT_EQ(g_calls.size(), 2u);

  g_calls.clear();
  {
    ov::WriteLock w(CRYPTO_LOCK_ENGINE);
    w.unlock();
    w.unlock();  // already released: nothing more
    w.relock();
    w.relock();
    w.unlock();
  }  // released early: the end of the scope adds nothing
  EXPECT_EQ(g_calls, (Calls{"lock w30 scoped_lock_test.cpp", "unlock w30 scoped_lock_test.cpp",
                            "lock w30 scoped_lock_test.cpp", "unlock w30 scoped_lock_test.cpp"}));
}

}  // namespace
