// crypto/ecdsa/ecs_ossl.cpp: the built-in ECDSA method: sign setup with a fixed-time nonce,
// signing, verification; the per-key method record; the DER signature.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1t.h>
#include <orvane/bn.h>
#include <orvane/crypto.h>
#include <orvane/ec.h>
#include <orvane/ecdsa.h>
#include <orvane/err.h>
#include <orvane/obj_mac.h>
#include <orvane/rand.h>

#include <cstring>

#include "crypto/internal/der_functions.h"
#include "crypto/internal/bn_mont_words.h"
#include "crypto/internal/ct_declassify.h"
#include "crypto/internal/ec.h"
#include "crypto/internal/ec_method_data.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

namespace {

ECDSA_SIG* do_sign(const unsigned char* dgst, int dgst_len, const BIGNUM* in_kinv,
                   const BIGNUM* in_r, EC_KEY* eckey);
int sign_setup(EC_KEY* eckey, BN_CTX* ctx_in, BIGNUM** kinvp, BIGNUM** rp);
int do_verify(const unsigned char* dgst, int dgst_len, const ECDSA_SIG* sig, EC_KEY* eckey);

const ECDSA_METHOD kOrvaneMethod = {"Orvane ECDSA method", do_sign, sign_setup, do_verify, 0,
                                    nullptr};
const ECDSA_METHOD* default_method = nullptr;

// The per-key record, found in the key's method data by its functions.
using EcdsaData = ov::ec::MethodData<ECDSA_METHOD, CRYPTO_EX_INDEX_ECDSA, ENGINE_get_default_ECDSA,
                                   ENGINE_get_ECDSA, ECDSA_get_default_method>;

EcdsaData* ecdsa_check(EC_KEY* key) {
  int reason = 0;
  EcdsaData* d = EcdsaData::of(key, &reason);
  if (d != nullptr) return d;
  if (reason == ERR_R_ENGINE_LIB)
    OV_ERR_R(ECDSA, ECDSA_CHECK, ERR_R_ENGINE_LIB);
  else
    OV_ERR_R(ECDSA, ECDSA_CHECK, ERR_R_MALLOC_FAILURE);
  return d;
}

// Draws w uniformly from [1, n) on n's words: candidates of n's bit length from the random
// generator, each accepted or rejected by masked comparisons whose outcome alone is released (a
// rejected candidate is thrown away). buf holds 4 num bytes. false when the generator fails.
// CT: leaks only n and the number of rejected candidates.
bool draw_below_order_ct(BN_ULONG* w, const BIGNUM* n, unsigned char* buf) {
  const int num = n->top;
  const int bits = BN_num_bits(n);
  const int nbytes = (bits + 7) / 8;
  for (int tries = 0; tries < 128; ++tries) {
    if (RAND_bytes(buf, nbytes) <= 0) return false;
    buf[0] &= static_cast<unsigned char>(0xff >> (8 * nbytes - bits));
    std::memset(w, 0, sizeof(BN_ULONG) * static_cast<size_t>(num));
    for (int j = 0; j < nbytes; ++j) {  // big-endian bytes to words, positions public
      const int pos = nbytes - 1 - j;
      w[pos / 4] |= static_cast<BN_ULONG>(buf[j]) << (8 * (pos % 4));
    }
    BN_ULONG borrow = 0, any = 0;
    for (int i = 0; i < num; ++i) {
      const uint64_t d = static_cast<uint64_t>(w[i]) - n->d[i] - borrow;
      borrow = static_cast<BN_ULONG>((d >> 32) & 1);
      any |= w[i];
    }
    BN_ULONG accept = borrow & static_cast<BN_ULONG>((static_cast<uint64_t>(any) + 0xffffffffu) >> 32);
    ov::ct::declassify(&accept, sizeof accept);
    if (accept != 0) return true;
  }
  return false;
}

// The scratch of sign_setup, wiped and released on every path.
struct SetupWords {
  explicit SetupWords(int num, size_t field_len)
      : n(static_cast<size_t>(num)),
        mem(sizeof(BN_ULONG) * (6 * n + 4) + 4 * n + field_len) {}
  BN_ULONG* word(int i) { return reinterpret_cast<BN_ULONG*>(mem.data()) + static_cast<size_t>(i) * n; }
  unsigned char* bytes() { return mem.data() + sizeof(BN_ULONG) * (6 * n + 4); }
  size_t n;
  ov::SecretMem mem;
};

// k^-1 mod n: by the curve's fixed-width order arithmetic where it has one, else through a
// random blinding b: (k b R^-1)^-1 = R k^-1 b^-1 is inverted in variable time (k b is
// independent of k), then multiplied by b. Writes kinv with its length released.
// CT: leaks only n and the length of k^-1.
bool blinded_inverse_ct(const EC_GROUP* group, BIGNUM* kinv, const BN_ULONG* kw,
                        const BIGNUM* order, SetupWords& w, BN_CTX* ctx) {
  const int num = order->top;
  if (bn_wexpand(kinv, num) == nullptr) return false;
  if (ov::ec::order_inverse_ct(group, kinv->d, kw)) {  // the curve's own order arithmetic
    int top = ov::bn::used_words_ct(kinv->d, num);
    ov::ct::declassify(&top, sizeof top);
    kinv->top = top;
    kinv->neg = 0;
    return true;
  }
  BN_ULONG* bw = w.word(1);
  BN_ULONG* kb = w.word(2);
  BN_ULONG* t = w.word(3);  // 2 num + 4 words
  if (!draw_below_order_ct(bw, order, w.bytes())) {
    OV_ERR(ECDSA, ECDSA_SIGN_SETUP, RANDOM_NUMBER_GENERATION_FAILED);
    return false;
  }
  // No R^2 is needed: the R^-1 of the first product cancels in the second.
  ov::bn::MontWords m;
  ov::bn::mont_words_borrow(&m, order->d, num, nullptr);
  ov::bn::mont_mul_ct(kb, kw, bw, m, t);
  ov::ct::declassify(kb, sizeof(BN_ULONG) * static_cast<size_t>(num));
  bool ok = false;
  BIGNUM* pub = BN_new();
  if (pub != nullptr && bn_wexpand(pub, num) != nullptr) {
    std::memcpy(pub->d, kb, sizeof(BN_ULONG) * static_cast<size_t>(num));
    pub->top = num;
    bn_correct_top(pub);
    ok = BN_mod_inverse(pub, pub, order, ctx) != nullptr && pub->top <= num &&
         bn_wexpand(kinv, num) != nullptr;
  }
  if (ok) {
    std::memset(kb, 0, sizeof(BN_ULONG) * static_cast<size_t>(num));
    std::memcpy(kb, pub->d, sizeof(BN_ULONG) * static_cast<size_t>(pub->top));
    ov::bn::mont_mul_ct(kinv->d, kb, bw, m, t);
    int top = ov::bn::used_words_ct(kinv->d, num);
    ov::ct::declassify(&top, sizeof top);
    kinv->top = top;
    kinv->neg = 0;
  } else {
    OV_ERR_R(ECDSA, ECDSA_SIGN_SETUP, ERR_R_BN_LIB);
  }
  BN_free(pub);
  ov::bn::mont_words_free(&m);
  return ok;
}

// k uniform in [1, n), r = x(k G) mod n (again while r = 0), and k^-1. k lives only in fixed
// words; the affine x is computed at the field's width and released as r's source.
int sign_setup(EC_KEY* eckey, BN_CTX* ctx_in, BIGNUM** kinvp, BIGNUM** rp) {
  const EC_GROUP* group = eckey != nullptr ? EC_KEY_get0_group(eckey) : nullptr;
  if (group == nullptr || kinvp == nullptr || rp == nullptr) {
    OV_ERR_R(ECDSA, ECDSA_SIGN_SETUP, ERR_R_PASSED_NULL_PARAMETER);
    return 0;
  }
  ov::Owned<BN_CTX, BN_CTX_free> own_ctx(ctx_in == nullptr ? BN_CTX_new() : nullptr);
  BN_CTX* ctx = ctx_in != nullptr ? ctx_in : own_ctx.get();
  ov::Owned<BIGNUM, BN_clear_free> kinv(BN_new()), r(BN_new()), x(BN_new());
  ov::Owned<BIGNUM, BN_free> order(BN_new());
  if (ctx == nullptr || kinv == nullptr || r == nullptr || x == nullptr || order == nullptr) {
    OV_ERR_R(ECDSA, ECDSA_SIGN_SETUP, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  if (!EC_GROUP_get_order(group, order.get(), ctx) || BN_is_zero(order.get()) ||
      !BN_is_odd(order.get())) {
    OV_ERR(ECDSA, ECDSA_SIGN_SETUP, ERR_EC_LIB);
    return 0;
  }
  const int num = order->top;
  const size_t field_len = (static_cast<size_t>(EC_GROUP_get_degree(group)) + 7) / 8;
  SetupWords w(num, field_len);
  if (!w.mem.ok()) {
    OV_ERR_R(ECDSA, ECDSA_SIGN_SETUP, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  BN_ULONG* kw = w.word(0);
  unsigned char* xb = w.bytes() + 4 * w.n;
  // k as a fixed-width view: its length is the order's whatever its value.
  BIGNUM k = {};
  k.d = kw;
  k.top = num;
  k.dmax = num;
  k.flags = BN_FLG_STATIC_DATA | BN_FLG_CONSTTIME;
  do {
    if (!draw_below_order_ct(kw, order.get(), w.bytes())) {
      OV_ERR(ECDSA, ECDSA_SIGN_SETUP, RANDOM_NUMBER_GENERATION_FAILED);
      return 0;
    }
    if (!ov::ec::mul_secret_x_ct(group, &k, nullptr, xb, field_len, ctx)) {
      OV_ERR(ECDSA, ECDSA_SIGN_SETUP, ERR_EC_LIB);
      return 0;
    }
    ov::ct::declassify(xb, field_len);  // r is public
    if (BN_bin2bn(xb, static_cast<int>(field_len), x.get()) == nullptr ||
        !BN_nnmod(r.get(), x.get(), order.get(), ctx)) {
      OV_ERR(ECDSA, ECDSA_SIGN_SETUP, ERR_EC_LIB);
      return 0;
    }
  } while (BN_is_zero(r.get()));
  if (!blinded_inverse_ct(group, kinv.get(), kw, order.get(), w, ctx)) return 0;
  BN_clear_free(*kinvp);
  BN_clear_free(*rp);
  *kinvp = kinv.release();
  *rp = r.release();
  return 1;
}

// s = kinv (e + d r) mod n over fixed-width words, so that no branch or memory index depends
// on the private value d or the nonce's inverse kinv: x = d (r R) R^-1 = d r, then x + e with
// the modulus subtracted by mask, then (x + e) (kinv R) R^-1. The order n is odd; d, r, e and
// kinv are below it. s is the signature's half and public once made.
bool sign_words_ct(BIGNUM* s, const BIGNUM* priv, const BIGNUM* r, const BIGNUM* e,
                   const BIGNUM* kinv, const BIGNUM* order, BN_CTX* ctx) {
  const int num = order->top;
  if (num <= 0 || !BN_is_odd(order) || priv->top > num || r->top > num || e->top > num ||
      kinv->top > num || bn_wexpand(s, num) == nullptr)
    return false;
  // R^2 mod n depends on the public order only: computed by division.
  ov::Owned<BIGNUM, BN_free> rr(BN_new());
  if (rr == nullptr || !BN_set_bit(rr.get(), 64 * num) || !BN_mod(rr.get(), rr.get(), order, ctx) ||
      bn_wexpand(rr.get(), num) == nullptr)
    return false;
  for (int i = rr->top; i < num; ++i) rr->d[i] = 0;
  ov::bn::MontWords m;
  ov::bn::mont_words_borrow(&m, order->d, num, rr->d);
  const size_t n = static_cast<size_t>(num);
  // Padded copies of the four operands, a product and the scratch of the multiplication.
  const size_t words = 7 * n + 4;
  auto* w = static_cast<BN_ULONG*>(OV_MALLOC(words * sizeof(BN_ULONG)));
  if (w == nullptr) {
    ov::bn::mont_words_free(&m);
    return false;
  }
  std::memset(w, 0, words * sizeof(BN_ULONG));
  BN_ULONG* dw = w;
  BN_ULONG* rw = w + n;
  BN_ULONG* ew = w + 2 * n;
  BN_ULONG* kw = w + 3 * n;
  BN_ULONG* x = w + 4 * n;
  BN_ULONG* t = w + 5 * n;
  std::memcpy(dw, priv->d, sizeof(BN_ULONG) * static_cast<size_t>(priv->top));
  std::memcpy(rw, r->d, sizeof(BN_ULONG) * static_cast<size_t>(r->top));
  std::memcpy(ew, e->d, sizeof(BN_ULONG) * static_cast<size_t>(e->top));
  std::memcpy(kw, kinv->d, sizeof(BN_ULONG) * static_cast<size_t>(kinv->top));
  ov::bn::mont_mul_ct(rw, rw, m.rr, m, t);  // r R
  ov::bn::mont_mul_ct(x, dw, rw, m, t);     // d r
  // x + e, less n when the sum reaches n.
  uint64_t carry = 0;
  for (size_t i = 0; i < n; ++i) {
    carry += static_cast<uint64_t>(x[i]) + ew[i];
    x[i] = static_cast<BN_ULONG>(carry);
    carry >>= 32;
  }
  uint64_t borrow = 0;
  for (size_t i = 0; i < n; ++i) {
    const uint64_t diff = static_cast<uint64_t>(x[i]) - m.n[i] - borrow;
    dw[i] = static_cast<BN_ULONG>(diff);
    borrow = (diff >> 32) & 1;
  }
  // Keep the difference unless it borrowed without a carry out of the sum.
  const BN_ULONG keep_sum = static_cast<BN_ULONG>(0) - static_cast<BN_ULONG>(borrow & ~carry & 1);
  ov::bn::select_words(x, keep_sum, x, dw, num);
  ov::bn::mont_mul_ct(kw, kw, m.rr, m, t);  // kinv R
  ov::bn::mont_mul_ct(s->d, x, kw, m, t);   // kinv (e + d r)
  ORVANE_cleanse(w, words * sizeof(BN_ULONG));
  OV_FREE(w);
  ov::bn::mont_words_free(&m);
  ov::ct::declassify(s->d, n * sizeof(BN_ULONG));
  s->top = num;
  s->neg = 0;
  bn_correct_top(s);
  return true;
}

ECDSA_SIG* do_sign(const unsigned char* dgst, int dgst_len, const BIGNUM* in_kinv,
                   const BIGNUM* in_r, EC_KEY* eckey) {
  const EC_GROUP* group = EC_KEY_get0_group(eckey);
  const BIGNUM* priv = EC_KEY_get0_private_key(eckey);
  if (group == nullptr || priv == nullptr || dgst_len < 0) {
    OV_ERR_R(ECDSA, ECDSA_DO_SIGN, ERR_R_PASSED_NULL_PARAMETER);
    return nullptr;
  }
  bool ok = false;
  ECDSA_SIG* ret = ECDSA_SIG_new();
  BN_CTX* ctx = BN_CTX_new();
  BIGNUM* order = BN_new();
  BIGNUM* e = BN_new();
  BIGNUM* kinv = nullptr;
  BIGNUM* r = nullptr;
  const BIGNUM* ck = nullptr;
  if (ret == nullptr || ctx == nullptr || order == nullptr || e == nullptr) {
    OV_ERR_R(ECDSA, ECDSA_DO_SIGN, ERR_R_MALLOC_FAILURE);
    goto err;
  }
  if (!EC_GROUP_get_order(group, order, ctx)) {
    OV_ERR(ECDSA, ECDSA_DO_SIGN, ERR_EC_LIB);
    goto err;
  }
  if (dgst_len > BN_num_bytes(order)) {
    OV_ERR(ECDSA, ECDSA_DO_SIGN, DATA_TOO_LARGE_FOR_KEY_SIZE);
    goto err;
  }
  if (BN_bin2bn(dgst, dgst_len, e) == nullptr) {
    OV_ERR_R(ECDSA, ECDSA_DO_SIGN, ERR_R_BN_LIB);
    goto err;
  }
  // e may still exceed the order when both have the same byte length.
  if (!BN_nnmod(e, e, order, ctx)) goto err;
  for (;;) {
    if (in_kinv == nullptr || in_r == nullptr) {
      if (!sign_setup(eckey, ctx, &kinv, &r)) {
        OV_ERR_R(ECDSA, ECDSA_DO_SIGN, ERR_R_EC_LIB);
        goto err;
      }
      ck = kinv;
      if (BN_copy(ret->r, r) == nullptr) goto err;
    } else {
      ck = in_kinv;
      if (BN_copy(ret->r, in_r) == nullptr) goto err;
    }
    // s = k^-1 (e + d r) mod n
    if (!sign_words_ct(ret->s, priv, ret->r, e, ck, order, ctx)) {
      OV_ERR_R(ECDSA, ECDSA_DO_SIGN, ERR_R_BN_LIB);
      goto err;
    }
    if (!BN_is_zero(ret->s)) break;
    if (in_kinv != nullptr && in_r != nullptr) {
      OV_ERR(ECDSA, ECDSA_DO_SIGN, NEED_NEW_SETUP_VALUES);
      goto err;
    }
  }
  ok = true;
err:
  if (!ok) {
    ECDSA_SIG_free(ret);
    ret = nullptr;
  }
  BN_CTX_free(ctx);
  BN_free(order);
  BN_clear_free(e);
  BN_clear_free(kinv);
  BN_clear_free(r);
  return ret;
}

// The affine x of p, over either kind of field.
int affine_x(const EC_GROUP* group, const EC_POINT* p, BIGNUM* x, BN_CTX* ctx) {
  if (EC_METHOD_get_field_type(EC_GROUP_method_of(group)) == NID_X9_62_prime_field)
    return EC_POINT_get_affine_coordinates_GFp(group, p, x, nullptr, ctx);
  return EC_POINT_get_affine_coordinates_GF2m(group, p, x, nullptr, ctx);
}

int do_verify(const unsigned char* dgst, int dgst_len, const ECDSA_SIG* sig, EC_KEY* eckey) {
  const EC_GROUP* group = EC_KEY_get0_group(eckey);
  const EC_POINT* pub = EC_KEY_get0_public_key(eckey);
  if (group == nullptr || pub == nullptr || sig == nullptr || dgst_len < 0) {
    OV_ERR(ECDSA, ECDSA_DO_VERIFY, MISSING_PARAMETERS);
    return -1;
  }
  int ret = -1;
  BN_CTX* ctx = BN_CTX_new();
  BIGNUM* order = BN_new();
  BIGNUM* u1 = BN_new();
  BIGNUM* u2 = BN_new();
  BIGNUM* m = BN_new();
  BIGNUM* x = BN_new();
  EC_POINT* point = EC_POINT_new(group);
  if (ctx == nullptr || order == nullptr || u1 == nullptr || u2 == nullptr || m == nullptr ||
      x == nullptr || point == nullptr) {
    OV_ERR_R(ECDSA, ECDSA_DO_VERIFY, ERR_R_MALLOC_FAILURE);
    goto err;
  }
  if (!EC_GROUP_get_order(group, order, ctx)) {
    OV_ERR(ECDSA, ECDSA_DO_VERIFY, ERR_EC_LIB);
    goto err;
  }
  if (sig->r == nullptr || sig->s == nullptr || BN_is_zero(sig->r) || BN_is_negative(sig->r) ||
      BN_ucmp(sig->r, order) >= 0 || BN_is_zero(sig->s) || BN_is_negative(sig->s) ||
      BN_ucmp(sig->s, order) >= 0) {
    OV_ERR(ECDSA, ECDSA_DO_VERIFY, BAD_SIGNATURE);
    ret = 0;
    goto err;
  }
  if (dgst_len > BN_num_bytes(order)) {
    OV_ERR(ECDSA, ECDSA_DO_VERIFY, DATA_TOO_LARGE_FOR_KEY_SIZE);
    goto err;
  }
  if (BN_mod_inverse(u2, sig->s, order, ctx) == nullptr || BN_bin2bn(dgst, dgst_len, m) == nullptr ||
      !BN_mod_mul(u1, m, u2, order, ctx) || !BN_mod_mul(u2, sig->r, u2, order, ctx)) {
    OV_ERR_R(ECDSA, ECDSA_DO_VERIFY, ERR_R_BN_LIB);
    goto err;
  }
  if (!EC_POINT_mul(group, point, u1, pub, u2, ctx) || !affine_x(group, point, x, ctx) ||
      !BN_nnmod(u1, x, order, ctx)) {
    OV_ERR(ECDSA, ECDSA_DO_VERIFY, ERR_EC_LIB);
    goto err;
  }
  ret = BN_ucmp(u1, sig->r) == 0 ? 1 : 0;
err:
  BN_CTX_free(ctx);
  BN_free(order);
  BN_free(u1);
  BN_free(u2);
  BN_free(m);
  BN_free(x);
  EC_POINT_free(point);
  return ret;
}

const ASN1_ITEM_HOOKS& kSigHooks =
    ov::asn1::kRecordHooks<ECDSA_SIG, ECDSA_SIG_new, ECDSA_SIG_free>;

}  // namespace

extern "C" OV_API ECDSA_SIG* ECDSA_SIG_new(void) {
  auto* sig = static_cast<ECDSA_SIG*>(OV_MALLOC(sizeof(ECDSA_SIG)));
  if (sig == nullptr) {
    OV_ERR_R(ECDSA, ECDSA_DO_SIGN, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  sig->r = BN_new();
  sig->s = BN_new();
  if (sig->r == nullptr || sig->s == nullptr) {
    ECDSA_SIG_free(sig);
    OV_ERR_R(ECDSA, ECDSA_DO_SIGN, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  return sig;
}

extern "C" OV_API void ECDSA_SIG_free(ECDSA_SIG* sig) {
  if (sig == nullptr) return;
  BN_clear_free(sig->r);
  BN_clear_free(sig->s);
  OV_FREE(sig);
}

// ECDSA-Sig-Value ::= SEQUENCE { r INTEGER, s INTEGER }
ASN1_SEQUENCE(ECDSA_SIG) = {
    ASN1_SIMPLE(ECDSA_SIG, r, CBIGNUM),
    ASN1_SIMPLE(ECDSA_SIG, s, CBIGNUM),
} ASN1_SEQUENCE_END_HOOKS(ECDSA_SIG, &kSigHooks)
ASN1_ITEM_EXPORT(ECDSA_SIG)

OV_DER_FUNCTIONS(ECDSA_SIG, ECDSA_SIG)

extern "C" OV_API const ECDSA_METHOD* ECDSA_Orvane(void) { return &kOrvaneMethod; }

extern "C" OV_API void ECDSA_set_default_method(const ECDSA_METHOD* meth) {
  default_method = meth;
}

extern "C" OV_API const ECDSA_METHOD* ECDSA_get_default_method(void) {
  return default_method != nullptr ? default_method : &kOrvaneMethod;
}

OV_EC_METHOD_DATA_FUNCTIONS(ECDSA, ECDSA_METHOD, EcdsaData, ecdsa_check, CRYPTO_EX_INDEX_ECDSA)

extern "C" OV_API ECDSA_SIG* ECDSA_do_sign_ex(const unsigned char* dgst, int dlen,
                                              const BIGNUM* kinv, const BIGNUM* rp,
                                              EC_KEY* eckey) {
  EcdsaData* d = ecdsa_check(eckey);
  if (d == nullptr) return nullptr;
  return d->meth->ecdsa_do_sign(dgst, dlen, kinv, rp, eckey);
}

extern "C" OV_API ECDSA_SIG* ECDSA_do_sign(const unsigned char* dgst, int dlen, EC_KEY* eckey) {
  return ECDSA_do_sign_ex(dgst, dlen, nullptr, nullptr, eckey);
}

extern "C" OV_API int ECDSA_sign_setup(EC_KEY* eckey, BN_CTX* ctx, BIGNUM** kinv, BIGNUM** rp) {
  EcdsaData* d = ecdsa_check(eckey);
  if (d == nullptr) return 0;
  return d->meth->ecdsa_sign_setup(eckey, ctx, kinv, rp);
}

extern "C" OV_API int ECDSA_do_verify(const unsigned char* dgst, int dgst_len,
                                      const ECDSA_SIG* sig, EC_KEY* eckey) {
  EcdsaData* d = ecdsa_check(eckey);
  if (d == nullptr) return 0;
  return d->meth->ecdsa_do_verify(dgst, dgst_len, sig, eckey);
}

extern "C" OV_API int ECDSA_sign_ex(int, const unsigned char* dgst, int dlen, unsigned char* sig,
                                    unsigned int* siglen, const BIGNUM* kinv, const BIGNUM* r,
                                    EC_KEY* eckey) {
  ECDSA_SIG* s = ECDSA_do_sign_ex(dgst, dlen, kinv, r, eckey);
  if (s == nullptr) {
    *siglen = 0;
    return 0;
  }
  int n = i2d_ECDSA_SIG(s, &sig);
  ECDSA_SIG_free(s);
  *siglen = n > 0 ? static_cast<unsigned int>(n) : 0;
  return n > 0 ? 1 : 0;
}

extern "C" OV_API int ECDSA_sign(int type, const unsigned char* dgst, int dlen,
                                 unsigned char* sig, unsigned int* siglen, EC_KEY* eckey) {
  return ECDSA_sign_ex(type, dgst, dlen, sig, siglen, nullptr, nullptr, eckey);
}

// Only the one DER encoding of a signature is accepted: the decoded value is encoded again and
// must give back the input octet for octet.
extern "C" OV_API int ECDSA_verify(int, const unsigned char* dgst, int dgst_len,
                                   const unsigned char* sigbuf, int sig_len, EC_KEY* eckey) {
  if (sig_len < 0) return -1;
  const unsigned char* p = sigbuf;
  ECDSA_SIG* s = d2i_ECDSA_SIG(nullptr, &p, sig_len);
  if (s == nullptr) return -1;
  int ret = -1;
  unsigned char* der = nullptr;
  int n = i2d_ECDSA_SIG(s, &der);
  if (n == sig_len && std::memcmp(der, sigbuf, static_cast<size_t>(n)) == 0) {
    ret = ECDSA_do_verify(dgst, dgst_len, s, eckey);
  } else {
    OV_ERR(ECDSA, ECDSA_DO_VERIFY, BAD_SIGNATURE);
  }
  OV_FREE(der);
  ECDSA_SIG_free(s);
  return ret;
}

// The longest DER signature: two INTEGERs of the order's length each with a leading zero.
extern "C" OV_API int ECDSA_size(const EC_KEY* eckey) {
  const EC_GROUP* group = eckey != nullptr ? EC_KEY_get0_group(eckey) : nullptr;
  if (group == nullptr) return 0;
  BIGNUM* order = BN_new();
  if (order == nullptr || !EC_GROUP_get_order(group, order, nullptr)) {
    BN_free(order);
    return 0;
  }
  int bytes = BN_num_bytes(order) + 1;
  BN_free(order);
  int len_of = [](int n) { return n < 0x80 ? 1 : n < 0x100 ? 2 : 3; }(bytes);
  int integer = 1 + len_of + bytes;
  int body = 2 * integer;
  return 1 + (body < 0x80 ? 1 : body < 0x100 ? 2 : 3) + body;
}
