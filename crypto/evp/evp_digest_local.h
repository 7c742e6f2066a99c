// crypto/evp/evp_digest_local.h: what the digest descriptors share: the object numbers they
// carry, typed access to a context's private state block, and make_digest, which builds a
// descriptor whose slots forward to the digest's own init, update and final routines.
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

// The key types that may sign with a digest (0-terminated), by signature family.
struct KeyTypes {
  int nid[5];
};
inline constexpr KeyTypes kRsaKeys = {{kNidRsaEncryption, kNidRsa, 0, 0, 0}};
inline constexpr KeyTypes kDsaKeys = {
    {kNidDsa, kNidDsaWithSha, kNidDsaWithSha1, kNidDsaWithSha1Old, 0}};
inline constexpr KeyTypes kEcKeys = {{kNidEcPublicKey, 0, 0, 0, 0}};

// The descriptor slots: each forwards to the digest routine F on the context's state record S.
template <typename S, auto F>
int md_init(EVP_MD_CTX* ctx) {
  return F(state<S>(ctx));
}
template <typename S, auto F>
int md_update(EVP_MD_CTX* ctx, const void* data, size_t count) {
  return F(state<S>(ctx), static_cast<const unsigned char*>(data), count);
}
template <typename S, auto F>
int md_final(EVP_MD_CTX* ctx, unsigned char* md) {
  return F(md, state<S>(ctx));
}

// One descriptor over the state record S and its routines (Init(S*), Update(S*, data, len),
// Final(out, S*)). The sign and verify slots start empty; with_signer fills them for the
// digests that name a signature algorithm whose routines are part of the library.
template <typename S, auto Init, auto Update, auto Final>
constexpr EVP_MD make_digest(int type, int pkey_type, int md_size, int block_size,
                             const KeyTypes& keys) {
  EVP_MD md = {.type = type,
               .pkey_type = pkey_type,
               .md_size = md_size,
               .flags = 0,
               .init = md_init<S, Init>,
               .update = md_update<S, Update>,
               .final = md_final<S, Final>,
               .copy = nullptr,
               .cleanup = nullptr,
               .sign = nullptr,
               .verify = nullptr,
               .required_pkey_type = {},
               .block_size = block_size,
               .ctx_size = sizeof(S)};
  for (int i = 0; i < 5; ++i) md.required_pkey_type[i] = keys.nid[i];
  return md;
}

// The descriptor with its signing and verification slots set.
using SignFn = int (*)(int, const unsigned char*, unsigned int, unsigned char*, unsigned int*,
                       void*);
using VerifyFn = int (*)(int, const unsigned char*, unsigned int, const unsigned char*,
                         unsigned int, void*);
constexpr EVP_MD with_signer(EVP_MD md, SignFn sign, VerifyFn verify) {
  md.sign = sign;
  md.verify = verify;
  return md;
}

}  // namespace ov::evp
