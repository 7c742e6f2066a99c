// crypto/evp/m_null.cpp: the null digest: no state, no output; every step succeeds.
// SPDX-License-Identifier: Apache-2.0
#include "crypto/evp/evp_digest_local.h"

namespace {

int init(EVP_MD_CTX*) { return 1; }
int update(EVP_MD_CTX*, const void*, size_t) { return 1; }
int final(EVP_MD_CTX*, unsigned char*) { return 1; }

constexpr EVP_MD kNullMd = {
    .type = ov::evp::kNidUndef,
    .pkey_type = ov::evp::kNidUndef,
    .md_size = 0,
    .flags = 0,
    .init = init,
    .update = update,
    .final = final,
    .copy = nullptr,
    .cleanup = nullptr,
    .sign = nullptr,
    .verify = nullptr,
    .required_pkey_type = {0, 0, 0, 0, 0},
    .block_size = 0,
    .ctx_size = 0,
};

}  // namespace

extern "C" OV_API const EVP_MD* EVP_md_null(void) { return &kNullMd; }
