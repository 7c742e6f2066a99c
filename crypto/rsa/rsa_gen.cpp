// crypto/rsa/rsa_gen.cpp: key generation: two primes of half the length each with gcd(p - 1,
// e) = 1, the private exponent modulo (p - 1)(q - 1) and the CRT numbers, with the progress
// callbacks (2, n) per rejected prime and (3, 0), (3, 1) per accepted one.
// SPDX-License-Identifier: Apache-2.0
#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"
#include "crypto/rsa/rsa_local.h"

namespace ov::rsa {
namespace {

// A prime of `bits` bits with gcd(prime - 1, e) = 1, different from `other` (three equal
// draws in a row fail: the key is too small to hold two distinct primes).
int gen_prime(BIGNUM* out, int bits, const BIGNUM* e, const BIGNUM* other, int which,
              BIGNUM* t, BN_CTX* ctx, BN_GENCB* cb) {
  int n = 0;
  int degenerate = 0;
  for (;;) {
    if (!BN_generate_prime_ex(out, bits, 0, nullptr, nullptr, cb)) return 0;
    if (other != nullptr && BN_cmp(out, other) == 0) {
      if (++degenerate >= 3) {
        OV_ERR(RSA, RSA_BUILTIN_KEYGEN, KEY_SIZE_TOO_SMALL);
        return 0;
      }
      continue;
    }
    if (!BN_sub(t, out, BN_value_one()) || !BN_gcd(t, t, e, ctx)) return 0;
    if (BN_is_one(t)) break;
    if (!BN_GENCB_call(cb, 2, n++)) return 0;
  }
  return BN_GENCB_call(cb, 3, which);
}

int builtin_keygen(RSA* rsa, int bits, const BIGNUM* e_value, BN_GENCB* cb) {
  Owned<BN_CTX, BN_CTX_free> ctx(BN_CTX_new());
  if (ctx == nullptr) return 0;
  CtxFrame frame(ctx.get());
  BIGNUM* r0 = frame.get();
  BIGNUM* r1 = frame.get();
  BIGNUM* r2 = frame.get();
  BIGNUM* r3 = frame.get();
  if (r3 == nullptr) return 0;
  const int bitsp = (bits + 1) / 2;
  const int bitsq = bits - bitsp;
  for (BIGNUM** b : {&rsa->n, &rsa->d, &rsa->e, &rsa->p, &rsa->q, &rsa->dmp1, &rsa->dmq1, &rsa->iqmp}) {
    if (*b == nullptr && (*b = BN_new()) == nullptr) return 0;
  }
  if (BN_copy(rsa->e, e_value) == nullptr) return 0;
  BN_set_flags(rsa->p, BN_FLG_CONSTTIME);
  BN_set_flags(rsa->q, BN_FLG_CONSTTIME);
  if (!gen_prime(rsa->p, bitsp, rsa->e, nullptr, 0, r2, ctx.get(), cb) ||
      !gen_prime(rsa->q, bitsq, rsa->e, rsa->p, 1, r2, ctx.get(), cb))
    return 0;
  if (BN_cmp(rsa->p, rsa->q) < 0) BN_swap(rsa->p, rsa->q);
  if (!BN_mul(rsa->n, rsa->p, rsa->q, ctx.get()) || !BN_sub(r1, rsa->p, BN_value_one()) ||
      !BN_sub(r2, rsa->q, BN_value_one()) || !BN_mul(r0, r1, r2, ctx.get()))
    return 0;
  // d = e^-1 mod (p - 1)(q - 1), with the secret modulus marked constant-time.
  BIGNUM phi, d, p;
  secret_view(&phi, r0, rsa);
  if (BN_mod_inverse(rsa->d, rsa->e, &phi, ctx.get()) == nullptr) return 0;
  secret_view(&d, rsa->d, rsa);
  if (!BN_mod(rsa->dmp1, &d, r1, ctx.get()) || !BN_mod(rsa->dmq1, &d, r2, ctx.get())) return 0;
  secret_view(&p, rsa->p, rsa);
  if (BN_mod_inverse(rsa->iqmp, rsa->q, &p, ctx.get()) == nullptr) return 0;
  return 1;
}

}  // namespace
}  // namespace ov::rsa

extern "C" OV_API int RSA_generate_key_ex(RSA* rsa, int bits, BIGNUM* e, BN_GENCB* cb) {
  if (rsa->meth->rsa_keygen != nullptr) return rsa->meth->rsa_keygen(rsa, bits, e, cb);
  if (!ov::rsa::builtin_keygen(rsa, bits, e, cb)) {
    OV_ERR_R(RSA, RSA_BUILTIN_KEYGEN, ERR_R_BN_LIB);
    return 0;
  }
  return 1;
}

extern "C" OV_API RSA* RSA_generate_key(int bits, unsigned long e_value,
                                        void (*callback)(int, int, void*), void* cb_arg) {
  BN_GENCB cb;
  BN_GENCB_set_old(&cb, callback, cb_arg);
  RSA* rsa = RSA_new();
  BIGNUM* e = BN_new();
  bool ok = rsa != nullptr && e != nullptr;
  for (int i = 0; ok && i < static_cast<int>(sizeof(unsigned long) * 8); ++i) {
    if ((e_value >> i) & 1) ok = BN_set_bit(e, i) != 0;
  }
  ok = ok && RSA_generate_key_ex(rsa, bits, e, &cb);
  BN_free(e);
  if (ok) return rsa;
  RSA_free(rsa);
  return nullptr;
}
