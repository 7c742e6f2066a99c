// tests/threads/stress_test.cpp: sixteen threads at once over every shared table the library
// locks (the error queues and string table, the random generator, the engine list and method
// tables, the name registry behind the EVP lookups, the application-data classes, BIO reference
// counts and host and service lookups, and the memory-debug tables), with real pthread locks
// behind the callbacks. The checks
// here are on results; CI also runs this binary under ThreadSanitizer and helgrind, which report
// any access the locks do not order.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include <orvane/bio.h>
#include <orvane/crypto.h>
#include <orvane/engine.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/objects.h>
#include <orvane/rand.h>

#include "tests/support/pthread_locks.h"

namespace {

// The debug hooks must be in place before the process's first allocation.
const bool g_debug_hooks = CRYPTO_set_mem_debug_functions(CRYPTO_dbg_malloc, CRYPTO_dbg_realloc,
                                                          CRYPTO_dbg_free, CRYPTO_dbg_set_options,
                                                          CRYPTO_dbg_get_options) == 1;

constexpr int kThreads = 16;
constexpr int kRounds = 150;

struct Shared {
  int ex_class = 0;
  int dynlock = 0;
  int dyn_counter = 0;  // changed only under the dynamic lock
  BIO* bio = nullptr;   // one BIO whose references every thread takes and drops
  std::atomic<int> failures{0};
};

// One round over the tables that every thread shares; returns false on a wrong result.
bool round_trip(Shared& s, int t, int i) {
  bool ok = true;
  // Error queue and string table.
  ERR_put_error(ERR_LIB_EVP, t + 1, i % 100 + 1, __FILE__, __LINE__);
  if (i % 3 == 0) ERR_add_error_data(2, "thread ", "data");
  char text[256];
  ERR_error_string_n(ERR_peek_last_error(), text, sizeof text);
  ok &= std::strstr(text, "digital envelope routines") != nullptr;
  ok &= ERR_GET_FUNC(ERR_get_error()) == t + 1;

  // Random generator.
  unsigned char buf[32];
  ok &= RAND_bytes(buf, sizeof buf) == 1;
  if (i % 10 == 0) RAND_add(buf, sizeof buf, 1.0);
  ok &= RAND_pseudo_bytes(buf, 8) >= 0;
  ok &= RAND_status() == 1;

  // Name registry, read by the EVP lookups.
  ok &= EVP_get_digestbyname("SHA1") == EVP_sha1();
  ok &= EVP_get_digestbyname(OBJ_nid2sn(NID_md5)) == EVP_md5();
  ok &= EVP_get_cipherbyname("AES-128-CBC") == EVP_aes_128_cbc();
  ok &= EVP_get_cipherbyname("no-such-cipher") == nullptr;

  // Engine list and tables.
  ENGINE* e = ENGINE_by_id("dynamic");
  ok &= e != nullptr;
  if (e != nullptr) ENGINE_free(e);
  int listed = 0;
  for (ENGINE* it = ENGINE_get_first(); it != nullptr; it = ENGINE_get_next(it)) ++listed;
  ok &= listed >= 1;
  ENGINE* d = ENGINE_get_digest_engine(NID_sha1);
  if (d != nullptr) ENGINE_finish(d);

  // Application-data class.
  const int idx = CRYPTO_get_ex_new_index(s.ex_class, 0, nullptr, nullptr, nullptr, nullptr);
  CRYPTO_EX_SLOTS slots{};
  ok &= CRYPTO_new_ex_data(s.ex_class, &slots, &slots) == 1;
  ok &= CRYPTO_set_ex_data(&slots, idx, buf) == 1;
  ok &= CRYPTO_get_ex_data(&slots, idx) == buf;
  CRYPTO_free_ex_data(s.ex_class, &slots, &slots);

  // BIO references, and a BIO of this thread's own.
  CRYPTO_add(&s.bio->references, 1, CRYPTO_LOCK_BIO);
  BIO* mem = BIO_new(BIO_s_mem());
  ok &= BIO_write(mem, "abc", 3) == 3;
  BIO_free(mem);
  ok &= BIO_free(s.bio) == 1;

  // Name lookups behind the BIO socket helpers (the resolvers are not reentrant).
  unsigned char ip[4] = {};
  if (BIO_get_host_ip("localhost", ip) == 1) ok &= ip[0] == 127;
  unsigned short port = 0;
  if (BIO_get_port("https", &port) == 1) ok &= port == 443;
  ERR_clear_error();

  // Memory-debug tables: every allocation above was recorded; this thread's info stack too.
  CRYPTO_push_info("stress round");
  ok &= CRYPTO_is_mem_check_on() == 1;
  CRYPTO_pop_info();

  // A dynamic lock.
  CRYPTO_lock(CRYPTO_LOCK | CRYPTO_WRITE, s.dynlock, __FILE__, __LINE__);
  ++s.dyn_counter;
  CRYPTO_lock(CRYPTO_UNLOCK | CRYPTO_WRITE, s.dynlock, __FILE__, __LINE__);
  return ok;
}

long g_leaks = 0;
void* count_leak(unsigned long, const char*, int, int, void*) {
  ++g_leaks;
  return nullptr;
}

TEST(ThreadStress, SharedTablesUnderRealLocks) {
  ASSERT_TRUE(g_debug_hooks);
  const ov::test::PthreadLocks locks;
  CRYPTO_mem_ctrl(CRYPTO_MEM_CHECK_ON);
  ERR_load_crypto_strings();
  ORVANE_add_all_algorithms_noconf();
  ENGINE_load_builtin_engines();
  ENGINE_register_all_complete();

  Shared s;
  s.ex_class = CRYPTO_ex_data_new_class();
  s.dynlock = CRYPTO_get_new_dynlockid();
  ASSERT_LT(s.dynlock, 0);
  s.bio = BIO_new(BIO_s_null());
  ASSERT_NE(s.bio, nullptr);

  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&s, t] {
      for (int i = 0; i < kRounds; ++i)
        if (!round_trip(s, t, i)) s.failures.fetch_add(1);
      ERR_remove_state(0);
    });
  }
  for (auto& th : threads) th.join();

  EXPECT_EQ(s.failures.load(), 0);
  EXPECT_EQ(s.dyn_counter, kThreads * kRounds);
  EXPECT_EQ(s.bio->references, 1);
  BIO_free(s.bio);
  CRYPTO_destroy_dynlockid(s.dynlock);
  CRYPTO_mem_leaks_cb(count_leak);  // walks the shared table under its lock
  CRYPTO_mem_ctrl(CRYPTO_MEM_CHECK_OFF);
  ERR_remove_state(0);
}

}  // namespace
