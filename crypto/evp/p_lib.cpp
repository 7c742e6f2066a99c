// crypto/evp/p_lib.cpp: the algorithm-neutral key holder: creation, release, assigning and
// fetching the typed key, sizes, domain parameters, comparison and the PKCS#8 attributes.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/bn.h>
#include <orvane/crypto.h>
#include <orvane/dh.h>
#include <orvane/dsa.h>
#include <orvane/ec.h>
#include <orvane/ecdsa.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/objects.h>
#include <orvane/rsa.h>
#include <orvane/x509.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

namespace {

// Drops the held key by its type; the holder is left empty.
void free_key(EVP_PKEY* x) {
  // An empty holder has nothing to release, which also covers one fresh from EVP_PKEY_new that was
  // never assigned a key.
  if (x->pkey.ptr == nullptr) return;
  // EVP_PKEY_assign stores the base type from EVP_PKEY_type here, so aliases such as EVP_PKEY_RSA2
  // need no case of their own.
  switch (x->type) {
    case EVP_PKEY_RSA:
      RSA_free(x->pkey.rsa);
      break;
    case EVP_PKEY_DSA:
      DSA_free(x->pkey.dsa);
      break;
    case EVP_PKEY_DH:
      DH_free(x->pkey.dh);
      break;
    case EVP_PKEY_EC:
      EC_KEY_free(x->pkey.ec);
      break;
    default:
      // An untyped key is not ours to interpret.
      break;
  }
  // Clearing the pointer keeps a second call on the same holder from releasing the key twice. The
  // type and the attributes stay as they were.
  x->pkey.ptr = nullptr;
}

// Gives sk_pop_free the void pointer signature it calls for each element of the attribute list.
void free_attribute(void* a) { X509_ATTRIBUTE_free(static_cast<X509_ATTRIBUTE*>(a)); }

// Domain parameters count as present only when p, q and g are all set. Callers test this before
// they copy or compare the three numbers, so a partly filled key is treated as having none.
bool dsa_params_present(const DSA* d) {
  return d->p != nullptr && d->q != nullptr && d->g != nullptr;
}

// Bits of the group order; 0, with the queue left as it was found, when it cannot be had.
int ec_order_bits(const EC_KEY* key) {
  const EC_GROUP* group = EC_KEY_get0_group(key);
  // The order stays null both when the key has no group and when the allocation fails, so one test
  // below handles both cases and BN_free accepts the null.
  BIGNUM* order = group != nullptr ? BN_new() : nullptr;
  int ret = 0;
  ERR_set_mark();
  if (order != nullptr && EC_GROUP_get_order(group, order, nullptr)) ret = BN_num_bits(order);
  ERR_pop_to_mark();
  BN_free(order);
  return ret;
}

// Clears ok on failure but never sets it, so a caller can start from true, make several copies in
// a row and test the flag once at the end.
BIGNUM* dup_or_fail(const BIGNUM* b, bool* ok) {
  BIGNUM* r = BN_dup(b);
  if (r == nullptr) *ok = false;
  return r;
}

}  // namespace

extern "C" {

// Folds alias identifiers into the one base type that the rest of the code compares against:
// EVP_PKEY_DSA3 gives EVP_PKEY_DSA, for example. An identifier not listed gives NID_undef.
OV_API int EVP_PKEY_type(int type) {
  switch (type) {
    case EVP_PKEY_RSA:
    case EVP_PKEY_RSA2:
      return EVP_PKEY_RSA;
    case EVP_PKEY_DSA:
    case EVP_PKEY_DSA1:
    case EVP_PKEY_DSA2:
    case EVP_PKEY_DSA3:
    case EVP_PKEY_DSA4:
      return EVP_PKEY_DSA;
    case EVP_PKEY_DH:
      return EVP_PKEY_DH;
    case EVP_PKEY_EC:
      return EVP_PKEY_EC;
    default:
      return NID_undef;
  }
}

OV_API EVP_PKEY* EVP_PKEY_new(void) {
  auto* ret = static_cast<EVP_PKEY*>(OV_MALLOC(sizeof(EVP_PKEY)));
  if (ret == nullptr) {
    OV_ERR_R(EVP, EVP_PKEY_NEW, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  *ret = EVP_PKEY{};
  ret->type = EVP_PKEY_NONE;
  ret->save_type = EVP_PKEY_NONE;
  // The single reference belongs to the caller, who gives it up through EVP_PKEY_free.
  ret->references = 1;
  ret->save_parameters = 1;
  return ret;
}

OV_API void EVP_PKEY_free(EVP_PKEY* x) {
  if (x == nullptr) return;
  // CRYPTO_add returns the count after the change, so only the call that brings it to zero goes on
  // to destroy the holder. With two owners the first call goes from 2 to 1 and returns; the second
  // reaches 0 and releases everything.
  if (CRYPTO_add(&x->references, -1, CRYPTO_LOCK_EVP_PKEY) > 0) return;
  free_key(x);
  if (x->attributes != nullptr)
    sk_pop_free(x->attributes, free_attribute);
  OV_FREE(x);
}

// Takes over the caller's reference to key without raising its count, after releasing the key held
// before. A null key still empties and retypes the holder, but the result is 0. With a null pkey
// nothing is taken, so the key remains the caller's.
OV_API int EVP_PKEY_assign(EVP_PKEY* pkey, int type, char* key) {
  if (pkey == nullptr) return 0;
  free_key(pkey);
  pkey->type = EVP_PKEY_type(type);
  // The identifier is kept as given while type holds the base: assigning with EVP_PKEY_DSA2 leaves
  // type at EVP_PKEY_DSA and save_type at EVP_PKEY_DSA2.
  pkey->save_type = type;
  pkey->pkey.ptr = key;
  return key != nullptr;
}

// The assign step stores the pointer without counting it, so the extra reference taken on success
// is the holder's own. The caller keeps its reference and must still free it. The other set1
// functions follow the same pattern.
OV_API int EVP_PKEY_set1_RSA(EVP_PKEY* pkey, RSA* key) {
  if (key == nullptr) return 0;
  const int ret = EVP_PKEY_assign_RSA(pkey, key);
  if (ret) RSA_up_ref(key);
  return ret;
}

OV_API int EVP_PKEY_set1_DSA(EVP_PKEY* pkey, DSA* key) {
  if (key == nullptr) return 0;
  const int ret = EVP_PKEY_assign_DSA(pkey, key);
  if (ret) DSA_up_ref(key);
  return ret;
}

OV_API int EVP_PKEY_set1_DH(EVP_PKEY* pkey, DH* key) {
  if (key == nullptr) return 0;
  const int ret = EVP_PKEY_assign_DH(pkey, key);
  if (ret) DH_up_ref(key);
  return ret;
}

OV_API int EVP_PKEY_set1_EC_KEY(EVP_PKEY* pkey, EC_KEY* key) {
  if (key == nullptr) return 0;
  const int ret = EVP_PKEY_assign_EC_KEY(pkey, key);
  if (ret) EC_KEY_up_ref(key);
  return ret;
}

// The returned key carries a reference of its own, so it outlives the holder and the caller must
// free it. A wrong type and an empty holder report the same error. The other get1 functions behave
// alike.
OV_API RSA* EVP_PKEY_get1_RSA(EVP_PKEY* pkey) {
  if (pkey == nullptr || pkey->type != EVP_PKEY_RSA || pkey->pkey.rsa == nullptr) {
    OV_ERR(EVP, EVP_PKEY_GET1_RSA, EXPECTING_AN_RSA_KEY);
    return nullptr;
  }
  RSA_up_ref(pkey->pkey.rsa);
  return pkey->pkey.rsa;
}

OV_API DSA* EVP_PKEY_get1_DSA(EVP_PKEY* pkey) {
  if (pkey == nullptr || pkey->type != EVP_PKEY_DSA || pkey->pkey.dsa == nullptr) {
    OV_ERR(EVP, EVP_PKEY_GET1_DSA, EXPECTING_A_DSA_KEY);
    return nullptr;
  }
  DSA_up_ref(pkey->pkey.dsa);
  return pkey->pkey.dsa;
}

OV_API DH* EVP_PKEY_get1_DH(EVP_PKEY* pkey) {
  if (pkey == nullptr || pkey->type != EVP_PKEY_DH || pkey->pkey.dh == nullptr) {
    OV_ERR(EVP, EVP_PKEY_GET1_DH, EXPECTING_A_DH_KEY);
    return nullptr;
  }
  DH_up_ref(pkey->pkey.dh);
  return pkey->pkey.dh;
}

OV_API EC_KEY* EVP_PKEY_get1_EC_KEY(EVP_PKEY* pkey) {
  if (pkey == nullptr || pkey->type != EVP_PKEY_EC || pkey->pkey.ec == nullptr) {
    OV_ERR(EVP, EVP_PKEY_GET1_EC_KEY, EXPECTING_A_EC_KEY);
    return nullptr;
  }
  EC_KEY_up_ref(pkey->pkey.ec);
  return pkey->pkey.ec;
}

// The measure depends on the type: the modulus for RSA, the prime p for DSA and the group order
// for EC. A DH key, an empty holder or a missing number gives 0.
OV_API int EVP_PKEY_bits(EVP_PKEY* pkey) {
  if (pkey == nullptr || pkey->pkey.ptr == nullptr) return 0;
  if (pkey->type == EVP_PKEY_RSA && pkey->pkey.rsa->n != nullptr)
    return BN_num_bits(pkey->pkey.rsa->n);
  if (pkey->type == EVP_PKEY_DSA && pkey->pkey.dsa->p != nullptr)
    return BN_num_bits(pkey->pkey.dsa->p);
  if (pkey->type == EVP_PKEY_EC) return ec_order_bits(pkey->pkey.ec);
  return 0;
}

// Gives the largest output in bytes: the modulus length for RSA, the longest encoded signature for
// DSA and EC. DH keys give 0.
OV_API int EVP_PKEY_size(EVP_PKEY* pkey) {
  if (pkey == nullptr || pkey->pkey.ptr == nullptr) return 0;
  if (pkey->type == EVP_PKEY_RSA && pkey->pkey.rsa->n != nullptr)
    return RSA_size(pkey->pkey.rsa);
  if (pkey->type == EVP_PKEY_DSA) return DSA_size(pkey->pkey.dsa);
  if (pkey->type == EVP_PKEY_EC) return ECDSA_size(pkey->pkey.ec);
  return 0;
}

// Returns the previous setting, and a negative mode only queries it. On a new DSA holder, mode 0
// returns 1 and stores 0; a following call with -1 returns 0 and changes nothing. Other key types
// give 0 and are not changed.
OV_API int EVP_PKEY_save_parameters(EVP_PKEY* pkey, int mode) {
  if (pkey == nullptr || (pkey->type != EVP_PKEY_DSA && pkey->type != EVP_PKEY_EC)) return 0;
  const int ret = pkey->save_parameters;
  if (mode >= 0) pkey->save_parameters = mode;
  return ret;
}

// A DSA or EC holder without a key counts as missing its parameters. Types other than these two
// give 0, as does a null holder.
OV_API int EVP_PKEY_missing_parameters(EVP_PKEY* pkey) {
  if (pkey == nullptr) return 0;
  if (pkey->type == EVP_PKEY_DSA)
    return pkey->pkey.dsa == nullptr || !dsa_params_present(pkey->pkey.dsa);
  if (pkey->type == EVP_PKEY_EC)
    return pkey->pkey.ec == nullptr || EC_KEY_get0_group(pkey->pkey.ec) == nullptr;
  return 0;
}

// Both holders must be non-null and of the same type, and the target must already hold a key
// object, since only the parameters inside it are replaced. Types other than DSA and EC give 0
// without queueing an error.
OV_API int EVP_PKEY_copy_parameters(EVP_PKEY* to, const EVP_PKEY* from) {
  if (to->type != from->type) {
    OV_ERR(EVP, EVP_PKEY_COPY_PARAMETERS, DIFFERENT_KEY_TYPES);
    return 0;
  }
  if (from->type == EVP_PKEY_EC) {
    const EC_GROUP* group = from->pkey.ec != nullptr ? EC_KEY_get0_group(from->pkey.ec) : nullptr;
    if (group == nullptr || to->pkey.ec == nullptr) {
      OV_ERR(EVP, EVP_PKEY_COPY_PARAMETERS, MISSING_PARAMETERS);
      return 0;
    }
    return EC_KEY_set_group(to->pkey.ec, group) ? 1 : 0;
  }
  if (from->type != EVP_PKEY_DSA) return 0;
  if (from->pkey.dsa == nullptr || to->pkey.dsa == nullptr ||
      !dsa_params_present(from->pkey.dsa)) {
    OV_ERR(EVP, EVP_PKEY_COPY_PARAMETERS, MISSING_PARAMETERS);
    return 0;
  }
  // All three copies first, so a failure leaves `to` as it was.
  bool ok = true;
  BIGNUM* p = dup_or_fail(from->pkey.dsa->p, &ok);
  BIGNUM* q = dup_or_fail(from->pkey.dsa->q, &ok);
  BIGNUM* g = dup_or_fail(from->pkey.dsa->g, &ok);
  if (!ok) {
    BN_free(p);
    BN_free(q);
    BN_free(g);
    return 0;
  }
  // From here on nothing can fail. The old numbers are released and the target key becomes the
  // owner of the copies.
  DSA* d = to->pkey.dsa;
  BN_free(d->p);
  BN_free(d->q);
  BN_free(d->g);
  d->p = p;
  d->q = q;
  d->g = g;
  return 1;
}

// Returns 1 for equal parameters, 0 when they differ or either side lacks them, and -1 when the
// pair is not two DSA or two EC keys. Two RSA keys therefore give -1, not 1.
OV_API int EVP_PKEY_cmp_parameters(const EVP_PKEY* a, const EVP_PKEY* b) {
  if (a->type == EVP_PKEY_DSA && b->type == EVP_PKEY_DSA) {
    const DSA* x = a->pkey.dsa;
    const DSA* y = b->pkey.dsa;
    if (x == nullptr || y == nullptr || !dsa_params_present(x) || !dsa_params_present(y))
      return 0;
    return BN_cmp(x->p, y->p) == 0 && BN_cmp(x->q, y->q) == 0 && BN_cmp(x->g, y->g) == 0;
  }
  if (a->type == EVP_PKEY_EC && b->type == EVP_PKEY_EC) {
    const EC_GROUP* x = a->pkey.ec != nullptr ? EC_KEY_get0_group(a->pkey.ec) : nullptr;
    const EC_GROUP* y = b->pkey.ec != nullptr ? EC_KEY_get0_group(b->pkey.ec) : nullptr;
    if (x == nullptr || y == nullptr) return 0;
    return EC_GROUP_cmp(x, y, nullptr) == 0 ? 1 : 0;
  }
  return -1;
}

// Compares public parts only: 1 is a match, 0 a mismatch or a missing component, -1 different
// types, and -2 an empty holder, an unsupported type or a failed comparison. Callers must test for
// 1, since the negative results are also true in a condition.
OV_API int EVP_PKEY_cmp(const EVP_PKEY* a, const EVP_PKEY* b) {
  if (a->type != b->type) return -1;
  if (a->pkey.ptr == nullptr || b->pkey.ptr == nullptr) return -2;
  switch (a->type) {
    case EVP_PKEY_RSA: {
      const RSA* x = a->pkey.rsa;
      const RSA* y = b->pkey.rsa;
      if (x->n == nullptr || y->n == nullptr || x->e == nullptr || y->e == nullptr) return 0;
      return BN_cmp(x->n, y->n) == 0 && BN_cmp(x->e, y->e) == 0;
    }
    case EVP_PKEY_DSA: {
      // The types already match here, so the result is 0 or 1. Passing this test also proves that
      // both keys are present with full parameters.
      if (EVP_PKEY_cmp_parameters(a, b) == 0) return 0;
      const DSA* x = a->pkey.dsa;
      const DSA* y = b->pkey.dsa;
      if (x->pub_key == nullptr || y->pub_key == nullptr) return 0;
      return BN_cmp(x->pub_key, y->pub_key) == 0;
    }
    case EVP_PKEY_EC: {
      if (EVP_PKEY_cmp_parameters(a, b) == 0) return 0;
      // Equal parameters mean that both groups exist and match, so the group of either key can
      // serve for comparing the points.
      const EC_GROUP* group = EC_KEY_get0_group(a->pkey.ec);
      const EC_POINT* x = EC_KEY_get0_public_key(a->pkey.ec);
      const EC_POINT* y = EC_KEY_get0_public_key(b->pkey.ec);
      if (x == nullptr || y == nullptr) return 0;
      // EC_POINT_cmp: 0 equal, 1 different, -1 when the comparison itself fails.
      const int r = EC_POINT_cmp(group, x, y, nullptr);
      return r == 0 ? 1 : r == 1 ? 0 : -2;
    }
    default:
      return -2;
  }
}

// PKCS#8 attributes, through the generic attribute-list functions.
OV_API int EVP_PKEY_get_attr_count(const EVP_PKEY* key) {
  return X509at_get_attr_count(key->attributes);
}

OV_API int EVP_PKEY_get_attr_by_NID(const EVP_PKEY* key, int nid, int lastpos) {
  return X509at_get_attr_by_NID(key->attributes, nid, lastpos);
}

OV_API int EVP_PKEY_get_attr_by_OBJ(const EVP_PKEY* key, ASN1_OBJECT* obj, int lastpos) {
  return X509at_get_attr_by_OBJ(key->attributes, obj, lastpos);
}

OV_API X509_ATTRIBUTE* EVP_PKEY_get_attr(const EVP_PKEY* key, int loc) {
  return X509at_get_attr(key->attributes, loc);
}

OV_API X509_ATTRIBUTE* EVP_PKEY_delete_attr(EVP_PKEY* key, int loc) {
  return X509at_delete_attr(key->attributes, loc);
}

// The address of the list pointer is passed, not the list, so the helper can store a list in a key
// that has none. The returned list pointer is reduced to 1 or 0.
OV_API int EVP_PKEY_add1_attr(EVP_PKEY* key, X509_ATTRIBUTE* attr) {
  return X509at_add1_attr(&key->attributes, attr) != nullptr;
}

OV_API int EVP_PKEY_add1_attr_by_OBJ(EVP_PKEY* key, const ASN1_OBJECT* obj, int type,
                                     const unsigned char* bytes, int len) {
  return X509at_add1_attr_by_OBJ(&key->attributes, obj, type, bytes, len) != nullptr;
}

OV_API int EVP_PKEY_add1_attr_by_NID(EVP_PKEY* key, int nid, int type,
                                     const unsigned char* bytes, int len) {
  return X509at_add1_attr_by_NID(&key->attributes, nid, type, bytes, len) != nullptr;
}

OV_API int EVP_PKEY_add1_attr_by_txt(EVP_PKEY* key, const char* attrname, int type,
                                     const unsigned char* bytes, int len) {
  return X509at_add1_attr_by_txt(&key->attributes, attrname, type, bytes, len) != nullptr;
}

}  // extern "C"
