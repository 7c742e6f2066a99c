// crypto/rsa/rsa_lib.cpp: the key record (creation with its method or engine, reference
// counting, release), the default method, the raw-operation shims, application data,
// blinding set-up and memory locking.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include <orvane/engine.h>
#include <orvane/err.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/ex_data.h"
#include "crypto/internal/key_record.h"
#include "crypto/internal/lock.h"
#include "crypto/internal/mem.h"
#include "crypto/rsa/rsa_local.h"

namespace {

// Creates, shares and releases RSA key records and routes raw operations through the method table
// each key carries. RSA_new_method offers the default table and the engine hooks to
// key_record::make, and the four encrypt and decrypt calls only forward to the key's table.
// Blinding set-up and the packing of private numbers change the key in place, and RSA_free
// releases what they added. The default table below is shared by the whole process and filled on
// first use.
const RSA_METHOD_TABLE* g_default_method = nullptr;

}  // namespace

// Null is accepted: the next RSA_get_default_method call then puts the built-in table back. Keys
// that already exist keep their own meth.
extern "C" OV_API void RSA_set_default_method(const RSA_METHOD_TABLE* meth) {
  g_default_method = meth;
}

extern "C" OV_API const RSA_METHOD_TABLE* RSA_get_default_method(void) {
  if (g_default_method == nullptr) g_default_method = RSA_PKCS1_Zornith();
  return g_default_method;
}

extern "C" OV_API const RSA_METHOD_TABLE* RSA_get_method(const RSA* rsa) { return rsa->meth; }

extern "C" OV_API int RSA_set_method(RSA* rsa, const RSA_METHOD_TABLE* meth) {
  return ov::key_record::set_method(rsa, meth);
}

extern "C" OV_API RSA* RSA_new_method(ENGINE* engine) {
  ov::key_record::NewResult why;
  RSA* ret = ov::key_record::make<RSA>(
      engine, RSA_get_default_method(),
      ov::key_record::EngineHooks<RSA_METHOD_TABLE>{ENGINE_get_default_RSA, ENGINE_get_RSA},
      CRYPTO_EX_INDEX_RSA, &why);
  if (why == ov::key_record::NewResult::kNoMemory)
    OV_ERR_R(RSA, RSA_NEW_METHOD, ERR_R_MALLOC_FAILURE);
  else if (why == ov::key_record::NewResult::kEngineFailed)
    OV_ERR_R(RSA, RSA_NEW_METHOD, ERR_R_ENGINE_LIB);
  return ret;
}

extern "C" OV_API RSA* RSA_new(void) { return RSA_new_method(nullptr); }

extern "C" OV_API void RSA_free(RSA* r) {
  if (r == nullptr || !ov::key_record::release(r, CRYPTO_LOCK_RSA, CRYPTO_EX_INDEX_RSA)) return;
  // Must come before the block is freed: after RSA_memory_lock, up to six of these records lie
  // inside bignum_data.
  for (BIGNUM* b : {r->n, r->e, r->d, r->p, r->q, r->dmp1, r->dmq1, r->iqmp}) BN_clear_free(b);
  BN_BLINDING_free(r->blinding);
  BN_BLINDING_free(r->mt_blinding);
  // The locked block held the private numbers, wiped above by BN_clear_free.
  OV_FREE(r->bignum_data);
  OV_FREE(r);
}

// A result above 1 shows that another reference was already held; a count that only reaches 1 is
// reported as failure.
extern "C" OV_API int RSA_up_ref(RSA* r) {
  return CRYPTO_add(&r->references, 1, CRYPTO_LOCK_RSA) > 1 ? 1 : 0;
}

extern "C" OV_API int RSA_size(const RSA* rsa) { return BN_num_bytes(rsa->n); }

// These are the method's flags, not r->flags, so what RSA_blinding_on sets does not show here.
extern "C" OV_API int RSA_flags(const RSA* r) { return r != nullptr ? r->meth->flags : 0; }

OV_EX_DATA_FUNCTIONS(RSA, CRYPTO_EX_INDEX_RSA, const RSA)

extern "C" OV_API int RSA_public_encrypt(int flen, const unsigned char* from, unsigned char* to,
                                         RSA* rsa, int padding) {
  return rsa->meth->rsa_pub_enc(flen, from, to, rsa, padding);
}
extern "C" OV_API int RSA_private_encrypt(int flen, const unsigned char* from, unsigned char* to,
                                          RSA* rsa, int padding) {
  return rsa->meth->rsa_priv_enc(flen, from, to, rsa, padding);
}
extern "C" OV_API int RSA_private_decrypt(int flen, const unsigned char* from, unsigned char* to,
                                          RSA* rsa, int padding) {
  return rsa->meth->rsa_priv_dec(flen, from, to, rsa, padding);
}
extern "C" OV_API int RSA_public_decrypt(int flen, const unsigned char* from, unsigned char* to,
                                         RSA* rsa, int padding) {
  return rsa->meth->rsa_pub_dec(flen, from, to, rsa, padding);
}

// Builds a blinding for n and e without attaching it to the key; the caller owns the result.
extern "C" OV_API BN_BLINDING* RSA_setup_blinding(RSA* rsa, BN_CTX* in_ctx) {
  if (rsa->e == nullptr) {
    OV_ERR(RSA, RSA_SETUP_BLINDING, NO_PUBLIC_EXPONENT);
    return nullptr;
  }
  BN_CTX* ctx = in_ctx != nullptr ? in_ctx : BN_CTX_new();
  if (ctx == nullptr) {
    OV_ERR_R(RSA, RSA_SETUP_BLINDING, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  BN_BLINDING* ret = nullptr;
  BIGNUM n;
  ov::rsa::secret_view(&n, rsa->n, rsa);
  // The cached context of n, when there is one already (callers may hold the key's lock).
  ret = BN_BLINDING_create_param(nullptr, rsa->e, &n, ctx, rsa->meth->bn_mod_exp,
                                 rsa->_method_mod_n);
  if (ret == nullptr) {
    OV_ERR_R(RSA, RSA_SETUP_BLINDING, ERR_R_BN_LIB);
  } else {
    BN_BLINDING_set_thread_id(ret, CRYPTO_thread_id());
  }
  if (in_ctx == nullptr) BN_CTX_free(ctx);
  return ret;
}

// Any old blinding goes first. If the new one cannot be made, the key is left without one and the
// return is 0.
extern "C" OV_API int RSA_blinding_on(RSA* rsa, BN_CTX* ctx) {
  if (rsa->blinding != nullptr) RSA_blinding_off(rsa);
  rsa->blinding = RSA_setup_blinding(rsa, ctx);
  if (rsa->blinding == nullptr) return 0;
  rsa->flags = (rsa->flags | RSA_FLAG_BLINDING) & ~RSA_FLAG_NO_BLINDING;
  return 1;
}

extern "C" OV_API void RSA_blinding_off(RSA* rsa) {
  BN_BLINDING_free(rsa->blinding);
  rsa->blinding = nullptr;
  rsa->flags = (rsa->flags & ~RSA_FLAG_BLINDING) | RSA_FLAG_NO_BLINDING;
}

// Moves the private numbers that are present into one block and repoints the key to them; n and e
// stay put. A second call does nothing and a failed allocation changes nothing. Pointers taken
// earlier to the old numbers are invalid afterwards.
extern "C" OV_API int RSA_memory_lock(RSA* r) {
  if (r->bignum_data != nullptr) return 1;
  BIGNUM** const t[] = {&r->d, &r->p, &r->q, &r->dmp1, &r->dmq1, &r->iqmp};
  size_t words = 0;
  for (BIGNUM** b : t) {
    if (*b == nullptr) continue;
    // top counts the words in use. With 64-bit words and a 2048-bit key, d has up to 32 and the
    // other five up to 16 each, 112 in all.
    words += static_cast<size_t>((*b)->top);
  }
  // One block: the six records, then their words.
  const size_t bytes = sizeof(BIGNUM) * 6 + sizeof(BN_ULONG) * (words + 1);
  auto* block = static_cast<char*>(OV_MALLOC(bytes));
  if (block == nullptr) {
    OV_ERR_R(RSA, MEMORY_LOCK, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  auto* records = reinterpret_cast<BIGNUM*>(block);
  auto* ul = reinterpret_cast<BN_ULONG*>(block + sizeof(BIGNUM) * 6);
  for (int i = 0; i < 6; ++i) {
    BIGNUM* b = *t[i];
    if (b == nullptr) continue;
    BIGNUM* nb = &records[i];
    *nb = *b;
    // The struct copy still points at the old words, so d is moved to this number's stretch of the
    // block.
    nb->d = ul;
    nb->dmax = b->top;
    // BN_FLG_STATIC_DATA marks the words as not separately allocated, since they belong to the
    // block; of the old flags only the constant-time mark survives.
    nb->flags = BN_FLG_STATIC_DATA | (b->flags & BN_FLG_CONSTTIME);
    if (b->top > 0) std::memcpy(ul, b->d, sizeof(BN_ULONG) * static_cast<size_t>(b->top));
    ul += b->top;
    // Wiped only after the copy, since it is the source of the memcpy above.
    BN_clear_free(b);
    *t[i] = nb;
  }
  r->bignum_data = block;
  // Locked keys keep no cached contexts.
  r->flags &= ~(RSA_FLAG_CACHE_PRIVATE | RSA_FLAG_CACHE_PUBLIC);
  return 1;
}
