// crypto/asn1/p5_pbe.cpp: the PKCS#5 v1.5 parameter record PBEPARAM { salt, iter } and the
// AlgorithmIdentifier of a password-based algorithm built from it (PKCS5_pbe_set). The count
// is optional on input (absent means one iteration) and always written when set.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include <orvane/asn1t.h>
#include <orvane/objects.h>
#include <orvane/rand.h>
#include <orvane/x509.h>

#include "crypto/asn1/asn1_local.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

// Builds the parameters from the inside out: pkcs5_salt makes the salt, PKCS5_pbe_set puts it with
// the count into a PBEPARAM, encodes that record and hangs the bytes on an X509_ALGOR. The two
// records have owners that free them on an early exit, while the salt and the encoded string are
// raw pointers until attached. PKCS5_pbe2_set uses pkcs5_salt too.
ASN1_SEQUENCE(PBEPARAM) = {
    ASN1_SIMPLE(PBEPARAM, salt, ASN1_OCTET_STRING),
    ASN1_OPT(PBEPARAM, iter, ASN1_INTEGER),
} ASN1_SEQUENCE_END(PBEPARAM)
ASN1_ITEM_EXPORT(PBEPARAM)
ASN1_IMPLEMENT_FUNCTIONS(PBEPARAM)

ASN1_OCTET_STRING* ov::asn1::pkcs5_salt(const unsigned char* salt, int saltlen) {
  // This applies even when salt is given, so a caller passing a salt with length 0 must supply
  // PKCS5_SALT_LEN readable bytes.
  if (saltlen <= 0) saltlen = PKCS5_SALT_LEN;
  ASN1_OCTET_STRING* s = ASN1_OCTET_STRING_new();
  // Null data only reserves saltlen bytes, which are filled below.
  if (s == nullptr || !ASN1_STRING_set(s, nullptr, saltlen)) {
    ASN1_OCTET_STRING_free(s);
    return nullptr;
  }
  if (salt != nullptr) {
    std::memcpy(s->data, salt, static_cast<size_t>(saltlen));
  } else if (RAND_pseudo_bytes(s->data, saltlen) < 0) {
    ASN1_OCTET_STRING_free(s);
    return nullptr;
  }
  return s;
}

extern "C" OV_API X509_ALGOR* PKCS5_pbe_set(int alg, int iter, unsigned char* salt,
                                           int saltlen) {
  if (iter <= 0) iter = PKCS5_DEFAULT_ITER;
  ov::Owned<PBEPARAM, PBEPARAM_free> pbe(PBEPARAM_new());
  ov::Owned<X509_ALGOR, X509_ALGOR_free> ret(X509_ALGOR_new());
  ASN1_OBJECT* obj = OBJ_nid2obj(alg);
  bool ok = pbe != nullptr && ret != nullptr && obj != nullptr;
  // A new PBEPARAM may leave the optional count null, and ASN1_INTEGER_set needs an object to
  // write to.
  if (ok && pbe->iter == nullptr) pbe->iter = ASN1_INTEGER_new();  // optional on input only
  ok = ok && pbe->iter != nullptr && ASN1_INTEGER_set(pbe->iter, iter) != 0;
  if (ok) {
    ASN1_OCTET_STRING* s = ov::asn1::pkcs5_salt(salt, saltlen);
    ok = s != nullptr;
    if (ok) {
      ASN1_OCTET_STRING_free(pbe->salt);
      pbe->salt = s;
    }
  }
  ASN1_STRING* param = nullptr;
  if (ok) {
    param = ASN1_item_pack(pbe.get(), PBEPARAM_it(), nullptr);
    ok = param != nullptr;
    // The string holds a complete encoded PBEPARAM, so its type must match the V_ASN1_SEQUENCE
    // given to ASN1_TYPE_set.
    if (ok) param->type = V_ASN1_SEQUENCE;
  }
  if (ok) {
    ASN1_OBJECT_free(ret->algorithm);
    ret->algorithm = obj;
    ASN1_TYPE_free(ret->parameter);
    ret->parameter = ASN1_TYPE_new();
    ok = ret->parameter != nullptr;
    // ret owns param from here on; without a holder it has to be freed by hand.
    if (ok) ASN1_TYPE_set(ret->parameter, V_ASN1_SEQUENCE, param);
    else ASN1_STRING_free(param);
  }
  if (!ok) {
    OV_ERR_R(ASN1, PKCS5_PBE_SET, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  return ret.release();
}
