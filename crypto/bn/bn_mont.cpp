// crypto/bn/bn_mont.cpp: Montgomery contexts (set-up, copy, the locked cache of a key), the
// Montgomery reduction and multiplication over BIGNUMs (on the 64-bit kernels for reduced
// public operands of a whole number of limbs).
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include "crypto/bn/bn_local.h"
#include "crypto/bn/bn_mont64.h"
#include "crypto/internal/bn_mont_words.h"
#include "crypto/internal/ct.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/lock.h"
#include "crypto/internal/mem.h"

extern "C" OV_API void BN_MONT_CTX_init(BN_MONT_CTX* mont) {
  mont->ri = 0;
  BN_init(&mont->RR);
  BN_init(&mont->N);
  BN_init(&mont->Ni);
  mont->n0 = 0;
  mont->flags = 0;
}

extern "C" OV_API BN_MONT_CTX* BN_MONT_CTX_new(void) {
  auto* mont = static_cast<BN_MONT_CTX*>(OV_MALLOC(sizeof(BN_MONT_CTX)));
  if (mont == nullptr) return nullptr;
  BN_MONT_CTX_init(mont);
  mont->flags = BN_FLG_MALLOCED;
  return mont;
}

extern "C" OV_API void BN_MONT_CTX_free(BN_MONT_CTX* mont) {
  if (mont == nullptr) return;
  BN_clear_free(&mont->RR);
  BN_clear_free(&mont->N);
  BN_clear_free(&mont->Ni);
  if (mont->flags & BN_FLG_MALLOCED) OV_FREE(mont);
}

extern "C" OV_API int BN_MONT_CTX_set(BN_MONT_CTX* mont, const BIGNUM* mod, BN_CTX* ctx) {
  if (BN_is_zero(mod) || !BN_is_odd(mod)) {
    OV_ERR(BN, BN_MOD_EXP_MONT, CALLED_WITH_EVEN_MODULUS);
    return 0;
  }
  if (BN_copy(&mont->N, mod) == nullptr) return 0;
  mont->N.neg = 0;
  const int num = mod->top;
  mont->ri = num * BN_BITS2;
  // n0 = -N^-1 mod 2^32 depends only on the low word.
  mont->n0 = ov::bn::mont_n0(mod->d[0]);
  if (BN_get_flags(mod, BN_FLG_CONSTTIME)) {
    // A secret modulus (an RSA prime): R^2 mod N by fixed-width doubling, no division.
    BN_set_flags(&mont->N, BN_FLG_CONSTTIME);
    ov::bn::MontWords m;
    if (!ov::bn::mont_words_init_ct(&m, mont->N.d, num)) return 0;
    const bool ok = ov::bn::grow(&mont->RR, num);
    if (ok) {
      std::memcpy(mont->RR.d, m.rr, sizeof(BN_ULONG) * static_cast<size_t>(num));
      // The length of R^2 mod N is not branched on here: count the used words with masks.
      mont->RR.top = ov::bn::used_words_ct(mont->RR.d, num);
      mont->RR.neg = 0;
    }
    ov::bn::mont_words_free(&m);
    return ok ? 1 : 0;
  }
  if (!BN_set_word(&mont->Ni, mont->n0)) return 0;
  ov::bn::BnFrame frame(ctx);
  BIGNUM* r = frame.get();
  if (r == nullptr) return 0;
  BN_zero(r);
  if (!BN_set_bit(r, 2 * mont->ri)) return 0;
  return BN_mod(&mont->RR, r, &mont->N, ctx);
}

extern "C" OV_API BN_MONT_CTX* BN_MONT_CTX_copy(BN_MONT_CTX* to, BN_MONT_CTX* from) {
  if (to == from) return to;
  if (BN_copy(&to->RR, &from->RR) == nullptr || BN_copy(&to->N, &from->N) == nullptr ||
      BN_copy(&to->Ni, &from->Ni) == nullptr)
    return nullptr;
  to->ri = from->ri;
  to->n0 = from->n0;
  return to;
}

extern "C" OV_API BN_MONT_CTX* BN_MONT_CTX_set_locked(BN_MONT_CTX** pmont, int lock,
                                                      const BIGNUM* mod, BN_CTX* ctx) {
  {
    ov::ReadLock rl(lock);
    if (*pmont != nullptr) return *pmont;
  }
  // Not cached yet: build it under the write lock after a re-check, so that two threads
  // racing here install one context between them.
  ov::WriteLock wl(lock);
  if (*pmont == nullptr) {
    BN_MONT_CTX* mont = BN_MONT_CTX_new();
    if (mont != nullptr && !BN_MONT_CTX_set(mont, mod, ctx)) {
      BN_MONT_CTX_free(mont);
      mont = nullptr;
    }
    *pmont = mont;
  }
  return *pmont;
}

namespace ov::bn {
namespace {

// r = a * R^-1 mod N for 0 <= |a| < N * R. The final subtraction is chosen by a mask.
[[nodiscard]] bool from_montgomery_word(BIGNUM* r, BIGNUM* t, const BN_MONT_CTX* mont) {
  const BIGNUM* n = &mont->N;
  const int nl = n->top;
  if (nl == 0) {
    BN_zero(r);
    return true;
  }
  const int max = 2 * nl + 1;
  if (!grow(t, max) || !grow(r, nl)) return false;
  BN_ULONG* tp = t->d;
  // Zero-extend t to 2 * nl + 1 words.
  for (int i = t->top; i < max; ++i) tp[i] = 0;
  const int neg = t->neg ^ n->neg;
  BN_ULONG carry = 0;
  for (int i = 0; i < nl; ++i) {
    const BN_ULONG c = bn_mul_add_words(tp + i, n->d, nl, tp[i] * mont->n0);
    const BN_ULLONG s = static_cast<BN_ULLONG>(tp[i + nl]) + c + carry;
    tp[i + nl] = static_cast<BN_ULONG>(s);
    carry = static_cast<BN_ULONG>(s >> 32);
  }
  const BN_ULONG borrow = bn_sub_words(r->d, tp + nl, n->d, nl);
  const BN_ULONG keep_t = ct::barrier(static_cast<BN_ULONG>(0u - ((~carry & borrow) & 1u)));
  select_words(r->d, keep_t, tp + nl, r->d, nl);
  for (int i = 0; i < max; ++i) tp[i] = 0;
  t->top = 0;
  r->top = nl;
  r->neg = neg;
  bn_correct_top(r);
  return true;
}

}  // namespace
}  // namespace ov::bn

namespace ov::bn {
namespace {

using mont64::Limb;

// Numbers the 64-bit kernels take for this context: a whole number of limbs in the modulus
// (so that R is the same) and operands in [0, N). Values marked constant-time keep the word
// path, whose work does not depend on a comparison with N.
bool limb_operand(const BIGNUM* a, const BN_MONT_CTX* mont) {
  return (mont->N.top & 1) == 0 && !a->neg &&
         !BN_get_flags(a, BN_FLG_CONSTTIME) && !BN_get_flags(&mont->N, BN_FLG_CONSTTIME) &&
         BN_ucmp(a, &mont->N) < 0;
}

// r = a * b / R mod N (or a / R mod N with b null) on the 64-bit kernels, for operands that
// pass limb_operand; r may be a or b.
[[nodiscard]] bool mont_mul_limbs(BIGNUM* r, const BIGNUM* a, const BIGNUM* b,
                                  const BN_MONT_CTX* mont, BN_CTX* ctx) {
  const int num = mont->N.top;
  const size_t len = static_cast<size_t>(num) / 2;
  BnFrame frame(ctx);
  BIGNUM* mem = frame.get();
  if (mem == nullptr || !grow(mem, 2 * static_cast<int>(4 * len + 2)) || !grow(r, num))
    return false;
  Limb* pa = reinterpret_cast<Limb*>(mem->d);
  Limb* pb = pa + len;
  Limb* t = pb + len;
  auto load = [len](Limb* to, const BIGNUM* x) {
    std::memset(to, 0, sizeof(Limb) * len);
    if (x->top > 0) std::memcpy(to, x->d, sizeof(BN_ULONG) * static_cast<size_t>(x->top));
  };
  load(pa, a);
  const Limb* n = reinterpret_cast<const Limb*>(mont->N.d);
  Limb n0;
  std::memcpy(&n0, mont->N.d, sizeof(n0));
  n0 = mont64::n0_of(n0);
  Limb* out = reinterpret_cast<Limb*>(r->d);
  const mont64::Kernels& k = mont64::kernels();
  if (b == nullptr) {
    std::memset(pa + len, 0, sizeof(Limb) * (len + 2));  // a zero-extended to 2 len limbs
    k.reduce(out, pa, n, n0, len);
  } else if (a == b) {
    k.sqr(out, pa, n, n0, len, t);
  } else {
    load(pb, b);
    k.mul(out, pa, pb, n, n0, len, t);
  }
  r->top = num;
  r->neg = 0;
  bn_correct_top(r);
  return true;
}

}  // namespace
}  // namespace ov::bn

extern "C" OV_API int BN_from_montgomery(BIGNUM* r, const BIGNUM* a, BN_MONT_CTX* mont,
                                         BN_CTX* ctx) {
  if (ov::bn::limb_operand(a, mont)) return ov::bn::mont_mul_limbs(r, a, nullptr, mont, ctx) ? 1 : 0;
  ov::bn::BnFrame frame(ctx);
  BIGNUM* t = frame.get();
  if (t == nullptr || BN_copy(t, a) == nullptr) return 0;
  return ov::bn::from_montgomery_word(r, t, mont) ? 1 : 0;
}

extern "C" OV_API int BN_mod_mul_montgomery(BIGNUM* r, const BIGNUM* a, const BIGNUM* b,
                                            BN_MONT_CTX* mont, BN_CTX* ctx) {
  if (ov::bn::limb_operand(a, mont) && (a == b || ov::bn::limb_operand(b, mont)))
    return ov::bn::mont_mul_limbs(r, a, b, mont, ctx) ? 1 : 0;
  ov::bn::BnFrame frame(ctx);
  BIGNUM* t = frame.get();
  if (t == nullptr) return 0;
  if (!(a == b ? BN_sqr(t, a, ctx) : BN_mul(t, a, b, ctx))) return 0;
  return ov::bn::from_montgomery_word(r, t, mont) ? 1 : 0;
}
