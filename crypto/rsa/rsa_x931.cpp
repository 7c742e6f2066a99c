// crypto/rsa/rsa_x931.cpp: ANSI X9.31 signature padding and its hash identifiers.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include <orvane/obj_mac.h>

#include "crypto/internal/err_put.h"
#include "crypto/rsa/rsa_local.h"

// Builds and strips X9.31 padding around the data of an RSA signature block, and maps digest NIDs
// to the identifier bytes that go with that padding. The add function fills exactly tlen bytes.
// The check function walks the same layout from the front, then tests the trailer, and returns the
// data length or -1.
extern "C" OV_API int RSA_padding_add_X931(unsigned char* to, int tlen, const unsigned char* from,
                                           int flen) {
  // Header, then 0xBB padding ending in 0xBA, the data and the trailer 0xCC.
  int j = tlen - flen - 2;
  // With tlen 128 and flen 21, j is 105: header, 104 bytes of 0xBB, 0xBA, 21 data bytes and 0xCC
  // make 128.
  if (flen < 0 || j < 0) {
    OV_ERR(RSA, RSA_PADDING_ADD_X931, DATA_TOO_LARGE_FOR_KEY_SIZE);
    return -1;
  }
  unsigned char* p = to;
  if (j == 0) {
    *p++ = 0x6A;
  } else {
    *p++ = 0x6B;
    if (j > 1) {
      std::memset(p, 0xBB, static_cast<size_t>(j - 1));
      p += j - 1;
    }
    *p++ = 0xBA;
  }
  ov::rsa::copy_bytes(p, from, flen);
  p[flen] = 0xCC;
  return 1;
}

extern "C" OV_API int RSA_padding_check_X931(unsigned char* to, int tlen, const unsigned char* from,
                                             int flen, int num) {
  const unsigned char* p = from;
  if (num != flen || flen < 2 || (*p != 0x6A && *p != 0x6B)) {
    OV_ERR(RSA, RSA_PADDING_CHECK_X931, INVALID_HEADER);
    return -1;
  }
  int j = flen - 1;  // the bytes after the header
  if (*p++ == 0x6B) {
    int i = 0;
    for (; i < j; ++i) {
      const unsigned char c = *p++;
      if (c == 0xBA) break;
      if (c != 0xBB) {
        OV_ERR(RSA, RSA_PADDING_CHECK_X931, INVALID_PADDING);
        return -1;
      }
    }
    if (i == 0 || i == j) {
      OV_ERR(RSA, RSA_PADDING_CHECK_X931, INVALID_PADDING);
      return -1;
    }
    // For 6B BB BB BA D1 D2 CC, j starts at 6 and i stops at 2, so j becomes 3 with p at D1;
    // dropping the trailer leaves 2.
    j -= i + 1;  // the padding and its 0xBA
  }
  if (j < 1 || p[j - 1] != 0xCC) {
    OV_ERR(RSA, RSA_PADDING_CHECK_X931, INVALID_TRAILER);
    return -1;
  }
  --j;
  if (j > tlen) {
    OV_ERR(RSA, RSA_PADDING_CHECK_X931, DATA_TOO_LARGE);
    return -1;
  }
  ov::rsa::copy_bytes(to, p, j);
  return j;
}

extern "C" OV_API int RSA_X931_hash_id(int nid) {
  switch (nid) {
    case NID_sha1:
      return 0x33;
    case NID_sha256:
      return 0x34;
    case NID_sha384:
      return 0x36;
    case NID_sha512:
      return 0x35;
    default:
      return -1;
  }
}
