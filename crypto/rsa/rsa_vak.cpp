// crypto/rsa/rsa_vak.cpp: the default method: the four raw operations with padding, blinding
// of private operations, and the CRT exponentiation with Montgomery contexts cached under the
// key's lock. For a balanced key the CRT runs on fixed-width words (reduction, exponentiation
// and recombination without branches on the primes or exponents), and its blinded result is
// checked against the public exponent before it is used.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include <orvane/err.h>

#include "crypto/internal/bn_mont_words.h"
#include "crypto/internal/ct_declassify.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/lock.h"
#include "crypto/internal/mem.h"
#include "crypto/rsa/rsa_local.h"

namespace ov::rsa {
namespace {

using BnOwned = Owned<BIGNUM, BN_clear_free>;
using CtxOwned = Owned<BN_CTX, BN_CTX_free>;

// Limits shared by every operation: modulus length and public exponent size.
bool check_limits(const RSA* rsa, int func) {
  const int bits = BN_num_bits(rsa->n);
  if (bits > ORVANE_RSA_MAX_MODULUS_BITS) {
    ERR_put_error(ERR_LIB_RSA, func, RSA_R_MODULUS_TOO_LARGE, __FILE__, __LINE__);
    return false;
  }
  if (BN_ucmp(rsa->n, rsa->e) <= 0 ||
      (bits > ORVANE_RSA_SMALL_MODULUS_BITS && BN_num_bits(rsa->e) > ORVANE_RSA_MAX_PUBEXP_BITS)) {
    ERR_put_error(ERR_LIB_RSA, func, RSA_R_BAD_E_VALUE, __FILE__, __LINE__);
    return false;
  }
  return true;
}

// Writes r big-endian into to[0 .. num), left-padded with zeros.
void write_fixed(unsigned char* to, int num, const BIGNUM* r) {
  const int j = BN_num_bytes(r);
  std::memset(to, 0, static_cast<size_t>(num - j));
  BN_bn2bin(r, to + num - j);
}

BN_MONT_CTX* mont_n(RSA* rsa, BN_CTX* ctx) {
  if (!(rsa->flags & RSA_FLAG_CACHE_PUBLIC)) return nullptr;
  return BN_MONT_CTX_set_locked(&rsa->_method_mod_n, CRYPTO_LOCK_RSA, rsa->n, ctx);
}

// The buffers of one raw operation, and its input as a number below n.
struct Op {
  Op(RSA* key, int function)
      : rsa(key), func(function), num(BN_num_bytes(key->n)), buf(static_cast<size_t>(num)) {}
  RSA* rsa;
  int func;
  int num;
  CtxOwned ctx{BN_CTX_new()};
  SecretMem buf;
  BnOwned f{BN_new()}, ret{BN_new()}, unblind{BN_new()};

  void fail(int reason) const { ERR_put_error(ERR_LIB_RSA, func, reason, __FILE__, __LINE__); }
  // A failed arithmetic step (the big-number layer ran out of memory): reported here, since not
  // every step below queues an error of its own.
  int bn_failed() const {
    fail(ERR_R_BN_LIB);
    return -1;
  }

  bool allocated() const {
    if (ctx != nullptr && buf.ok() && f != nullptr && ret != nullptr && unblind != nullptr)
      return true;
    fail(ERR_R_MALLOC_FAILURE);
    return false;
  }

  // Pads `from` into buf (encryptions) or takes it as it is (decryptions), then reads it.
  bool load(const unsigned char* from, int flen, int padding, bool encrypt, bool private_key) {
    if (!allocated()) return false;
    const unsigned char* in = from;
    if (encrypt) {
      int i = 0;
      if (padding == RSA_NO_PADDING) {
        i = RSA_padding_add_none(buf.data(), num, from, flen);
      } else if (!private_key && padding == RSA_PKCS1_PADDING) {
        i = RSA_padding_add_PKCS1_type_2(buf.data(), num, from, flen);
      } else if (!private_key && padding == RSA_SSLV23_PADDING) {
        i = RSA_padding_add_SSLv23(buf.data(), num, from, flen);
      } else if (!private_key && padding == RSA_PKCS1_OAEP_PADDING) {
        i = RSA_padding_add_PKCS1_OAEP(buf.data(), num, from, flen, nullptr, 0);
      } else if (private_key && padding == RSA_PKCS1_PADDING) {
        i = RSA_padding_add_PKCS1_type_1(buf.data(), num, from, flen);
      } else if (private_key && padding == RSA_X931_PADDING) {
        i = RSA_padding_add_X931(buf.data(), num, from, flen);
      } else {
        fail(RSA_R_UNKNOWN_PADDING_TYPE);
        return false;
      }
      if (i <= 0) return false;
      in = buf.data();
      flen = num;
    } else if (flen > num) {
      fail(RSA_R_DATA_GREATER_THAN_MOD_LEN);
      return false;
    }
    if (flen < 0 || BN_bin2bn(in, flen, f.get()) == nullptr) return false;
    if (BN_ucmp(f.get(), rsa->n) >= 0) {
      fail(RSA_R_DATA_TOO_LARGE_FOR_MODULUS);
      return false;
    }
    return true;
  }

  // Writes the result into buf and removes the padding into `to`.
  int unpad(unsigned char* to, int padding, bool private_key) {
    // The whole block, leading byte included, goes to the checks: they verify it is zero.
    write_fixed(buf.data(), num, ret.get());
    const uint8_t* b = buf.data();
    int r = -1;
    if (padding == RSA_NO_PADDING) {
      r = RSA_padding_check_none(to, num, b, num, num);
    } else if (!private_key && padding == RSA_PKCS1_PADDING) {
      r = RSA_padding_check_PKCS1_type_1(to, num, b + 1, num - 1, num);
    } else if (!private_key && padding == RSA_X931_PADDING) {
      r = RSA_padding_check_X931(to, num, b, num, num);
    } else if (private_key && padding == RSA_PKCS1_PADDING) {
      r = RSA_padding_check_PKCS1_type_2(to, num, b, num, num);
    } else if (private_key && padding == RSA_SSLV23_PADDING) {
      r = RSA_padding_check_SSLv23(to, num, b, num, num);
    } else if (private_key && padding == RSA_PKCS1_OAEP_PADDING) {
      r = RSA_padding_check_PKCS1_OAEP(to, num, b, num, num, nullptr, 0);
    } else {
      fail(RSA_R_UNKNOWN_PADDING_TYPE);
      return -1;
    }
    if (r < 0) fail(RSA_R_PADDING_CHECK_FAILED);
    return r;
  }
};

int public_op(int flen, const unsigned char* from, unsigned char* to, RSA* rsa, int padding,
              bool encrypt) {
  const int func = encrypt ? RSA_F_RSA_VAK_PUBLIC_ENCRYPT : RSA_F_RSA_VAK_PUBLIC_DECRYPT;
  if (rsa->n == nullptr || rsa->e == nullptr) {
    ERR_put_error(ERR_LIB_RSA, func, RSA_R_VALUE_MISSING, __FILE__, __LINE__);
    return -1;
  }
  if (!check_limits(rsa, func)) return -1;
  Op op(rsa, func);
  if (!op.load(from, flen, padding, encrypt, false)) return -1;
  if (!rsa->meth->bn_mod_exp(op.ret.get(), op.f.get(), rsa->e, rsa->n, op.ctx.get(),
                             mont_n(rsa, op.ctx.get())))
    return op.bn_failed();
  if (encrypt) {
    write_fixed(to, op.num, op.ret.get());
    return op.num;
  }
  // X9.31: the signature was the smaller of s and n - s; s has 12 in its low four bits.
  if (padding == RSA_X931_PADDING && (op.ret->d[0] & 0xf) != 12 &&
      !BN_sub(op.ret.get(), rsa->n, op.ret.get()))
    return op.bn_failed();
  return op.unpad(to, padding, false);
}

// Installs a blinding record into *slot unless another thread got there first (the loser
// frees its copy). The record is built outside the lock: its set-up takes the key's lock for
// the Montgomery context of n.
BN_BLINDING* install_blinding(RSA* rsa, BN_BLINDING** slot, BN_CTX* ctx) {
  {
    ReadLock rl(CRYPTO_LOCK_RSA);
    if (*slot != nullptr) return *slot;
  }
  mont_n(rsa, ctx);
  BN_BLINDING* fresh = RSA_setup_blinding(rsa, ctx);
  BN_BLINDING* ret = nullptr;
  {
    WriteLock wl(CRYPTO_LOCK_RSA);
    if (*slot == nullptr) {
      *slot = fresh;
      fresh = nullptr;
    }
    ret = *slot;
  }
  BN_BLINDING_free(fresh);
  return ret;
}

// The key's blinding record: the one owned by the thread that created it, or the shared one.
BN_BLINDING* get_blinding(RSA* rsa, bool* local, BN_CTX* ctx) {
  BN_BLINDING* ret = install_blinding(rsa, &rsa->blinding, ctx);
  if (ret == nullptr) return nullptr;
  *local = BN_BLINDING_get_thread_id(ret) == CRYPTO_thread_id();
  if (*local) return ret;
  return install_blinding(rsa, &rsa->mt_blinding, ctx);
}

int private_op(int flen, const unsigned char* from, unsigned char* to, RSA* rsa, int padding,
               bool encrypt) {
  const int func = encrypt ? RSA_F_RSA_VAK_PRIVATE_ENCRYPT : RSA_F_RSA_VAK_PRIVATE_DECRYPT;
  if (rsa->n == nullptr) {
    ERR_put_error(ERR_LIB_RSA, func, RSA_R_VALUE_MISSING, __FILE__, __LINE__);
    return -1;
  }
  Op op(rsa, func);
  if (!op.load(from, flen, padding, encrypt, true)) return -1;
  BN_CTX* ctx = op.ctx.get();
  BIGNUM* f = op.f.get();
  BIGNUM* ret = op.ret.get();
  BN_BLINDING* blinding = nullptr;
  bool local = false;
  if (!(rsa->flags & RSA_FLAG_NO_BLINDING)) {
    blinding = get_blinding(rsa, &local, ctx);
    if (blinding == nullptr) {
      op.fail(ERR_R_INTERNAL_ERROR);
      return -1;
    }
    if (local) {
      if (!BN_BLINDING_convert_ex(f, nullptr, blinding, ctx)) return op.bn_failed();
    } else {
      ReadLock rl(CRYPTO_LOCK_RSA_BLINDING);
      if (!BN_BLINDING_convert_ex(f, op.unblind.get(), blinding, ctx)) return op.bn_failed();
    }
  }
  if ((rsa->flags & RSA_FLAG_EXT_PKEY) ||
      (rsa->p != nullptr && rsa->q != nullptr && rsa->dmp1 != nullptr && rsa->dmq1 != nullptr &&
       rsa->iqmp != nullptr)) {
    if (!rsa->meth->rsa_mod_exp(ret, f, rsa, ctx)) return op.bn_failed();
  } else {
    if (rsa->d == nullptr) {
      op.fail(RSA_R_VALUE_MISSING);
      return -1;
    }
    BIGNUM d;
    secret_view(&d, rsa->d, rsa);
    if (!rsa->meth->bn_mod_exp(ret, f, &d, rsa->n, ctx, mont_n(rsa, ctx))) return op.bn_failed();
  }
  if (blinding != nullptr) {
    if (local) {
      if (!BN_BLINDING_invert_ex(ret, nullptr, blinding, ctx)) return op.bn_failed();
    } else {
      WriteLock wl(CRYPTO_LOCK_RSA_BLINDING);
      if (!BN_BLINDING_invert_ex(ret, op.unblind.get(), blinding, ctx)) return op.bn_failed();
    }
  }
  if (!encrypt) return op.unpad(to, padding, true);
  if (padding == RSA_X931_PADDING) {
    if (!BN_sub(f, rsa->n, ret)) return op.bn_failed();
    if (BN_cmp(ret, f) > 0) BN_swap(ret, f);
  }
  write_fixed(to, op.num, ret);
  return op.num;
}

// r0 = I^d mod n over fixed-width words for a key whose primes have the same word count np
// (after the swap of key generation p > q; any order works) and whose CRT numbers fit in np
// words. false when the key does not have that shape (the caller then takes the general path)
// or on allocation failure (*failed set).
// CT: leaks only the word counts of p, q, dmp1, dmq1 and iqmp.
bool crt_fixed_width(BIGNUM* r0, const BIGNUM* I, RSA* rsa, BN_MONT_CTX* mp, BN_MONT_CTX* mq,
                     bool* failed) {
  const int np = rsa->p->top;
  if (np == 0 || rsa->q->top != np || rsa->dmp1->top > np || rsa->dmq1->top > np ||
      rsa->iqmp->top > np || I->top > 2 * np || I->neg)
    return false;
  // Scratch: I, (I mod p, I mod q), the two powers, iqmp, 2np for products, 4np + 4 for the
  // reductions.
  const size_t words = static_cast<size_t>(2 * np + 2 * np + 2 * np + np + 2 * np + 4 * np + 4);
  SecretMem mem(sizeof(BN_ULONG) * words);
  if (!mem.ok() || bn_wexpand(r0, 2 * np) == nullptr) {
    *failed = true;
    return true;
  }
  auto* w = reinterpret_cast<BN_ULONG*>(mem.data());
  BN_ULONG* iw = w;
  BN_ULONG* xp = iw + 2 * np;
  BN_ULONG* xq = xp + np;
  BN_ULONG* m1 = xq + np;  // I^dmp1 mod p
  BN_ULONG* m2 = m1 + np;  // I^dmq1 mod q
  BN_ULONG* iq = m2 + np;
  BN_ULONG* prod = iq + np;
  BN_ULONG* t = prod + 2 * np;
  auto load = [](BN_ULONG* dst, const BIGNUM* v, int n) {
    std::memset(dst, 0, sizeof(BN_ULONG) * static_cast<size_t>(n));
    if (v->top > 0) std::memcpy(dst, v->d, sizeof(BN_ULONG) * static_cast<size_t>(v->top));
  };
  load(iw, I, 2 * np);
  load(iq, rsa->iqmp, np);
  bn::MontWords wp, wq;
  // The cached contexts were set up without branches on the primes and hold R^2 in np words.
  bool ok = true;
  if (mp != nullptr && mq != nullptr && mp->RR.dmax >= np && mq->RR.dmax >= np) {
    bn::mont_words_borrow(&wp, rsa->p->d, np, mp->RR.d);
    bn::mont_words_borrow(&wq, rsa->q->d, np, mq->RR.d);
  } else {
    ok = bn::mont_words_init_ct(&wp, rsa->p->d, np) && bn::mont_words_init_ct(&wq, rsa->q->d, np);
  }
  if (ok) {
    bn::mod_words_ct(xp, iw, wp, t);
    bn::mod_words_ct(xq, iw, wq, t);
    ok = bn::mod_exp_ct(m1, xp, rsa->dmp1->d, rsa->dmp1->top, wp) &&
         bn::mod_exp_ct(m2, xq, rsa->dmq1->d, rsa->dmq1->top, wq);
  }
  if (ok) {
    // h = (m1 - (m2 mod p)) * iqmp mod p; r0 = m2 + h * q.
    std::memset(prod, 0, sizeof(BN_ULONG) * static_cast<size_t>(2 * np));
    std::memcpy(prod, m2, sizeof(BN_ULONG) * static_cast<size_t>(np));
    bn::mod_words_ct(xp, prod, wp, t);  // m2 < q < R, so below p * R
    const BN_ULONG borrow = bn_sub_words(xq, m1, xp, np);
    bn_add_words(xp, xq, rsa->p->d, np);
    bn::select_words(xq, static_cast<BN_ULONG>(0u - borrow), xp, xq, np);
    bn::mont_mul_ct(xq, xq, iq, wp, t);     // h * iqmp / R
    bn::mont_mul_ct(xq, xq, wp.rr, wp, t);  // h * iqmp
    std::memset(prod, 0, sizeof(BN_ULONG) * static_cast<size_t>(2 * np));
    for (int i = 0; i < np; ++i) prod[i + np] = bn_mul_add_words(prod + i, xq, np, rsa->q->d[i]);
    BN_ULONG c = bn_add_words(prod, prod, m2, np);
    for (int i = np; i < 2 * np; ++i) {
      const BN_ULLONG s = static_cast<BN_ULLONG>(prod[i]) + c;
      prod[i] = static_cast<BN_ULONG>(s);
      c = static_cast<BN_ULONG>(s >> 32);
    }
    // The (blinded) result is released from here on.
    std::memcpy(r0->d, prod, sizeof(BN_ULONG) * static_cast<size_t>(2 * np));
    ct::declassify(r0->d, sizeof(BN_ULONG) * static_cast<size_t>(2 * np));
    r0->top = 2 * np;
    r0->neg = 0;
    bn_correct_top(r0);
  }
  bn::mont_words_free(&wp);
  bn::mont_words_free(&wq);
  if (!ok) *failed = true;
  return true;
}

}  // namespace

int vak_mod_exp(BIGNUM* r0, const BIGNUM* I, RSA* rsa, BN_CTX* ctx) {
  CtxFrame frame(ctx);
  BIGNUM* r1 = frame.get();
  BIGNUM* m1 = frame.get();
  BIGNUM* vrfy = frame.get();
  if (vrfy == nullptr) return 0;
  BIGNUM p, q, dmp1, dmq1;
  secret_view(&p, rsa->p, rsa);
  secret_view(&q, rsa->q, rsa);
  BN_MONT_CTX* mp = nullptr;
  BN_MONT_CTX* mq = nullptr;
  if (rsa->flags & RSA_FLAG_CACHE_PRIVATE) {
    mp = BN_MONT_CTX_set_locked(&rsa->_method_mod_p, CRYPTO_LOCK_RSA, &p, ctx);
    mq = BN_MONT_CTX_set_locked(&rsa->_method_mod_q, CRYPTO_LOCK_RSA, &q, ctx);
    if (mp == nullptr || mq == nullptr) return 0;
  }
  BN_MONT_CTX* mn = mont_n(rsa, ctx);
  bool done = false;
  bool failed = false;
  if (!(rsa->flags & RSA_FLAG_NO_CONSTTIME) && rsa->meth->bn_mod_exp == BN_mod_exp_mont)
    done = crt_fixed_width(r0, I, rsa, mp, mq, &failed);
  if (failed) return 0;
  if (!done) {
    // The general form, for keys of other shapes or methods with their own exponentiation.
    secret_view(&dmp1, rsa->dmp1, rsa);
    secret_view(&dmq1, rsa->dmq1, rsa);
    if (!BN_mod(r1, I, &q, ctx) || !rsa->meth->bn_mod_exp(m1, r1, &dmq1, rsa->q, ctx, mq) ||
        !BN_mod(r1, I, &p, ctx) || !rsa->meth->bn_mod_exp(r0, r1, &dmp1, rsa->p, ctx, mp) ||
        !BN_sub(r0, r0, m1))
      return 0;
    if (r0->neg && !BN_add(r0, r0, rsa->p)) return 0;
    if (!BN_mul(r1, r0, rsa->iqmp, ctx) || !BN_mod(r0, r1, &p, ctx)) return 0;
    if (r0->neg && !BN_add(r0, r0, rsa->p)) return 0;
    if (!BN_mul(r1, r0, rsa->q, ctx) || !BN_add(r0, r1, m1)) return 0;
  }
  if (rsa->e == nullptr || rsa->n == nullptr) return 1;
  // A fault in the CRT (a corrupt prime, a glitch) would reveal a factor of n through the
  // result: check it against e, and recompute with d, constant-time unless the key says not.
  if (!rsa->meth->bn_mod_exp(vrfy, r0, rsa->e, rsa->n, ctx, mn) || !BN_nnmod(r1, I, rsa->n, ctx))
    return 0;
  if (BN_cmp(vrfy, r1) == 0) return 1;
  if (rsa->d == nullptr) return 0;
  BIGNUM d;
  secret_view(&d, rsa->d, rsa);
  return rsa->meth->bn_mod_exp(r0, I, &d, rsa->n, ctx, mn);
}

}  // namespace ov::rsa

namespace {

int vak_public_encrypt(int flen, const unsigned char* from, unsigned char* to, RSA* rsa,
                       int padding) {
  return ov::rsa::public_op(flen, from, to, rsa, padding, true);
}
int vak_public_decrypt(int flen, const unsigned char* from, unsigned char* to, RSA* rsa,
                       int padding) {
  return ov::rsa::public_op(flen, from, to, rsa, padding, false);
}
int vak_private_encrypt(int flen, const unsigned char* from, unsigned char* to, RSA* rsa,
                        int padding) {
  return ov::rsa::private_op(flen, from, to, rsa, padding, true);
}
int vak_private_decrypt(int flen, const unsigned char* from, unsigned char* to, RSA* rsa,
                        int padding) {
  return ov::rsa::private_op(flen, from, to, rsa, padding, false);
}
int vak_init(RSA* rsa) {
  rsa->flags |= RSA_FLAG_CACHE_PUBLIC | RSA_FLAG_CACHE_PRIVATE;
  return 1;
}
int vak_finish(RSA* rsa) {
  BN_MONT_CTX_free(rsa->_method_mod_n);
  BN_MONT_CTX_free(rsa->_method_mod_p);
  BN_MONT_CTX_free(rsa->_method_mod_q);
  rsa->_method_mod_n = rsa->_method_mod_p = rsa->_method_mod_q = nullptr;
  return 1;
}

const RSA_METHOD_TABLE kVakMethod = {
    "Orvane PKCS#1 RSA",
    vak_public_encrypt,
    vak_public_decrypt,
    vak_private_encrypt,
    vak_private_decrypt,
    ov::rsa::vak_mod_exp,
    BN_mod_exp_mont,
    vak_init,
    vak_finish,
    0,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

}  // namespace

extern "C" OV_API const RSA_METHOD_TABLE* RSA_PKCS1_Zornith(void) { return &kVakMethod; }
