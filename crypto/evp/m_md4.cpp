// crypto/evp/m_md4.cpp: the EVP descriptor of MD4.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/md4.h>

#include "crypto/evp/evp_digest_local.h"

namespace {

namespace evp = ov::evp;

constexpr EVP_MD kMd4 = evp::make_digest<MD4_CTX, MD4_Init, MD4_Update, MD4_Final>(
    evp::kNidMd4, evp::kNidMd4WithRsa, MD4_DIGEST_LENGTH, MD4_CBLOCK, evp::kRsaKeys);

}  // namespace

extern "C" OV_API const EVP_MD* EVP_md4(void) { return &kMd4; }
