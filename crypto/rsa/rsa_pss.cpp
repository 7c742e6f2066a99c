// crypto/rsa/rsa_pss.cpp: PSS encoding and verification (PKCS#1 v2.1) with MGF1 over the same
// digest. sLen -1 means the digest length; -2 the largest salt when encoding and the salt
// found in the block when verifying.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include <orvane/evp.h>
#include <orvane/rand.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"
#include "crypto/rsa/rsa_local.h"

namespace {

// Builds and checks PSS blocks laid out as maskedDB || H || 0xBC, where H covers the message
// digest and a salt. Encoding draws the salt, hashes it into H, then hides the salt under a mask
// derived from H. Verification goes the other way: it rebuilds the mask from H, uncovers the salt
// and hashes again to compare. Both directions share pss_hash and must agree on the bit count of
// n, which decides how many leading bits are forced to zero.
constexpr unsigned char kZeroes[8] = {0};

// H = Hash(8 zero bytes || mHash || salt).
bool pss_hash(unsigned char* out, const EVP_MD* md, const unsigned char* mhash, int hlen,
              const unsigned char* salt, int slen) {
  EVP_MD_CTX c;
  EVP_MD_CTX_init(&c);
  // An empty salt is skipped because the encoder then passes a null pointer. The chain stops at
  // the first failure, yet the context is still cleaned up below.
  const bool ok = EVP_DigestInit_ex(&c, md, nullptr) && EVP_DigestUpdate(&c, kZeroes, 8) &&
                  EVP_DigestUpdate(&c, mhash, static_cast<size_t>(hlen)) &&
                  (slen == 0 || EVP_DigestUpdate(&c, salt, static_cast<size_t>(slen))) &&
                  EVP_DigestFinal_ex(&c, out, nullptr);
  EVP_MD_CTX_cleanup(&c);
  return ok;
}

}  // namespace

extern "C" OV_API int RSA_verify_PKCS1_PSS(RSA* rsa, const unsigned char* mHash, const EVP_MD* Hash,
                                           const unsigned char* EM, int sLen) {
  const int hlen = EVP_MD_size(Hash);
  if (hlen <= 0) return 0;
  if (sLen == -1) {
    sLen = hlen;
  } else if (sLen < -2) {
    OV_ERR(RSA, RSA_VERIFY_PKCS1_PSS, SLEN_CHECK_FAILED);
    return 0;
  }
  // The block has one bit less than n, which keeps it below the modulus. For 2048 bits msbits is
  // 7; for 1025 bits it is 0, and the first of the 129 bytes is merely zero.
  const int msbits = (BN_num_bits(rsa->n) - 1) & 0x7;
  int emlen = RSA_size(rsa);
  if (EM[0] & (0xFF << msbits)) {
    OV_ERR(RSA, RSA_VERIFY_PKCS1_PSS, FIRST_OCTET_INVALID);
    return 0;
  }
  if (msbits == 0) {
    ++EM;
    --emlen;
  }
  // This also guarantees dblen is at least 1, which the scan for the 0x01 marker relies on.
  if (emlen < hlen + 2 || (sLen > 0 && emlen < hlen + sLen + 2)) {
    OV_ERR(RSA, RSA_VERIFY_PKCS1_PSS, DATA_TOO_LARGE);
    return 0;
  }
  if (EM[emlen - 1] != 0xBC) {
    OV_ERR(RSA, RSA_VERIFY_PKCS1_PSS, LAST_OCTET_INVALID);
    return 0;
  }
  const int dblen = emlen - hlen - 1;
  const unsigned char* H = EM + dblen;
  ov::OwnedMem<unsigned char> db(static_cast<unsigned char*>(OV_MALLOC(dblen)));
  if (db == nullptr) {
    OV_ERR_R(RSA, RSA_VERIFY_PKCS1_PSS, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  if (PKCS1_MGF1(db.get(), dblen, H, hlen, Hash) < 0) return 0;
  for (int i = 0; i < dblen; ++i) db.get()[i] ^= EM[i];
  // With msbits 7 the mask is 0x7F. Zero must be skipped, since a shift by 8 would wipe a whole
  // byte of DB.
  if (msbits) db.get()[0] &= static_cast<unsigned char>(0xFF >> (8 - msbits));
  int i = 0;
  while (i < dblen - 1 && db.get()[i] == 0) ++i;
  // The scan stops at dblen - 1 at the latest, so this read stays inside db. Afterwards i is the
  // start of the salt, and equals dblen when the salt is empty.
  if (db.get()[i++] != 0x1) {
    OV_ERR(RSA, RSA_VERIFY_PKCS1_PSS, SLEN_RECOVERY_FAILED);
    return 0;
  }
  if (sLen >= 0 && dblen - i != sLen) {
    OV_ERR(RSA, RSA_VERIFY_PKCS1_PSS, SLEN_CHECK_FAILED);
    return 0;
  }
  unsigned char h2[EVP_MAX_MD_SIZE];
  if (!pss_hash(h2, Hash, mHash, hlen, db.get() + i, dblen - i)) return 0;
  if (std::memcmp(h2, H, static_cast<size_t>(hlen)) != 0) {
    OV_ERR(RSA, RSA_VERIFY_PKCS1_PSS, BAD_SIGNATURE);
    return 0;
  }
  return 1;
}

extern "C" OV_API int RSA_padding_add_PKCS1_PSS(RSA* rsa, unsigned char* EM,
                                                const unsigned char* mHash, const EVP_MD* Hash,
                                                int sLen) {
  const int hlen = EVP_MD_size(Hash);
  if (hlen <= 0) return 0;
  if (sLen == -1) {
    sLen = hlen;
  } else if (sLen < -2) {
    OV_ERR(RSA, RSA_PADDING_ADD_PKCS1_PSS, SLEN_CHECK_FAILED);
    return 0;
  }
  const int msbits = (BN_num_bits(rsa->n) - 1) & 0x7;
  int emlen = RSA_size(rsa);
  if (msbits == 0) {
    *EM++ = 0;
    --emlen;
  }
  if (sLen == -2) sLen = emlen - hlen - 2;
  if (emlen < hlen + sLen + 2) {
    OV_ERR(RSA, RSA_PADDING_ADD_PKCS1_PSS, DATA_TOO_LARGE_FOR_KEY_SIZE);
    return 0;
  }
  ov::OwnedMem<unsigned char> salt;
  if (sLen > 0) {
    salt.reset(static_cast<unsigned char*>(OV_MALLOC(sLen)));
    if (salt == nullptr) {
      OV_ERR_R(RSA, RSA_PADDING_ADD_PKCS1_PSS, ERR_R_MALLOC_FAILURE);
      return 0;
    }
    if (RAND_bytes(salt.get(), sLen) <= 0) return 0;
  }
  const int dblen = emlen - hlen - 1;
  unsigned char* H = EM + dblen;
  if (!pss_hash(H, Hash, mHash, hlen, salt.get(), sLen)) return 0;
  // DB = PS || 01 || salt, masked by MGF1(H).
  if (PKCS1_MGF1(EM, dblen, H, hlen, Hash) < 0) return 0;
  // EM now holds the bare mask, and XOR with the zero padding changes nothing, so just the marker
  // and salt are applied. With 256 bytes, a 32-byte digest and a 32-byte salt, the marker lands at
  // index 190.
  unsigned char* p = EM + (emlen - sLen - hlen - 2);
  *p++ ^= 0x1;
  for (int i = 0; i < sLen; ++i) *p++ ^= salt.get()[i];
  if (msbits) EM[0] &= static_cast<unsigned char>(0xFF >> (8 - msbits));
  EM[emlen - 1] = 0xBC;
  return 1;
}
