// crypto/asn1/a_int.cpp: INTEGER and ENUMERATED values. The value holds the unsigned big-endian
// magnitude and the sign in its type (V_ASN1_NEG added); the content octets are two's
// complement, minimal on output.
// SPDX-License-Identifier: Apache-2.0
#include <climits>
#include <cstring>

#include "crypto/asn1/asn1_local.h"
#include "crypto/asn1/asn1_prim_local.h"

namespace {

bool all_zero(const unsigned char* p, int n) {
  for (int i = 0; i < n; ++i)
    if (p[i] != 0) return false;
  return true;
}

}  // namespace

extern "C" OV_API int i2c_ASN1_INTEGER(ASN1_INTEGER* a, unsigned char** out) {
  if (a == nullptr || a->data == nullptr || a->length < 0) return 0;
  const int len = a->length;
  // A negative zero has no two's complement form: it is written as zero.
  const bool neg = (a->type & V_ASN1_NEG) != 0 && !all_zero(a->data, len);
  int pad = 0;
  unsigned char pb = 0;
  if (len > 0) {
    const unsigned char first = a->data[0];
    if (!neg && first > 127) {
      pad = 1;
    } else if (neg) {
      if (first > 128 || (first == 128 && !all_zero(a->data + 1, len - 1))) {
        pad = 1;
        pb = 0xff;
      }
    }
  }
  const int ret = len == 0 ? 1 : len + pad;
  if (out == nullptr || *out == nullptr) return ret;
  unsigned char* p = *out;
  if (len == 0) {
    *p = 0;
  } else {
    if (pad) *p++ = pb;
    if (!neg) {
      std::memcpy(p, a->data, static_cast<size_t>(len));
    } else {
      // Two's complement from the last byte backwards: trailing zeros stay, the last nonzero
      // byte is negated, every byte before it inverted.
      int i = len - 1;
      while (a->data[i] == 0) {
        p[i] = 0;
        --i;
      }
      p[i] = static_cast<unsigned char>((a->data[i] ^ 0xff) + 1);
      for (--i; i >= 0; --i) p[i] = static_cast<unsigned char>(a->data[i] ^ 0xff);
    }
  }
  *out += ret;
  return ret;
}

extern "C" OV_API ASN1_INTEGER* c2i_ASN1_INTEGER(ASN1_INTEGER** a, const unsigned char** in,
                                                 long len) {
  if (in == nullptr || *in == nullptr || len < 0 || len > INT_MAX - 2) {
    OV_ERR(ASN1, C2I_ASN1_INTEGER, TOO_LONG);
    return nullptr;
  }
  const auto [ret, created] = ov::asn1prim::decode_target(a, V_ASN1_INTEGER);
  if (ret == nullptr) {
    OV_ERR_R(ASN1, C2I_ASN1_INTEGER, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  const unsigned char* p = *in;
  const unsigned char* const end = p + len;
  // Room for the one extra byte of an all-zero negative value and the terminating zero.
  auto* s = static_cast<unsigned char*>(OV_MALLOC(static_cast<int>(len) + 2));
  if (s == nullptr) {
    OV_ERR_R(ASN1, C2I_ASN1_INTEGER, ERR_R_MALLOC_FAILURE);
    if (created) ASN1_STRING_free(ret);
    return nullptr;
  }
  long n = len;
  if (n == 0) {
    ret->type = V_ASN1_INTEGER;
  } else if ((p[0] & 0x80) == 0) {
    ret->type = V_ASN1_INTEGER;
    if (p[0] == 0 && n > 1) {
      ++p;
      --n;
    }
    std::memcpy(s, p, static_cast<size_t>(n));
  } else {
    ret->type = V_ASN1_NEG_INTEGER;
    if (p[0] == 0xff && n > 1) {
      ++p;
      --n;
    }
    long i = n - 1;
    while (i >= 0 && p[i] == 0) {
      s[i] = 0;
      --i;
    }
    if (i < 0) {
      // All zero: the magnitude is 1 followed by n zero bytes (0xff 0x00 is -256).
      s[0] = 1;
      std::memset(s + 1, 0, static_cast<size_t>(n));
      ++n;
    } else {
      s[i] = static_cast<unsigned char>((p[i] ^ 0xff) + 1);
      for (--i; i >= 0; --i) s[i] = static_cast<unsigned char>(p[i] ^ 0xff);
    }
  }
  s[n] = 0;
  OV_FREE(ret->data);
  ret->data = s;
  ret->length = static_cast<int>(n);
  if (a != nullptr) *a = ret;
  *in = end;
  return ret;
}
