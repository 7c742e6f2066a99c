// crypto/x509/x_pubkey.cpp: SubjectPublicKeyInfo (X509_PUBKEY): an algorithm and the key bits,
// with a slot for the decoded key, filled on first use and released with the record; the
// SubjectPublicKeyInfo codecs of keys in a holder and of RSA and DSA keys.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1t.h>
#include <orvane/crypto.h>
#include <orvane/dsa.h>
#include <orvane/ec.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/objects.h>
#include <orvane/rsa.h>
#include <orvane/x509.h>

#include "crypto/internal/ec.h"
#include "crypto/internal/err_put.h"

namespace {

int pubkey_cb(int event, ASN1_VALUE** pval, const ASN1_ITEM*) {
  if (event == ASN1_EV_FREE_BEFORE) {
    auto* pub = reinterpret_cast<X509_PUBKEY*>(*pval);
    EVP_PKEY_free(pub->pkey);
    pub->pkey = nullptr;
  }
  return 1;
}

const ASN1_ITEM_HOOKS kPubkeyHooks = {nullptr, 0, 0, 0, pubkey_cb, 0};

}  // namespace

ASN1_SEQUENCE(X509_PUBKEY) = {
    ASN1_SIMPLE(X509_PUBKEY, algor, X509_ALGOR),
    ASN1_SIMPLE(X509_PUBKEY, public_key, ASN1_BIT_STRING),
} ASN1_SEQUENCE_END_HOOKS(X509_PUBKEY, &kPubkeyHooks)
ASN1_ITEM_EXPORT(X509_PUBKEY)
ASN1_IMPLEMENT_FUNCTIONS(X509_PUBKEY)

namespace {

// Stores DER bytes as a SEQUENCE parameter; the bytes stay the caller's.
bool set_sequence(ASN1_TYPE* t, const unsigned char* der, int len) {
  ASN1_STRING* seq = ASN1_STRING_type_new(V_ASN1_SEQUENCE);
  if (seq == nullptr || !ASN1_STRING_set(seq, der, len)) {
    ASN1_STRING_free(seq);
    return false;
  }
  ASN1_TYPE_set(t, V_ASN1_SEQUENCE, seq);
  return true;
}

// An EC key always names its curve: the OID of a named group, else explicit ECParameters.
bool set_ec_parameters(ASN1_TYPE* t, const EC_KEY* ec) {
  const EC_GROUP* group = EC_KEY_get0_group(ec);
  if (group == nullptr) return false;
  const int curve = EC_GROUP_get_curve_name(group);
  if (EC_GROUP_get_asn1_flag(group) != 0 && curve != NID_undef) {
    ASN1_OBJECT* oid = OBJ_nid2obj(curve);
    if (oid == nullptr) return false;
    ASN1_TYPE_set(t, V_ASN1_OBJECT, oid);
    return true;
  }
  unsigned char* der = nullptr;
  const int len = i2d_ECPKParameters(group, &der);
  if (len <= 0) return false;
  const bool ok = set_sequence(t, der, len);
  CRYPTO_free(der);
  return ok;
}

// The algorithm parameters of a key: DSS parameters for a DSA key that saves them, the curve
// of an EC key, else NULL.
bool set_parameters(X509_ALGOR* a, const EVP_PKEY* pkey) {
  ASN1_TYPE_free(a->parameter);
  a->parameter = ASN1_TYPE_new();
  if (a->parameter == nullptr) return false;
  if (pkey->type == EVP_PKEY_EC) return set_ec_parameters(a->parameter, pkey->pkey.ec);
  if (pkey->type != EVP_PKEY_DSA || !pkey->save_parameters || pkey->pkey.dsa->p == nullptr) {
    ASN1_TYPE_set(a->parameter, V_ASN1_NULL, nullptr);
    return true;
  }
  unsigned char* der = nullptr;
  const int len = i2d_DSAparams(pkey->pkey.dsa, &der);
  if (len <= 0) return false;
  const bool ok = set_sequence(a->parameter, der, len);
  CRYPTO_free(der);
  return ok;
}

// The EC key of a SubjectPublicKeyInfo: the curve from the parameters, the point from the bits.
EC_KEY* ec_public_key(const X509_PUBKEY* key) {
  EC_GROUP* group = ov::ec::group_from_parameter(key->algor->parameter);
  if (group == nullptr) return nullptr;
  EC_KEY* ec = EC_KEY_new();
  const bool ok = ec != nullptr && EC_KEY_set_group(ec, group);
  EC_GROUP_free(group);
  const unsigned char* p = key->public_key->data;
  if (!ok || o2i_ECPublicKey(&ec, &p, key->public_key->length) == nullptr) {
    EC_KEY_free(ec);
    return nullptr;
  }
  return ec;
}

// A key decoded from the record, or null with the error pushed.
EVP_PKEY* decode_pubkey(const X509_PUBKEY* key) {
  const int type = OBJ_obj2nid(key->algor->algorithm);
  EVP_PKEY* ret = EVP_PKEY_new();
  if (ret == nullptr) {
    OV_ERR_R(X509, X509_PUBKEY_GET, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  if (EVP_PKEY_type(type) == EVP_PKEY_EC) {
    EC_KEY* ec = ec_public_key(key);
    if (ec == nullptr) {
      OV_ERR_R(X509, X509_PUBKEY_GET, ERR_R_EC_LIB);
      EVP_PKEY_free(ret);
      return nullptr;
    }
    EVP_PKEY_assign_EC_KEY(ret, ec);
    return ret;
  }
  ret->type = EVP_PKEY_type(type);
  ret->save_type = type;
  DSA* params = nullptr;
  const ASN1_TYPE* a = key->algor->parameter;
  if (ret->type == EVP_PKEY_DSA && a != nullptr && a->type == V_ASN1_SEQUENCE) {
    const unsigned char* p = a->value.sequence->data;
    params = d2i_DSAparams(nullptr, &p, a->value.sequence->length);
    if (params == nullptr) {
      OV_ERR_R(X509, X509_PUBKEY_GET, ERR_R_ASN1_LIB);
      EVP_PKEY_free(ret);
      return nullptr;
    }
  }
  const unsigned char* p = key->public_key->data;
  if (d2i_PublicKey(type, &ret, &p, key->public_key->length) == nullptr) {
    OV_ERR_R(X509, X509_PUBKEY_GET, ERR_R_ASN1_LIB);
    DSA_free(params);
    EVP_PKEY_free(ret);
    return nullptr;
  }
  if (params != nullptr) {
    // The parameters from the algorithm, the public value from the bits.
    params->pub_key = ret->pkey.dsa->pub_key;
    ret->pkey.dsa->pub_key = nullptr;
    params->write_params = 0;
    EVP_PKEY_assign(ret, type, reinterpret_cast<char*>(params));
  } else if (ret->type == EVP_PKEY_DSA) {
    ret->save_parameters = 0;
  }
  return ret;
}

// The public encoding of the key: for DSA the bare INTEGER y whatever the key's own setting.
int public_der(EVP_PKEY* pkey, unsigned char** out) {
  if (pkey->type != EVP_PKEY_DSA) return i2d_PublicKey(pkey, out);
  DSA* dsa = pkey->pkey.dsa;
  const int saved = dsa->write_params;
  dsa->write_params = 0;
  const int len = i2d_PublicKey(pkey, out);
  dsa->write_params = saved;
  return len;
}

}  // namespace

extern "C" {

OV_API int X509_PUBKEY_set(X509_PUBKEY** x, EVP_PKEY* pkey) {
  if (x == nullptr || pkey == nullptr || pkey->pkey.ptr == nullptr) return 0;
  if (pkey->type != EVP_PKEY_RSA && pkey->type != EVP_PKEY_DSA && pkey->type != EVP_PKEY_EC) {
    OV_ERR(X509, X509_PUBKEY_SET, UNSUPPORTED_ALGORITHM);
    return 0;
  }
  X509_PUBKEY* pk = X509_PUBKEY_new();
  if (pk == nullptr) {
    OV_ERR_R(X509, X509_PUBKEY_SET, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  ASN1_OBJECT_free(pk->algor->algorithm);
  pk->algor->algorithm = OBJ_nid2obj(pkey->type);
  unsigned char* der = nullptr;
  bool ok = pk->algor->algorithm != nullptr && set_parameters(pk->algor, pkey);
  const int len = ok ? public_der(pkey, &der) : -1;
  ok = ok && len > 0 && ASN1_BIT_STRING_set(pk->public_key, der, len);
  CRYPTO_free(der);
  if (!ok) {
    OV_ERR_R(X509, X509_PUBKEY_SET, ERR_R_ASN1_LIB);
    X509_PUBKEY_free(pk);
    return 0;
  }
  // No unused bits.
  pk->public_key->flags &= ~static_cast<long>(ASN1_STRING_FLAG_BITS_LEFT | 0x07);
  pk->public_key->flags |= ASN1_STRING_FLAG_BITS_LEFT;
  // The record caches the key it was made from.
  CRYPTO_add(&pkey->references, 1, CRYPTO_LOCK_EVP_PKEY);
  pk->pkey = pkey;
  X509_PUBKEY_free(*x);
  *x = pk;
  return 1;
}

OV_API EVP_PKEY* X509_PUBKEY_get(X509_PUBKEY* key) {
  if (key == nullptr || key->public_key == nullptr) return nullptr;
  // The reference count is changed under the same lock, so the check takes it for writing.
  CRYPTO_w_lock(CRYPTO_LOCK_EVP_PKEY);
  EVP_PKEY* cached = key->pkey;
  if (cached != nullptr) cached->references++;
  CRYPTO_w_unlock(CRYPTO_LOCK_EVP_PKEY);
  if (cached != nullptr) return cached;

  EVP_PKEY* ret = decode_pubkey(key);
  if (ret == nullptr) return nullptr;

  // Another thread may have filled the slot meanwhile: keep the first key and drop ours.
  CRYPTO_w_lock(CRYPTO_LOCK_EVP_PKEY);
  if (key->pkey == nullptr) {
    key->pkey = ret;
    ret->references++;
    cached = nullptr;
  } else {
    cached = key->pkey;
    cached->references++;
  }
  CRYPTO_w_unlock(CRYPTO_LOCK_EVP_PKEY);
  if (cached != nullptr) {
    EVP_PKEY_free(ret);
    return cached;
  }
  return ret;
}

OV_API EVP_PKEY* d2i_PUBKEY(EVP_PKEY** a, const unsigned char** pp, long length) {
  const unsigned char* p = *pp;
  X509_PUBKEY* xpk = d2i_X509_PUBKEY(nullptr, &p, length);
  if (xpk == nullptr) return nullptr;
  EVP_PKEY* pkey = X509_PUBKEY_get(xpk);
  X509_PUBKEY_free(xpk);
  if (pkey == nullptr) return nullptr;
  *pp = p;
  if (a != nullptr) {
    EVP_PKEY_free(*a);
    *a = pkey;
  }
  return pkey;
}

OV_API int i2d_PUBKEY(EVP_PKEY* a, unsigned char** pp) {
  if (a == nullptr) return 0;
  X509_PUBKEY* xpk = nullptr;
  if (!X509_PUBKEY_set(&xpk, a)) return 0;
  const int ret = i2d_X509_PUBKEY(xpk, pp);
  X509_PUBKEY_free(xpk);
  return ret;
}

}  // extern "C"

namespace {

// The typed SubjectPublicKeyInfo codecs: through a holder of the one key type.
template <typename T, T* (*Get1)(EVP_PKEY*), void (*Free)(T*)>
T* d2i_typed_pubkey(T** a, const unsigned char** pp, long length) {
  const unsigned char* p = *pp;
  EVP_PKEY* pkey = d2i_PUBKEY(nullptr, &p, length);
  if (pkey == nullptr) return nullptr;
  T* key = Get1(pkey);
  EVP_PKEY_free(pkey);
  if (key == nullptr) return nullptr;
  *pp = p;
  if (a != nullptr) {
    Free(*a);
    *a = key;
  }
  return key;
}

template <typename T, int (*Set1)(EVP_PKEY*, T*)>
int i2d_typed_pubkey(T* a, unsigned char** pp) {
  if (a == nullptr) return 0;
  EVP_PKEY* pkey = EVP_PKEY_new();
  if (pkey == nullptr) return 0;
  Set1(pkey, a);
  const int ret = i2d_PUBKEY(pkey, pp);
  EVP_PKEY_free(pkey);
  return ret;
}

}  // namespace

extern "C" {

OV_API RSA* d2i_RSA_PUBKEY(RSA** a, const unsigned char** pp, long length) {
  return d2i_typed_pubkey<RSA, EVP_PKEY_get1_RSA, RSA_free>(a, pp, length);
}
OV_API int i2d_RSA_PUBKEY(RSA* a, unsigned char** pp) {
  return i2d_typed_pubkey<RSA, EVP_PKEY_set1_RSA>(a, pp);
}
OV_API DSA* d2i_DSA_PUBKEY(DSA** a, const unsigned char** pp, long length) {
  return d2i_typed_pubkey<DSA, EVP_PKEY_get1_DSA, DSA_free>(a, pp, length);
}
OV_API int i2d_DSA_PUBKEY(DSA* a, unsigned char** pp) {
  return i2d_typed_pubkey<DSA, EVP_PKEY_set1_DSA>(a, pp);
}
OV_API EC_KEY* d2i_EC_PUBKEY(EC_KEY** a, const unsigned char** pp, long length) {
  return d2i_typed_pubkey<EC_KEY, EVP_PKEY_get1_EC_KEY, EC_KEY_free>(a, pp, length);
}
OV_API int i2d_EC_PUBKEY(EC_KEY* a, unsigned char** pp) {
  return i2d_typed_pubkey<EC_KEY, EVP_PKEY_set1_EC_KEY>(a, pp);
}

}  // extern "C"
