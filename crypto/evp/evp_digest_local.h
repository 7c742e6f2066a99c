// crypto/evp/evp_digest_local.h: what the digest descriptors share: the object numbers they
// carry and the hooks through which the ENGINE tables will be consulted.
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <orvane/evp.h>

namespace ov::evp {

// Object numbers (NIDs) of the digests, their signature algorithms and the key types.
inline constexpr int kNidUndef = 0;
inline constexpr int kNidMd2 = 3;
inline constexpr int kNidMd5 = 4;
inline constexpr int kNidRsaEncryption = 6;
inline constexpr int kNidMd2WithRsa = 7;
inline constexpr int kNidMd5WithRsa = 8;
inline constexpr int kNidRsa = 19;
inline constexpr int kNidSha = 41;
inline constexpr int kNidShaWithRsa = 42;
inline constexpr int kNidSha1 = 64;
inline constexpr int kNidSha1WithRsa = 65;
inline constexpr int kNidDsaWithSha = 66;
inline constexpr int kNidDsaWithSha1Old = 70;
inline constexpr int kNidDsaWithSha1 = 113;
inline constexpr int kNidDsa = 116;
inline constexpr int kNidRipemd160 = 117;
inline constexpr int kNidRipemd160WithRsa = 119;
inline constexpr int kNidMd4 = 257;
inline constexpr int kNidMd4WithRsa = 396;
inline constexpr int kNidEcPublicKey = 408;
inline constexpr int kNidEcdsaWithSha1 = 416;
inline constexpr int kNidSha256WithRsa = 668;
inline constexpr int kNidSha384WithRsa = 669;
inline constexpr int kNidSha512WithRsa = 670;
inline constexpr int kNidSha224WithRsa = 671;
inline constexpr int kNidSha256 = 672;
inline constexpr int kNidSha384 = 673;
inline constexpr int kNidSha512 = 674;
inline constexpr int kNidSha224 = 675;

// Descriptor slots that take a state record: the EVP context's private block.
template <typename State>
inline State* state(EVP_MD_CTX* ctx) {
  return static_cast<State*>(ctx->md_data);
}

}  // namespace ov::evp
