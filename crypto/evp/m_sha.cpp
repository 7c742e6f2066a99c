// crypto/evp/m_sha.cpp: the EVP descriptor of SHA-0 (type "SHA").
// SPDX-License-Identifier: Apache-2.0
#include <orvane/sha.h>

#include "crypto/evp/evp_digest_local.h"
#include "crypto/internal/rsa_evp.h"

namespace {

// Passes init, update and final through to the SHA functions on the SHA_CTX held in the EVP
// context, returning their results unchanged.
int sha_init(EVP_MD_CTX* ctx) { return SHA_Init(ov::evp::state<SHA_CTX>(ctx)); }
int sha_update(EVP_MD_CTX* ctx, const void* data, size_t count) {
  return SHA_Update(ov::evp::state<SHA_CTX>(ctx), data, count);
}
int sha_final(EVP_MD_CTX* ctx, unsigned char* md) {
  return SHA_Final(md, ov::evp::state<SHA_CTX>(ctx));
}

// This is a separate entry from SHA-1, with its own identifiers and functions, even though both
// use SHA_CTX and SHA_DIGEST_LENGTH.
constexpr EVP_MD kSha = {
    .type = ov::evp::kNidSha,
    .pkey_type = ov::evp::kNidShaWithRsa,
    .md_size = SHA_DIGEST_LENGTH,
    .flags = 0,
    .init = sha_init,
    .update = sha_update,
    .final = sha_final,
    .copy = nullptr,
    .cleanup = nullptr,
    .sign = ov::rsa::evp_sign,
    .verify = ov::rsa::evp_verify,
    .required_pkey_type = {ov::evp::kNidRsaEncryption, ov::evp::kNidRsa, 0, 0, 0},
    .block_size = SHA_CBLOCK,
    .ctx_size = sizeof(SHA_CTX),
};

}  // namespace

// Repeated calls give the same address.
extern "C" OV_API const EVP_MD* EVP_sha(void) { return &kSha; }
