// crypto/evp/m_sha.cpp: the EVP descriptor of SHA-0 (type "SHA").
// SPDX-License-Identifier: Apache-2.0
#include <orvane/sha.h>

#include "crypto/evp/evp_digest_local.h"

namespace {

namespace evp = ov::evp;

constexpr EVP_MD kSha = evp::make_digest<SHA_CTX, SHA_Init, SHA_Update, SHA_Final>(
    evp::kNidSha, evp::kNidShaWithRsa, SHA_DIGEST_LENGTH, SHA_CBLOCK, evp::kRsaKeys);

}  // namespace

extern "C" OV_API const EVP_MD* EVP_sha(void) { return &kSha; }
