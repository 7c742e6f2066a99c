// crypto/evp/m_md2.cpp: the EVP descriptor of MD2.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/md2.h>

#include "crypto/evp/evp_digest_local.h"
#include "crypto/internal/rsa_evp.h"

namespace {

// Adapts the MD2 functions to the digest interface: each wrapper fetches the MD2_CTX kept inside
// the EVP context and passes it on with the library's result code.
int md2_init(EVP_MD_CTX* ctx) { return MD2_Init(ov::evp::state<MD2_CTX>(ctx)); }
int md2_update(EVP_MD_CTX* ctx, const void* data, size_t count) {
  return MD2_Update(ov::evp::state<MD2_CTX>(ctx), static_cast<const unsigned char*>(data), count);
}
int md2_final(EVP_MD_CTX* ctx, unsigned char* md) {
  return MD2_Final(md, ov::evp::state<MD2_CTX>(ctx));
}

// ctx_size must match the type the wrappers give to state, since both describe the same storage.
// Unused key type slots are zero.
constexpr EVP_MD kMd2 = {
    .type = ov::evp::kNidMd2,
    .pkey_type = ov::evp::kNidMd2WithRsa,
    .md_size = MD2_DIGEST_LENGTH,
    .flags = 0,
    .init = md2_init,
    .update = md2_update,
    .final = md2_final,
    .copy = nullptr,
    .cleanup = nullptr,
    .sign = ov::rsa::evp_sign,
    .verify = ov::rsa::evp_verify,
    .required_pkey_type = {ov::evp::kNidRsaEncryption, ov::evp::kNidRsa, 0, 0, 0},
    .block_size = MD2_BLOCK,
    .ctx_size = sizeof(MD2_CTX),
};

}  // namespace

// The descriptor is a static constant, so callers must not free it.
extern "C" OV_API const EVP_MD* EVP_md2(void) { return &kMd2; }
