// crypto/ec/ec_key.cpp: the elliptic-curve key: a group, a public point, an optional private
// value, the encoding flags and the per-key method records (ECDSA, ECDH) in a keyed list.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/bn.h>
#include <orvane/crypto.h>
#include <orvane/ec.h>
#include <orvane/err.h>

#include "crypto/ec/ec_local.h"
#include "crypto/internal/ec.h"
#include "crypto/internal/err_put.h"


namespace {

// Manages a reference-counted key that owns its group, public point, private value and a list of
// attached method records. Setters store duplicates and release the old value only once the
// duplicate exists, so a failed set leaves the key as it was. Private values are flagged for
// constant-time use when copied or generated, and products with them go through mul_secret_ct. A
// group has to be present before a public point is set or a key pair is generated or checked,
// because points take their shape from it.
void** method_list(EC_KEY* key) { return reinterpret_cast<void**>(&key->method_data); }

// Copies every entry of src's list into dst's through the entry's duplicate function.
bool copy_method_data(EC_KEY* dst, const EC_KEY* src) {
  // dst's old records go first, since EC_EX_DATA_set_data refuses an entry whose three functions
  // are already in the list.
  EC_EX_DATA_free_all_data(method_list(dst));
  for (const ec_extra_data_st* d = src->method_data; d != nullptr; d = d->next) {
    void* t = d->dup_func(d->data);
    if (t == nullptr) return false;
    if (!EC_EX_DATA_set_data(method_list(dst), t, d->dup_func, d->free_func,
                             d->clear_free_func)) {
      // The list did not take the duplicate, so it is still owned here and has to be released.
      d->free_func(t);
      return false;
    }
  }
  return true;
}

// A private value as the multiplication routines want it: flagged for the fixed-time path.
BIGNUM* copy_private(BIGNUM* dst, const BIGNUM* src) {
  // With a dst its storage is reused; without one a new number is allocated. Null means failure,
  // and the caller's own pointer is left for it to keep.
  BIGNUM* r = dst != nullptr ? BN_copy(dst, src) : BN_dup(src);
  if (r != nullptr) BN_set_flags(r, BN_FLG_CONSTTIME);
  return r;
}

}  // namespace

extern "C" OV_API EC_KEY* EC_KEY_new(void) {
  auto* key = static_cast<EC_KEY*>(ov::ec::alloc(sizeof(EC_KEY)));
  if (key == nullptr) {
    OV_ERR_R(EC, EC_KEY_NEW, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  *key = EC_KEY{};
  key->version = 1;
  key->conv_form = POINT_CONVERSION_UNCOMPRESSED;
  // The creator holds the first reference.
  key->references = 1;
  return key;
}

extern "C" OV_API EC_KEY* EC_KEY_new_by_curve_name(int nid) {
  EC_KEY* key = EC_KEY_new();
  if (key == nullptr) return nullptr;
  key->group = EC_GROUP_new_by_curve_name(nid);
  if (key->group == nullptr) {
    // EC_KEY_free copes with the half-made key because its members are still null.
    EC_KEY_free(key);
    return nullptr;
  }
  return key;
}

extern "C" OV_API void EC_KEY_free(EC_KEY* key) {
  if (key == nullptr) return;
  // CRYPTO_add gives the new count: going from 2 to 1 returns here, and only the step from 1 to 0
  // goes on to release the members.
  if (CRYPTO_add(&key->references, -1, CRYPTO_LOCK_EC) > 0) return;
  EC_GROUP_free(key->group);
  EC_POINT_free(key->pub_key);
  // The private value is wiped before its memory is returned, and the key structure itself is
  // wiped below.
  BN_clear_free(key->priv_key);
  EC_EX_DATA_free_all_data(method_list(key));
  ORVANE_cleanse(key, sizeof(EC_KEY));
  CRYPTO_free(key);
}

// Members absent from src are left as they are in dst, and dst keeps its own reference count. A
// failure part way leaves dst with some members already replaced, which is why EC_KEY_dup discards
// its new key then.
extern "C" OV_API EC_KEY* EC_KEY_copy(EC_KEY* dst, const EC_KEY* src) {
  if (dst == nullptr || src == nullptr) {
    OV_ERR_R(EC, EC_KEY_COPY, ERR_R_PASSED_NULL_PARAMETER);
    return nullptr;
  }
  // Without this exit a self-copy would free the method list before reading it.
  if (dst == src) return dst;
  if (src->group != nullptr) {
    // The group's method decides the points' shape: a group of another method is replaced.
    if (dst->group != nullptr && EC_GROUP_method_of(dst->group) != EC_GROUP_method_of(src->group)) {
      EC_POINT_free(dst->pub_key);
      dst->pub_key = nullptr;
      EC_GROUP_free(dst->group);
      dst->group = nullptr;
    }
    if (dst->group == nullptr && (dst->group = EC_GROUP_new(EC_GROUP_method_of(src->group))) == nullptr)
      return nullptr;
    if (!EC_GROUP_copy(dst->group, src->group)) return nullptr;
  }
  // A point can only be duplicated under a group, so a public point in a src without a group is
  // not copied.
  if (src->pub_key != nullptr && src->group != nullptr) {
    EC_POINT_free(dst->pub_key);
    dst->pub_key = EC_POINT_dup(src->pub_key, src->group);
    if (dst->pub_key == nullptr) return nullptr;
  }
  if (src->priv_key != nullptr) {
    BIGNUM* t = copy_private(dst->priv_key, src->priv_key);
    if (t == nullptr) return nullptr;
    dst->priv_key = t;
  }
  if (!copy_method_data(dst, src)) return nullptr;
  dst->enc_flag = src->enc_flag;
  dst->conv_form = src->conv_form;
  dst->version = src->version;
  return dst;
}

extern "C" OV_API EC_KEY* EC_KEY_dup(const EC_KEY* src) {
  EC_KEY* key = EC_KEY_new();
  if (key == nullptr) return nullptr;
  if (EC_KEY_copy(key, src) == nullptr) {
    EC_KEY_free(key);
    return nullptr;
  }
  return key;
}

// A live key has a count of at least 1, so a successful increment gives 2 or more; any lower
// result is reported as 0.
extern "C" OV_API int EC_KEY_up_ref(EC_KEY* key) {
  return CRYPTO_add(&key->references, 1, CRYPTO_LOCK_EC) > 1 ? 1 : 0;
}

extern "C" OV_API const EC_GROUP* EC_KEY_get0_group(const EC_KEY* key) { return key->group; }

extern "C" OV_API int EC_KEY_set_group(EC_KEY* key, const EC_GROUP* group) {
  EC_GROUP* g = EC_GROUP_dup(group);
  if (g == nullptr) return 0;
  EC_GROUP_free(key->group);
  key->group = g;
  return 1;
}

extern "C" OV_API const BIGNUM* EC_KEY_get0_private_key(const EC_KEY* key) {
  return key->priv_key;
}

extern "C" OV_API int EC_KEY_set_private_key(EC_KEY* key, const BIGNUM* prv) {
  // Duplicating first also makes it harmless to pass the key's current private value, since the
  // old number is freed only afterwards.
  BIGNUM* t = copy_private(nullptr, prv);
  if (t == nullptr) return 0;
  BN_clear_free(key->priv_key);
  key->priv_key = t;
  return 1;
}

extern "C" OV_API const EC_POINT* EC_KEY_get0_public_key(const EC_KEY* key) {
  return key->pub_key;
}

extern "C" OV_API int EC_KEY_set_public_key(EC_KEY* key, const EC_POINT* pub) {
  if (key->group == nullptr) {
    OV_ERR_R(EC, EC_KEY_COPY, ERR_R_PASSED_NULL_PARAMETER);
    return 0;
  }
  // The duplicate is made under the key's group, so a point of another method is refused by
  // EC_POINT_copy and the old point stays.
  EC_POINT* t = EC_POINT_dup(pub, key->group);
  if (t == nullptr) return 0;
  EC_POINT_free(key->pub_key);
  key->pub_key = t;
  return 1;
}

extern "C" OV_API unsigned int EC_KEY_get_enc_flags(const EC_KEY* key) { return key->enc_flag; }

extern "C" OV_API void EC_KEY_set_enc_flags(EC_KEY* key, unsigned int flags) {
  key->enc_flag = flags;
}

extern "C" OV_API point_conversion_form_t EC_KEY_get_conv_form(const EC_KEY* key) {
  return key->conv_form;
}

// The form is kept in the key and also in its group, if there is one, so that both agree after the
// call.
extern "C" OV_API void EC_KEY_set_conv_form(EC_KEY* key, point_conversion_form_t form) {
  key->conv_form = form;
  if (key->group != nullptr) EC_GROUP_set_point_conversion_form(key->group, form);
}

// The flag is stored only in the group; on a key without a group the call does nothing.
extern "C" OV_API void EC_KEY_set_asn1_flag(EC_KEY* key, int flag) {
  if (key->group != nullptr) EC_GROUP_set_asn1_flag(key->group, flag);
}

extern "C" OV_API int EC_KEY_precompute_mult(EC_KEY* key, BN_CTX* ctx) {
  if (key->group == nullptr) return 0;
  return EC_GROUP_precompute_mult(key->group, ctx);
}

extern "C" OV_API void* EC_KEY_get_key_method_data(EC_KEY* key, void* (*dup_func)(void*),
                                                   void (*free_func)(void*),
                                                   void (*clear_free_func)(void*)) {
  return EC_EX_DATA_get_data(key->method_data, dup_func, free_func, clear_free_func);
}

// Inserts data unless an entry of the same key is already present: the check and the insertion
// run under the key's lock so that of two threads racing to attach a record one wins and the
// other's record is released by its caller (which re-reads the list afterwards).
extern "C" OV_API void EC_KEY_insert_key_method_data(EC_KEY* key, void* data,
                                                     void* (*dup_func)(void*),
                                                     void (*free_func)(void*),
                                                     void (*clear_free_func)(void*)) {
  CRYPTO_w_lock(CRYPTO_LOCK_EC);
  // The result is dropped, so a caller learns whether its data went in only by looking it up
  // again.
  if (EC_EX_DATA_get_data(key->method_data, dup_func, free_func, clear_free_func) == nullptr)
    (void)EC_EX_DATA_set_data(method_list(key), data, dup_func, free_func, clear_free_func);
  CRYPTO_w_unlock(CRYPTO_LOCK_EC);
}

extern "C" OV_API int EC_KEY_generate_key(EC_KEY* key) {
  if (key == nullptr || key->group == nullptr) {
    OV_ERR_R(EC, EC_KEY_GENERATE_KEY, ERR_R_PASSED_NULL_PARAMETER);
    return 0;
  }
  int ok = 0;
  BN_CTX* ctx = BN_CTX_new();
  BIGNUM* order = BN_new();
  // Existing members are reused in place, and new ones stay local until the multiplication has
  // succeeded.
  BIGNUM* priv = key->priv_key != nullptr ? key->priv_key : BN_new();
  EC_POINT* pub = key->pub_key != nullptr ? key->pub_key : EC_POINT_new(key->group);
  if (ctx == nullptr || order == nullptr || priv == nullptr || pub == nullptr) goto err;
  if (!EC_GROUP_get_order(key->group, order, ctx)) goto err;
  BN_set_flags(priv, BN_FLG_CONSTTIME);
  // BN_rand_range draws from 0 to order - 1, so repeating on zero leaves a private value from 1 to
  // order - 1.
  do {
    if (!BN_rand_range(priv, order)) goto err;
  } while (BN_is_zero(priv));
  // The null point selects the generator, so pub becomes priv times G.
  if (!ov::ec::mul_secret_ct(key->group, pub, priv, nullptr, ctx)) goto err;
  key->priv_key = priv;
  key->pub_key = pub;
  ok = 1;
err:
  if (!ok) OV_ERR_R(EC, EC_KEY_GENERATE_KEY, ERR_R_EC_LIB);
  // A pointer that differs from the key's member was allocated here and never stored, so it is
  // freed; reused or stored ones compare equal and survive.
  if (pub != key->pub_key) EC_POINT_free(pub);
  if (priv != key->priv_key) BN_clear_free(priv);
  BN_free(order);
  BN_CTX_free(ctx);
  return ok;
}

extern "C" OV_API int EC_KEY_check_key(const EC_KEY* key) {
  if (key == nullptr || key->group == nullptr || key->pub_key == nullptr) {
    OV_ERR_R(EC, EC_KEY_CHECK_KEY, ERR_R_PASSED_NULL_PARAMETER);
    return 0;
  }
  int ok = 0;
  BN_CTX* ctx = BN_CTX_new();
  BIGNUM* order = BN_new();
  EC_POINT* point = EC_POINT_new(key->group);
  if (ctx == nullptr || order == nullptr || point == nullptr) {
    OV_ERR_R(EC, EC_KEY_CHECK_KEY, ERR_R_MALLOC_FAILURE);
    goto err;
  }
  if (EC_POINT_is_on_curve(key->group, key->pub_key, ctx) != 1) {
    OV_ERR(EC, EC_KEY_CHECK_KEY, POINT_IS_NOT_ON_CURVE);
    goto err;
  }
  if (!EC_GROUP_get_order(key->group, order, ctx) || BN_is_zero(order)) {
    OV_ERR(EC, EC_KEY_CHECK_KEY, INVALID_GROUP_ORDER);
    goto err;
  }
  // Order and public point are not secret, so the ordinary multiplication serves here, while the
  // private value below goes through mul_secret_ct.
  if (!EC_POINT_mul(key->group, point, nullptr, key->pub_key, order, ctx)) {
    OV_ERR_R(EC, EC_KEY_CHECK_KEY, ERR_R_EC_LIB);
    goto err;
  }
  if (!EC_POINT_is_at_infinity(key->group, point)) {
    OV_ERR(EC, EC_KEY_CHECK_KEY, WRONG_ORDER);
    goto err;
  }
  if (key->priv_key != nullptr) {
    // A private value equal to or above the order is refused before it is multiplied.
    if (BN_cmp(key->priv_key, order) >= 0) {
      OV_ERR(EC, EC_KEY_CHECK_KEY, WRONG_ORDER);
      goto err;
    }
    // The public point is recomputed from the private value; point is reused, its earlier result
    // being no longer needed.
    if (!ov::ec::mul_secret_ct(key->group, point, key->priv_key, nullptr, ctx)) {
      OV_ERR_R(EC, EC_KEY_CHECK_KEY, ERR_R_EC_LIB);
      goto err;
    }
    if (EC_POINT_cmp(key->group, point, key->pub_key, ctx) != 0) {
      OV_ERR(EC, EC_KEY_CHECK_KEY, INVALID_PRIVATE_KEY);
      goto err;
    }
  }
  ok = 1;
err:
  EC_POINT_free(point);
  BN_free(order);
  BN_CTX_free(ctx);
  return ok;
}
