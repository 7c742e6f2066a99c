// crypto/evp/m_ripemd.cpp: the EVP descriptor of RIPEMD-160.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/ripemd.h>

#include "crypto/evp/evp_digest_local.h"
#include "crypto/internal/rsa_evp.h"

namespace {

// Forwards the digest interface's three steps to the RIPEMD-160 library, with the running state
// held in the EVP context instead of in this code, so separate contexts do not affect each other.
int rmd160_init(EVP_MD_CTX* ctx) { return RIPEMD160_Init(ov::evp::state<RIPEMD160_CTX>(ctx)); }
int rmd160_update(EVP_MD_CTX* ctx, const void* data, size_t count) {
  return RIPEMD160_Update(ov::evp::state<RIPEMD160_CTX>(ctx), data, count);
}
int rmd160_final(EVP_MD_CTX* ctx, unsigned char* md) {
  return RIPEMD160_Final(md, ov::evp::state<RIPEMD160_CTX>(ctx));
}

// A change of state type must be made in the three wrappers and in ctx_size together.
constexpr EVP_MD kRipemd160 = {
    .type = ov::evp::kNidRipemd160,
    .pkey_type = ov::evp::kNidRipemd160WithRsa,
    .md_size = RIPEMD160_DIGEST_LENGTH,
    .flags = 0,
    .init = rmd160_init,
    .update = rmd160_update,
    .final = rmd160_final,
    .copy = nullptr,
    .cleanup = nullptr,
    .sign = ov::rsa::evp_sign,
    .verify = ov::rsa::evp_verify,
    .required_pkey_type = {ov::evp::kNidRsaEncryption, ov::evp::kNidRsa, 0, 0, 0},
    .block_size = RIPEMD160_CBLOCK,
    .ctx_size = sizeof(RIPEMD160_CTX),
};

}  // namespace

// Hands out a shared constant that needs no release.
extern "C" OV_API const EVP_MD* EVP_ripemd160(void) { return &kRipemd160; }
