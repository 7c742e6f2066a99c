// tests/engine/concurrency_test.cpp: default selection from many threads at once, with real
// locks behind the locking callback, while other threads register and unregister. Run under
// ThreadSanitizer in the sanitizer build; here it checks that every choice is a valid engine
// and that the reference counts come back to where they started.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include <orvane/crypto.h>
#include <orvane/engine.h>
#include <orvane/err.h>

#include "crypto/engine/eng_local.h"

namespace {

std::mutex g_locks[CRYPTO_NUM_LOCKS];

void locking(int mode, int type, const char*, int) {
  if (type < 0 || type >= CRYPTO_NUM_LOCKS) return;
  if ((mode & CRYPTO_LOCK) != 0) g_locks[type].lock(); else g_locks[type].unlock();
}

unsigned long thread_id() {
  return static_cast<unsigned long>(std::hash<std::thread::id>{}(std::this_thread::get_id()));
}

const int kRandTag = 3;

TEST(EngineConcurrency, DefaultSelection) {
  CRYPTO_set_id_callback(thread_id);
  CRYPTO_set_locking_callback(locking);
  std::atomic<int> inits{0};
  ENGINE* engines[2];
  for (ENGINE*& e : engines) {
    e = ENGINE_new();
    ENGINE_set_id(e, e == engines[0] ? "t-c0" : "t-c1");
    ENGINE_set_name(e, "concurrency");
    ENGINE_set_RAND(e, reinterpret_cast<const struct rand_meth_st*>(&kRandTag));
  }
  ENGINE_register_RAND(engines[0]);

  std::atomic<bool> stop{false};
  std::atomic<int> chosen{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        ENGINE* e = ENGINE_get_default_RAND();
        if (e != nullptr) {
          EXPECT_TRUE(e == engines[0] || e == engines[1]);
          EXPECT_EQ(ENGINE_get_RAND(e), reinterpret_cast<const struct rand_meth_st*>(&kRandTag));
          ENGINE_finish(e);
          chosen.fetch_add(1);
        }
      }
      ERR_remove_state(0);
    });
  }
  threads.emplace_back([&] {
    for (int i = 0; i < 300 && !stop.load(); ++i) {
      ENGINE_register_RAND(engines[i % 2]);
      if (i % 3 == 0) ENGINE_unregister_RAND(engines[(i + 1) % 2]);
      if (i % 7 == 0) ENGINE_set_default_RAND(engines[i % 2]);
    }
    ERR_remove_state(0);
  });
  for (std::thread& t : threads) t.join();
  EXPECT_GT(chosen.load(), 0);
  (void)inits;

  ENGINE_cleanup();
  for (ENGINE* e : engines) {
    EXPECT_EQ(e->funct_ref, 0);
    EXPECT_EQ(e->struct_ref, 1);
    ENGINE_free(e);
  }
  CRYPTO_set_locking_callback(nullptr);
  CRYPTO_set_id_callback(nullptr);
}

std::atomic<int> g_engine_locks{0};

// The algorithm families ask the tables on every initialisation: with nothing registered the
// answer must come without touching the lock.
TEST(EngineConcurrency, EmptyTablesTakeNoLock) {
  ENGINE_cleanup();
  g_engine_locks = 0;
  CRYPTO_set_locking_callback([](int, int type, const char*, int) {
    if (type == CRYPTO_LOCK_ENGINE) g_engine_locks.fetch_add(1);
  });
  EXPECT_EQ(ENGINE_get_digest_engine(64), nullptr);
  EXPECT_EQ(ENGINE_get_cipher_engine(5), nullptr);
  EXPECT_EQ(ENGINE_get_default_RSA(), nullptr);
  EXPECT_EQ(ENGINE_get_default_RAND(), nullptr);
  EXPECT_EQ(ENGINE_get_default_ECDSA(), nullptr);
  EXPECT_EQ(g_engine_locks.load(), 0);
  CRYPTO_set_locking_callback(nullptr);
}

}  // namespace
