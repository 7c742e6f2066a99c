// crypto/evp/m_ripemd.cpp: the EVP descriptor of RIPEMD-160.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/ripemd.h>

#include "crypto/evp/evp_digest_local.h"

namespace {

namespace evp = ov::evp;

constexpr EVP_MD kRipemd160 =
    evp::make_digest<RIPEMD160_CTX, RIPEMD160_Init, RIPEMD160_Update, RIPEMD160_Final>(
        evp::kNidRipemd160, evp::kNidRipemd160WithRsa, RIPEMD160_DIGEST_LENGTH, RIPEMD160_CBLOCK,
        evp::kRsaKeys);

}  // namespace

extern "C" OV_API const EVP_MD* EVP_ripemd160(void) { return &kRipemd160; }
