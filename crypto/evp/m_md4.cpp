// crypto/evp/m_md4.cpp: the EVP descriptor of MD4.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/md4.h>

#include "crypto/evp/evp_digest_local.h"
#include "crypto/internal/rsa_evp.h"

namespace {

// Connects MD4 to the digest interface: each wrapper takes the MD4_CTX out of the EVP context and
// returns the result of the matching library call.
int md4_init(EVP_MD_CTX* ctx) { return MD4_Init(ov::evp::state<MD4_CTX>(ctx)); }
int md4_update(EVP_MD_CTX* ctx, const void* data, size_t count) {
  return MD4_Update(ov::evp::state<MD4_CTX>(ctx), data, count);
}
int md4_final(EVP_MD_CTX* ctx, unsigned char* md) {
  return MD4_Final(md, ov::evp::state<MD4_CTX>(ctx));
}

// Signing and verifying use the shared RSA functions, and ctx_size must stay the size of the state
// the wrappers use.
constexpr EVP_MD kMd4 = {
    .type = ov::evp::kNidMd4,
    .pkey_type = ov::evp::kNidMd4WithRsa,
    .md_size = MD4_DIGEST_LENGTH,
    .flags = 0,
    .init = md4_init,
    .update = md4_update,
    .final = md4_final,
    .copy = nullptr,
    .cleanup = nullptr,
    .sign = ov::rsa::evp_sign,
    .verify = ov::rsa::evp_verify,
    .required_pkey_type = {ov::evp::kNidRsaEncryption, ov::evp::kNidRsa, 0, 0, 0},
    .block_size = MD4_CBLOCK,
    .ctx_size = sizeof(MD4_CTX),
};

}  // namespace

// Returns the same static descriptor on every call.
extern "C" OV_API const EVP_MD* EVP_md4(void) { return &kMd4; }
