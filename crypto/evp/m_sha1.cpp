// crypto/evp/m_sha1.cpp: the EVP descriptors of SHA-1 (also under its DSA and ECDSA names) and of
// SHA-224/256/384/512. EVP_dss, EVP_dss1 and EVP_ecdsa compute SHA-1; only their NIDs and
// signing functions differ from EVP_sha1 (EVP_dss and EVP_dss1 sign with DSA_sign).
// SPDX-License-Identifier: Apache-2.0
#include <orvane/dsa.h>
#include <orvane/ecdsa.h>
#include <orvane/sha.h>

#include "crypto/evp/evp_digest_local.h"
#include "crypto/internal/sha.h"

namespace {

namespace evp = ov::evp;
namespace sha = ov::sha;

// SHA-1 under its RSA, DSA and ECDSA names: only the NIDs and the key types differ.
constexpr EVP_MD sha1_as(int type, int pkey_type, const evp::KeyTypes& keys) {
  return evp::make_digest<SHA_CTX, sha::sha1_init, sha::sha1_update, sha::sha1_final>(
      type, pkey_type, SHA_DIGEST_LENGTH, SHA_CBLOCK, keys);
}

constexpr EVP_MD kSha1 = sha1_as(evp::kNidSha1, evp::kNidSha1WithRsa, evp::kRsaKeys);
// The signature slots of the DSA digests: the key is a DSA record.
int dss_sign(int type, const unsigned char* m, unsigned int m_length, unsigned char* sigret,
             unsigned int* siglen, void* key) {
  return DSA_sign(type, m, static_cast<int>(m_length), sigret, siglen, static_cast<DSA*>(key));
}
int dss_verify(int type, const unsigned char* m, unsigned int m_length,
               const unsigned char* sigbuf, unsigned int siglen, void* key) {
  return DSA_verify(type, m, static_cast<int>(m_length), sigbuf, static_cast<int>(siglen),
                    static_cast<DSA*>(key));
}

// DSA signs with these digests through its own routines.
constexpr evp::KeyTypes kDsaSigners = [] {
  evp::KeyTypes k = evp::kDsaKeys;
  k.sign = dss_sign;
  k.verify = dss_verify;
  return k;
}();

constexpr EVP_MD kDss = sha1_as(evp::kNidDsaWithSha, evp::kNidDsaWithSha, kDsaSigners);
constexpr EVP_MD kDss1 = sha1_as(evp::kNidDsa, evp::kNidDsaWithSha1, kDsaSigners);

// The signature slots of EVP_ecdsa: the key is an EC key record.
int ecdsa_sign(int type, const unsigned char* m, unsigned int m_length, unsigned char* sigret,
               unsigned int* siglen, void* key) {
  return ECDSA_sign(type, m, static_cast<int>(m_length), sigret, siglen,
                    static_cast<EC_KEY*>(key));
}
int ecdsa_verify(int type, const unsigned char* m, unsigned int m_length,
                 const unsigned char* sigbuf, unsigned int siglen, void* key) {
  return ECDSA_verify(type, m, static_cast<int>(m_length), sigbuf, static_cast<int>(siglen),
                      static_cast<EC_KEY*>(key));
}

// ECDSA signs with EVP_ecdsa through its own routines.
constexpr evp::KeyTypes kEcdsaSigners = [] {
  evp::KeyTypes k = evp::kEcKeys;
  k.sign = ecdsa_sign;
  k.verify = ecdsa_verify;
  return k;
}();

constexpr EVP_MD kEcdsa =
    sha1_as(evp::kNidEcdsaWithSha1, evp::kNidEcdsaWithSha1, kEcdsaSigners);

// SHA-224 and SHA-384 share update and final with SHA-256 and SHA-512.
template <auto Init>
constexpr EVP_MD sha256_family(int type, int pkey_type, int md_size) {
  return evp::make_digest<SHA256_CTX, Init, sha::sha256_update, sha::sha256_final>(
      type, pkey_type, md_size, SHA256_CBLOCK, evp::kRsaKeys);
}
template <auto Init>
constexpr EVP_MD sha512_family(int type, int pkey_type, int md_size) {
  return evp::make_digest<SHA512_CTX, Init, sha::sha512_update, sha::sha512_final>(
      type, pkey_type, md_size, SHA512_CBLOCK, evp::kRsaKeys);
}

constexpr EVP_MD kSha224 = sha256_family<sha::sha224_init>(
    evp::kNidSha224, evp::kNidSha224WithRsa, SHA224_DIGEST_LENGTH);
constexpr EVP_MD kSha256 = sha256_family<sha::sha256_init>(
    evp::kNidSha256, evp::kNidSha256WithRsa, SHA256_DIGEST_LENGTH);
constexpr EVP_MD kSha384 = sha512_family<sha::sha384_init>(
    evp::kNidSha384, evp::kNidSha384WithRsa, SHA384_DIGEST_LENGTH);
constexpr EVP_MD kSha512 = sha512_family<sha::sha512_init>(
    evp::kNidSha512, evp::kNidSha512WithRsa, SHA512_DIGEST_LENGTH);

}  // namespace

extern "C" OV_API const EVP_MD* EVP_sha1(void) { return &kSha1; }
extern "C" OV_API const EVP_MD* EVP_dss(void) { return &kDss; }
extern "C" OV_API const EVP_MD* EVP_dss1(void) { return &kDss1; }
extern "C" OV_API const EVP_MD* EVP_ecdsa(void) { return &kEcdsa; }
extern "C" OV_API const EVP_MD* EVP_sha224(void) { return &kSha224; }
extern "C" OV_API const EVP_MD* EVP_sha256(void) { return &kSha256; }
extern "C" OV_API const EVP_MD* EVP_sha384(void) { return &kSha384; }
extern "C" OV_API const EVP_MD* EVP_sha512(void) { return &kSha512; }
