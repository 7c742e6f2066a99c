// crypto/asn1/a_int_ops.cpp: INTEGER values from and to C integers and BIGNUMs, comparison and
// the unsigned TLV reader. The routines shared with ENUMERATED take an IntKind.
// SPDX-License-Identifier: Apache-2.0
#include <climits>
#include <cstring>

#include "crypto/asn1/asn1_local.h"
#include "crypto/asn1/asn1_prim_local.h"

namespace ov::asn1prim {

// Converts INTEGER and ENUMERATED values from and to C longs and BIGNUMs. The stored form is an
// unsigned big-endian magnitude, with the sign kept as V_ASN1_NEG in the type, so each conversion
// handles the two apart. The shared routines take type numbers and error codes from an IntKind,
// and the exported INTEGER functions pass kInteger.
int int_set(const IntKind& k, ASN1_STRING* a, long v) {
  if (a == nullptr) return 0;
  constexpr int kBuf = static_cast<int>(sizeof(long)) + 1;
  // A buffer of fewer than kBuf + 1 bytes may be too small for the magnitude and the zero byte
  // that follows it: start from a fresh one.
  if (a->data == nullptr || a->length < kBuf) {
    auto* p = static_cast<unsigned char*>(OV_MALLOC(kBuf + 1));
    if (p == nullptr) {
      ERR_put_error(ERR_LIB_ASN1, k.func_set, ERR_R_MALLOC_FAILURE, __FILE__, __LINE__);
      return 0;
    }
    std::memset(p, 0, kBuf + 1);
    OV_FREE(a->data);
    a->data = p;
  }
  // The magnitude of LONG_MIN is computed in unsigned arithmetic.
  unsigned long m = v < 0 ? 0UL - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
  a->type = v < 0 ? (k.type | V_ASN1_NEG) : k.type;
  unsigned char tmp[sizeof(long)];
  int n = 0;
  // The bytes come out lowest first and are then reversed: 258 gives tmp {2, 1} and data {1, 2}.
  // Zero gives no bytes and length 0.
  for (; m != 0; m >>= 8) tmp[n++] = static_cast<unsigned char>(m & 0xff);
  for (int i = 0; i < n; ++i) a->data[i] = tmp[n - 1 - i];
  a->data[n] = 0;
  a->length = n;
  return 1;
}

// Returns 0 for a null or empty value and -1 for a wrong type or a value out of range. A stored -1
// also gives -1, so the result alone does not tell them apart.
long int_get(const IntKind& k, const ASN1_STRING* a) {
  if (a == nullptr) return 0;
  const bool neg = a->type == (k.type | V_ASN1_NEG);
  if (!neg && a->type != k.type) return -1;
  // The limit of 4 bytes holds even where long has 64 bits.
  if (a->length > 4 || a->length < 0) return -1;
  if (a->data == nullptr) return 0;
  int64_t r = 0;
  for (int i = 0; i < a->length; ++i) r = (r << 8) | a->data[i];
  if (neg) r = -r;
  // A 32-bit long cannot hold every 4-byte magnitude.
  if (r < LONG_MIN || r > LONG_MAX) return -1;
  return static_cast<long>(r);
}

// Fills ai if given, otherwise a new string that the caller then owns.
ASN1_STRING* bn_to_int(const IntKind& k, const BIGNUM* bn, ASN1_STRING* ai) {
  if (bn == nullptr) {
    ERR_put_error(ERR_LIB_ASN1, k.func_from_bn, ERR_R_PASSED_NULL_PARAMETER, __FILE__, __LINE__);
    return nullptr;
  }
  ASN1_STRING* ret = ai;
  if (ret == nullptr) {
    ret = ASN1_STRING_type_new(k.type);
    if (ret == nullptr) {
      ERR_put_error(ERR_LIB_ASN1, k.func_from_bn, ERR_R_NESTED_ASN1_ERROR, __FILE__, __LINE__);
      return nullptr;
    }
  }
  ret->type = BN_is_negative(bn) ? (k.type | V_ASN1_NEG) : k.type;
  const int bits = BN_num_bits(bn);
  // This is enough for the magnitude, with a byte over when bits is a multiple of 8: 8 bits give
  // 2, and 9 bits give 2 as well.
  const int len = bits == 0 ? 0 : bits / 8 + 1;
  // The string records its length but not its capacity, so a length below len + 4 leads to a
  // reallocation.
  if (ret->data == nullptr || ret->length < len + 4) {
    auto* p = static_cast<unsigned char*>(OV_REALLOC(ret->data, len + 4));
    if (p == nullptr) {
      ERR_put_error(ERR_LIB_ASN1, k.func_from_bn, ERR_R_MALLOC_FAILURE, __FILE__, __LINE__);
      // Only a string created here is freed; the caller's ai stays with the caller.
      if (ret != ai) ASN1_STRING_free(ret);
      return nullptr;
    }
    ret->data = p;
  }
  int n = BN_bn2bin(bn, ret->data);
  // Kinds with zero_has_byte store zero as one 0 byte; the others store it with length 0.
  if (n == 0 && k.zero_has_byte) {
    ret->data[0] = 0;
    n = 1;
  }
  ret->data[n] = 0;
  ret->length = n;
  return ret;
}

BIGNUM* int_to_bn(const IntKind& k, const ASN1_STRING* ai, BIGNUM* bn) {
  if (ai == nullptr || ai->length < 0 || (ai->data == nullptr && ai->length > 0)) {
    ERR_put_error(ERR_LIB_ASN1, k.func_to_bn, ERR_R_PASSED_NULL_PARAMETER, __FILE__, __LINE__);
    return nullptr;
  }
  // BN_bin2bn allocates the result when bn is null. It reads the magnitude only, so the sign is
  // applied afterwards.
  BIGNUM* ret = BN_bin2bn(ai->data, ai->length, bn);
  if (ret == nullptr) {
    ERR_put_error(ERR_LIB_ASN1, k.func_to_bn, ERR_R_BN_LIB, __FILE__, __LINE__);
    return nullptr;
  }
  if (ai->type & V_ASN1_NEG) BN_set_negative(ret, 1);
  return ret;
}

}  // namespace ov::asn1prim

using ov::asn1prim::kInteger;

extern "C" OV_API int ASN1_INTEGER_set(ASN1_INTEGER* a, long v) {
  return ov::asn1prim::int_set(kInteger, a, v);
}

extern "C" OV_API long ASN1_INTEGER_get(const ASN1_INTEGER* a) {
  return ov::asn1prim::int_get(kInteger, a);
}

extern "C" OV_API ASN1_INTEGER* BN_to_ASN1_INTEGER(const BIGNUM* bn, ASN1_INTEGER* ai) {
  return ov::asn1prim::bn_to_int(kInteger, bn, ai);
}

extern "C" OV_API BIGNUM* ASN1_INTEGER_to_BN(const ASN1_INTEGER* ai, BIGNUM* bn) {
  return ov::asn1prim::int_to_bn(kInteger, ai, bn);
}

// A negative value sorts first; equal signs compare the magnitudes (length first), reversed for
// two negative values.
extern "C" OV_API int ASN1_INTEGER_cmp(const ASN1_INTEGER* x, const ASN1_INTEGER* y) {
  const int neg_x = x->type & V_ASN1_NEG;
  const int neg_y = y->type & V_ASN1_NEG;
  if (neg_x != neg_y) return neg_x ? -1 : 1;
  const int ret = ASN1_STRING_cmp(x, y);
  // For -3 and -5 the magnitudes compare as less, and the negation makes -3 the greater.
  return neg_x ? -ret : ret;
}

extern "C" OV_API ASN1_INTEGER* ASN1_INTEGER_dup(const ASN1_INTEGER* x) {
  return ASN1_STRING_dup(x);
}

// Takes the content as an unsigned magnitude whatever its top bit: content 0xff reads as 255,
// where c2i_ASN1_INTEGER yields -1.
extern "C" OV_API ASN1_INTEGER* d2i_ASN1_UINTEGER(ASN1_INTEGER** a, const unsigned char** in,
                                                  long len) {
  const unsigned char* p = nullptr;
  long clen = 0;
  if (!ov::asn1prim::read_tlv_header(in, len, V_ASN1_INTEGER, ASN1_F_D2I_ASN1_UINTEGER,
                                     ASN1_R_EXPECTING_AN_INTEGER, &p, &clen))
    return nullptr;
  if (clen > INT_MAX - 1) {
    OV_ERR(ASN1, D2I_ASN1_UINTEGER, TOO_LONG);
    return nullptr;
  }
  const auto [ret, created] = ov::asn1prim::decode_target(a, V_ASN1_INTEGER);
  if (ret == nullptr) {
    OV_ERR_R(ASN1, D2I_ASN1_UINTEGER, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  auto* s = static_cast<unsigned char*>(OV_MALLOC(clen + 1));
  if (s == nullptr) {
    OV_ERR_R(ASN1, D2I_ASN1_UINTEGER, ERR_R_MALLOC_FAILURE);
    if (created) ASN1_STRING_free(ret);
    return nullptr;
  }
  const unsigned char* c = p;
  long n = clen;
  // One leading zero byte is dropped, so 00 80 is stored as 80; a lone 00 is kept.
  if (n > 1 && c[0] == 0) {
    ++c;
    --n;
  }
  if (n > 0) std::memcpy(s, c, static_cast<size_t>(n));
  s[n] = 0;
  // The old content is released only once its replacement is complete, so a failed allocation
  // leaves it in place.
  OV_FREE(ret->data);
  ret->data = s;
  ret->length = static_cast<int>(n);
  ret->type = V_ASN1_INTEGER;
  if (a != nullptr) *a = ret;
  *in = p + clen;
  return ret;
}
