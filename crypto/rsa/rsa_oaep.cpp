// crypto/rsa/rsa_oaep.cpp: OAEP padding (PKCS#1 v2.0: SHA-1, MGF1 with SHA-1) and the MGF1
// mask generator. The check unmasks and scans the whole block with masks and reports the one
// reason "oaep decoding error" for every fault.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include <orvane/evp.h>
#include <orvane/rand.h>
#include <orvane/sha.h>

#include "crypto/internal/ct_declassify.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"
#include "crypto/rsa/rsa_local.h"

namespace {

// Builds and opens OAEP blocks around a mask generator that hashes a seed with a running counter.
// Encoding lays out the data block in place, masks it with a random seed, then masks the seed with
// the result; decoding works on its own copy and undoes the two in reverse. Faults found in the
// decoded block are gathered into one mask, which becomes an ordinary result only at the end. The
// SHA-1 length below sizes both the seed and the hash field.
constexpr int kMdLen = SHA_DIGEST_LENGTH;

// dst[i] ^= mask[i].
void xor_into(uint8_t* dst, const uint8_t* mask, int n) {
  for (int i = 0; i < n; ++i) dst[i] ^= mask[i];
}

// MGF1(seed) xored into dst[0 .. n); false on failure.
bool mask_with(uint8_t* dst, int n, const uint8_t* seed, int seedlen) {
  ov::SecretMem mask(static_cast<size_t>(n));
  if (!mask.ok() || PKCS1_MGF1(mask.data(), n, seed, seedlen, EVP_sha1()) < 0) return false;
  xor_into(dst, mask.data(), n);
  return true;
}

}  // namespace

// Returns 0 on success, also for len 0, and -1 on failure; a failure part-way leaves mask partly
// written.
extern "C" OV_API int PKCS1_MGF1(unsigned char* mask, long len, const unsigned char* seed,
                                 long seedlen, const EVP_MD* dgst) {
  const int mdlen = EVP_MD_size(dgst);
  if (len < 0 || seedlen < 0 || mdlen <= 0) return -1;
  EVP_MD_CTX c;
  EVP_MD_CTX_init(&c);
  unsigned char md[EVP_MAX_MD_SIZE];
  int ret = 0;
  // For len 107 and SHA-1 the loop makes six digests: five give 20 bytes each and the last gives
  // 7.
  for (long outlen = 0, i = 0; outlen < len; ++i) {
    const unsigned char cnt[4] = {static_cast<unsigned char>(i >> 24),
                                  static_cast<unsigned char>(i >> 16),
                                  static_cast<unsigned char>(i >> 8), static_cast<unsigned char>(i)};
    if (!EVP_DigestInit_ex(&c, dgst, nullptr) ||
        !EVP_DigestUpdate(&c, seed, static_cast<size_t>(seedlen)) || !EVP_DigestUpdate(&c, cnt, 4) ||
        !EVP_DigestFinal_ex(&c, md, nullptr)) {
      ret = -1;
      break;
    }
    const long take = len - outlen < mdlen ? len - outlen : mdlen;
    std::memcpy(mask + outlen, md, static_cast<size_t>(take));
    outlen += take;
  }
  ORVANE_cleanse(md, sizeof(md));
  EVP_MD_CTX_cleanup(&c);
  return ret;
}

extern "C" OV_API int MGF1(unsigned char* mask, long len, const unsigned char* seed, long seedlen) {
  return PKCS1_MGF1(mask, len, seed, seedlen, EVP_sha1());
}

extern "C" OV_API int RSA_padding_add_PKCS1_OAEP(unsigned char* to, int tlen,
                                                 const unsigned char* from, int flen,
                                                 const unsigned char* param, int plen) {
  // The overhead is 42 bytes: a 128-byte block takes at most 86 message bytes, and a tlen under 42
  // makes the limit negative, so even an empty message is refused here.
  if (flen < 0 || flen > tlen - 2 * kMdLen - 2) {
    OV_ERR(RSA, RSA_PADDING_ADD_PKCS1_OAEP, DATA_TOO_LARGE_FOR_KEY_SIZE);
    return 0;
  }
  if (tlen < 2 * kMdLen + 2) {
    OV_ERR(RSA, RSA_PADDING_ADD_PKCS1_OAEP, KEY_SIZE_TOO_SMALL);
    return 0;
  }
  // EM = 00 || maskedSeed || maskedDB; DB = SHA1(param) || zeros || 01 || M.
  to[0] = 0;
  unsigned char* seed = to + 1;
  unsigned char* db = to + kMdLen + 1;
  const int dblen = tlen - kMdLen - 1;
  if (!EVP_Digest(param, plen > 0 ? static_cast<size_t>(plen) : 0, db, nullptr, EVP_sha1(), nullptr))
    return 0;
  // With tlen 128 and flen 10, dblen is 107: 76 zeros follow the hash, 01 lands at index 96 and
  // the message fills 97 to 106. At the largest flen there are no zeros.
  std::memset(db + kMdLen, 0, static_cast<size_t>(dblen - flen - 1 - kMdLen));
  db[dblen - flen - 1] = 0x01;
  ov::rsa::copy_bytes(db + dblen - flen, from, flen);
  if (RAND_bytes(seed, kMdLen) <= 0) return 0;
  if (!mask_with(db, dblen, seed, kMdLen) || !mask_with(seed, kMdLen, db, dblen)) return 0;
  return 1;
}

extern "C" OV_API int RSA_padding_check_PKCS1_OAEP(unsigned char* to, int tlen,
                                                   const unsigned char* from, int flen, int num,
                                                   const unsigned char* param, int plen) {
  using ov::rsa::CtMask;
  namespace ct = ov::ct;
  // Public lengths only: the block must hold a seed, a hash and the 01 byte.
  if (tlen < 0 || flen < 0 || num < flen || num < 2 * kMdLen + 2) {
    OV_ERR(RSA, RSA_PADDING_CHECK_PKCS1_OAEP, OAEP_DECODING_ERROR);
    return -1;
  }
  const int dblen = num - kMdLen - 1;
  ov::SecretMem mem(static_cast<size_t>(num));
  if (!mem.ok()) {
    OV_ERR_R(RSA, RSA_PADDING_CHECK_PKCS1_OAEP, ERR_R_MALLOC_FAILURE);
    return -1;
  }
  uint8_t* em = mem.data();
  // Input without its leading zero bytes is taken as if they preceded it.
  ov::rsa::left_pad(em, num, from, flen);
  uint8_t* seed = em + 1;
  uint8_t* db = em + kMdLen + 1;
  unsigned char phash[kMdLen];
  // The seed comes back first, since its mask depends only on the still masked data block; the
  // data block needs the clear seed.
  if (!mask_with(seed, kMdLen, db, dblen) || !mask_with(db, dblen, seed, kMdLen) ||
      !EVP_Digest(param, plen > 0 ? static_cast<size_t>(plen) : 0, phash, nullptr, EVP_sha1(),
                  nullptr)) {
    OV_ERR(RSA, RSA_PADDING_CHECK_PKCS1_OAEP, OAEP_DECODING_ERROR);
    return -1;
  }
  // A wrong byte clears good instead of returning, so the later steps run the same way for a bad
  // block.
  CtMask good = ct::is_zero<uint32_t>(em[0]);
  uint32_t diff = 0;
  for (int i = 0; i < kMdLen; ++i) diff |= static_cast<uint32_t>(db[i] ^ phash[i]);
  good = good & ct::is_zero<uint32_t>(diff);
  // After the hash: zero bytes, then 01. Any other byte before the 01 is a fault.
  CtMask found{0};
  uint32_t one_index = 0;
  for (int i = kMdLen; i < dblen; ++i) {
    const CtMask is_one = ct::eq<uint32_t>(db[i], 1);
    const CtMask is_zero = ct::is_zero<uint32_t>(db[i]);
    // Takes the index of the first 01 only; found is updated after this, so 01 bytes inside the
    // message do not move it.
    one_index = (~found & is_one).select(static_cast<uint32_t>(i), one_index);
    good = good & (found | is_zero | is_one);
    found = found | is_one;
  }
  good = good & found;
  // With dblen 107 and the 01 at index 96 this gives 10. Without an 01 the number has no meaning,
  // but good is already clear.
  const uint32_t mlen = static_cast<uint32_t>(dblen) - (one_index + 1);
  good = good & ct::ge<uint32_t>(static_cast<uint32_t>(tlen), mlen);
  // A bad block asks for length 0 with good clear, so nothing is written to `to`.
  ov::rsa::copy_message_ct(to, tlen, db, dblen, kMdLen + 1, good.select(mlen, 0u), good);
  const int ret = ov::rsa::release_result(good, mlen);
  if (ret < 0) OV_ERR(RSA, RSA_PADDING_CHECK_PKCS1_OAEP, OAEP_DECODING_ERROR);
  return ret;
}
