// crypto/x509v3/v3_skey.cpp: subjectKeyIdentifier: hex text with ":", read as hex or "hash"
// (the SHA-1 of the subject public key's bits, RFC 5280 4.2.1.2 method 1).
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1.h>
#include <orvane/evp.h>
#include <orvane/objects.h>
#include <orvane/x509v3.h>

#include <cstring>

#include "crypto/internal/err_put.h"
#include "crypto/x509v3/x509v3_local.h"

// Converts the subject key identifier between its octet string and text, and publishes both
// directions in the method record kSubjectKeyId. Printing goes through i2s_skey to hex_to_string.
// Parsing starts in s2i_skey, which hands every text except the exact word "hash" to the plain hex
// reader, and otherwise digests the public key found through the context. Returned strings and
// octet strings belong to the caller.
extern "C" OV_API char* i2s_ASN1_OCTET_STRING(X509V3_EXT_METHOD* /*method*/, ASN1_OCTET_STRING* oct) {
  if (oct == nullptr) return nullptr;
  return hex_to_string(oct->data, oct->length);
}

extern "C" OV_API ASN1_OCTET_STRING* s2i_ASN1_OCTET_STRING(X509V3_EXT_METHOD* /*method*/,
                                                          X509V3_CTX* /*ctx*/, const char* str) {
  long len = 0;
  unsigned char* bytes = string_to_hex(str, &len);
  if (bytes == nullptr) return nullptr;
  ASN1_OCTET_STRING* oct = ASN1_OCTET_STRING_new();
  if (oct == nullptr) {
    // The bytes still have no other owner here; once stored in oct they are released with it.
    CRYPTO_free(bytes);
    OV_ERR_R(X509V3, S2I_ASN1_OCTET_STRING, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  oct->data = bytes;  // takes over the bytes
  oct->length = static_cast<int>(len);
  return oct;
}

namespace ov::x509v3 {
namespace {

char* i2s_skey(const X509V3_EXT_METHOD* m, void* value) {
  return i2s_ASN1_OCTET_STRING(const_cast<X509V3_EXT_METHOD*>(m),
                               static_cast<ASN1_OCTET_STRING*>(value));
}

void* s2i_skey(const X509V3_EXT_METHOD* m, X509V3_CTX* ctx, const char* str) {
  // The match is case-sensitive, so "HASH" goes to the hex reader and fails there. A null str goes
  // there too, and string_to_hex pushes the error for it.
  if (str == nullptr || std::strcmp(str, "hash") != 0) {
    return s2i_ASN1_OCTET_STRING(const_cast<X509V3_EXT_METHOD*>(m), ctx, str);
  }
  // A test context may have no key to digest, so an empty octet string stands in for the result.
  if (ctx != nullptr && ctx->flags == CTX_TEST) return ASN1_OCTET_STRING_new();
  ASN1_BIT_STRING* pk = nullptr;
  // A request's key wins over a certificate's; the certificate is consulted only when the request
  // or its key is absent.
  if (ctx != nullptr && ctx->subject_req != nullptr && ctx->subject_req->req_info->pubkey != nullptr) {
    pk = ctx->subject_req->req_info->pubkey->public_key;
  } else if (ctx != nullptr && ctx->subject_cert != nullptr) {
    pk = X509_get0_pubkey_bitstr(ctx->subject_cert);
  }
  if (pk == nullptr) {
    OV_ERR(X509V3, S2I_SKEY_ID, NO_PUBLIC_KEY);
    return nullptr;
  }
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int mdlen = 0;
  if (!EVP_Digest(pk->data, pk->length, md, &mdlen, EVP_sha1(), nullptr)) return nullptr;
  ASN1_OCTET_STRING* oct = ASN1_OCTET_STRING_new();
  // Only the mdlen bytes that were written are copied, 20 for SHA-1, although md has room for the
  // largest digest.
  if (oct == nullptr || !ASN1_STRING_set(oct, md, static_cast<int>(mdlen))) {
    ASN1_OCTET_STRING_free(oct);
    OV_ERR_R(X509V3, S2I_SKEY_ID, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  return oct;
}

}  // namespace

constinit const X509V3_EXT_METHOD kSubjectKeyId = {
    NID_subject_key_identifier, 0, ASN1_OCTET_STRING_it, nullptr, nullptr, nullptr, nullptr,
    i2s_skey, s2i_skey, nullptr, nullptr, nullptr, nullptr, nullptr};

}  // namespace ov::x509v3
