// crypto/asn1/asn1_lib.cpp: identifier and length octets, and the ASN1_STRING record.
// Headers are read by ov::der (crypto/internal/der.h), the reader every ASN.1 parser shares;
// ASN1_get_object adds the exported return bits and error reasons on top of it.
// SPDX-License-Identifier: Apache-2.0
#include <climits>
#include <cstring>

#include "crypto/asn1/asn1_local.h"
#include "crypto/internal/checked.h"
#include "crypto/internal/der.h"

namespace ov::asn1 {

// Translates between C values and BER/DER header octets, and manages the string record that holds
// decoded content. The writers advance the caller's pointer past what they emit and check no
// bounds, so a caller sizes its buffer first with ASN1_object_size, whose arithmetic mirrors
// ASN1_put_object octet for octet. An indefinite-length value (constructed equal to 2) is opened
// by ASN1_put_object and must be closed by ASN1_put_eoc after its content. In the string half,
// every buffer is allocated in ASN1_STRING_set, which creation by type leaves for later and
// duplication calls at once.
unsigned long tag2bit(int tag) {
  static constexpr unsigned long kBits[31] = {
      0,      0,      0,      B_ASN1_BIT_STRING, B_ASN1_OCTET_STRING, 0, 0,
      B_ASN1_UNKNOWN, B_ASN1_UNKNOWN, B_ASN1_UNKNOWN, B_ASN1_UNKNOWN, B_ASN1_UNKNOWN,
      B_ASN1_UTF8STRING, B_ASN1_UNKNOWN, B_ASN1_UNKNOWN, B_ASN1_UNKNOWN, B_ASN1_SEQUENCE, 0,
      B_ASN1_NUMERICSTRING, B_ASN1_PRINTABLESTRING, B_ASN1_T61STRING, B_ASN1_VIDEOTEXSTRING,
      B_ASN1_IA5STRING, B_ASN1_UTCTIME, B_ASN1_GENERALIZEDTIME, B_ASN1_GRAPHICSTRING,
      B_ASN1_ISO64STRING, B_ASN1_GENERALSTRING, B_ASN1_UNIVERSALSTRING, B_ASN1_UNKNOWN,
      B_ASN1_BMPSTRING};
  // The table covers only tags 0 to 30, so the range check must come before the lookup.
  if (tag < 0 || tag > 30) return 0;
  return kBits[tag];
}

int der_cmp(const unsigned char* a, int alen, const unsigned char* b, int blen) {
  const int common = alen < blen ? alen : blen;
  // With an empty side memcmp is skipped, so a null pointer paired with length 0 is acceptable.
  if (common > 0) {
    const int r = std::memcmp(a, b, static_cast<size_t>(common));
    if (r != 0) return r;
  }
  return alen - blen;
}

}  // namespace ov::asn1

// On an unreadable header neither *in nor the outputs are touched. Otherwise *in ends up on the
// first content octet, even when ASN1_HDR_ERROR is set because the content is cut short.
extern "C" OV_API int ASN1_get_object(const unsigned char** in, long* plength, int* ptag,
                                      int* pclass, long max) {
  const auto bytes = in != nullptr ? ov::in_bytes(*in, max) : std::nullopt;
  ov::Reader r(bytes ? *bytes : std::span<const uint8_t>{});
  ov::der::Header h;
  // max of 0 (or no input at all) is an error like any other truncated header.
  if (!bytes || *in == nullptr || ov::der::header(&r, &h) != ov::der::Status::kOk) {
    OV_ERR(ASN1, ASN1_GET_OBJECT, HEADER_TOO_LONG);
    return ASN1_HDR_ERROR;
  }
  int ret = (h.constructed ? ASN1_HDR_CONSTRUCTED : 0) | (h.indefinite ? ASN1_HDR_INDEFINITE : 0);
  *ptag = static_cast<int>(h.tag);
  *pclass = h.cls;
  *plength = static_cast<long>(h.length);
  *in = r.position();
  // The content does not fit: report it, but with every output set, so that a stream reader
  // can tell an incomplete value from a malformed one.
  if (h.length > r.remaining()) {
    OV_ERR(ASN1, ASN1_GET_OBJECT, TOO_LONG);
    ret |= ASN1_HDR_ERROR;
  }
  return ret;
}

namespace {

// Up to 127 the length is a single octet, with negatives written as 0. Above that, a count octet
// precedes the big-endian bytes: 300 (0x12C) needs n = 2 and becomes 82 01 2C.
void put_length(unsigned char** pp, int length) {
  unsigned char* p = *pp;
  if (length <= 127) {
    *p++ = static_cast<unsigned char>(length < 0 ? 0 : length);
  } else {
    int n = 0;
    for (unsigned int l = static_cast<unsigned int>(length); l > 0; l >>= 8) ++n;
    *p++ = static_cast<unsigned char>(0x80 | n);
    unsigned int l = static_cast<unsigned int>(length);
    for (int i = n - 1; i >= 0; --i) {
      p[i] = static_cast<unsigned char>(l & 0xff);
      l >>= 8;
    }
    p += n;
  }
  *pp = p;
}

}  // namespace

extern "C" OV_API void ASN1_put_object(unsigned char** out, int constructed, int length, int tag,
                                       int aclass) {
  unsigned char* p = *out;
  const int id = (constructed != 0 ? V_ASN1_CONSTRUCTED : 0) | (aclass & V_ASN1_PRIVATE);
  if (tag < 31) {
    *p++ = static_cast<unsigned char>(id | (tag & V_ASN1_PRIMITIVE_TAG));
  } else {
    *p++ = static_cast<unsigned char>(id | V_ASN1_PRIMITIVE_TAG);
    // High tags go out in base 128, most significant group first, with the top bit set on all but
    // the last octet. A constructed, context-specific tag 201 gives BF 81 49.
    int n = 0;
    for (unsigned int t = static_cast<unsigned int>(tag); t > 0; t >>= 7) ++n;
    unsigned int t = static_cast<unsigned int>(tag);
    for (int i = n - 1; i >= 0; --i) {
      p[i] = static_cast<unsigned char>((t & 0x7f) | (i != n - 1 ? 0x80 : 0));
      t >>= 7;
    }
    p += n;
  }
  // The indefinite form ignores length and skips put_length.
  if (constructed == 2) {
    *p++ = 0x80;
    *out = p;
    return;
  }
  *out = p;
  put_length(out, length);
}

extern "C" OV_API int ASN1_put_eoc(unsigned char** out) {
  unsigned char* p = *out;
  *p++ = 0;
  *p++ = 0;
  *out = p;
  return 2;
}

// Total size of a header plus length content bytes; -1 when the length is negative or the
// total does not fit an int.
extern "C" OV_API int ASN1_object_size(int constructed, int length, int tag) {
  if (length < 0) return -1;
  // The sum starts with the one identifier octet and is kept in long long so that lengths near
  // INT_MAX cannot overflow before the final check. For length 300 and tag 4, the definite form
  // gives 300 + 1 + 1 + 2 = 304.
  long long ret = static_cast<long long>(length) + 1;
  if (tag >= 31) {
    for (unsigned int t = static_cast<unsigned int>(tag); t > 0; t >>= 7) ++ret;
  }
  if (constructed == 2) {
    // Counts the 0x80 length octet plus the two end-of-contents octets that ASN1_put_eoc writes
    // later.
    ret += 3;
  } else {
    ++ret;
    if (length > 127) {
      for (unsigned int l = static_cast<unsigned int>(length); l > 0; l >>= 8) ++ret;
    }
  }
  if (ret > INT_MAX) return -1;
  return static_cast<int>(ret);
}

extern "C" OV_API int ASN1_const_check_infinite_end(const unsigned char** p, long len) {
  // Exhausted input counts as the end too, and *p then stays where it is.
  if (len <= 0) return 1;
  if (len >= 2 && (*p)[0] == 0 && (*p)[1] == 0) {
    *p += 2;
    return 1;
  }
  return 0;
}

extern "C" OV_API int ASN1_check_infinite_end(unsigned char** p, long len) {
  const unsigned char* q = *p;
  const int r = ASN1_const_check_infinite_end(&q, len);
  *p = const_cast<unsigned char*>(q);
  return r;
}

// ---- ASN1_STRING ----

extern "C" OV_API ASN1_STRING* ASN1_STRING_type_new(int type) {
  auto* s = static_cast<ASN1_STRING*>(OV_MALLOC(sizeof(ASN1_STRING)));
  if (s == nullptr) {
    OV_ERR_R(ASN1, ASN1_STRING_TYPE_NEW, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  s->length = 0;
  s->type = type;
  // Null data makes the first ASN1_STRING_set allocate, even for length 0.
  s->data = nullptr;
  s->flags = 0;
  return s;
}

extern "C" OV_API ASN1_STRING* ASN1_STRING_new(void) {
  return ASN1_STRING_type_new(V_ASN1_OCTET_STRING);
}

extern "C" OV_API void ASN1_STRING_free(ASN1_STRING* str) {
  if (str == nullptr) return;
  OV_FREE(str->data);
  OV_FREE(str);
}

// Copies len bytes into a buffer the record owns; a negative len means data is a C string to be
// measured. Null data only sizes the buffer, leaving its bytes and terminator unwritten.
extern "C" OV_API int ASN1_STRING_set(ASN1_STRING* str, const void* data, int len) {
  if (str == nullptr) return 0;
  if (len < 0) {
    if (data == nullptr) return 0;
    const size_t n = std::strlen(static_cast<const char*>(data));
    if (n >= static_cast<size_t>(INT_MAX)) return 0;
    len = static_cast<int>(n);
  }
  // One extra byte is needed for the terminator, so INT_MAX would overflow len + 1.
  if (len == INT_MAX) {
    OV_ERR_R(ASN1, ASN1_STRING_SET, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  // The current length stands in for capacity: a value no longer than it reuses the buffer, which
  // never shrinks here.
  if (str->length < len || str->data == nullptr) {
    unsigned char* old = str->data;
    auto* grown = static_cast<unsigned char*>(old == nullptr ? OV_MALLOC(len + 1)
                                                             : OV_REALLOC(old, len + 1));
    if (grown == nullptr) {
      OV_ERR_R(ASN1, ASN1_STRING_SET, ERR_R_MALLOC_FAILURE);
      return 0;
    }
    // Stored only after success, so a failed allocation leaves the record's pointer and length as
    // they were.
    str->data = grown;
  }
  str->length = len;
  if (data != nullptr) {
    if (len > 0) std::memcpy(str->data, data, static_cast<size_t>(len));
    str->data[len] = 0;
  }
  return 1;
}

extern "C" OV_API ASN1_STRING* ASN1_STRING_dup(const ASN1_STRING* str) {
  if (str == nullptr) return nullptr;
  ASN1_STRING* ret = ASN1_STRING_type_new(str->type);
  if (ret == nullptr) return nullptr;
  // Since ret has no buffer yet, even an empty source gives the copy its own one-byte allocation.
  if (!ASN1_STRING_set(ret, str->data, str->length)) {
    ASN1_STRING_free(ret);
    return nullptr;
  }
  ret->flags = str->flags;
  return ret;
}

// Length decides first, so this is not dictionary order: "b" sorts before "aa". Type only breaks
// ties between identical contents.
extern "C" OV_API int ASN1_STRING_cmp(const ASN1_STRING* a, const ASN1_STRING* b) {
  int i = a->length - b->length;
  if (i != 0) return i;
  if (a->length > 0) {
    i = std::memcmp(a->data, b->data, static_cast<size_t>(a->length));
    if (i != 0) return i;
  }
  return a->type - b->type;
}

extern "C" OV_API int ASN1_STRING_length(const ASN1_STRING* str) { return str->length; }
// No buffer is resized, and ASN1_STRING_set later trusts this number as available room, so len
// must not exceed what was allocated.
extern "C" OV_API void ASN1_STRING_length_set(ASN1_STRING* str, int len) { str->length = len; }
extern "C" OV_API int ASN1_STRING_type(ASN1_STRING* str) { return str->type; }
// The record keeps ownership, and a later ASN1_STRING_set that grows the value can invalidate this
// pointer.
extern "C" OV_API unsigned char* ASN1_STRING_data(ASN1_STRING* str) { return str->data; }
