// crypto/x509/x509_pkey.cpp: the public keys of certificates, requests and signed public-key
// challenges, matching a private key against them, and the legacy key-usage summary.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/objects.h>
#include <orvane/x509.h>

#include "crypto/internal/err_put.h"

namespace {

// 1 when the certificate's key matches pkey; otherwise the reason is reported.
int check_key(EVP_PKEY* xk, EVP_PKEY* k) {
  // Takes over the reference in xk and releases it below, while k stays with the caller. A null xk
  // means the getter produced no key, so the answer is 0 with no mismatch error added here.
  if (xk == nullptr) return 0;
  const int r = EVP_PKEY_cmp(xk, k);
  if (r == 0) {
    OV_ERR(X509, X509_CHECK_PRIVATE_KEY, KEY_VALUES_MISMATCH);
  } else if (r == -1) {
    OV_ERR(X509, X509_CHECK_PRIVATE_KEY, KEY_TYPE_MISMATCH);
  } else if (r == -2) {
    // A result of -2 means the comparison could not be made, so the key type picks the error.
    // Reading k->type relies on the callers having turned away a null pkey.
    if (k->type == EVP_PKEY_DH) {
      OV_ERR(X509, X509_CHECK_PRIVATE_KEY, CANT_CHECK_DH_KEY);
    } else if (k->type == EVP_PKEY_EC) {
      OV_ERR_R(X509, X509_CHECK_PRIVATE_KEY, ERR_R_EC_LIB);
    } else {
      OV_ERR(X509, X509_CHECK_PRIVATE_KEY, UNKNOWN_KEY_TYPE);
    }
  }
  EVP_PKEY_free(xk);
  return r > 0 ? 1 : 0;
}

// The key type that makes signatures of this algorithm.
int signing_key_type(int sig_nid) {
  switch (sig_nid) {
    case NID_md2WithRSAEncryption:
    case NID_md4WithRSAEncryption:
    case NID_md5WithRSAEncryption:
    case NID_shaWithRSAEncryption:
    case NID_sha1WithRSAEncryption:
    case NID_sha224WithRSAEncryption:
    case NID_sha256WithRSAEncryption:
    case NID_sha384WithRSAEncryption:
    case NID_sha512WithRSAEncryption:
    case NID_mdc2WithRSA:
    case NID_md5WithRSA:
    case NID_sha1WithRSA:
    case NID_ripemd160WithRSA:
      return EVP_PKEY_RSA;
    case NID_ecdsa_with_SHA1:
      return EVP_PKEY_EC;
    default:
      // DSA signature ids are recognised through their mapping to the base key type. Any other id
      // yields NID_undef, which adds no signer bit in X509_certificate_type.
      return EVP_PKEY_type(sig_nid) == EVP_PKEY_DSA ? EVP_PKEY_DSA : NID_undef;
  }
}

}  // namespace

extern "C" {

OV_API EVP_PKEY* X509_get_pubkey(X509* x) {
  if (x == nullptr || x->cert_info == nullptr) return nullptr;
  // The caller owns the returned key and must free it, as check_key and X509_certificate_type do.
  return X509_PUBKEY_get(x->cert_info->key);
}

OV_API int X509_set_pubkey(X509* x, EVP_PKEY* pkey) {
  if (x == nullptr || x->cert_info == nullptr) return 0;
  // Marked before the key is replaced, so the mark stays even when X509_PUBKEY_set fails.
  x->cert_info->enc.modified = 1;
  return X509_PUBKEY_set(&x->cert_info->key, pkey);
}

OV_API EVP_PKEY* X509_REQ_get_pubkey(X509_REQ* req) {
  if (req == nullptr || req->req_info == nullptr) return nullptr;
  return X509_PUBKEY_get(req->req_info->pubkey);
}

OV_API int X509_REQ_set_pubkey(X509_REQ* x, EVP_PKEY* pkey) {
  if (x == nullptr || x->req_info == nullptr) return 0;
  x->req_info->enc.modified = 1;
  return X509_PUBKEY_set(&x->req_info->pubkey, pkey);
}

OV_API EVP_PKEY* NETSCAPE_SPKI_get_pubkey(NETSCAPE_SPKI* x) {
  if (x == nullptr || x->spkac == nullptr) return nullptr;
  return X509_PUBKEY_get(x->spkac->pubkey);
}

OV_API int NETSCAPE_SPKI_set_pubkey(NETSCAPE_SPKI* x, EVP_PKEY* pkey) {
  if (x == nullptr || x->spkac == nullptr) return 0;
  return X509_PUBKEY_set(&x->spkac->pubkey, pkey);
}

OV_API int X509_check_private_key(X509* x, EVP_PKEY* pkey) {
  if (pkey == nullptr) return 0;
  // A null x needs no test here: the getter returns null for it and check_key turns that into 0.
  return check_key(X509_get_pubkey(x), pkey);
}

OV_API int X509_REQ_check_private_key(X509_REQ* x, EVP_PKEY* pkey) {
  if (pkey == nullptr) return 0;
  return check_key(X509_REQ_get_pubkey(x), pkey);
}

OV_API int X509_certificate_type(X509* x, EVP_PKEY* pkey) {
  if (x == nullptr) return 0;
  // pkey, when given, stands in for the certificate's own key and stays the caller's. Otherwise
  // the key fetched here must be freed before returning.
  EVP_PKEY* pk = pkey != nullptr ? pkey : X509_get_pubkey(x);
  if (pk == nullptr) return 0;
  int ret = 0;
  switch (pk->type) {
    case EVP_PKEY_RSA:
      ret = EVP_PK_RSA | EVP_PKT_SIGN | EVP_PKT_ENC;
      break;
    case EVP_PKEY_DSA:
      ret = EVP_PK_DSA | EVP_PKT_SIGN;
      break;
    case EVP_PKEY_EC:
      ret = EVP_PK_EC | EVP_PKT_SIGN | EVP_PKT_EXCH;
      break;
    case EVP_PKEY_DH:
      ret = EVP_PK_DH | EVP_PKT_EXCH;
      break;
    default:
      break;
  }
  // Which algorithm signed the certificate.
  const int sig = x->sig_alg != nullptr ? OBJ_obj2nid(x->sig_alg->algorithm) : NID_undef;
  // The signer bit is independent of the key bits above: a certificate holding an EC key but
  // signed with sha256WithRSAEncryption gets EVP_PK_EC together with EVP_PKS_RSA.
  switch (signing_key_type(sig)) {
    case EVP_PKEY_RSA:
      ret |= EVP_PKS_RSA;
      break;
    case EVP_PKEY_DSA:
      ret |= EVP_PKS_DSA;
      break;
    case EVP_PKEY_EC:
      ret |= EVP_PKS_EC;
      break;
    default:
      break;
  }
  // The limit is 64 bytes: a 512-bit RSA key has size 64 and is flagged, a 1024-bit one has size
  // 128 and is not.
  if (EVP_PKEY_size(pk) <= 512 / 8) ret |= EVP_PKT_EXP;  // export-grade key
  if (pkey == nullptr) EVP_PKEY_free(pk);
  return ret;
}

}  // extern "C"
