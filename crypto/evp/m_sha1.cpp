// crypto/evp/m_sha1.cpp: the EVP descriptors of SHA-1 (also under its DSA and ECDSA names) and of
// SHA-224/256/384/512. EVP_dss, EVP_dss1 and EVP_ecdsa compute SHA-1; only their NIDs and
// signing functions differ from EVP_sha1.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/sha.h>

#include "crypto/evp/evp_digest_local.h"
#include "crypto/sha/sha_local.h"

namespace {

int sha1_init(EVP_MD_CTX* ctx) { return ov::sha::sha1_init(ov::evp::state<SHA_CTX>(ctx)); }
int sha1_update(EVP_MD_CTX* ctx, const void* data, size_t count) {
  return ov::sha::sha1_update(ov::evp::state<SHA_CTX>(ctx), data, count);
}
int sha1_final(EVP_MD_CTX* ctx, unsigned char* md) {
  return ov::sha::sha1_final(md, ov::evp::state<SHA_CTX>(ctx));
}

int sha224_init(EVP_MD_CTX* ctx) { return ov::sha::sha224_init(ov::evp::state<SHA256_CTX>(ctx)); }
int sha224_update(EVP_MD_CTX* ctx, const void* data, size_t count) {
  return ov::sha::sha256_update(ov::evp::state<SHA256_CTX>(ctx), data, count);
}
int sha224_final(EVP_MD_CTX* ctx, unsigned char* md) {
  return ov::sha::sha256_final(md, ov::evp::state<SHA256_CTX>(ctx));
}

int sha256_init(EVP_MD_CTX* ctx) { return ov::sha::sha256_init(ov::evp::state<SHA256_CTX>(ctx)); }
int sha256_update(EVP_MD_CTX* ctx, const void* data, size_t count) {
  return ov::sha::sha256_update(ov::evp::state<SHA256_CTX>(ctx), data, count);
}
int sha256_final(EVP_MD_CTX* ctx, unsigned char* md) {
  return ov::sha::sha256_final(md, ov::evp::state<SHA256_CTX>(ctx));
}

int sha384_init(EVP_MD_CTX* ctx) { return ov::sha::sha384_init(ov::evp::state<SHA512_CTX>(ctx)); }
int sha384_update(EVP_MD_CTX* ctx, const void* data, size_t count) {
  return ov::sha::sha512_update(ov::evp::state<SHA512_CTX>(ctx), data, count);
}
int sha384_final(EVP_MD_CTX* ctx, unsigned char* md) {
  return ov::sha::sha512_final(md, ov::evp::state<SHA512_CTX>(ctx));
}

int sha512_init(EVP_MD_CTX* ctx) { return ov::sha::sha512_init(ov::evp::state<SHA512_CTX>(ctx)); }
int sha512_update(EVP_MD_CTX* ctx, const void* data, size_t count) {
  return ov::sha::sha512_update(ov::evp::state<SHA512_CTX>(ctx), data, count);
}
int sha512_final(EVP_MD_CTX* ctx, unsigned char* md) {
  return ov::sha::sha512_final(md, ov::evp::state<SHA512_CTX>(ctx));
}

constexpr EVP_MD kSha1 = {
    .type = ov::evp::kNidSha1,
    .pkey_type = ov::evp::kNidSha1WithRsa,
    .md_size = SHA_DIGEST_LENGTH,
    .flags = 0,
    .init = sha1_init,
    .update = sha1_update,
    .final = sha1_final,
    .copy = nullptr,
    .cleanup = nullptr,
    // RSA_sign / RSA_verify take these slots once the RSA routines are part of the library.
    .sign = nullptr,
    .verify = nullptr,
    .required_pkey_type = {ov::evp::kNidRsaEncryption, ov::evp::kNidRsa, 0, 0, 0},
    .block_size = SHA_CBLOCK,
    .ctx_size = sizeof(SHA_CTX),
};

constexpr EVP_MD kDss = {
    .type = ov::evp::kNidDsaWithSha,
    .pkey_type = ov::evp::kNidDsaWithSha,
    .md_size = SHA_DIGEST_LENGTH,
    .flags = 0,
    .init = sha1_init,
    .update = sha1_update,
    .final = sha1_final,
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
    .init = sha1_init,
    .update = sha1_update,
    .final = sha1_final,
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
    .init = sha1_init,
    .update = sha1_update,
    .final = sha1_final,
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
    .init = sha224_init,
    .update = sha224_update,
    .final = sha224_final,
    .copy = nullptr,
    .cleanup = nullptr,
    // RSA_sign / RSA_verify take these slots once the RSA routines are part of the library.
    .sign = nullptr,
    .verify = nullptr,
    .required_pkey_type = {ov::evp::kNidRsaEncryption, ov::evp::kNidRsa, 0, 0, 0},
    .block_size = SHA256_CBLOCK,
    .ctx_size = sizeof(SHA256_CTX),
};

constexpr EVP_MD kSha256 = {
    .type = ov::evp::kNidSha256,
    .pkey_type = ov::evp::kNidSha256WithRsa,
    .md_size = SHA256_DIGEST_LENGTH,
    .flags = 0,
    .init = sha256_init,
    .update = sha256_update,
    .final = sha256_final,
    .copy = nullptr,
    .cleanup = nullptr,
    // RSA_sign / RSA_verify take these slots once the RSA routines are part of the library.
    .sign = nullptr,
    .verify = nullptr,
    .required_pkey_type = {ov::evp::kNidRsaEncryption, ov::evp::kNidRsa, 0, 0, 0},
    .block_size = SHA256_CBLOCK,
    .ctx_size = sizeof(SHA256_CTX),
};

constexpr EVP_MD kSha384 = {
    .type = ov::evp::kNidSha384,
    .pkey_type = ov::evp::kNidSha384WithRsa,
    .md_size = SHA384_DIGEST_LENGTH,
    .flags = 0,
    .init = sha384_init,
    .update = sha384_update,
    .final = sha384_final,
    .copy = nullptr,
    .cleanup = nullptr,
    // RSA_sign / RSA_verify take these slots once the RSA routines are part of the library.
    .sign = nullptr,
    .verify = nullptr,
    .required_pkey_type = {ov::evp::kNidRsaEncryption, ov::evp::kNidRsa, 0, 0, 0},
    .block_size = SHA512_CBLOCK,
    .ctx_size = sizeof(SHA512_CTX),
};

constexpr EVP_MD kSha512 = {
    .type = ov::evp::kNidSha512,
    .pkey_type = ov::evp::kNidSha512WithRsa,
    .md_size = SHA512_DIGEST_LENGTH,
    .flags = 0,
    .init = sha512_init,
    .update = sha512_update,
    .final = sha512_final,
    .copy = nullptr,
    .cleanup = nullptr,
    // RSA_sign / RSA_verify take these slots once the RSA routines are part of the library.
    .sign = nullptr,
    .verify = nullptr,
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
