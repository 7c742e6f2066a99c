// crypto/asn1/asn_pack.cpp: values packed into the data of a string (an OCTET STRING holding a
// DER encoding), and the old-style SEQUENCE OF packing.
// SPDX-License-Identifier: Apache-2.0
#include "crypto/asn1/asn1_local.h"

namespace {

// The string to pack into: *pstr, or a new one stored back through pstr. *created tells the
// caller to release it on failure.
ASN1_STRING* pack_target(ASN1_OCTET_STRING** pstr, bool* created, int func) {
  *created = false;
  // A string the caller already holds is reused, so *created stays false and pack_fail leaves that
  // object alive.
  if (pstr != nullptr && *pstr != nullptr) return *pstr;
  ASN1_STRING* s = ASN1_STRING_new();
  if (s == nullptr) {
    ERR_put_error(ERR_LIB_ASN1, func, ERR_R_MALLOC_FAILURE, __FILE__, __LINE__);
    return nullptr;
  }
  *created = true;
  // Stored at once, before anything has been encoded, which is why pack_fail also has to reset
  // *pstr.
  if (pstr != nullptr) *pstr = s;
  return s;
}

// Gives both packers one exit for failures, with null as the result. Only a string made by
// pack_target is freed; one supplied by the caller survives, though ASN1_item_pack has already
// emptied it.
ASN1_STRING* pack_fail(ASN1_STRING* s, bool created, ASN1_OCTET_STRING** pstr) {
  if (created) {
    ASN1_STRING_free(s);
    // Without this the caller's pointer would still refer to the string just freed.
    if (pstr != nullptr) *pstr = nullptr;
  }
  return nullptr;
}

}  // namespace

extern "C" OV_API ASN1_STRING* ASN1_item_pack(void* val, const ASN1_ITEM* it,
                                              ASN1_OCTET_STRING** pstr) {
  bool created;
  ASN1_STRING* s = pack_target(pstr, &created, ASN1_F_ASN1_ITEM_PACK);
  if (s == nullptr) return nullptr;
  // The old contents go before encoding starts, so a failed encode leaves a reused string empty
  // with length 0. ASN1_pack_string instead keeps the old contents until the new encoding is
  // complete.
  OV_FREE(s->data);
  s->data = nullptr;
  s->length = 0;
  // A null buf asks ASN1_item_i2d to allocate the output itself; the string then takes that buffer
  // over without a copy.
  unsigned char* buf = nullptr;
  const int len = ASN1_item_i2d(static_cast<ASN1_VALUE*>(val), &buf, it);
  if (len <= 0) {
    OV_ERR(ASN1, ASN1_ITEM_PACK, ENCODE_ERROR);
    return pack_fail(s, created, pstr);
  }
  if (buf == nullptr) {
    OV_ERR_R(ASN1, ASN1_ITEM_PACK, ERR_R_MALLOC_FAILURE);
    return pack_fail(s, created, pstr);
  }
  s->data = buf;
  s->length = len;
  return s;
}

extern "C" OV_API void* ASN1_item_unpack(ASN1_STRING* str, const ASN1_ITEM* it) {
  if (str == nullptr) return nullptr;
  // The decoder moves the pointer it is given, so it gets a copy and str->data keeps its place.
  const unsigned char* p = str->data;
  void* ret = ASN1_item_d2i(nullptr, &p, str->length, it);
  if (ret == nullptr) OV_ERR(ASN1, ASN1_ITEM_UNPACK, DECODE_ERROR);
  return ret;
}

extern "C" OV_API ASN1_STRING* ASN1_pack_string(void* val, i2d_of_void* i2d,
                                                ASN1_OCTET_STRING** pstr) {
  bool created;
  ASN1_STRING* s = pack_target(pstr, &created, ASN1_F_ASN1_PACK_STRING);
  if (s == nullptr) return nullptr;
  const int len = i2d(val, nullptr);
  if (len <= 0) {
    OV_ERR(ASN1, ASN1_PACK_STRING, ENCODE_ERROR);
    return pack_fail(s, created, pstr);
  }
  auto* buf = static_cast<unsigned char*>(OV_MALLOC(len));
  if (buf == nullptr) {
    OV_ERR_R(ASN1, ASN1_PACK_STRING, ERR_R_MALLOC_FAILURE);
    return pack_fail(s, created, pstr);
  }
  unsigned char* p = buf;
  // The encoder moves p while buf keeps the start. Both passes must report the same size, since
  // len is what the buffer was allocated for and what is stored as the string's length.
  if (i2d(val, &p) != len) {
    OV_FREE(buf);
    OV_ERR(ASN1, ASN1_PACK_STRING, ENCODE_ERROR);
    return pack_fail(s, created, pstr);
  }
  OV_FREE(s->data);
  s->data = buf;
  s->length = len;
  return s;
}

extern "C" OV_API void* ASN1_unpack_string(ASN1_STRING* str, d2i_of_void* d2i) {
  if (str == nullptr) return nullptr;
  const unsigned char* p = str->data;
  void* ret = d2i(nullptr, &p, str->length);
  if (ret == nullptr) OV_ERR(ASN1, ASN1_UNPACK_STRING, DECODE_ERROR);
  return ret;
}

// Measures first, then writes, as ASN1_pack_string does. The result and *buf are the same single
// allocation, which the caller must free once. Both buf and len may be null, and neither is
// written on failure.
extern "C" OV_API unsigned char* ASN1_seq_pack(PTR_STACK* stack, i2d_of_void* i2d,
                                               unsigned char** buf, int* len) {
  const int n = i2d_ASN1_SET(stack, nullptr, i2d, V_ASN1_SEQUENCE, V_ASN1_UNIVERSAL, 0);
  if (n <= 0) {
    OV_ERR(ASN1, ASN1_SEQ_PACK, ENCODE_ERROR);
    return nullptr;
  }
  auto* safe = static_cast<unsigned char*>(OV_MALLOC(n));
  if (safe == nullptr) {
    OV_ERR_R(ASN1, ASN1_SEQ_PACK, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  unsigned char* p = safe;
  if (i2d_ASN1_SET(stack, &p, i2d, V_ASN1_SEQUENCE, V_ASN1_UNIVERSAL, 0) != n) {
    OV_FREE(safe);
    OV_ERR(ASN1, ASN1_SEQ_PACK, ENCODE_ERROR);
    return nullptr;
  }
  if (len != nullptr) *len = n;
  if (buf != nullptr) *buf = safe;
  return safe;
}

extern "C" OV_API PTR_STACK* ASN1_seq_unpack(const unsigned char* buf, int len, d2i_of_void* d2i,
                                             void (*free_func)(void*)) {
  const unsigned char* p = buf;
  PTR_STACK* sk =
      d2i_ASN1_SET(nullptr, &p, len, d2i, free_func, V_ASN1_SEQUENCE, V_ASN1_UNIVERSAL);
  if (sk == nullptr) OV_ERR(ASN1, ASN1_SEQ_UNPACK, DECODE_ERROR);
  return sk;
}
