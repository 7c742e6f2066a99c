// crypto/evp/m_md2.cpp: the EVP descriptor of MD2.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/md2.h>

#include "crypto/evp/evp_digest_local.h"

namespace {

namespace evp = ov::evp;

constexpr EVP_MD kMd2 = evp::make_digest<MD2_CTX, MD2_Init, MD2_Update, MD2_Final>(
    evp::kNidMd2, evp::kNidMd2WithRsa, MD2_DIGEST_LENGTH, MD2_BLOCK, evp::kRsaKeys);

}  // namespace

extern "C" OV_API const EVP_MD* EVP_md2(void) { return &kMd2; }
