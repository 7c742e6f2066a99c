// crypto/evp/m_md5.cpp: the EVP descriptor of MD5.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/md5.h>

#include "crypto/evp/evp_digest_local.h"
#include "crypto/internal/rsa_evp.h"

namespace {

// Runs MD5 behind the digest interface: the wrappers keep no data of their own and work on the
// MD5_CTX stored in the EVP context.
int md5_init(EVP_MD_CTX* ctx) { return MD5_Init(ov::evp::state<MD5_CTX>(ctx)); }
int md5_update(EVP_MD_CTX* ctx, const void* data, size_t count) {
  return MD5_Update(ov::evp::state<MD5_CTX>(ctx), data, count);
}
int md5_final(EVP_MD_CTX* ctx, unsigned char* md) {
  return MD5_Final(md, ov::evp::state<MD5_CTX>(ctx));
}

// The two key types listed are both RSA identifiers, matching the RSA sign and verify functions;
// the remaining slots are zero.
constexpr EVP_MD kMd5 = {
    .type = ov::evp::kNidMd5,
    .pkey_type = ov::evp::kNidMd5WithRsa,
    .md_size = MD5_DIGEST_LENGTH,
    .flags = 0,
    .init = md5_init,
    .update = md5_update,
    .final = md5_final,
    .copy = nullptr,
    .cleanup = nullptr,
    .sign = ov::rsa::evp_sign,
    .verify = ov::rsa::evp_verify,
    .required_pkey_type = {ov::evp::kNidRsaEncryption, ov::evp::kNidRsa, 0, 0, 0},
    .block_size = MD5_CBLOCK,
    .ctx_size = sizeof(MD5_CTX),
};

}  // namespace

// The pointer stays valid for the whole program and is not the caller's to free.
extern "C" OV_API const EVP_MD* EVP_md5(void) { return &kMd5; }
