// crypto/dsa/dsa_gen.cpp: DSA parameter generation after FIPS 186-2 Appendix 2.2 (SHA-1, a
// 160-bit q, 50 Miller-Rabin rounds for both primes), with its seed, counter and h, and the
// older entry point with an old-style callback.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/bn.h>
#include <orvane/dsa.h>
#include <orvane/err.h>
#include <orvane/rand.h>
#include <orvane/sha.h>

#include <cstring>

#include "crypto/dsa/dsa_local.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

namespace {

constexpr int kPrimeChecks = 50;
constexpr int kSeedLen = SHA_DIGEST_LENGTH;
constexpr int kMaxCounter = 4096;

// buf += 1, as a big-endian integer modulo 2^160.
void increment(unsigned char* buf) {
  for (int i = kSeedLen - 1; i >= 0; --i)
    if (++buf[i] != 0) break;
}

// Returns 1 with q prime from the seed, 0 for a composite, -1 on failure.
int q_from_seed(BIGNUM* q, const unsigned char* seed, bool seed_is_random, BN_CTX* ctx,
                BN_GENCB* cb) {
  unsigned char next[kSeedLen];
  unsigned char md[kSeedLen];
  unsigned char md2[kSeedLen];
  std::memcpy(next, seed, kSeedLen);
  increment(next);
  // q = SHA1(seed) xor SHA1(seed + 1), top and bottom bits set.
  SHA1(seed, kSeedLen, md);
  SHA1(next, kSeedLen, md2);
  for (int i = 0; i < kSeedLen; ++i) md[i] ^= md2[i];
  md[0] |= 0x80;
  md[kSeedLen - 1] |= 0x01;
  if (BN_bin2bn(md, kSeedLen, q) == nullptr) return -1;
  const int r = BN_is_prime_fasttest_ex(q, kPrimeChecks, ctx, seed_is_random ? 1 : 0, cb);
  return r > 0 ? 1 : (r == 0 ? 0 : -1);
}

struct Scratch {
  BIGNUM* W;
  BIGNUM* X;
  BIGNUM* c;
  BIGNUM* t;
  BIGNUM* top; // 2^(bits-1)
};

// Steps 7 to 14 for one q: up to 4096 candidates p from successive seed offsets. Returns 1 with
// p prime (and the counter), 0 when the counter ran out, -1 on failure.
int search_p(BIGNUM* p, const BIGNUM* q, const unsigned char* seed, int bits, int* counter_out,
             const Scratch& s, BN_CTX* ctx, BN_GENCB* cb) {
  const int n = (bits - 1) / 160;
  // offset starts at 2: the first value hashed is seed + 2.
  unsigned char buf[kSeedLen];
  std::memcpy(buf, seed, kSeedLen);
  increment(buf);
  unsigned char md[kSeedLen];
  for (int counter = 0; counter < kMaxCounter; ++counter) {
    if (counter != 0 && !BN_GENCB_call(cb, 0, counter)) return -1;
    // W = sum of SHA1(seed + offset + k) * 2^(160 k), k = 0 .. n, cut to bits - 1 bits.
    BN_zero(s.W);
    for (int k = 0; k <= n; ++k) {
      increment(buf);
      SHA1(buf, kSeedLen, md);
      if (BN_bin2bn(md, kSeedLen, s.t) == nullptr || !BN_lshift(s.t, s.t, 160 * k) ||
          !BN_add(s.W, s.W, s.t))
        return -1;
    }
    if (!BN_mask_bits(s.W, bits - 1) || !BN_add(s.X, s.W, s.top)) return -1;
    // p = X - (X mod 2q - 1), so that p = 1 (mod 2q).
    if (!BN_lshift1(s.t, q) || !BN_mod(s.c, s.X, s.t, ctx) ||
        !BN_sub(s.t, s.c, BN_value_one()) || !BN_sub(p, s.X, s.t))
      return -1;
    if (BN_cmp(p, s.top) >= 0) {
      const int r = BN_is_prime_fasttest_ex(p, kPrimeChecks, ctx, 1, cb);
      if (r < 0) return -1;
      if (r > 0) {
        *counter_out = counter;
        return 1;
      }
    }
  }
  return 0;
}

}  // namespace

namespace ov::dsa {

int builtin_paramgen(DSA* dsa, int bits, const unsigned char* seed_in, int seed_len,
                     int* counter_ret, unsigned long* h_ret, BN_GENCB* cb) {
  auto bn_lib = [] {
    OV_ERR_R(DSA, DSA_GENERATE_PARAMETERS, ERR_R_BN_LIB);
    return 0;
  };
  if (bits < 512)
    bits = 512;
  else
    bits = (bits + 63) / 64 * 64;
  unsigned char seed[kSeedLen];
  // A seed shorter than 20 bytes is ignored; a longer one is cut; either way it serves the
  // first attempt only.
  bool given = seed_in != nullptr && seed_len >= kSeedLen;
  if (given) std::memcpy(seed, seed_in, kSeedLen);

  ov::Owned<BN_CTX, BN_CTX_free> ctx(BN_CTX_new());
  if (!ctx) return bn_lib();
  BN_CTX_start(ctx.get());
  struct End {
    BN_CTX* c;
    ~End() { BN_CTX_end(c); }
  } end{ctx.get()};
  BIGNUM* q = BN_CTX_get(ctx.get());
  BIGNUM* p = BN_CTX_get(ctx.get());
  BIGNUM* g = BN_CTX_get(ctx.get());
  Scratch s{BN_CTX_get(ctx.get()), BN_CTX_get(ctx.get()), BN_CTX_get(ctx.get()),
            BN_CTX_get(ctx.get()), BN_CTX_get(ctx.get())};
  if (s.top == nullptr || !BN_lshift(s.top, BN_value_one(), bits - 1)) return bn_lib();

  int m = 0;
  int counter = 0;
  for (;;) {
    if (!BN_GENCB_call(cb, 0, m++)) return 0;
    const bool seed_is_random = !given;
    if (given)
      given = false;
    else if (RAND_pseudo_bytes(seed, kSeedLen) < 0)
      return bn_lib();
    const int qr = q_from_seed(q, seed, seed_is_random, ctx.get(), cb);
    if (qr < 0) return bn_lib();
    if (qr == 0) continue;
    if (!BN_GENCB_call(cb, 2, 0) || !BN_GENCB_call(cb, 3, 0)) return 0;
    const int pr = search_p(p, q, seed, bits, &counter, s, ctx.get(), cb);
    if (pr < 0) return bn_lib();
    if (pr > 0) break;
  }
  if (!BN_GENCB_call(cb, 2, 1)) return 0;

  // g = h^((p - 1) / q) mod p for the first h from 2 that does not give 1.
  BIGNUM* e = s.W;
  BIGNUM* hb = s.X;
  if (!BN_sub(s.t, p, BN_value_one()) || !BN_div(e, nullptr, s.t, q, ctx.get())) return bn_lib();
  ov::Owned<BN_MONT_CTX, BN_MONT_CTX_free> mont(BN_MONT_CTX_new());
  if (!mont || !BN_MONT_CTX_set(mont.get(), p, ctx.get())) return bn_lib();
  unsigned long h = 2;
  for (;; ++h) {
    if (!BN_set_word(hb, static_cast<BN_ULONG>(h)) ||
        !BN_mod_exp_mont(g, hb, e, p, ctx.get(), mont.get()))
      return bn_lib();
    if (!BN_is_one(g)) break;
  }
  if (!BN_GENCB_call(cb, 3, 1)) return 0;

  ov::Owned<BIGNUM, BN_free> np(BN_dup(p)), nq(BN_dup(q)), ng(BN_dup(g));
  if (!np || !nq || !ng) return bn_lib();
  BN_free(dsa->p);
  BN_free(dsa->q);
  BN_free(dsa->g);
  dsa->p = np.release();
  dsa->q = nq.release();
  dsa->g = ng.release();
  if (counter_ret != nullptr) *counter_ret = counter;
  if (h_ret != nullptr) *h_ret = h;
  return 1;
}

}  // namespace ov::dsa

extern "C" OV_API int DSA_generate_parameters_ex(DSA* dsa, int bits, unsigned char* seed,
                                                 int seed_len, int* counter_ret,
                                                 unsigned long* h_ret, BN_GENCB* cb) {
  if (dsa->meth->dsa_paramgen != nullptr)
    return dsa->meth->dsa_paramgen(dsa, bits, seed, seed_len, counter_ret, h_ret, cb);
  return ov::dsa::builtin_paramgen(dsa, bits, seed, seed_len, counter_ret, h_ret, cb);
}

extern "C" OV_API DSA* DSA_generate_parameters(int bits, unsigned char* seed, int seed_len,
                                               int* counter_ret, unsigned long* h_ret,
                                               void (*callback)(int, int, void*), void* cb_arg) {
  BN_GENCB cb;
  BN_GENCB_set_old(&cb, callback, cb_arg);
  ov::Owned<DSA, DSA_free> ret(DSA_new());
  if (!ret) return nullptr;
  if (!DSA_generate_parameters_ex(ret.get(), bits, seed, seed_len, counter_ret, h_ret, &cb))
    return nullptr;
  return ret.release();
}
