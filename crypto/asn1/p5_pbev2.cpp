// crypto/asn1/p5_pbev2.cpp: the PKCS#5 v2.0 parameter records: PBES2-params (key derivation
// and encryption scheme) and PBKDF2-params (salt, count, optional key length and PRF), and the
// PBES2 AlgorithmIdentifier built from them (PKCS5_pbe2_set: PBKDF2 with its default PRF,
// HMAC-SHA1, which every reader knows).
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1t.h>
#include <orvane/evp.h>
#include <orvane/objects.h>
#include <orvane/rand.h>
#include <orvane/x509.h>

#include "crypto/asn1/asn1_local.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

ASN1_SEQUENCE(PBE2PARAM) = {
    ASN1_SIMPLE(PBE2PARAM, keyfunc, X509_ALGOR),
    ASN1_SIMPLE(PBE2PARAM, encryption, X509_ALGOR),
} ASN1_SEQUENCE_END(PBE2PARAM)
ASN1_ITEM_EXPORT(PBE2PARAM)
ASN1_IMPLEMENT_FUNCTIONS(PBE2PARAM)

ASN1_SEQUENCE(PBKDF2PARAM) = {
    ASN1_SIMPLE(PBKDF2PARAM, salt, ASN1_ANY),
    ASN1_SIMPLE(PBKDF2PARAM, iter, ASN1_INTEGER),
    ASN1_OPT(PBKDF2PARAM, keylength, ASN1_INTEGER),
    ASN1_OPT(PBKDF2PARAM, prf, X509_ALGOR),
} ASN1_SEQUENCE_END(PBKDF2PARAM)
ASN1_ITEM_EXPORT(PBKDF2PARAM)
ASN1_IMPLEMENT_FUNCTIONS(PBKDF2PARAM)

namespace {

// An AlgorithmIdentifier of the object of nid whose parameter is obj packed as a SEQUENCE.
X509_ALGOR* algor_of(int nid, void* obj, const ASN1_ITEM* it) {
  ov::Owned<X509_ALGOR, X509_ALGOR_free> a(X509_ALGOR_new());
  ASN1_OBJECT* o = OBJ_nid2obj(nid);
  if (a == nullptr || o == nullptr) return nullptr;
  ASN1_STRING* param = ASN1_item_pack(obj, it, nullptr);
  if (param == nullptr) return nullptr;
  param->type = V_ASN1_SEQUENCE;
  ASN1_TYPE_free(a->parameter);
  a->parameter = ASN1_TYPE_new();
  if (a->parameter == nullptr) {
    ASN1_STRING_free(param);
    return nullptr;
  }
  ASN1_TYPE_set(a->parameter, V_ASN1_SEQUENCE, param);
  ASN1_OBJECT_free(a->algorithm);
  a->algorithm = o;
  return a.release();
}

// The encryption scheme: the cipher's object with its parameters (a fresh random IV; for
// RC2 also the effective key bits). Null with the reason under PKCS5_pbe2_set.
bool set_scheme(X509_ALGOR* scheme, const EVP_CIPHER* cipher) {
  unsigned char iv[EVP_MAX_IV_LENGTH];
  const int ivlen = EVP_CIPHER_iv_length(cipher);
  // The IV of a chaining mode must not be predictable: only strong bytes do.
  if (ivlen > 0 && RAND_bytes(iv, ivlen) <= 0) return false;
  EVP_CIPHER_CTX ctx;
  EVP_CIPHER_CTX_init(&ctx);
  bool ok = EVP_CipherInit_ex(&ctx, cipher, nullptr, nullptr, iv, 0) != 0;
  if (ok) {
    ASN1_OBJECT_free(scheme->algorithm);
    scheme->algorithm = OBJ_nid2obj(EVP_CIPHER_type(cipher));
    ASN1_TYPE_free(scheme->parameter);
    scheme->parameter = ASN1_TYPE_new();
    ok = scheme->algorithm != nullptr && scheme->parameter != nullptr;
    if (!ok) OV_ERR_R(ASN1, PKCS5_PBE2_SET, ERR_R_MALLOC_FAILURE);
  }
  if (ok && EVP_CIPHER_param_to_asn1(&ctx, scheme->parameter) < 0) {
    OV_ERR(ASN1, PKCS5_PBE2_SET, ERROR_SETTING_CIPHER_PARAMS);
    ok = false;
  }
  EVP_CIPHER_CTX_cleanup(&ctx);
  return ok;
}

}  // namespace

extern "C" OV_API X509_ALGOR* PKCS5_pbe2_set(const EVP_CIPHER* cipher, int iter,
                                            unsigned char* salt, int saltlen) {
  if (cipher == nullptr || EVP_CIPHER_type(cipher) == NID_undef) {
    OV_ERR(ASN1, PKCS5_PBE2_SET, CIPHER_HAS_NO_OBJECT_IDENTIFIER);
    return nullptr;
  }
  ov::Owned<PBE2PARAM, PBE2PARAM_free> pbe2(PBE2PARAM_new());
  if (pbe2 == nullptr) {
    OV_ERR_R(ASN1, PKCS5_PBE2_SET, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  if (!set_scheme(pbe2->encryption, cipher)) return nullptr;
  if (iter <= 0) iter = PKCS5_DEFAULT_ITER;
  ov::Owned<PBKDF2PARAM, PBKDF2PARAM_free> kdf(PBKDF2PARAM_new());
  ASN1_OCTET_STRING* s = kdf != nullptr ? ov::asn1::pkcs5_salt(salt, saltlen) : nullptr;
  bool ok = s != nullptr;
  if (ok) {
    ASN1_TYPE_set(kdf->salt, V_ASN1_OCTET_STRING, s);
    ok = ASN1_INTEGER_set(kdf->iter, iter) != 0;
  }
  // The key length is written only where the cipher does not fix it.
  if (ok && EVP_CIPHER_nid(cipher) == NID_rc2_cbc) {
    kdf->keylength = ASN1_INTEGER_new();
    ok = kdf->keylength != nullptr &&
         ASN1_INTEGER_set(kdf->keylength, EVP_CIPHER_key_length(cipher)) != 0;
  }
  X509_ALGOR* keyfunc = ok ? algor_of(NID_id_pbkdf2, kdf.get(), PBKDF2PARAM_it()) : nullptr;
  if (keyfunc != nullptr) {
    X509_ALGOR_free(pbe2->keyfunc);
    pbe2->keyfunc = keyfunc;
  }
  X509_ALGOR* ret = keyfunc != nullptr ? algor_of(NID_pbes2, pbe2.get(), PBE2PARAM_it()) : nullptr;
  if (ret == nullptr) OV_ERR_R(ASN1, PKCS5_PBE2_SET, ERR_R_MALLOC_FAILURE);
  return ret;
}
