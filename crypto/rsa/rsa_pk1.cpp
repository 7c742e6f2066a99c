// crypto/rsa/rsa_pk1.cpp: PKCS#1 v1.5 block types 1 (signatures) and 2 (encryption), the
// SSLv23 variant of type 2 and the unpadded form. The type 2 and SSLv23 checks run over the
// whole block with masks and fail with one reason whatever was wrong, so that a decryption
// answer says nothing about where the padding went wrong.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include <orvane/err.h>
#include <orvane/rand.h>

#include "crypto/internal/ct_declassify.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"
#include "crypto/rsa/rsa_local.h"

namespace ov::rsa {

void left_pad(uint8_t* em, int num, const unsigned char* from, int flen) {
  std::memset(em, 0, static_cast<size_t>(num - flen));
  copy_bytes(em + (num - flen), from, flen);
}

void copy_message_ct(uint8_t* to, int tlen, uint8_t* buf, int len, int off, uint32_t mlen,
                     CtMask good) {
  const auto room = static_cast<uint32_t>(len - off);
  const uint32_t shift = room - mlen;  // mlen <= room, so no wrap when the caller checked good
  for (uint32_t s = 1; s < room; s <<= 1) {
    const CtMask move = ~ct::is_zero<uint32_t>(shift & s);
    const auto m8 = static_cast<uint8_t>(move.value);
    for (int i = off; i + static_cast<int>(s) < len; ++i)
      buf[i] = static_cast<uint8_t>((m8 & buf[i + s]) | (~m8 & buf[i]));
  }
  const int n = tlen < static_cast<int>(room) ? tlen : static_cast<int>(room);
  for (int i = 0; i < n; ++i) {
    const CtMask keep = good & ct::lt<uint32_t>(static_cast<uint32_t>(i), mlen);
    const auto m8 = static_cast<uint8_t>(keep.value);
    to[i] = static_cast<uint8_t>((m8 & buf[off + i]) | (~m8 & to[i]));
  }
}

int release_result(CtMask good, uint32_t len) {
  uint32_t r = good.select(len, 0xffffffffu);
  ct::declassify(&r, sizeof(r));
  return static_cast<int>(r);
}

namespace {

// The first zero byte of em[2 .. num) (its index, 0 when there is none, with `found`), and the
// number of 0x03 bytes among the seven before it.
struct ZeroScan {
  uint32_t index = 0;
  CtMask found{0};
  uint32_t threes = 0;
};

ZeroScan scan_for_zero(const uint8_t* em, int num) {
  ZeroScan z;
  for (int i = 2; i < num; ++i) {
    const CtMask zero = ct::is_zero<uint32_t>(em[i]);
    z.index = (zero & ~z.found).select(static_cast<uint32_t>(i), z.index);
    z.found = z.found | zero;
  }
  // 0x03 bytes at index - 7 .. index - 1.
  for (int i = 2; i < num; ++i) {
    const auto ui = static_cast<uint32_t>(i);
    const CtMask in_window = ct::ge<uint32_t>(ui + 7, z.index) & ct::lt<uint32_t>(ui, z.index);
    const CtMask three = ct::eq<uint32_t>(em[i], 3);
    z.threes += (in_window & three).select(1u, 0u);
  }
  return z;
}

// The common type 2 / SSLv23 check; ssl adds the rollback marker test.
int check_type_2(unsigned char* to, int tlen, const unsigned char* from, int flen, int num,
                 bool ssl) {
  const int func = ssl ? RSA_F_RSA_PADDING_CHECK_SSLV23 : RSA_F_RSA_PADDING_CHECK_PKCS1_TYPE_2;
  if (ssl && flen < 10) {
    OV_ERR(RSA, RSA_PADDING_CHECK_SSLV23, DATA_TOO_SMALL);
    return -1;
  }
  if (tlen < 0 || flen < 0 || flen > num || num < RSA_PKCS1_PADDING_SIZE) {
    ERR_put_error(ERR_LIB_RSA, func, RSA_R_PADDING_CHECK_FAILED, __FILE__, __LINE__);
    return -1;
  }
  SecretMem mem(static_cast<size_t>(num));
  if (!mem.ok()) {
    ERR_put_error(ERR_LIB_RSA, func, ERR_R_MALLOC_FAILURE, __FILE__, __LINE__);
    return -1;
  }
  uint8_t* em = mem.data();
  left_pad(em, num, from, flen);
  CtMask good = ct::is_zero<uint32_t>(em[0]) & ct::eq<uint32_t>(em[1], 2);
  const ZeroScan z = scan_for_zero(em, num);
  good = good & z.found;
  // At least eight padding bytes: the separator is at index 10 or later.
  good = good & ct::ge<uint32_t>(z.index, 2 + 8);
  if (ssl) good = good & ~ct::eq<uint32_t>(z.threes, 7);
  const uint32_t mlen = static_cast<uint32_t>(num) - (z.index + 1);
  good = good & ct::ge<uint32_t>(static_cast<uint32_t>(tlen), mlen);
  copy_message_ct(to, tlen, em, num, RSA_PKCS1_PADDING_SIZE, good.select(mlen, 0u), good);
  const int ret = release_result(good, mlen);
  if (ret < 0) ERR_put_error(ERR_LIB_RSA, func, RSA_R_PADDING_CHECK_FAILED, __FILE__, __LINE__);
  return ret;
}

// Fills p[0 .. n) with random non-zero bytes (each zero redrawn on its own).
bool random_nonzero(uint8_t* p, int n) {
  if (RAND_bytes(p, n) <= 0) return false;
  for (int i = 0; i < n; ++i) {
    while (p[i] == 0) {
      if (RAND_bytes(p + i, 1) <= 0) return false;
    }
  }
  return true;
}

}  // namespace
}  // namespace ov::rsa

extern "C" OV_API int RSA_padding_add_PKCS1_type_1(unsigned char* to, int tlen,
                                                   const unsigned char* from, int flen) {
  if (flen < 0 || flen > tlen - RSA_PKCS1_PADDING_SIZE) {
    OV_ERR(RSA, RSA_PADDING_ADD_PKCS1_TYPE_1, DATA_TOO_LARGE_FOR_KEY_SIZE);
    return 0;
  }
  to[0] = 0;
  to[1] = 1;
  const int j = tlen - 3 - flen;
  std::memset(to + 2, 0xff, static_cast<size_t>(j));
  to[2 + j] = 0;
  ov::rsa::copy_bytes(to + 3 + j, from, flen);
  return 1;
}

extern "C" OV_API int RSA_padding_check_PKCS1_type_1(unsigned char* to, int tlen,
                                                     const unsigned char* from, int flen,
                                                     int num) {
  // Signatures are public: this check may stop at the first fault.
  if (flen < 1 || from[0] != 0x01 || flen + 1 != num) {
    OV_ERR(RSA, RSA_PADDING_CHECK_PKCS1_TYPE_1, BLOCK_TYPE_IS_NOT_01);
    return -1;
  }
  int i = 1;
  for (; i < flen; ++i) {
    if (from[i] == 0) break;
    if (from[i] != 0xff) {
      OV_ERR(RSA, RSA_PADDING_CHECK_PKCS1_TYPE_1, BAD_FIXED_HEADER_DECRYPT);
      return -1;
    }
  }
  if (i == flen) {
    OV_ERR(RSA, RSA_PADDING_CHECK_PKCS1_TYPE_1, NULL_BEFORE_BLOCK_MISSING);
    return -1;
  }
  if (i - 1 < 8) {
    OV_ERR(RSA, RSA_PADDING_CHECK_PKCS1_TYPE_1, BAD_PAD_BYTE_COUNT);
    return -1;
  }
  ++i;  // skip the zero
  const int j = flen - i;
  if (j > tlen) {
    OV_ERR(RSA, RSA_PADDING_CHECK_PKCS1_TYPE_1, DATA_TOO_LARGE);
    return -1;
  }
  ov::rsa::copy_bytes(to, from + i, j);
  return j;
}

extern "C" OV_API int RSA_padding_add_PKCS1_type_2(unsigned char* to, int tlen,
                                                   const unsigned char* from, int flen) {
  if (flen < 0 || flen > tlen - RSA_PKCS1_PADDING_SIZE) {
    OV_ERR(RSA, RSA_PADDING_ADD_PKCS1_TYPE_2, DATA_TOO_LARGE_FOR_KEY_SIZE);
    return 0;
  }
  to[0] = 0;
  to[1] = 2;
  const int j = tlen - 3 - flen;
  if (!ov::rsa::random_nonzero(to + 2, j)) return 0;
  to[2 + j] = 0;
  ov::rsa::copy_bytes(to + 3 + j, from, flen);
  return 1;
}

extern "C" OV_API int RSA_padding_check_PKCS1_type_2(unsigned char* to, int tlen,
                                                     const unsigned char* from, int flen,
                                                     int num) {
  return ov::rsa::check_type_2(to, tlen, from, flen, num, false);
}

extern "C" OV_API int RSA_padding_add_SSLv23(unsigned char* to, int tlen, const unsigned char* from,
                                             int flen) {
  if (flen < 0 || flen > tlen - RSA_PKCS1_PADDING_SIZE) {
    OV_ERR(RSA, RSA_PADDING_ADD_SSLV23, DATA_TOO_LARGE_FOR_KEY_SIZE);
    return 0;
  }
  to[0] = 0;
  to[1] = 2;
  // Random non-zero bytes, then eight 0x03 bytes: the marker of a peer that could have spoken
  // SSLv3, so that a version rollback to SSLv2 is detected.
  const int j = tlen - 3 - 8 - flen;
  if (!ov::rsa::random_nonzero(to + 2, j)) return 0;
  std::memset(to + 2 + j, 3, 8);
  to[2 + j + 8] = 0;
  ov::rsa::copy_bytes(to + 3 + j + 8, from, flen);
  return 1;
}

extern "C" OV_API int RSA_padding_check_SSLv23(unsigned char* to, int tlen,
                                               const unsigned char* from, int flen, int num) {
  return ov::rsa::check_type_2(to, tlen, from, flen, num, true);
}

extern "C" OV_API int RSA_padding_add_none(unsigned char* to, int tlen, const unsigned char* from,
                                           int flen) {
  if (flen > tlen) {
    OV_ERR(RSA, RSA_PADDING_ADD_NONE, DATA_TOO_LARGE_FOR_KEY_SIZE);
    return 0;
  }
  if (flen < tlen) {
    OV_ERR(RSA, RSA_PADDING_ADD_NONE, DATA_TOO_SMALL_FOR_KEY_SIZE);
    return 0;
  }
  ov::rsa::copy_bytes(to, from, flen);
  return 1;
}

extern "C" OV_API int RSA_padding_check_none(unsigned char* to, int tlen, const unsigned char* from,
                                             int flen, int /*num*/) {
  if (flen < 0 || flen > tlen) {
    OV_ERR(RSA, RSA_PADDING_CHECK_NONE, DATA_TOO_LARGE);
    return -1;
  }
  std::memset(to, 0, static_cast<size_t>(tlen - flen));
  ov::rsa::copy_bytes(to + tlen - flen, from, flen);
  return tlen;
}
