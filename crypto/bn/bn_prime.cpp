// crypto/bn/bn_prime.cpp: Miller-Rabin testing with trial division by the first 2048 primes,
// prime generation (plain, with a congruence, safe; plain and safe candidates from a sieve over
// the table primes) with its progress callbacks, and the older callback forms.
// SPDX-License-Identifier: Apache-2.0
#include <array>
#include <cstdint>

#include "crypto/bn/bn_local.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

namespace ov::bn {
namespace {

constexpr int kNumPrimes = 2048;

constexpr std::array<uint16_t, kNumPrimes> make_primes() {
  std::array<uint16_t, kNumPrimes> out{};
  constexpr int kLimit = 17864;
  std::array<bool, kLimit> composite{};
  int n = 0;
  for (int i = 2; i < kLimit && n < kNumPrimes; ++i) {
    if (composite[i]) continue;
    out[n++] = static_cast<uint16_t>(i);
    for (int j = i * i; j < kLimit; j += i) composite[j] = true;
  }
  return out;
}

constexpr std::array<uint16_t, kNumPrimes> kPrimes = make_primes();
static_assert(kPrimes[0] == 2 && kPrimes[1] == 3 && kPrimes[kNumPrimes - 1] == 17863);

// Candidates are drawn afresh once the offset search has gone this far.
constexpr BN_ULONG kMaxDelta = 0xffffffffu - 17863u;

int checks_for(const BIGNUM* a, int checks) {
  return checks == BN_prime_checks ? BN_prime_checks_for_size(BN_num_bits(a)) : checks;
}

// 1: a is one of the table primes; 0: a table prime divides a; 2: no table prime divides it.
// Stops once p^2 exceeds a (a is then prime).
int trial_divide(const BIGNUM* a) {
  const bool small = a->top == 1;
  for (int i = 1; i < kNumPrimes; ++i) {
    const BN_ULONG p = kPrimes[i];
    if (small) {
      if (a->d[0] == p) return 1;
      if (static_cast<BN_ULLONG>(p) * p > a->d[0]) return 1;
    }
    if (BN_mod_word(a, p) == 0) return 0;
  }
  return 2;
}

// One Miller-Rabin round per call of `round` on a odd > 3: returns 1 probably prime, 0
// composite, -1 error.
class MillerRabin {
 public:
  MillerRabin(const BIGNUM* a, BN_CTX* ctx) : a_(a), ctx_(ctx), frame_(ctx) {}
  MillerRabin(const MillerRabin&) = delete;
  MillerRabin& operator=(const MillerRabin&) = delete;
  ~MillerRabin() { BN_MONT_CTX_free(mont_); }

  [[nodiscard]] bool init() {
    a1_ = frame_.get();
    a1_odd_ = frame_.get();
    w_ = frame_.get();
    x_ = frame_.get();
    if (x_ == nullptr || BN_copy(a1_, a_) == nullptr || !BN_sub_word(a1_, 1)) return false;
    // a - 1 = d * 2^k with d odd.
    k_ = 1;
    while (!BN_is_bit_set(a1_, k_)) ++k_;
    if (!BN_rshift(a1_odd_, a1_, k_)) return false;
    mont_ = BN_MONT_CTX_new();
    one_m_ = frame_.get();
    minus_one_m_ = frame_.get();
    return minus_one_m_ != nullptr && mont_ != nullptr && BN_MONT_CTX_set(mont_, a_, ctx_) &&
           BN_to_montgomery(one_m_, BN_value_one(), mont_, ctx_) &&
           BN_to_montgomery(minus_one_m_, a1_, mont_, ctx_);
  }

  int round() {
    // Witness in [1, a - 1].
    if (!BN_pseudo_rand_range(w_, a1_) || !BN_add_word(w_, 1)) return -1;
    if (!BN_mod_exp_mont(x_, w_, a1_odd_, a_, ctx_, mont_)) return -1;
    if (BN_is_one(x_) || BN_cmp(x_, a1_) == 0) return 1;
    // The squarings stay in Montgomery form, compared with the forms of 1 and a - 1.
    if (!BN_to_montgomery(x_, x_, mont_, ctx_)) return -1;
    for (int i = 1; i < k_; ++i) {
      if (!BN_mod_mul_montgomery(x_, x_, x_, mont_, ctx_)) return -1;
      if (BN_cmp(x_, one_m_) == 0) return 0;  // a non-trivial square root of 1
      if (BN_cmp(x_, minus_one_m_) == 0) return 1;
    }
    return 0;
  }

 private:
  const BIGNUM* a_;
  BN_CTX* ctx_;
  BnFrame frame_;
  BIGNUM* a1_ = nullptr;
  BIGNUM* a1_odd_ = nullptr;
  BIGNUM* w_ = nullptr;
  BIGNUM* x_ = nullptr;
  BIGNUM* one_m_ = nullptr;        // R mod a
  BIGNUM* minus_one_m_ = nullptr;  // (a - 1) R mod a
  int k_ = 0;
  BN_MONT_CTX* mont_ = nullptr;
};

int is_prime(const BIGNUM* a, int checks, BN_CTX* ctx_in, bool trial, BN_GENCB* cb) {
  if (BN_cmp(a, BN_value_one()) <= 0) return 0;
  if (BN_is_word(a, 2)) return 1;
  if (!BN_is_odd(a)) return 0;
  if (BN_is_word(a, 3)) return 1;
  if (trial) {
    const int t = trial_divide(a);
    if (t != 2) return t;
    if (!BN_GENCB_call(cb, 1, -1)) return -1;
  }
  CtxHolder ctx(ctx_in);
  if (ctx.get() == nullptr) return -1;
  MillerRabin mr(a, ctx.get());
  if (!mr.init()) return -1;
  const int rounds = checks_for(a, checks);
  for (int i = 0; i < rounds; ++i) {
    const int r = mr.round();
    if (r != 1) return r;
    if (!BN_GENCB_call(cb, 1, i)) return -1;
  }
  return 1;
}

// No table prime p with p^2 <= c divides c (c a one-word candidate).
bool small_candidate_ok(BN_ULONG c) {
  if (c < 2 || (c % 2 == 0 && c != 2)) return false;
  for (int i = 1; i < kNumPrimes; ++i) {
    const BN_ULONG p = kPrimes[i];
    if (static_cast<BN_ULLONG>(p) * p > c) return true;
    if (c % p == 0) return false;
  }
  return true;
}

// A one-word candidate (bits <= 31) is checked directly, so that small table primes (and
// safe primes over them) are reachable.
bool small_ok(BN_ULONG c, bool safe) {
  if (!small_candidate_ok(c)) return false;
  return !safe || small_candidate_ok((c - 1) / 2);
}

constexpr int kSmallBits = 31;

// Candidates of `bits` bits with the two top bits set and no small factor: an odd random start
// and its residues modulo the table primes, then the even offsets from it for which no table
// prime leaves the remainder 0 or 1 (a remainder 1 would put the factor into (p - 1) / 2, which
// matters for safe primes), in increasing order. A new start is drawn only when the offsets run
// out or a candidate outgrows the length, so the residues are computed once per start rather
// than once per candidate.
class CandidateSieve {
 public:
  CandidateSieve(int bits, bool safe, BIGNUM* base) : bits_(bits), safe_(safe), base_(base) {}

  [[nodiscard]] bool next(BIGNUM* rnd) {
    for (;;) {
      if (!started_) {
        if (!draw(rnd)) return false;
        if (bits_ <= kSmallBits) return true;
      }
      for (; delta_ <= kMaxDelta; delta_ += 2) {
        if (!survives(delta_)) continue;
        const BN_ULONG d = delta_;
        delta_ += 2;
        if (BN_copy(rnd, base_) == nullptr || !BN_add_word(rnd, d)) return false;
        if (BN_num_bits(rnd) == bits_) return true;
        break;  // carried past the requested length: draw again
      }
      started_ = false;
    }
  }

 private:
  bool survives(BN_ULONG delta) const {
    for (int i = 1; i < kNumPrimes; ++i)
      if ((mods_[i] + delta) % kPrimes[i] <= 1) return false;
    return true;
  }

  [[nodiscard]] bool draw(BIGNUM* rnd) {
    // Short primes need only the top bit: with two there is no safe prime of 4 or 5 bits.
    if (!BN_rand(rnd, bits_, bits_ <= kSmallBits ? 0 : 1, 1)) return false;
    if (bits_ <= kSmallBits) {
      // Step through odd values without leaving the bit length.
      const BN_ULONG start = rnd->top == 0 ? 0 : rnd->d[0];
      const BN_ULONG limit = bits_ == 32 ? 0xffffffffu : (BN_ULONG{1} << bits_) - 1;
      for (BN_ULONG c = start; c <= limit && c >= start; c += 2) {
        if (small_ok(c, safe_)) return BN_set_word(rnd, c) != 0;
      }
      return draw(rnd);
    }
    if (BN_copy(base_, rnd) == nullptr) return false;
    for (int i = 1; i < kNumPrimes; ++i) mods_[i] = BN_mod_word(base_, kPrimes[i]);
    delta_ = 0;
    started_ = true;
    return true;
  }

  int bits_;
  bool safe_;
  BIGNUM* base_;
  bool started_ = false;
  BN_ULONG delta_ = 0;
  BN_ULONG mods_[kNumPrimes] = {};
};

// The first value at or below an odd `bits`-bit draw that is rem (or 1) modulo add, stepped
// by add until no table prime leaves a remainder 0 or 1.
[[nodiscard]] bool probable_prime_dh(BIGNUM* rnd, int bits, const BIGNUM* add, const BIGNUM* rem,
                                     BN_CTX* ctx) {
  BnFrame frame(ctx);
  BIGNUM* t = frame.get();
  if (t == nullptr) return false;
  for (;;) {
    if (!BN_rand(rnd, bits, 0, 1) || !BN_mod(t, rnd, add, ctx) || !BN_sub(rnd, rnd, t)) return false;
    if (!(rem == nullptr ? BN_add_word(rnd, 1) : BN_add(rnd, rnd, rem))) return false;
    for (;;) {
      if (BN_num_bits(rnd) > bits) break;
      bool ok = true;
      if (bits <= kSmallBits) {
        ok = small_candidate_ok(rnd->d[0]);
      } else {
        for (int i = 1; i < kNumPrimes && ok; ++i) ok = BN_mod_word(rnd, kPrimes[i]) > 1;
      }
      if (ok && BN_num_bits(rnd) == bits) return true;
      if (!BN_add(rnd, rnd, add)) return false;
    }
  }
}

// p = 2q + 1 with q = rem / 2 (or 1) modulo add / 2, neither divisible by a table prime.
[[nodiscard]] bool probable_prime_dh_safe(BIGNUM* p, int bits, const BIGNUM* padd,
                                          const BIGNUM* rem, BN_CTX* ctx) {
  BnFrame frame(ctx);
  BIGNUM* t = frame.get();
  BIGNUM* q = frame.get();
  BIGNUM* qadd = frame.get();
  if (qadd == nullptr || !BN_rshift1(qadd, padd)) return false;
  for (;;) {
    if (!BN_rand(q, bits - 1, 0, 1) || !BN_mod(t, q, qadd, ctx) || !BN_sub(q, q, t)) return false;
    if (rem == nullptr) {
      if (!BN_add_word(q, 1)) return false;
    } else {
      if (!BN_rshift1(t, rem) || !BN_add(q, q, t)) return false;
    }
    if (!BN_lshift1(p, q) || !BN_add_word(p, 1)) return false;
    for (;;) {
      if (BN_num_bits(p) > bits) break;
      bool ok = true;
      if (bits <= kSmallBits) {
        ok = small_candidate_ok(p->d[0]) && small_candidate_ok(q->top ? q->d[0] : 0);
      } else {
        for (int i = 1; i < kNumPrimes && ok; ++i)
          ok = BN_mod_word(p, kPrimes[i]) != 0 && BN_mod_word(q, kPrimes[i]) != 0;
      }
      if (ok && BN_num_bits(p) == bits) return true;
      if (!BN_add(p, p, padd) || !BN_add(q, q, qadd)) return false;
    }
  }
}

// Adapts an old-style callback to a version-1 record.
BN_GENCB* wrap_old(BN_GENCB* cb, void (*callback)(int, int, void*), void* arg) {
  if (callback == nullptr) return nullptr;
  BN_GENCB_set_old(cb, callback, arg);
  return cb;
}

}  // namespace
}  // namespace ov::bn

extern "C" OV_API int BN_GENCB_call(BN_GENCB* cb, int a, int b) {
  if (cb == nullptr) return 1;
  switch (cb->ver) {
    case 1:
      if (cb->cb.cb_1 != nullptr) cb->cb.cb_1(a, b, cb->arg);
      return 1;
    case 2:
      return cb->cb.cb_2(a, b, cb);
    default:
      return 0;
  }
}

extern "C" OV_API int BN_is_prime_fasttest_ex(const BIGNUM* a, int checks, BN_CTX* ctx,
                                              int do_trial_division, BN_GENCB* cb) {
  return ov::bn::is_prime(a, checks, ctx, do_trial_division != 0, cb);
}

extern "C" OV_API int BN_is_prime_ex(const BIGNUM* a, int checks, BN_CTX* ctx, BN_GENCB* cb) {
  return ov::bn::is_prime(a, checks, ctx, false, cb);
}

extern "C" OV_API int BN_generate_prime_ex(BIGNUM* ret, int bits, int safe, const BIGNUM* add,
                                           const BIGNUM* rem, BN_GENCB* cb) {
  // There is no prime below 2 bits, and no safe prime below 3.
  if (bits < 2 || (safe && bits < 3)) {
    OV_ERR(BN, BN_GENERATE_PRIME_EX, BITS_TOO_SMALL);
    return 0;
  }
  ov::Owned<BN_CTX, BN_CTX_free> ctx(BN_CTX_new());
  if (ctx == nullptr) return 0;
  ov::bn::BnFrame frame(ctx.get());
  BIGNUM* t = frame.get();
  if (t == nullptr) return 0;
  BIGNUM* base = frame.get();
  if (base == nullptr) return 0;
  ov::bn::CandidateSieve sieve(bits, safe != 0, base);
  const int checks = BN_prime_checks_for_size(bits);
  for (int c = 0;; ++c) {
    bool got;
    if (add == nullptr)
      got = sieve.next(ret);
    else if (safe)
      got = ov::bn::probable_prime_dh_safe(ret, bits, add, rem, ctx.get());
    else
      got = ov::bn::probable_prime_dh(ret, bits, add, rem, ctx.get());
    if (!got) return 0;
    if (!BN_GENCB_call(cb, 0, c)) return 0;
    if (!safe) {
      const int r = BN_is_prime_fasttest_ex(ret, checks, ctx.get(), 0, cb);
      if (r == -1) return 0;
      if (r == 1) return 1;
      continue;
    }
    // A safe prime: p and q = (p - 1) / 2, one round each, interleaved.
    if (!BN_rshift1(t, ret)) return 0;
    bool composite = false;
    for (int i = 0; i < checks && !composite; ++i) {
      for (const BIGNUM* v : {static_cast<const BIGNUM*>(ret), static_cast<const BIGNUM*>(t)}) {
        const int r = BN_is_prime_fasttest_ex(v, 1, ctx.get(), 0, nullptr);
        if (r == -1) return 0;
        if (r == 0) {
          composite = true;
          break;
        }
      }
      if (!composite && !BN_GENCB_call(cb, 2, c)) return 0;
    }
    if (!composite) return 1;
  }
}

extern "C" OV_API BIGNUM* BN_generate_prime(BIGNUM* ret, int bits, int safe, const BIGNUM* add,
                                            const BIGNUM* rem,
                                            void (*callback)(int, int, void*), void* cb_arg) {
  BN_GENCB cb;
  BIGNUM* rnd = ret != nullptr ? ret : BN_new();
  if (rnd == nullptr) return nullptr;
  if (!BN_generate_prime_ex(rnd, bits, safe, add, rem, ov::bn::wrap_old(&cb, callback, cb_arg))) {
    if (ret == nullptr) BN_free(rnd);
    return nullptr;
  }
  return rnd;
}

extern "C" OV_API int BN_is_prime(const BIGNUM* a, int checks, void (*callback)(int, int, void*),
                                  BN_CTX* ctx, void* cb_arg) {
  BN_GENCB cb;
  return BN_is_prime_ex(a, checks, ctx, ov::bn::wrap_old(&cb, callback, cb_arg));
}

extern "C" OV_API int BN_is_prime_fasttest(const BIGNUM* a, int checks,
                                           void (*callback)(int, int, void*), BN_CTX* ctx,
                                           void* cb_arg, int do_trial_division) {
  BN_GENCB cb;
  return BN_is_prime_fasttest_ex(a, checks, ctx, do_trial_division,
                                 ov::bn::wrap_old(&cb, callback, cb_arg));
}
