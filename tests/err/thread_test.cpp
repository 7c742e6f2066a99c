// tests/err/thread_test.cpp: the library under real pthread lock callbacks: several threads push
// and read errors (each sees only its own queue), free their state, and count references through
// CRYPTO_add_lock. Meant to run under helgrind or ThreadSanitizer as well.
#include <pthread.h>

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/lhash.h>

#include "tests/support/pthread_locks.h"

namespace {

constexpr int kThreads = 6;
constexpr int kRounds = 300;

int g_refcount = 0;
int g_dyn_counter = 0;
int g_dynlock = 0;

struct Result {
  int index = 0;
  bool ok = true;
  int drained = 0;
  unsigned long id = 0;
};

void* worker(void* arg) {
  auto* r = static_cast<Result*>(arg);
  r->id = CRYPTO_thread_id();
  for (int i = 0; i < kRounds; ++i) {
    ERR_put_error(ERR_LIB_BN, r->index + 1, (i % 4000) + 1, __FILE__, __LINE__);
    if (i % 7 == 0) ERR_add_error_data(2, "round ", "data");
    if (ERR_peek_last_error() != ERR_PACK(ERR_LIB_BN, r->index + 1, (i % 4000) + 1)) r->ok = false;
    CRYPTO_add(&g_refcount, 1, CRYPTO_LOCK_X509);
    unsigned char secret[32] = {1};
    ORVANE_cleanse(secret, sizeof(secret));  // the shared wipe counter
    CRYPTO_lock(CRYPTO_LOCK | CRYPTO_WRITE, g_dynlock, __FILE__, __LINE__);
    ++g_dyn_counter;
    CRYPTO_lock(CRYPTO_UNLOCK | CRYPTO_WRITE, g_dynlock, __FILE__, __LINE__);
    if (i % 50 == 49) {
      // Drain: only this thread's errors are in its queue.
      unsigned long e;
      while ((e = ERR_get_error()) != 0) {
        if (ERR_GET_FUNC(e) != r->index + 1) r->ok = false;
        ++r->drained;
      }
    }
  }
  ERR_remove_state(0);
  return nullptr;
}

TEST(ErrThreads, QueuesArePerThreadAndCountsAreAtomic) {
  const ov::test::PthreadLocks locks;
  g_dynlock = CRYPTO_get_new_dynlockid();
  ASSERT_LT(g_dynlock, 0);

  ERR_clear_error();
  ERR_put_error(ERR_LIB_RSA, 9, 9, __FILE__, __LINE__);  // the main thread's own queue

  std::vector<Result> results(kThreads);
  std::vector<pthread_t> threads(kThreads);
  for (int i = 0; i < kThreads; ++i) {
    results[i].index = i;
    ASSERT_EQ(pthread_create(&threads[i], nullptr, worker, &results[i]), 0);
  }
  for (auto& t : threads) pthread_join(t, nullptr);

  for (const auto& r : results) {
    EXPECT_TRUE(r.ok) << "thread " << r.index;
    EXPECT_EQ(r.drained, kRounds / 50 * 15);  // each drain finds the newest 15 of 50
    EXPECT_NE(r.id, CRYPTO_thread_id());
  }
  EXPECT_EQ(g_refcount, kThreads * kRounds);
  EXPECT_EQ(g_dyn_counter, kThreads * kRounds);

  // The workers removed their states: only the main thread's remains, with its own error.
  LHASH* table = ERR_get_err_state_table();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(lh_num_items(table), 1u);
  ERR_release_err_state_table(&table);
  EXPECT_EQ(ERR_get_error(), ERR_PACK(ERR_LIB_RSA, 9, 9));
  ERR_remove_state(0);
  EXPECT_EQ(ERR_get_err_state_table(), nullptr);  // the last state took the table with it

  CRYPTO_destroy_dynlockid(g_dynlock);
}

}  // namespace
