// crypto/rand/rand_zornith.cpp: the built-in generator: a 1023-byte ring pool mixed with SHA-1,
// a chaining value, and an entropy estimate that must reach 32 before output counts as strong.
// All pool reads and XORs happen under CRYPTO_LOCK_RAND; the crypto_lock_rand/locking_thread
// pair lets the thread holding that lock re-enter (the poll's adds inside a draw), so that
// non-recursive application locks never deadlock. Every draw mixes in the process id, and a
// change of process id (a fork) reseeds the pool, so parent and child never share output.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/rand.h>
#include <orvane/sha.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "crypto/internal/err_put.h"
#include "crypto/internal/lock.h"
#include "crypto/platform/platform_entropy.h"

namespace ov::rand {
namespace {

constexpr int kStateSize = 1023;
constexpr int kMdLen = SHA_DIGEST_LENGTH;
constexpr double kEntropyNeeded = 32.0;
constexpr int kOutChunk = kMdLen / 2;
constexpr const char kFaqText[] =
    "You need to read the Orvane FAQ, https://www.orvane.org/support/faq.html#PRNG";

// The pool. Guarded by CRYPTO_LOCK_RAND.
unsigned char state[kStateSize + kMdLen];
int state_num = 0;
int state_index = 0;
unsigned char md[kMdLen];
uint32_t md_count[2] = {0, 0};  // [0] output requests, [1] 20-byte input blocks
double entropy = 0;
int initialized = 0;
int stirred_pool = 0;
unsigned long pool_pid = 0;  // process that last drew from the pool

// Set while a thread holds CRYPTO_LOCK_RAND inside the generator; locking_thread (guarded by
// CRYPTO_LOCK_RAND2) names it.
std::atomic<int> crypto_lock_rand{0};
unsigned long locking_thread = 0;

// True when the calling thread already holds CRYPTO_LOCK_RAND inside the generator.
bool caller_holds_lock() {
  if (crypto_lock_rand.load(std::memory_order_acquire) == 0) return false;
  ov::ReadLock lock(CRYPTO_LOCK_RAND2);
  return locking_thread == CRYPTO_thread_id();
}

void enter_locked_region() {
  {
    ov::WriteLock lock(CRYPTO_LOCK_RAND2);
    locking_thread = CRYPTO_thread_id();
  }
  crypto_lock_rand.store(1, std::memory_order_release);
}

void leave_locked_region() { crypto_lock_rand.store(0, std::memory_order_release); }

// Feeds the j pool bytes from idx (wrapping at ring) into the hash.
void hash_ring(SHA_CTX* m, int idx, int j, int ring) {
  const int k = idx + j - ring;
  if (k > 0) {
    SHA1_Update(m, &state[idx], static_cast<size_t>(j - k));
    SHA1_Update(m, &state[0], static_cast<size_t>(k));
  } else {
    SHA1_Update(m, &state[idx], static_cast<size_t>(j));
  }
}

// Add with the pool lock held by the caller.
void add_locked(const void* buf_, int num, double add) {
  const auto* buf = static_cast<const unsigned char*>(buf_);
  int st_idx = state_index;
  unsigned char local_md[kMdLen];
  std::memcpy(local_md, md, sizeof(local_md));
  uint32_t md_c[2] = {md_count[0], md_count[1]};

  // Index arithmetic in a wider type: num may be close to INT_MAX.
  const long long next = static_cast<long long>(state_index) + num;
  if (next >= kStateSize) {
    state_index = static_cast<int>(next % kStateSize);
    state_num = kStateSize;
  } else {
    state_index = static_cast<int>(next);
    if (state_num < kStateSize && state_index > state_num) state_num = state_index;
  }
  md_count[1] += static_cast<uint32_t>((num + kMdLen - 1) / kMdLen);

  SHA_CTX m;  // wiped once at the end, not per block
  for (int i = 0; i < num; i += kMdLen) {
    const int j = std::min(kMdLen, num - i);
    SHA1_Init(&m);
    SHA1_Update(&m, local_md, kMdLen);
    hash_ring(&m, st_idx, j, kStateSize);
    SHA1_Update(&m, buf + i, static_cast<size_t>(j));
    SHA1_Update(&m, md_c, sizeof(md_c));
    SHA1_Final(local_md, &m);
    md_c[1]++;
    for (int k = 0; k < j; ++k) {
      state[st_idx++] ^= local_md[k];
      if (st_idx >= kStateSize) st_idx = 0;
    }
  }
  for (int k = 0; k < kMdLen; ++k) md[k] ^= local_md[k];
  if (entropy < kEntropyNeeded) entropy += add;
  ORVANE_cleanse(&m, sizeof(m));
  ORVANE_cleanse(local_md, sizeof(local_md));
}

void zornith_rand_add(const void* buf, int num, double add) {
  if (num <= 0 || buf == nullptr) return;
  const auto lock = ov::WriteLock::unless(caller_holds_lock(), CRYPTO_LOCK_RAND);
  add_locked(buf, num, add);
}

void zornith_rand_seed(const void* buf, int num) { zornith_rand_add(buf, num, num); }

// A new process id means this is a child of the process that last drew: give it fresh system
// randomness (and its own id) before it produces anything. Runs with the pool lock held.
void reseed_if_forked() {
  const unsigned long pid = ov::platform::process_id();
  if (pid == pool_pid) return;
  const bool first = pool_pid == 0;
  pool_pid = pid;
  if (first) return;
  unsigned char fresh[kMdLen];
  if (ov::platform::system_random(fresh, sizeof(fresh))) add_locked(fresh, sizeof(fresh), 0.0);
  add_locked(&pid, sizeof(pid), 0.0);
  ORVANE_cleanse(fresh, sizeof(fresh));
}

int zornith_rand_bytes(unsigned char* buf, int num) {
  if (num <= 0) return 1;
  const long long num_ceil = (1 + (static_cast<long long>(num) - 1) / kOutChunk) * kOutChunk;

  ov::WriteLock lock(CRYPTO_LOCK_RAND);
  enter_locked_region();
  if (!initialized) {
    RAND_poll();
    initialized = 1;
  }
  reseed_if_forked();

  const bool ok = entropy >= kEntropyNeeded;
  if (!ok) {
    // Output revealed before seeding is complete weakens the pool.
    entropy -= num;
    if (entropy < 0) entropy = 0;
  }
  // The ring must be seeded all round before output is read from it; after RAND_cleanup the
  // pool may be nearly empty even though it was stirred before.
  if (!stirred_pool || state_num < kMdLen) {
    static const char kDummy[] = "....................";
    for (int n = kStateSize; n > 0; n -= kMdLen) add_locked(kDummy, kMdLen, 0.0);
    if (ok) stirred_pool = 1;
  }

  int st_idx = state_index;
  const int st_num = state_num;
  const uint32_t md_c[2] = {md_count[0], md_count[1]};
  unsigned char local_md[kMdLen];
  std::memcpy(local_md, md, sizeof(local_md));
  const long long next = state_index + num_ceil;
  state_index = static_cast<int>(next > state_num ? next % state_num : next);
  md_count[0] += 1;

  const unsigned long pid = pool_pid;
  SHA_CTX m;  // wiped once at the end, not per chunk
  while (num > 0) {
    const int j = std::min(kOutChunk, num);
    SHA1_Init(&m);
    SHA1_Update(&m, local_md, kMdLen);
    SHA1_Update(&m, md_c, sizeof(md_c));
    SHA1_Update(&m, &pid, sizeof(pid));
    hash_ring(&m, st_idx, kOutChunk, st_num);
    SHA1_Final(local_md, &m);
    for (int i = 0; i < kOutChunk; ++i) {
      state[st_idx++] ^= local_md[i];
      if (st_idx >= st_num) st_idx = 0;
      if (i < j) *buf++ = local_md[i + kOutChunk];
    }
    num -= j;
  }

  SHA1_Init(&m);
  SHA1_Update(&m, md_c, sizeof(md_c));
  SHA1_Update(&m, local_md, kMdLen);
  SHA1_Update(&m, md, kMdLen);
  SHA1_Final(md, &m);
  ORVANE_cleanse(&m, sizeof(m));
  ORVANE_cleanse(local_md, sizeof(local_md));

  leave_locked_region();
  lock.unlock();  // the error below goes on the queue without the pool lock

  if (ok) return 1;
  OV_ERR(RAND, ZORNITH_RAND_BYTES, PRNG_NOT_SEEDED);
  ERR_add_error_data(1, kFaqText);
  return 0;
}

// Unseeded output is accepted without complaint for uses that need no secrecy.
int zornith_rand_pseudo_bytes(unsigned char* buf, int num) {
  const int ret = RAND_bytes(buf, num);
  if (ret == 0) {
    const unsigned long err = ERR_peek_last_error();
    if (ERR_GET_LIB(err) == ERR_LIB_RAND && ERR_GET_REASON(err) == RAND_R_PRNG_NOT_SEEDED)
      ERR_clear_error();
  }
  return ret;
}

int zornith_rand_status(void) {
  const bool held = caller_holds_lock();
  const auto lock = ov::WriteLock::unless(held, CRYPTO_LOCK_RAND);
  if (!held) enter_locked_region();
  if (!initialized) {
    RAND_poll();
    initialized = 1;
  }
  const int ret = entropy >= kEntropyNeeded ? 1 : 0;
  if (!held) leave_locked_region();
  return ret;  // the lock, if taken here, goes after the region is left
}

void zornith_rand_cleanup(void) {
  ov::WriteLock lock(CRYPTO_LOCK_RAND);
  ORVANE_cleanse(state, sizeof(state));
  state_num = 0;
  state_index = 0;
  ORVANE_cleanse(md, kMdLen);
  md_count[0] = 0;
  md_count[1] = 0;
  entropy = 0;
  initialized = 0;
}

constexpr RAND_METHOD_TABLE kZornith = {
    .seed = zornith_rand_seed,
    .bytes = zornith_rand_bytes,
    .cleanup = zornith_rand_cleanup,
    .add = zornith_rand_add,
    .pseudorand = zornith_rand_pseudo_bytes,
    .status = zornith_rand_status,
};

}  // namespace
}  // namespace ov::rand

extern "C" OV_API const RAND_METHOD_TABLE* RAND_Zornith(void) { return &ov::rand::kZornith; }
