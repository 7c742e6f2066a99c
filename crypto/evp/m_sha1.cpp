// crypto/evp/m_sha1.cpp: the EVP descriptors of SHA-1 (also under its DSA and ECDSA names) and of
// SHA-224/256/384/512. EVP_dss, EVP_dss1 and EVP_ecdsa compute SHA-1; only their NIDs and
// signing functions differ from EVP_sha1.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/sha.h>

#include "crypto/evp/evp_digest_local.h"
#include "crypto/sha/sha_local.h"
#include "crypto/internal/rsa_evp.h"

namespace {

// The descriptor slots: each forwards to the SHA routine F on the context's state record S.
// SHA-224 and SHA-384 share update and final with SHA-256 and SHA-512.
template <typename S, int (*F)(S*)>
int md_init(EVP_MD_CTX* ctx) {
  return F(ov::evp::state<S>(ctx));
}
template <typename S, int (*F)(S*, const void*, size_t)>
int md_update(EVP_MD_CTX* ctx, const void* data, size_t count) {
  return F(ov::evp::state<S>(ctx), data, count);
}
template <typename S, int (*F)(unsigned char*, S*)>
int md_final(EVP_MD_CTX* ctx, unsigned char* md) {
  return F(md, ov::evp::state<S>(ctx));
}

constexpr EVP_MD kSha1 = {
    .type = ov::evp::kNidSha1,
    .pkey_type = ov::evp::kNidSha1WithRsa,
    .md_size = SHA_DIGEST_LENGTH,
    .flags = 0,
    .init = md_init<SHA_CTX, ov::sha::sha1_init>,
    .update = md_update<SHA_CTX, ov::sha::sha1_update>,
    .final = md_final<SHA_CTX, ov::sha::sha1_final>,
    .copy = nullptr,
    .cleanup = nullptr,
    .sign = ov::rsa::evp_sign,
    .verify = ov::rsa::evp_verify,
    .required_pkey_type = {ov::evp::kNidRsaEncryption, ov::evp::kNidRsa, 0, 0, 0},
    .block_size = SHA_CBLOCK,
    .ctx_size = sizeof(SHA_CTX),
};

constexpr EVP_MD kDss = {
    .type = ov::evp::kNidDsaWithSha,
    .pkey_type = ov::evp::kNidDsaWithSha,
    .md_size = SHA_DIGEST_LENGTH,
    .flags = 0,
    .init = md_init<SHA_CTX, ov::sha::sha1_init>,
    .update = md_update<SHA_CTX, ov::sha::sha1_update>,
    .final = md_final<SHA_CTX, ov::sha::sha1_final>,
    .copy = nullptr,
    .cleanup = nullptr,
    // DSA_sign / DSA_verify take these slots once the DSA routines are part of the library.
    .sign = nullptr,
    .verify = nullptr,
    .required_pkey_type = {ov::evp::kNidDsa, ov::evp::kNidDsaWithSha, ov::evp::kNidDsaWithSha1,
                           ov::evp::kNidDsaWithSha1Old, 0},
    .block_size = SHA_CBLOCK,
    .ctx_size = sizeof(SHA_CTX),
};

constexpr EVP_MD kDss1 = {
    .type = ov::evp::kNidDsa,
    .pkey_type = ov::evp::kNidDsaWithSha1,
    .md_size = SHA_DIGEST_LENGTH,
    .flags = 0,
    .init = md_init<SHA_CTX, ov::sha::sha1_init>,
    .update = md_update<SHA_CTX, ov::sha::sha1_update>,
    .final = md_final<SHA_CTX, ov::sha::sha1_final>,
    .copy = nullptr,
    .cleanup = nullptr,
    // DSA_sign / DSA_verify take these slots once the DSA routines are part of the library.
    .sign = nullptr,
    .verify = nullptr,
    .required_pkey_type = {ov::evp::kNidDsa, ov::evp::kNidDsaWithSha, ov::evp::kNidDsaWithSha1,
                           ov::evp::kNidDsaWithSha1Old, 0},
    .block_size = SHA_CBLOCK,
    .ctx_size = sizeof(SHA_CTX),
};

constexpr EVP_MD kEcdsa = {
    .type = ov::evp::kNidEcdsaWithSha1,
    .pkey_type = ov::evp::kNidEcdsaWithSha1,
    .md_size = SHA_DIGEST_LENGTH,
    .flags = 0,
    .init = md_init<SHA_CTX, ov::sha::sha1_init>,
    .update = md_update<SHA_CTX, ov::sha::sha1_update>,
    .final = md_final<SHA_CTX, ov::sha::sha1_final>,
    .copy = nullptr,
    .cleanup = nullptr,
    // ECDSA_sign / ECDSA_verify take these slots once the ECDSA routines are part of the library.
    .sign = nullptr,
    .verify = nullptr,
    .required_pkey_type = {ov::evp::kNidEcPublicKey, 0, 0, 0, 0},
    .block_size = SHA_CBLOCK,
    .ctx_size = sizeof(SHA_CTX),
};

constexpr EVP_MD kSha224 = {
    .type = ov::evp::kNidSha224,
    .pkey_type = ov::evp::kNidSha224WithRsa,
    .md_size = SHA224_DIGEST_LENGTH,
    .flags = 0,
    .init = md_init<SHA256_CTX, ov::sha::sha224_init>,
    .update = md_update<SHA256_CTX, ov::sha::sha256_update>,
    .final = md_final<SHA256_CTX, ov::sha::sha256_final>,
    .copy = nullptr,
    .cleanup = nullptr,
    .sign = ov::rsa::evp_sign,
    .verify = ov::rsa::evp_verify,
    .required_pkey_type = {ov::evp::kNidRsaEncryption, ov::evp::kNidRsa, 0, 0, 0},
    .block_size = SHA256_CBLOCK,
    .ctx_size = sizeof(SHA256_CTX),
};

constexpr EVP_MD kSha256 = {
    .type = ov::evp::kNidSha256,
    .pkey_type = ov::evp::kNidSha256WithRsa,
    .md_size = SHA256_DIGEST_LENGTH,
    .flags = 0,
    .init = md_init<SHA256_CTX, ov::sha::sha256_init>,
    .update = md_update<SHA256_CTX, ov::sha::sha256_update>,
    .final = md_final<SHA256_CTX, ov::sha::sha256_final>,
    .copy = nullptr,
    .cleanup = nullptr,
    .sign = ov::rsa::evp_sign,
    .verify = ov::rsa::evp_verify,
    .required_pkey_type = {ov::evp::kNidRsaEncryption, ov::evp::kNidRsa, 0, 0, 0},
    .block_size = SHA256_CBLOCK,
    .ctx_size = sizeof(SHA256_CTX),
};

constexpr EVP_MD kSha384 = {
    .type = ov::evp::kNidSha384,
    .pkey_type = ov::evp::kNidSha384WithRsa,
    .md_size = SHA384_DIGEST_LENGTH,
    .flags = 0,
    .init = md_init<SHA512_CTX, ov::sha::sha384_init>,
    .update = md_update<SHA512_CTX, ov::sha::sha512_update>,
    .final = md_final<SHA512_CTX, ov::sha::sha512_final>,
    .copy = nullptr,
    .cleanup = nullptr,
    .sign = ov::rsa::evp_sign,
    .verify = ov::rsa::evp_verify,
    .required_pkey_type = {ov::evp::kNidRsaEncryption, ov::evp::kNidRsa, 0, 0, 0},
    .block_size = SHA512_CBLOCK,
    .ctx_size = sizeof(SHA512_CTX),
};

constexpr EVP_MD kSha512 = {
    .type = ov::evp::kNidSha512,
    .pkey_type = ov::evp::kNidSha512WithRsa,
    .md_size = SHA512_DIGEST_LENGTH,
    .flags = 0,
    .init = md_init<SHA512_CTX, ov::sha::sha512_init>,
    .update = md_update<SHA512_CTX, ov::sha::sha512_update>,
    .final = md_final<SHA512_CTX, ov::sha::sha512_final>,
    .copy = nullptr,
    .cleanup = nullptr,
    .sign = ov::rsa::evp_sign,
    .verify = ov::rsa::evp_verify,
    .required_pkey_type = {ov::evp::kNidRsaEncryption, ov::evp::kNidRsa, 0, 0, 0},
    .block_size = SHA512_CBLOCK,
    .ctx_size = sizeof(SHA512_CTX),
};

}  // namespace

extern "C" OV_API const EVP_MD* EVP_sha1(void) { return &kSha1; }
extern "C" OV_API const EVP_MD* EVP_dss(void) { return &kDss; }
extern "C" OV_API const EVP_MD* EVP_dss1(void) { return &kDss1; }
extern "C" OV_API const EVP_MD* EVP_ecdsa(void) { return &kEcdsa; }
extern "C" OV_API const EVP_MD* EVP_sha224(void) { return &kSha224; }
extern "C" OV_API const EVP_MD* EVP_sha256(void) { return &kSha256; }
extern "C" OV_API const EVP_MD* EVP_sha384(void) { return &kSha384; }
extern "C" OV_API const EVP_MD* EVP_sha512(void) { return &kSha512; }
