// crypto/evp/m_md5.cpp: the EVP descriptor of MD5.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/md5.h>

#include "crypto/evp/evp_digest_local.h"

namespace {

namespace evp = ov::evp;

constexpr EVP_MD kMd5 = evp::make_digest<MD5_CTX, MD5_Init, MD5_Update, MD5_Final>(
    evp::kNidMd5, evp::kNidMd5WithRsa, MD5_DIGEST_LENGTH, MD5_CBLOCK, evp::kRsaKeys);

}  // namespace

extern "C" OV_API const EVP_MD* EVP_md5(void) { return &kMd5; }
