// tests/x509/threads_test.cpp: certificates shared between threads: the digest that X509_cmp
// fills on first use, and reference counts, with the application's lock callbacks installed.
// scripts/helgrind.sh runs this suite under helgrind.
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <orvane/crypto.h>
#include <orvane/x509.h>

#include "tests/x509/x509_util.h"

namespace ov::test {
namespace {

// One mutex for each lock number the library can pass as type.
std::mutex g_locks[CRYPTO_NUM_LOCKS];

// The CRYPTO_LOCK bit of mode decides between locking and unlocking. The other bits are not looked
// at, so readers exclude each other too.
void locking(int mode, int type, const char*, int) {
  if (type < 0 || type >= CRYPTO_NUM_LOCKS) return;
  if ((mode & CRYPTO_LOCK) != 0)
    g_locks[type].lock();
  else
    g_locks[type].unlock();
}

// A std::thread::id has no numeric value of its own, so its hash stands in for it.
unsigned long thread_id() {
  return static_cast<unsigned long>(std::hash<std::thread::id>{}(std::this_thread::get_id()));
}

TEST(X509Threads, DigestCacheAndReferences) {
  const auto gd = file_bytes("x509/go_cert.der");
  const auto cd = file_bytes("x509/certtool_cert.der");
  CRYPTO_set_id_callback(thread_id);
  CRYPTO_set_locking_callback(locking);
  // Parsing anew each round gives certificates whose digest has not been computed yet, so the
  // threads meet on the first use again.
  for (int round = 0; round < 5; ++round) {
    X509* a = from_der(gd, d2i_X509);
    X509* b = from_der(cd, d2i_X509);
    X509* a2 = from_der(gd, d2i_X509);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(a2, nullptr);
    std::vector<std::thread> threads;
    // Thread t writes slots 3t to 3t + 2, so thread 2 has 6, 7 and 8 and no slot is shared.
    std::vector<int> results(6 * 3);
    for (int t = 0; t < 6; ++t) {
      // Taken before the thread starts, so a cannot disappear under it. The count goes from 1 up
      // to 7 at most and must be back at 1 after the joins.
      CRYPTO_add(&a->references, 1, CRYPTO_LOCK_X509);
      threads.emplace_back([&, t] {
        results[t * 3] = X509_cmp(a, b);
        results[t * 3 + 1] = X509_cmp(b, a);
        results[t * 3 + 2] = X509_cmp(a, a2);
        X509_free(a);  // the reference taken for this thread
      });
    }
    for (std::thread& th : threads) th.join();
    for (int t = 0; t < 6; ++t) {
      EXPECT_EQ(results[t * 3], results[0]);
      EXPECT_EQ(results[t * 3 + 1], results[1]);
      EXPECT_EQ(results[t * 3 + 2], 0);
    }
    EXPECT_NE(results[0], 0);
    // Swapping the arguments must swap the sign.
    EXPECT_EQ(results[0] < 0, results[1] > 0);
    EXPECT_EQ(a->references, 1);
    X509_free(a2);
    X509_free(b);
    X509_free(a);
  }
  // Removed only after the last join, when no other thread can still hold one of the locks.
  CRYPTO_set_locking_callback(nullptr);
  CRYPTO_set_id_callback(nullptr);
}

}  // namespace
}  // namespace ov::test
