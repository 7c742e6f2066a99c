// crypto/evp/evp_digest_local.h: what the digest descriptors share: the object numbers they
// carry and typed access to a context's private state block.
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <orvane/evp.h>
#include <orvane/obj_mac.h>

namespace ov::evp {

// Object numbers (NIDs) of the digests, their signature algorithms and the key types, under
// short names for the descriptor tables.
inline constexpr int kNidUndef = NID_undef;
inline constexpr int kNidMd2 = NID_md2;
inline constexpr int kNidMd5 = NID_md5;
inline constexpr int kNidRsaEncryption = NID_rsaEncryption;
inline constexpr int kNidMd2WithRsa = NID_md2WithRSAEncryption;
inline constexpr int kNidMd5WithRsa = NID_md5WithRSAEncryption;
inline constexpr int kNidRsa = NID_rsa;
inline constexpr int kNidSha = NID_sha;
inline constexpr int kNidShaWithRsa = NID_shaWithRSAEncryption;
inline constexpr int kNidSha1 = NID_sha1;
inline constexpr int kNidSha1WithRsa = NID_sha1WithRSAEncryption;
inline constexpr int kNidDsaWithSha = NID_dsaWithSHA;
inline constexpr int kNidDsaWithSha1Old = NID_dsaWithSHA1_2;
inline constexpr int kNidDsaWithSha1 = NID_dsaWithSHA1;
inline constexpr int kNidDsa = NID_dsa;
inline constexpr int kNidRipemd160 = NID_ripemd160;
inline constexpr int kNidRipemd160WithRsa = NID_ripemd160WithRSA;
inline constexpr int kNidMd4 = NID_md4;
inline constexpr int kNidMd4WithRsa = NID_md4WithRSAEncryption;
inline constexpr int kNidEcPublicKey = NID_X9_62_id_ecPublicKey;
inline constexpr int kNidEcdsaWithSha1 = NID_ecdsa_with_SHA1;
inline constexpr int kNidSha256WithRsa = NID_sha256WithRSAEncryption;
inline constexpr int kNidSha384WithRsa = NID_sha384WithRSAEncryption;
inline constexpr int kNidSha512WithRsa = NID_sha512WithRSAEncryption;
inline constexpr int kNidSha224WithRsa = NID_sha224WithRSAEncryption;
inline constexpr int kNidSha256 = NID_sha256;
inline constexpr int kNidSha384 = NID_sha384;
inline constexpr int kNidSha512 = NID_sha512;
inline constexpr int kNidSha224 = NID_sha224;

// Descriptor slots that take a state record: the EVP context's private block.
template <typename State>
inline State* state(EVP_MD_CTX* ctx) {
  return static_cast<State*>(ctx->md_data);
}

}  // namespace ov::evp
