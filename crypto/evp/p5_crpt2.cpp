// crypto/evp/p5_crpt2.cpp: PKCS#5 v2.0: PBKDF2 with HMAC-SHA1 (RFC 2898 section 5.2) and the
// PBES2 key generator, which decodes PBES2-params and PBKDF2-params, sets up the cipher from
// its AlgorithmIdentifier and keys it with the derived key. Besides the default HMAC-SHA1 the
// generator takes the HMAC-SHA-2 PRFs of RFC 8018 (appendix B.1.2), which current writers
// (GnuTLS among them) use; the object table has no names for them, so they are known by OID.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/crypto.h>
#include <orvane/evp.h>
#include <orvane/hmac.h>
#include <orvane/obj_mac.h>
#include <orvane/objects.h>
#include <orvane/x509.h>

#include <cstring>

#include "crypto/internal/bytes.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"
#include "crypto/internal/pbe_count.h"
#include "crypto/internal/sha.h"

namespace ov::evp {
namespace {

// Turns a password into a cipher key by iterated HMAC-SHA1 and loads it into a cipher context. The
// key generator works in two passes over that context: the first selects the cipher and reads its
// parameters, which settles the key length, and the second supplies the derived key. Derivation
// runs between the two because it needs that length. Each HMAC result is 20 bytes, so longer keys
// are assembled from several blocks.
constexpr int kSha1Len = 20;

// The iterations U_j = HMAC(P, U_(j-1)), j = 2 .. iter, each folded into t (five words).
// Every message here is one 20-byte digest, so each HMAC is exactly two compressions of one
// padded block: the inner state (key XOR ipad absorbed) over U || padding, then the outer
// state over the inner digest || padding. Both blocks are kept as packed big-endian words,
// with the padding and the bit count of 64 + 20 bytes written once; a digest's chaining words
// are the next block's first five words, so no bytes are converted inside the loop.
void iterate_sha1(const SHA_CTX* ist, const SHA_CTX* ost, uint32_t u[5], uint32_t t[5], int iter) {
  constexpr uint32_t kBits = (64 + kSha1Len) * 8;
  alignas(16) uint32_t inner[16] = {u[0], u[1], u[2], u[3], u[4], 0x80000000u, 0, 0, 0, 0, 0, 0, 0, 0, 0, kBits};
  alignas(16) uint32_t outer[16] = {0, 0, 0, 0, 0, 0x80000000u, 0, 0, 0, 0, 0, 0, 0, 0, 0, kBits};
  SHA_CTX c;
  for (int j = 1; j < iter; ++j) {
    std::memcpy(&c, ist, kSha1Len);
    ov::sha::sha1_block_host_order(&c, inner, 1);
    std::memcpy(outer, &c, kSha1Len);
    std::memcpy(&c, ost, kSha1Len);
    ov::sha::sha1_block_host_order(&c, outer, 1);
    std::memcpy(inner, &c, kSha1Len);
    t[0] ^= c.h0;
    t[1] ^= c.h1;
    t[2] ^= c.h2;
    t[3] ^= c.h3;
    t[4] ^= c.h4;
  }
  std::memcpy(u, inner, kSha1Len);
  ORVANE_cleanse(inner, sizeof(inner));
  ORVANE_cleanse(outer, sizeof(outer));
  ORVANE_cleanse(&c, sizeof(c));
}

// U_1 = HMAC(P, S || INT(block)) on a context keyed with the password.
bool first_u(HMAC_CTX* hctx, const unsigned char* salt, int saltlen, uint32_t block,
             unsigned char* u, unsigned int* ulen) {
  const unsigned char be[4] = {static_cast<unsigned char>(block >> 24),
                               static_cast<unsigned char>(block >> 16),
                               static_cast<unsigned char>(block >> 8),
                               static_cast<unsigned char>(block)};
  return HMAC_Init_ex(hctx, nullptr, 0, nullptr, nullptr) &&
         HMAC_Update(hctx, salt, static_cast<size_t>(saltlen)) && HMAC_Update(hctx, be, 4) &&
         HMAC_Final(hctx, u, ulen);
}

// PBKDF2 with HMAC over any digest, each step through the HMAC layer (the SHA-2 PRFs).
bool pbkdf2_hmac(const EVP_MD* md, const char* pass, int passlen, const unsigned char* salt,
                 int saltlen, int iter, int keylen, unsigned char* out) {
  const int mdlen = EVP_MD_size(md);
  if (mdlen <= 0 || mdlen > EVP_MAX_MD_SIZE) return false;
  HMAC_CTX hctx;
  HMAC_CTX_init(&hctx);
  ov::SecretArray<EVP_MAX_MD_SIZE> u;
  ov::SecretArray<EVP_MAX_MD_SIZE> t;
  unsigned int ulen = 0;
  bool ok = HMAC_Init_ex(&hctx, pass, passlen, md, nullptr) != 0;
  for (uint32_t block = 1; ok && keylen > 0; ++block) {
    ok = first_u(&hctx, salt, saltlen, block, u.data(), &ulen);
    std::memcpy(t.data(), u.data(), static_cast<size_t>(mdlen));
    for (int j = 1; ok && j < iter; ++j) {
      ok = HMAC_Init_ex(&hctx, nullptr, 0, nullptr, nullptr) &&
           HMAC_Update(&hctx, u.data(), static_cast<size_t>(mdlen)) &&
           HMAC_Final(&hctx, u.data(), &ulen);
      for (int k = 0; k < mdlen; ++k) t[static_cast<size_t>(k)] ^= u[static_cast<size_t>(k)];
    }
    const int n = keylen < mdlen ? keylen : mdlen;
    if (ok) std::memcpy(out, t.data(), static_cast<size_t>(n));
    out += n;
    keylen -= n;
  }
  HMAC_CTX_cleanup(&hctx);
  return ok;
}

// The PRF of PBKDF2-params: absent means HMAC-SHA1; null for one we do not know.
const EVP_MD* prf_digest(const X509_ALGOR* prf) {
  if (prf == nullptr || OBJ_obj2nid(prf->algorithm) == NID_hmacWithSHA1) return EVP_sha1();
  // hmacWithSHA224 .. hmacWithSHA512: 1.2.840.113549.2.8 .. 2.11.
  static constexpr unsigned char kRsadsiDigest[] = {0x2a, 0x86, 0x48, 0x86, 0xf7, 0x0d, 0x02};
  const ASN1_OBJECT* o = prf->algorithm;
  if (o == nullptr || o->data == nullptr || o->length != sizeof(kRsadsiDigest) + 1 ||
      std::memcmp(o->data, kRsadsiDigest, sizeof(kRsadsiDigest)) != 0)
    return nullptr;
  switch (o->data[sizeof(kRsadsiDigest)]) {
    case 8:
      return EVP_sha224();
    case 9:
      return EVP_sha256();
    case 10:
      return EVP_sha384();
    case 11:
      return EVP_sha512();
    default:
      return nullptr;
  }
}

}  // namespace
}  // namespace ov::evp

// T_i = U_1 ^ ... ^ U_iter with U_1 = HMAC(P, S || INT(i)) and U_j = HMAC(P, U_(j-1)).
extern "C" OV_API int PKCS5_PBKDF2_HMAC_SHA1(const char* pass, int passlen,
                                             const unsigned char* salt, int saltlen, int iter,
                                             int keylen, unsigned char* out) {
  if (pass == nullptr) {
    pass = "";
    passlen = 0;
  } else if (passlen == -1) {
    passlen = static_cast<int>(std::strlen(pass));
  }
  if (passlen < 0 || saltlen < 0 || keylen < 0 || (salt == nullptr && saltlen > 0)) return 0;
  unsigned char* const start = out;
  const int total = keylen;
  HMAC_CTX hctx;
  HMAC_CTX_init(&hctx);
  ov::SecretArray<ov::evp::kSha1Len> u;
  ov::SecretArray<ov::evp::kSha1Len> t;
  unsigned int ulen = 0;
  // Every HMAC step is checked: a failed one (an allocation inside the digest layer) must end
  // the derivation, or the output would be a key anyone can compute.
  bool ok = HMAC_Init_ex(&hctx, pass, passlen, EVP_sha1(), nullptr) != 0;
  // With the built-in SHA-1 in both keyed states (no engine took over), the iterations run
  // on the compression function directly, which cannot fail.
  const bool direct = ok && hctx.i_ctx.digest == EVP_sha1() && hctx.o_ctx.digest == EVP_sha1() &&
                      hctx.i_ctx.md_data != nullptr && hctx.o_ctx.md_data != nullptr;
  for (uint32_t block = 1; ok && keylen > 0; ++block) {
    ok = ov::evp::first_u(&hctx, salt, saltlen, block, u.data(), &ulen);
    std::memcpy(t.data(), u.data(), ov::evp::kSha1Len);
    if (ok && iter > 1 && direct) {
      uint32_t uw[5], tw[5];
      for (int k = 0; k < 5; ++k) {
        uw[k] = ov::bytes::load_be32(u.data() + 4 * k);
        tw[k] = uw[k];
      }
      ov::evp::iterate_sha1(static_cast<const SHA_CTX*>(hctx.i_ctx.md_data),
                            static_cast<const SHA_CTX*>(hctx.o_ctx.md_data), uw, tw, iter);
      for (int k = 0; k < 5; ++k) ov::bytes::store_be32(t.data() + 4 * k, tw[k]);
      ORVANE_cleanse(uw, sizeof(uw));
      ORVANE_cleanse(tw, sizeof(tw));
    }
    for (int j = 1; ok && !direct && j < iter; ++j) {
      ok = HMAC_Init_ex(&hctx, nullptr, 0, nullptr, nullptr) &&
           HMAC_Update(&hctx, u.data(), ov::evp::kSha1Len) && HMAC_Final(&hctx, u.data(), &ulen);
      for (int k = 0; k < ov::evp::kSha1Len; ++k) t[static_cast<size_t>(k)] ^= u[static_cast<size_t>(k)];
    }
    if (!ok) break;
    const int n = keylen < ov::evp::kSha1Len ? keylen : ov::evp::kSha1Len;
    std::memcpy(out, t.data(), static_cast<size_t>(n));
    out += n;
    keylen -= n;
  }
  HMAC_CTX_cleanup(&hctx);
  if (!ok) {
    // No partial key is left behind for a caller that ignores the result.
    ORVANE_cleanse(start, static_cast<size_t>(total));
    return 0;
  }
  return 1;
}

extern "C" OV_API int PKCS5_v2_PBE_keyivgen(EVP_CIPHER_CTX* ctx, const char* pass, int passlen,
                                            ASN1_TYPE* param, const EVP_CIPHER*, const EVP_MD*,
                                            int en_de) {
  using ov::decode_sequence;
  ov::Owned<PBE2PARAM, PBE2PARAM_free> pbe2(
      decode_sequence<PBE2PARAM, d2i_PBE2PARAM>(param));
  if (!pbe2) {
    OV_ERR(EVP, PKCS5_V2_PBE_KEYIVGEN, DECODE_ERROR);
    return 0;
  }
  if (OBJ_obj2nid(pbe2->keyfunc->algorithm) != NID_id_pbkdf2) {
    OV_ERR(EVP, PKCS5_V2_PBE_KEYIVGEN, UNSUPPORTED_KEY_DERIVATION_FUNCTION);
    return 0;
  }
  const EVP_CIPHER* cipher =
      EVP_get_cipherbyname(OBJ_nid2sn(OBJ_obj2nid(pbe2->encryption->algorithm)));
  if (cipher == nullptr) {
    OV_ERR(EVP, PKCS5_V2_PBE_KEYIVGEN, UNSUPPORTED_CIPHER);
    return 0;
  }
  // The cipher first, without a key, so that its parameters (IV, RC2 bits) can be loaded.
  if (!EVP_CipherInit_ex(ctx, cipher, nullptr, nullptr, nullptr, en_de)) return 0;
  if (EVP_CIPHER_asn1_to_param(ctx, pbe2->encryption->parameter) < 0) {
    OV_ERR(EVP, PKCS5_V2_PBE_KEYIVGEN, CIPHER_PARAMETER_ERROR);
    return 0;
  }
  // A variable-length cipher may carry any key length; the derived key lives in a fixed buffer.
  const int keylen = EVP_CIPHER_CTX_key_length(ctx);
  if (keylen <= 0 || keylen > EVP_MAX_KEY_LENGTH) {
    OV_ERR(EVP, PKCS5_V2_PBE_KEYIVGEN, INVALID_KEY_LENGTH);
    return 0;
  }
  ov::Owned<PBKDF2PARAM, PBKDF2PARAM_free> kdf(
      decode_sequence<PBKDF2PARAM, d2i_PBKDF2PARAM>(pbe2->keyfunc->parameter));
  if (!kdf) {
    OV_ERR(EVP, PKCS5_V2_PBE_KEYIVGEN, DECODE_ERROR);
    return 0;
  }
  if (kdf->keylength != nullptr && ASN1_INTEGER_get(kdf->keylength) != keylen) {
    OV_ERR(EVP, PKCS5_V2_PBE_KEYIVGEN, UNSUPPORTED_KEYLENGTH);
    return 0;
  }
  const EVP_MD* prf = ov::evp::prf_digest(kdf->prf);
  if (prf == nullptr) {
    OV_ERR(EVP, PKCS5_V2_PBE_KEYIVGEN, UNSUPPORTED_PRF);
    return 0;
  }
  if (kdf->salt->type != V_ASN1_OCTET_STRING) {
    OV_ERR(EVP, PKCS5_V2_PBE_KEYIVGEN, UNSUPPORTED_SALT_TYPE);
    return 0;
  }
  int iter = 0;
  if (!ov::pbe_iteration_count(kdf->iter, &iter)) {
    OV_ERR(EVP, PKCS5_V2_PBE_KEYIVGEN, DECODE_ERROR);
    return 0;
  }
  const ASN1_OCTET_STRING* salt = kdf->salt->value.octet_string;
  ov::SecretArray<EVP_MAX_KEY_LENGTH> key;
  if (prf == EVP_sha1()) {
    if (!PKCS5_PBKDF2_HMAC_SHA1(pass, passlen, salt->data, salt->length, iter, keylen,
                                key.data()))
      return 0;
  } else {
    if (pass == nullptr) {
      pass = "";
      passlen = 0;
    } else if (passlen == -1) {
      passlen = static_cast<int>(std::strlen(pass));
    }
    if (passlen < 0 || !ov::evp::pbkdf2_hmac(prf, pass, passlen, salt->data, salt->length,
                                             iter, keylen, key.data()))
      return 0;
  }
  return EVP_CipherInit_ex(ctx, nullptr, nullptr, key.data(), nullptr, en_de);
}
