// crypto/bn/bn_exp.cpp: exponentiation. BN_mod_exp picks Montgomery for odd moduli (with the
// one-word accumulator for one-word bases) and the reciprocal for even ones; the sliding-window
// forms share one driver; exponents marked constant-time go to the fixed-window form only.
// Public-exponent Montgomery powers (one base and two) run on the 64-bit Montgomery kernels.
// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <cstring>

#include "crypto/bn/bn_local.h"
#include "crypto/bn/bn_mont64.h"
#include "crypto/bn/bn_words64.h"
#include "crypto/internal/bn_mont_words.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

namespace ov::bn {
namespace {

constexpr int kMaxWindow = 6;
constexpr int kTableSize = 1 << (kMaxWindow - 1);

// Sliding-window size by exponent length.
int window_bits_for(int b) {
  if (b >= 672) return 6;
  if (b >= 240) return 5;
  if (b >= 80) return 4;
  if (b >= 24) return 3;
  return 1;
}

bool is_abs_one(const BIGNUM* m) { return m->top == 1 && m->d[0] == 1; }

// The results every variant shares for p = 0 and |m| = 1: x mod 1 is 0, a^0 is 1.
// Returns true when r is final.
bool trivial_result(BIGNUM* r, const BIGNUM* p, const BIGNUM* m, int* ret) {
  if (is_abs_one(m)) {
    BN_zero(r);
    *ret = 1;
    return true;
  }
  if (BN_is_zero(p)) {
    *ret = BN_one(r);
    return true;
  }
  return false;
}

// Left-to-right sliding window over p (non-zero) on r: r = the product of val[] entries (odd
// powers, val[i] = x^(2i+1)) under `mul(r, a, b)`, squaring with mul(r, r, r); the first
// window's power is copied in with copy(r, a), so r needs no value on entry. T is a BIGNUM* or
// the slot number of a value.
template <typename T, typename Mul, typename Copy>
[[nodiscard]] bool window_scan(const BIGNUM* p, int window, T r, T const* val, Mul mul,
                               Copy copy) {
  bool start = true;
  int wstart = BN_num_bits(p) - 1;
  while (wstart >= 0) {
    if (!BN_is_bit_set(p, wstart)) {
      if (!start && !mul(r, r, r)) return false;
      --wstart;
      continue;
    }
    // The longest window of at most `window` bits that starts here and ends at a set bit.
    int wvalue = 1;
    int wend = 0;
    for (int i = 1; i < window && wstart - i >= 0; ++i) {
      if (BN_is_bit_set(p, wstart - i)) {
        wvalue = (wvalue << (i - wend)) | 1;
        wend = i;
      }
    }
    if (start) {
      if (!copy(r, val[wvalue >> 1])) return false;
    } else {
      for (int i = 0; i <= wend; ++i)
        if (!mul(r, r, r)) return false;
      if (!mul(r, r, val[wvalue >> 1])) return false;
    }
    wstart -= wend + 1;
    start = false;
  }
  return true;
}

template <typename Mul>
[[nodiscard]] bool sliding_window(BIGNUM* r, const BIGNUM* p, BIGNUM* const* val, int window,
                                  const BIGNUM* one, Mul mul) {
  auto copy = [](BIGNUM* x, const BIGNUM* y) { return BN_copy(x, y) != nullptr; };
  return BN_copy(r, one) != nullptr && window_scan(p, window, r, val, mul, copy);
}

// One squaring chain over the longer exponent (at least one exponent non-zero) on r; each
// exponent's window is multiplied in at the bit where it ends (the first one copied in, so r
// needs no value on entry). Each operand: exponent, window and progress; val[k] is operand k's
// odd-power table.
struct ExpOperand {
  const BIGNUM* p;
  int window;
  int wpos = 0;
  int wvalue = 0;
};

template <typename T, typename Mul, typename Copy>
[[nodiscard]] bool two_window_scan(ExpOperand (&ops)[2], T const* const* val, T r, Mul mul,
                                   Copy copy) {
  const int bits = std::max(BN_num_bits(ops[0].p), BN_num_bits(ops[1].p));
  bool r_is_one = true;
  for (int b = bits - 1; b >= 0; --b) {
    if (!r_is_one && !mul(r, r, r)) return false;
    for (int k = 0; k < 2; ++k) {
      ExpOperand& op = ops[k];
      if (op.wvalue == 0 && BN_is_bit_set(op.p, b)) {
        int i = std::max(b - op.window + 1, 0);
        while (!BN_is_bit_set(op.p, i)) ++i;
        op.wpos = i;
        op.wvalue = 1;
        for (i = b - 1; i >= op.wpos; --i) op.wvalue = (op.wvalue << 1) | BN_is_bit_set(op.p, i);
      }
      if (op.wvalue != 0 && b == op.wpos) {
        const T v = val[k][op.wvalue >> 1];
        if (!(r_is_one ? copy(r, v) : mul(r, r, v))) return false;
        op.wvalue = 0;
        r_is_one = false;
      }
    }
  }
  return true;
}

// val[i] = x^(2i+1) for i < 2^(window-1), under mul; val[0] must hold x already.
template <typename Mul>
[[nodiscard]] bool odd_powers(BIGNUM** val, int window, BnFrame& frame, Mul mul) {
  if (window <= 1) return true;
  BIGNUM* d = frame.get();
  if (d == nullptr || !mul(d, val[0], val[0])) return false;
  for (int i = 1; i < (1 << (window - 1)); ++i) {
    val[i] = frame.get();
    if (val[i] == nullptr || !mul(val[i], val[i - 1], d)) return false;
  }
  return true;
}

// r = val[0]^p for the forms without a Montgomery domain (1 is plain 1).
template <typename Mul>
int plain_window_exp(BIGNUM* r, const BIGNUM* p, BIGNUM** val, BnFrame& frame, Mul mul) {
  const int window = window_bits_for(BN_num_bits(p));
  BIGNUM* acc = frame.get();  // r may be the exponent: accumulate apart
  return acc != nullptr && odd_powers(val, window, frame, mul) &&
                 sliding_window(acc, p, val, window, BN_value_one(), mul) &&
                 BN_copy(r, acc) != nullptr
             ? 1
             : 0;
}

[[nodiscard]] bool refuse_consttime(const BIGNUM* p, int func) {
  if (!BN_get_flags(p, BN_FLG_CONSTTIME)) return false;
  ERR_put_error(ERR_LIB_BN, func, ERR_R_SHOULD_NOT_HAVE_BEEN_CALLED, __FILE__, __LINE__);
  return true;
}

// A Montgomery context: the caller's, or one made for this call.
class MontHolder {
 public:
  MontHolder(BN_MONT_CTX* given, const BIGNUM* m, BN_CTX* ctx) : mont_(given) {
    if (mont_ != nullptr) return;
    owned_ = BN_MONT_CTX_new();
    if (owned_ != nullptr && BN_MONT_CTX_set(owned_, m, ctx)) mont_ = owned_;
  }
  MontHolder(const MontHolder&) = delete;
  MontHolder& operator=(const MontHolder&) = delete;
  ~MontHolder() { BN_MONT_CTX_free(owned_); }
  BN_MONT_CTX* get() const { return mont_; }

 private:
  BN_MONT_CTX* mont_ = nullptr;
  BN_MONT_CTX* owned_ = nullptr;
};

// aa = a reduced into [0, m).
[[nodiscard]] const BIGNUM* reduced(const BIGNUM* a, const BIGNUM* m, BIGNUM* aa, BN_CTX* ctx) {
  if (!a->neg && BN_ucmp(a, m) < 0) return a;
  return BN_nnmod(aa, a, m, ctx) ? aa : nullptr;
}

using mont64::Limb;

// A public odd modulus for the 64-bit Montgomery kernels with R = 2^(64 len) (len limbs hold
// the modulus): the modulus zero-extended to whole limbs, -m^-1 mod 2^64, R^2 mod m, the
// kernels' scratch and `values` further numbers of len limbs for the caller. The powers come
// out the same whatever R, so an odd word count simply rounds R up to the next limb.
class Mont64Domain {
 public:
  [[nodiscard]] bool init(const BIGNUM* m, const BN_MONT_CTX* mont, int values, BnFrame& frame,
                          BN_CTX* ctx) {
    len_ = static_cast<size_t>(m->top + 1) / 2;
    BIGNUM* mem = frame.get();
    const size_t limbs = len_ * (3 + static_cast<size_t>(values)) + 2 * len_ + 2;
    if (mem == nullptr || !grow(mem, words64::words_of(limbs))) return false;
    n_ = words64::limbs_of(mem->d);
    rr_ = n_ + len_;
    one_ = rr_ + len_;
    vals_ = one_ + len_;
    t_ = vals_ + len_ * static_cast<size_t>(values);
    load(n_, m);
    n0_ = mont64::n0_of(n_[0]);
    load(one_, BN_value_one());
    k_ = &mont64::kernels();
    // A context for this modulus at an even word count has the same R.
    if (mont != nullptr && (m->top & 1) == 0 && BN_ucmp(&mont->N, m) == 0) {
      load(rr_, &mont->RR);
      return true;
    }
    BIGNUM* x = frame.get();
    if (x == nullptr) return false;
    BN_zero(x);
    if (!BN_set_bit(x, static_cast<int>(128 * len_)) || !BN_nnmod(x, x, m, ctx)) return false;
    load(rr_, x);
    return true;
  }

  Limb* value(int i) const { return vals_ + len_ * static_cast<size_t>(i); }
  // r = a * b / R mod m, or the square when a is b; a, b < m; r may be either.
  bool mul(Limb* r, const Limb* a, const Limb* b) const {
    if (a == b) {
      k_->sqr(r, a, n_, n0_, len_, t_);
    } else {
      k_->mul(r, a, b, n_, n0_, len_, t_);
    }
    return true;
  }
  // r = a * R mod m for a in [0, m).
  void to_mont(Limb* r, const BIGNUM* a) const {
    load(r, a);
    mul(r, r, rr_);
  }
  bool copy(Limb* r, const Limb* a) const {
    std::memcpy(r, a, sizeof(Limb) * len_);
    return true;
  }
  // r = a / R mod m, as a number.
  [[nodiscard]] bool store(BIGNUM* r, Limb* a) const {
    mul(a, a, one_);
    if (!grow(r, words64::words_of(len_))) return false;
    std::memcpy(r->d, a, sizeof(Limb) * len_);
    r->top = words64::words_of(len_);
    r->neg = 0;
    bn_correct_top(r);
    return true;
  }

 private:
  // r = a's magnitude zero-extended to len limbs (a has at most 2 len words).
  void load(Limb* r, const BIGNUM* a) const {
    std::memset(r, 0, sizeof(Limb) * len_);
    if (a->top > 0) std::memcpy(r, a->d, sizeof(BN_ULONG) * static_cast<size_t>(a->top));
  }

  size_t len_ = 0;
  Limb* n_ = nullptr;
  Limb* rr_ = nullptr;
  Limb* one_ = nullptr;
  Limb* vals_ = nullptr;
  Limb* t_ = nullptr;
  Limb n0_ = 0;
  const mont64::Kernels* k_ = nullptr;
};

// val[0 .. 2^(window-1)) = the odd powers base^1, base^3, ... in Montgomery form; d is scratch.
void odd_powers_limbs(const Mont64Domain& dom, Limb* const* val, int window, const BIGNUM* base,
                      Limb* d) {
  dom.to_mont(val[0], base);
  if (window <= 1) return;
  dom.mul(d, val[0], val[0]);
  for (int i = 1; i < (1 << (window - 1)); ++i) dom.mul(val[i], val[i - 1], d);
}

// r = base^p mod m for a public exponent, base in [1, m), on the 64-bit kernels.
int mod_exp_limbs(BIGNUM* r, const BIGNUM* base, const BIGNUM* p, const BIGNUM* m,
                  const BN_MONT_CTX* mont, BN_CTX* ctx) {
  const int window = window_bits_for(BN_num_bits(p));
  const int entries = 1 << (window - 1);
  BnFrame frame(ctx);
  Mont64Domain dom;
  if (!dom.init(m, mont, entries + 2, frame, ctx)) return 0;
  // The scan works on slot numbers of the domain: 0 .. entries - 1 the odd powers, then the
  // accumulator and the square of the base.
  Limb* val[kTableSize];
  int slot[kTableSize];
  for (int i = 0; i < entries; ++i) val[i] = dom.value(i), slot[i] = i;
  Limb* acc = dom.value(entries);
  odd_powers_limbs(dom, val, window, base, dom.value(entries + 1));
  auto mul = [&dom](int x, int y, int z) { return dom.mul(dom.value(x), dom.value(y), dom.value(z)); };
  auto copy = [&dom](int x, int y) { return dom.copy(dom.value(x), dom.value(y)); };
  if (!window_scan(p, window, entries, static_cast<const int*>(slot), mul, copy)) return 0;
  return dom.store(r, acc) ? 1 : 0;
}

// r = b1^p1 * b2^p2 mod m for public exponents and bases in [0, m), on the 64-bit kernels.
int mod_exp2_limbs(BIGNUM* r, const BIGNUM* b1, const BIGNUM* p1, const BIGNUM* b2,
                   const BIGNUM* p2, const BIGNUM* m, const BN_MONT_CTX* mont, BN_CTX* ctx) {
  BnFrame frame(ctx);
  Mont64Domain dom;
  if (!dom.init(m, mont, 2 * kTableSize + 2, frame, ctx)) return 0;
  // Slots: the two odd-power tables, then the accumulator and a scratch value.
  Limb* val1[kTableSize];
  Limb* val2[kTableSize];
  int slot1[kTableSize];
  int slot2[kTableSize];
  for (int i = 0; i < kTableSize; ++i) {
    val1[i] = dom.value(i), slot1[i] = i;
    val2[i] = dom.value(kTableSize + i), slot2[i] = kTableSize + i;
  }
  Limb* acc = dom.value(2 * kTableSize);
  Limb* d = dom.value(2 * kTableSize + 1);
  ExpOperand ops[2] = {{p1, window_bits_for(BN_num_bits(p1))},
                       {p2, window_bits_for(BN_num_bits(p2))}};
  odd_powers_limbs(dom, val1, ops[0].window, b1, d);
  odd_powers_limbs(dom, val2, ops[1].window, b2, d);
  auto mul = [&dom](int x, int y, int z) { return dom.mul(dom.value(x), dom.value(y), dom.value(z)); };
  auto copy = [&dom](int x, int y) { return dom.copy(dom.value(x), dom.value(y)); };
  const int* tables[2] = {slot1, slot2};
  if (!two_window_scan(ops, tables, 2 * kTableSize, mul, copy)) return 0;
  return dom.store(r, acc) ? 1 : 0;
}

}  // namespace
}  // namespace ov::bn

using ov::bn::BnFrame;

extern "C" OV_API int BN_exp(BIGNUM* r, const BIGNUM* a, const BIGNUM* p, BN_CTX* ctx) {
  if (ov::bn::refuse_consttime(p, BN_F_BN_EXP)) return -1;
  BnFrame frame(ctx);
  BIGNUM* rr = (r == a || r == p) ? frame.get() : r;
  BIGNUM* v = frame.get();
  if (rr == nullptr || v == nullptr || BN_copy(v, a) == nullptr) return 0;
  const int bits = BN_num_bits(p);
  if (BN_is_odd(p) ? BN_copy(rr, a) == nullptr : !BN_one(rr)) return 0;
  for (int i = 1; i < bits; ++i) {
    if (!BN_sqr(v, v, ctx)) return 0;
    if (BN_is_bit_set(p, i) && !BN_mul(rr, rr, v, ctx)) return 0;
  }
  return (r == rr || BN_copy(r, rr) != nullptr) ? 1 : 0;
}

extern "C" OV_API int BN_mod_exp(BIGNUM* r, const BIGNUM* a, const BIGNUM* p, const BIGNUM* m,
                                 BN_CTX* ctx) {
  if (BN_is_odd(m)) {
    if (a->top == 1 && !a->neg && !BN_get_flags(p, BN_FLG_CONSTTIME))
      return BN_mod_exp_mont_word(r, a->d[0], p, m, ctx, nullptr);
    return BN_mod_exp_mont(r, a, p, m, ctx, nullptr);
  }
  return BN_mod_exp_recp(r, a, p, m, ctx);
}

extern "C" OV_API int BN_mod_exp_mont(BIGNUM* r, const BIGNUM* a, const BIGNUM* p,
                                      const BIGNUM* m, BN_CTX* ctx, BN_MONT_CTX* in_mont) {
  if (BN_get_flags(p, BN_FLG_CONSTTIME)) return BN_mod_exp_mont_consttime(r, a, p, m, ctx, in_mont);
  if (!BN_is_odd(m)) {
    OV_ERR(BN, BN_MOD_EXP_MONT, CALLED_WITH_EVEN_MODULUS);
    return 0;
  }
  int ret = 0;
  if (ov::bn::trivial_result(r, p, m, &ret)) return ret;
  BnFrame frame(ctx);
  BIGNUM* aa = frame.get();
  if (aa == nullptr) return 0;
  const BIGNUM* base = ov::bn::reduced(a, m, aa, ctx);
  if (base == nullptr) return 0;
  if (BN_is_zero(base)) {
    BN_zero(r);
    return 1;
  }
  return ov::bn::mod_exp_limbs(r, base, p, m, in_mont, ctx);
}

extern "C" OV_API int BN_mod_exp_mont_consttime(BIGNUM* r, const BIGNUM* a, const BIGNUM* p,
                                                const BIGNUM* m, BN_CTX* ctx,
                                                BN_MONT_CTX* /*in_mont*/) {
  if (!BN_is_odd(m)) {
    OV_ERR(BN, BN_MOD_EXP_MONT_CONSTTIME, CALLED_WITH_EVEN_MODULUS);
    return 0;
  }
  int ret = 0;
  if (ov::bn::trivial_result(r, p, m, &ret)) return ret;
  BnFrame frame(ctx);
  BIGNUM* aa = frame.get();
  if (aa == nullptr) return 0;
  const BIGNUM* base = ov::bn::reduced(a, m, aa, ctx);
  if (base == nullptr) return 0;
  const int num = m->top;
  // The base zero-extended to the modulus length, and the result; the exponent is read in
  // place over all of its words.
  ov::SecretMem mem(sizeof(BN_ULONG) * static_cast<size_t>(2 * num));
  if (!mem.ok()) return 0;
  auto* aw = reinterpret_cast<BN_ULONG*>(mem.data());
  BN_ULONG* rw = aw + num;
  std::memset(aw, 0, sizeof(BN_ULONG) * static_cast<size_t>(num));
  // A zero base has no words (d may be null).
  if (base->top > 0) std::memcpy(aw, base->d, sizeof(BN_ULONG) * static_cast<size_t>(base->top));
  ov::bn::MontWords mw;
  const bool ok = ov::bn::mont_words_init_ct(&mw, m->d, num) &&
                  ov::bn::mod_exp_ct(rw, aw, p->d, p->top, mw);
  ov::bn::mont_words_free(&mw);
  if (!ok || !ov::bn::grow(r, num)) return 0;
  std::memcpy(r->d, rw, sizeof(BN_ULONG) * static_cast<size_t>(num));
  r->top = ov::bn::used_words_ct(r->d, num);
  r->neg = 0;
  return 1;
}

extern "C" OV_API int BN_mod_exp_mont_word(BIGNUM* rr, BN_ULONG a, const BIGNUM* p,
                                           const BIGNUM* m, BN_CTX* ctx, BN_MONT_CTX* in_mont) {
  if (ov::bn::refuse_consttime(p, BN_F_BN_MOD_EXP_MONT_WORD)) return -1;
  if (!BN_is_odd(m)) {
    OV_ERR(BN, BN_MOD_EXP_MONT_WORD, CALLED_WITH_EVEN_MODULUS);
    return 0;
  }
  int ret = 0;
  if (ov::bn::trivial_result(rr, p, m, &ret)) return ret;
  if (m->top == 1) a %= m->d[0];
  if (a == 0) {
    BN_zero(rr);
    return 1;
  }
  BnFrame frame(ctx);
  BIGNUM* r = frame.get();
  BIGNUM* t = frame.get();
  if (r == nullptr || t == nullptr) return 0;
  ov::bn::MontHolder holder(in_mont, m, ctx);
  BN_MONT_CTX* mont = holder.get();
  if (mont == nullptr) return 0;
  // The value is r * w: r in Montgomery form, w a plain word folded into r (by a word
  // multiplication and a reduction) whenever the next step would overflow it.
  auto fold = [&](BN_ULONG w) {
    return BN_mul_word(r, w) && BN_div(nullptr, t, r, m, ctx) && BN_copy(r, t) != nullptr;
  };
  if (!BN_to_montgomery(r, BN_value_one(), mont, ctx)) return 0;
  BN_ULONG w = a;
  for (int b = BN_num_bits(p) - 2; b >= 0; --b) {
    BN_ULLONG sq = static_cast<BN_ULLONG>(w) * w;
    if ((sq >> 32) != 0) {
      if (!fold(w)) return 0;
      sq = 1;
    }
    w = static_cast<BN_ULONG>(sq);
    if (!BN_mod_mul_montgomery(r, r, r, mont, ctx)) return 0;
    if (BN_is_bit_set(p, b)) {
      const BN_ULLONG next = static_cast<BN_ULLONG>(w) * a;
      if ((next >> 32) != 0) {
        if (!fold(w)) return 0;
        w = a;
      } else {
        w = static_cast<BN_ULONG>(next);
      }
    }
  }
  if (w != 1 && !fold(w)) return 0;
  return BN_from_montgomery(rr, r, mont, ctx);
}

extern "C" OV_API int BN_mod_exp_recp(BIGNUM* r, const BIGNUM* a, const BIGNUM* p,
                                      const BIGNUM* m, BN_CTX* ctx) {
  if (ov::bn::refuse_consttime(p, BN_F_BN_MOD_EXP_RECP)) return -1;
  int ret = 0;
  if (ov::bn::trivial_result(r, p, m, &ret)) return ret;
  if (BN_is_zero(m)) {
    OV_ERR(BN, BN_DIV_RECP, DIV_BY_ZERO);
    return 0;
  }
  BnFrame frame(ctx);
  BIGNUM* val[ov::bn::kTableSize] = {frame.get()};
  if (val[0] == nullptr) return 0;
  ov::Owned<BN_RECP_CTX, BN_RECP_CTX_free> recp(BN_RECP_CTX_new());
  if (recp == nullptr) return 0;
  // The reciprocal is of |m|; the result is reduced into [0, |m|).
  BIGNUM* abs_m = frame.get();
  if (abs_m == nullptr || BN_copy(abs_m, m) == nullptr) return 0;
  abs_m->neg = 0;
  if (!BN_RECP_CTX_set(recp.get(), abs_m, ctx) || !BN_nnmod(val[0], a, abs_m, ctx)) return 0;
  if (BN_is_zero(val[0])) {
    BN_zero(r);
    return 1;
  }
  auto mul = [&](BIGNUM* x, const BIGNUM* y, const BIGNUM* z) {
    return BN_mod_mul_reciprocal(x, y, z, recp.get(), ctx) != 0;
  };
  return ov::bn::plain_window_exp(r, p, val, frame, mul);
}

extern "C" OV_API int BN_mod_exp_simple(BIGNUM* r, const BIGNUM* a, const BIGNUM* p,
                                        const BIGNUM* m, BN_CTX* ctx) {
  if (ov::bn::refuse_consttime(p, BN_F_BN_MOD_EXP_SIMPLE)) return -1;
  int ret = 0;
  if (ov::bn::trivial_result(r, p, m, &ret)) return ret;
  BnFrame frame(ctx);
  BIGNUM* val[ov::bn::kTableSize] = {frame.get()};
  if (val[0] == nullptr || !BN_nnmod(val[0], a, m, ctx)) return 0;
  if (BN_is_zero(val[0])) {
    BN_zero(r);
    return 1;
  }
  auto mul = [&](BIGNUM* x, const BIGNUM* y, const BIGNUM* z) {
    return BN_mod_mul(x, y, z, m, ctx) != 0;
  };
  return ov::bn::plain_window_exp(r, p, val, frame, mul);
}

extern "C" OV_API int BN_mod_exp2_mont(BIGNUM* rr, const BIGNUM* a1, const BIGNUM* p1,
                                       const BIGNUM* a2, const BIGNUM* p2, const BIGNUM* m,
                                       BN_CTX* ctx, BN_MONT_CTX* in_mont) {
  if (!BN_is_odd(m)) {
    OV_ERR(BN, BN_MOD_EXP2_MONT, CALLED_WITH_EVEN_MODULUS);
    return 0;
  }
  if (ov::bn::is_abs_one(m)) {
    BN_zero(rr);
    return 1;
  }
  const int bits = std::max(BN_num_bits(p1), BN_num_bits(p2));
  if (bits == 0) return BN_one(rr);
  BnFrame frame(ctx);
  BIGNUM* b1 = frame.get();
  BIGNUM* b2 = frame.get();
  if (b2 == nullptr) return 0;
  const BIGNUM* base1 = ov::bn::reduced(a1, m, b1, ctx);
  const BIGNUM* base2 = base1 == nullptr ? nullptr : ov::bn::reduced(a2, m, b2, ctx);
  if (base2 == nullptr) return 0;
  // A zero base with a non-zero exponent makes the product 0.
  if ((BN_is_zero(base1) && !BN_is_zero(p1)) || (BN_is_zero(base2) && !BN_is_zero(p2))) {
    BN_zero(rr);
    return 1;
  }
  return ov::bn::mod_exp2_limbs(rr, base1, p1, base2, p2, m, in_mont, ctx);
}
