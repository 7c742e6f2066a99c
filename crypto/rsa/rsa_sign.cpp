// crypto/rsa/rsa_sign.cpp: PKCS#1 v1.5 signatures over a DigestInfo (or the bare 36-byte
// MD5 + SHA-1 value of SSL/TLS) and over a DER OCTET STRING. Verification encodes the
// expected structure in DER and compares bytes, so that no other encoding of the same
// digest (BER lengths, trailing bytes, absent or odd parameters) is accepted.
// SPDX-License-Identifier: Apache-2.0
#include <cstdio>
#include <cstring>

#include <orvane/asn1.h>
#include <orvane/obj_mac.h>
#include <orvane/objects.h>
#include <orvane/x509.h>

#include "crypto/internal/ct.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/rsa_evp.h"
#include "crypto/internal/mem.h"
#include "crypto/rsa/rsa_local.h"

namespace ov::rsa {
namespace {

// Signs and verifies digests with PKCS#1 v1.5 padding. Signing wraps the digest in DER, or takes
// the 36-byte MD5 + SHA-1 value as it is, and passes the bytes to the private key operation.
// Verification recovers the signed bytes with the public key, builds the same encoding from the
// caller's digest and compares the two, so both directions depend on identical encoders. Those
// encoders return allocated buffers that their callers free. The EVP adapters at the end forward
// to the same two entry points.
constexpr unsigned int kMd5Sha1Len = 36;

// The DER DigestInfo of (nid, m) into out (allocated, caller frees); its length, or 0 with
// the reason in *reason.
int encode_digest_info(int nid, const unsigned char* m, unsigned int m_len, unsigned char** out,
                       int* reason) {
  *out = nullptr;
  ASN1_OBJECT* obj = OBJ_nid2obj(nid);
  if (obj == nullptr) {
    *reason = RSA_R_UNKNOWN_ALGORITHM_TYPE;
    return 0;
  }
  // An object without identifier bytes could not name the digest in the DigestInfo.
  if (obj->length == 0) {
    *reason = RSA_R_THE_ASN1_OBJECT_IDENTIFIER_IS_NOT_KNOWN_FOR_THIS_MD;
    return 0;
  }
  Owned<X509_SIG, X509_SIG_free> sig(X509_SIG_new());
  ASN1_TYPE* null_param = ASN1_TYPE_new();
  *reason = ERR_R_MALLOC_FAILURE;
  // The reason is already set to the allocation failure, so the later early returns need not set
  // it. null_param is freed by hand here because sig does not own it yet.
  if (sig == nullptr || null_param == nullptr) {
    ASN1_TYPE_free(null_param);
    return 0;
  }
  ASN1_TYPE_set(null_param, V_ASN1_NULL, nullptr);
  // X509_SIG_new has put default members in place; they are released before being replaced. From
  // here on sig owns obj and null_param, and its destructor frees them on each return.
  ASN1_OBJECT_free(sig->algor->algorithm);
  sig->algor->algorithm = obj;
  ASN1_TYPE_free(sig->algor->parameter);
  sig->algor->parameter = null_param;
  if (!ASN1_OCTET_STRING_set(sig->digest, m, static_cast<int>(m_len))) return 0;
  // The first call with a null output measures the encoding. The second writes it and advances p,
  // which is why buf keeps the start. A 32-byte SHA-256 digest gives 51 bytes: 19 of prefix and
  // the digest.
  const int len = i2d_X509_SIG(sig.get(), nullptr);
  if (len <= 0) return 0;
  auto* buf = static_cast<unsigned char*>(OV_MALLOC(len));
  if (buf == nullptr) return 0;
  unsigned char* p = buf;
  i2d_X509_SIG(sig.get(), &p);
  *out = buf;
  return len;
}

// The DER OCTET STRING of m, allocated.
int encode_octet_string(const unsigned char* m, unsigned int m_len, unsigned char** out) {
  *out = nullptr;
  Owned<ASN1_OCTET_STRING, ASN1_OCTET_STRING_free> os(ASN1_OCTET_STRING_new());
  if (os == nullptr || !ASN1_OCTET_STRING_set(os.get(), m, static_cast<int>(m_len))) return 0;
  // Measured first, then written, as for the DigestInfo. A 20-byte value becomes 22 bytes, with
  // tag and length in front.
  const int len = i2d_ASN1_OCTET_STRING(os.get(), nullptr);
  if (len <= 0) return 0;
  auto* buf = static_cast<unsigned char*>(OV_MALLOC(len));
  if (buf == nullptr) return 0;
  unsigned char* p = buf;
  i2d_ASN1_OCTET_STRING(os.get(), &p);
  *out = buf;
  return len;
}

// Pads and signs enc[0 .. len) with the private key.
int sign_encoded(int func, const unsigned char* enc, int len, unsigned char* sigret,
                 unsigned int* siglen, RSA* rsa) {
  const int j = RSA_size(rsa);
  // Type 1 padding needs 11 bytes: 00 01, at least eight ff bytes and a 00. A 51-byte DigestInfo
  // therefore needs a modulus of at least 62 bytes.
  if (len > j - RSA_PKCS1_PADDING_SIZE) {
    ERR_put_error(ERR_LIB_RSA, func, RSA_R_DIGEST_TOO_BIG_FOR_RSA_KEY, __FILE__, __LINE__);
    return 0;
  }
  // sigret must have room for RSA_size bytes. *siglen is written on success alone.
  const int i = RSA_private_encrypt(len, enc, sigret, rsa, RSA_PKCS1_PADDING);
  if (i <= 0) return 0;
  *siglen = static_cast<unsigned int>(i);
  return 1;
}

// The recovered block of a signature (public decrypt with PKCS#1 type 1), or -1.
// out holds RSA_size bytes.
int recover(int func, const unsigned char* sigbuf, unsigned int siglen, SecretMem* out,
            RSA* rsa) {
  // A signature has exactly the length of the modulus, so shortened or zero-extended forms are
  // refused before any arithmetic.
  if (siglen != static_cast<unsigned int>(RSA_size(rsa))) {
    ERR_put_error(ERR_LIB_RSA, func, RSA_R_WRONG_SIGNATURE_LENGTH, __FILE__, __LINE__);
    return -1;
  }
  if (!out->ok()) {
    ERR_put_error(ERR_LIB_RSA, func, ERR_R_MALLOC_FAILURE, __FILE__, __LINE__);
    return -1;
  }
  return RSA_public_decrypt(static_cast<int>(siglen), sigbuf, out->data(), rsa, RSA_PKCS1_PADDING);
}

// The length test comes first, so memeq reads the same number of bytes from both sides.
bool same_bytes(const unsigned char* a, int alen, const unsigned char* b, int blen) {
  return alen == blen && ct::memeq(a, b, static_cast<size_t>(alen));
}

// Why a recovered block that is not the expected DigestInfo failed: a well-formed one for
// another algorithm is an algorithm mismatch, anything else a bad signature.
int mismatch_reason(const unsigned char* s, int len, int dtype) {
  const unsigned char* p = s;
  X509_SIG* sig = d2i_X509_SIG(nullptr, &p, len);
  // Failed parsing of arbitrary bytes leaves errors behind. This empties the whole queue, so the
  // caller has to add its own reason after this function returns.
  ERR_clear_error();
  int reason = RSA_R_BAD_SIGNATURE;
  // p must have reached the end, so a valid DigestInfo followed by extra bytes counts as a bad
  // signature. So does one naming the expected algorithm but carrying a different digest.
  if (sig != nullptr && p == s + len && OBJ_obj2nid(sig->algor->algorithm) != dtype)
    reason = RSA_R_ALGORITHM_MISMATCH;
  X509_SIG_free(sig);
  return reason;
}

}  // namespace
}  // namespace ov::rsa

extern "C" OV_API int RSA_sign(int type, const unsigned char* m, unsigned int m_len,
                               unsigned char* sigret, unsigned int* siglen, RSA* rsa) {
  // A method that brings its own signer takes over completely, before the length check and
  // encoding below.
  if ((rsa->flags & RSA_FLAG_SIGN_VER) && rsa->meth->rsa_sign != nullptr)
    return rsa->meth->rsa_sign(type, m, m_len, sigret, siglen, rsa);
  if (type == NID_md5_sha1) {
    if (m_len != ov::rsa::kMd5Sha1Len) {
      OV_ERR(RSA, RSA_SIGN, INVALID_MESSAGE_LENGTH);
      return 0;
    }
    return ov::rsa::sign_encoded(RSA_F_RSA_SIGN, m, static_cast<int>(m_len), sigret, siglen, rsa);
  }
  unsigned char* enc = nullptr;
  int reason = 0;
  const int len = ov::rsa::encode_digest_info(type, m, m_len, &enc, &reason);
  // enc is still null when the encoder fails, so there is nothing to release.
  if (len == 0) {
    ERR_put_error(ERR_LIB_RSA, RSA_F_RSA_SIGN, reason, __FILE__, __LINE__);
    return 0;
  }
  const int ret = ov::rsa::sign_encoded(RSA_F_RSA_SIGN, enc, len, sigret, siglen, rsa);
  // The wipe and free run whether or not signing worked; ret carries the outcome past them.
  ORVANE_cleanse(enc, static_cast<size_t>(len));
  OV_FREE(enc);
  return ret;
}

extern "C" OV_API int RSA_verify(int dtype, const unsigned char* m, unsigned int m_len,
                                 unsigned char* sigbuf, unsigned int siglen, RSA* rsa) {
  // Checked ahead of the method hook, so a custom verifier also receives signatures of full length
  // alone.
  if (siglen != static_cast<unsigned int>(RSA_size(rsa))) {
    OV_ERR(RSA, RSA_VERIFY, WRONG_SIGNATURE_LENGTH);
    return 0;
  }
  if ((rsa->flags & RSA_FLAG_SIGN_VER) && rsa->meth->rsa_verify != nullptr)
    return rsa->meth->rsa_verify(dtype, m, m_len, sigbuf, siglen, rsa);
  if (dtype == NID_md5_sha1 && m_len != ov::rsa::kMd5Sha1Len) {
    OV_ERR(RSA, RSA_VERIFY, INVALID_MESSAGE_LENGTH);
    return 0;
  }
  ov::SecretMem s(static_cast<size_t>(RSA_size(rsa)));
  const int i = ov::rsa::recover(RSA_F_RSA_VERIFY, sigbuf, siglen, &s, rsa);
  if (i <= 0) return 0;
  if (dtype == NID_md5_sha1) {
    // No DigestInfo surrounds this form, so the recovered bytes must be exactly the 36 given.
    if (ov::rsa::same_bytes(s.data(), i, m, static_cast<int>(m_len))) return 1;
    OV_ERR(RSA, RSA_VERIFY, BAD_SIGNATURE);
    return 0;
  }
  unsigned char* want = nullptr;
  int reason = 0;
  const int wlen = ov::rsa::encode_digest_info(dtype, m, m_len, &want, &reason);
  if (wlen == 0) {
    ERR_put_error(ERR_LIB_RSA, RSA_F_RSA_VERIFY, reason, __FILE__, __LINE__);
    return 0;
  }
  // Comparing whole encodings leaves no parser to mislead: for SHA-256 all 51 bytes, prefix and
  // digest alike, must match.
  bool ok = ov::rsa::same_bytes(s.data(), i, want, wlen);
  OV_FREE(want);
  if (!ok && (dtype == NID_md5 || dtype == NID_md2)) {
    // Deliberate: old signers labelled MD5 and MD2 digests with the signature algorithm's
    // identifier; accepted with a warning.
    const int legacy = dtype == NID_md5 ? NID_md5WithRSAEncryption : NID_md2WithRSAEncryption;
    // The encoder resets want to null before anything else, so the pointer freed above is not
    // freed again below, even if this call fails.
    const int llen = ov::rsa::encode_digest_info(legacy, m, m_len, &want, &reason);
    if (llen > 0 && ov::rsa::same_bytes(s.data(), i, want, llen)) {
      std::fprintf(stderr, "signature has problems, re-make with post Zornith045\n");
      ok = true;
    }
    OV_FREE(want);
  }
  if (ok) return 1;
  // mismatch_reason is evaluated as an argument, so its clearing of the queue happens before this
  // error is added.
  ERR_put_error(ERR_LIB_RSA, RSA_F_RSA_VERIFY, ov::rsa::mismatch_reason(s.data(), i, dtype),
                __FILE__, __LINE__);
  return 0;
}

// The digest type is ignored: the OCTET STRING carries no algorithm identifier, so nothing in the
// signature tells which digest was used.
extern "C" OV_API int RSA_sign_ASN1_OCTET_STRING(int /*type*/, const unsigned char* m,
                                                 unsigned int m_len, unsigned char* sigret,
                                                 unsigned int* siglen, RSA* rsa) {
  unsigned char* enc = nullptr;
  const int len = ov::rsa::encode_octet_string(m, m_len, &enc);
  if (len == 0) {
    OV_ERR_R(RSA, RSA_SIGN_ASN1_OCTET_STRING, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  const int ret = ov::rsa::sign_encoded(RSA_F_RSA_SIGN_ASN1_OCTET_STRING, enc, len, sigret, siglen, rsa);
  ORVANE_cleanse(enc, static_cast<size_t>(len));
  OV_FREE(enc);
  return ret;
}

extern "C" OV_API int RSA_verify_ASN1_OCTET_STRING(int /*type*/, const unsigned char* m,
                                                   unsigned int m_len, unsigned char* sigbuf,
                                                   unsigned int siglen, RSA* rsa) {
  ov::SecretMem s(static_cast<size_t>(RSA_size(rsa)));
  const int i = ov::rsa::recover(RSA_F_RSA_VERIFY_ASN1_OCTET_STRING, sigbuf, siglen, &s, rsa);
  if (i <= 0) return 0;
  unsigned char* want = nullptr;
  const int wlen = ov::rsa::encode_octet_string(m, m_len, &want);
  // A failed encoding leaves want null; testing wlen first keeps it out of the comparison and
  // reports the failure as a bad signature.
  const bool ok = wlen > 0 && ov::rsa::same_bytes(s.data(), i, want, wlen);
  OV_FREE(want);
  if (ok) return 1;
  OV_ERR(RSA, RSA_VERIFY_ASN1_OCTET_STRING, BAD_SIGNATURE);
  return 0;
}

namespace ov::rsa {

// Adapts RSA_sign to a signature with an untyped key; key must point to an RSA.
int evp_sign(int type, const unsigned char* m, unsigned int m_length, unsigned char* sigret,
             unsigned int* siglen, void* key) {
  return RSA_sign(type, m, m_length, sigret, siglen, static_cast<RSA*>(key));
}

int evp_verify(int type, const unsigned char* m, unsigned int m_length,
               const unsigned char* sigbuf, unsigned int siglen, void* key) {
  // RSA_verify takes a non-const buffer. Its built-in path passes it on to recover as const, but a
  // method's own rsa_verify receives it as writable.
  return RSA_verify(type, m, m_length, const_cast<unsigned char*>(sigbuf), siglen,
                    static_cast<RSA*>(key));
}

}  // namespace ov::rsa
