// crypto/bn/bn_exp.cpp: exponentiation. BN_mod_exp picks Montgomery for odd moduli (with the
// one-word accumulator for one-word bases) and the reciprocal for even ones; the sliding-window
// forms share one driver; exponents marked constant-time go to the fixed-window form only.
// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <cstring>

#include "crypto/bn/bn_local.h"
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

// Left-to-right sliding window over p: r = prod of val[] entries (odd powers, val[i] = x^(2i+1))
// under `mul(r, a, b)`, starting from `one`.
template <typename Mul>
[[nodiscard]] bool sliding_window(BIGNUM* r, const BIGNUM* p, BIGNUM* const* val, int window,
                                  const BIGNUM* one, Mul mul) {
  if (BN_copy(r, one) == nullptr) return false;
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
    if (!start) {
      for (int i = 0; i <= wend; ++i)
        if (!mul(r, r, r)) return false;
    }
    if (!mul(r, r, val[wvalue >> 1])) return false;
    wstart -= wend + 1;
    start = false;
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
  BIGNUM* val[ov::bn::kTableSize] = {frame.get()};
  BIGNUM* one = frame.get();
  BIGNUM* acc = frame.get();  // r may be the exponent: accumulate apart
  if (aa == nullptr || val[0] == nullptr || one == nullptr || acc == nullptr) return 0;
  ov::bn::MontHolder holder(in_mont, m, ctx);
  BN_MONT_CTX* mont = holder.get();
  if (mont == nullptr) return 0;
  const BIGNUM* base = ov::bn::reduced(a, m, aa, ctx);
  if (base == nullptr) return 0;
  if (BN_is_zero(base)) {
    BN_zero(r);
    return 1;
  }
  auto mul = [&](BIGNUM* x, const BIGNUM* y, const BIGNUM* z) {
    return BN_mod_mul_montgomery(x, y, z, mont, ctx) != 0;
  };
  const int window = ov::bn::window_bits_for(BN_num_bits(p));
  // 1 in Montgomery form is R mod m.
  if (!BN_to_montgomery(val[0], base, mont, ctx) ||
      !BN_to_montgomery(one, BN_value_one(), mont, ctx) ||
      !ov::bn::odd_powers(val, window, frame, mul) ||
      !ov::bn::sliding_window(acc, p, val, window, one, mul))
    return 0;
  return BN_from_montgomery(r, acc, mont, ctx);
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
  BIGNUM* val1[ov::bn::kTableSize] = {frame.get()};
  BIGNUM* val2[ov::bn::kTableSize] = {frame.get()};
  BIGNUM* r = frame.get();
  BIGNUM* t = frame.get();
  if (val1[0] == nullptr || val2[0] == nullptr || r == nullptr || t == nullptr) return 0;
  ov::bn::MontHolder holder(in_mont, m, ctx);
  BN_MONT_CTX* mont = holder.get();
  if (mont == nullptr) return 0;
  auto mul = [&](BIGNUM* x, const BIGNUM* y, const BIGNUM* z) {
    return BN_mod_mul_montgomery(x, y, z, mont, ctx) != 0;
  };
  // One odd-power table per base, each with the window of its own exponent.
  struct Operand {
    const BIGNUM* p;
    BIGNUM** val;
    int window;
    int wpos = 0;
    int wvalue = 0;
  };
  Operand ops[2] = {{p1, val1, ov::bn::window_bits_for(BN_num_bits(p1))},
                    {p2, val2, ov::bn::window_bits_for(BN_num_bits(p2))}};
  const BIGNUM* bases[2] = {a1, a2};
  for (int k = 0; k < 2; ++k) {
    const BIGNUM* b = ov::bn::reduced(bases[k], m, t, ctx);
    if (b == nullptr) return 0;
    if (BN_is_zero(b)) {  // a zero base with a non-zero exponent makes the product 0
      if (!BN_is_zero(ops[k].p)) {
        BN_zero(rr);
        return 1;
      }
    }
    if (!BN_to_montgomery(ops[k].val[0], b, mont, ctx) ||
        !ov::bn::odd_powers(ops[k].val, ops[k].window, frame, mul))
      return 0;
  }
  if (!BN_to_montgomery(r, BN_value_one(), mont, ctx)) return 0;
  // One squaring chain; each exponent's window is multiplied in at the bit where it ends.
  bool r_is_one = true;
  for (int b = bits - 1; b >= 0; --b) {
    if (!r_is_one && !mul(r, r, r)) return 0;
    for (Operand& op : ops) {
      if (op.wvalue == 0 && BN_is_bit_set(op.p, b)) {
        int i = std::max(b - op.window + 1, 0);
        while (!BN_is_bit_set(op.p, i)) ++i;
        op.wpos = i;
        op.wvalue = 1;
        for (i = b - 1; i >= op.wpos; --i) op.wvalue = (op.wvalue << 1) | BN_is_bit_set(op.p, i);
      }
      if (op.wvalue != 0 && b == op.wpos) {
        if (!mul(r, r, op.val[op.wvalue >> 1])) return 0;
        op.wvalue = 0;
        r_is_one = false;
      }
    }
  }
  return BN_from_montgomery(rr, r, mont, ctx);
}
