// tests/asn1/asn1_test_util.h: small helpers of the ASN.1 tests: integers built from their
// magnitude, byte views of strings, and encoding through the generic item functions.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <orvane/asn1.h>
#include <orvane/asn1t.h>
#include <orvane/crypto.h>
#include <orvane/err.h>

namespace ov::test {

// An INTEGER of the value v: magnitude big-endian, the sign in the type.
inline ASN1_INTEGER* make_int(int64_t v) {
  ASN1_INTEGER* a = ASN1_STRING_type_new(v < 0 ? V_ASN1_NEG_INTEGER : V_ASN1_INTEGER);
  uint64_t m = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  std::vector<uint8_t> mag;
  while (m != 0) {
    mag.insert(mag.begin(), static_cast<uint8_t>(m & 0xff));
    m >>= 8;
  }
  if (mag.empty()) mag.push_back(0);
  ASN1_STRING_set(a, mag.data(), static_cast<int>(mag.size()));
  return a;
}

inline int64_t int_value(const ASN1_INTEGER* a) {
  uint64_t m = 0;
  for (int i = 0; i < a->length; ++i) m = (m << 8) | a->data[i];
  return (a->type & V_ASN1_NEG) ? -static_cast<int64_t>(m) : static_cast<int64_t>(m);
}

inline std::vector<uint8_t> str_bytes(const ASN1_STRING* s) {
  if (s == nullptr || s->data == nullptr) return {};
  return std::vector<uint8_t>(s->data, s->data + s->length);
}

inline ASN1_STRING* make_str(int type, const std::vector<uint8_t>& b) {
  ASN1_STRING* s = ASN1_STRING_type_new(type);
  ASN1_STRING_set(s, b.data(), static_cast<int>(b.size()));
  return s;
}

// The DER encoding of val through the allocating form of ASN1_item_i2d; checks that the
// measuring form agrees.
inline std::vector<uint8_t> encode(const void* val, const ASN1_ITEM* it) {
  unsigned char* buf = nullptr;
  const int n = ASN1_item_i2d(static_cast<ASN1_VALUE*>(const_cast<void*>(val)), &buf, it);
  if (n <= 0 || buf == nullptr) return {};
  std::vector<uint8_t> out(buf, buf + n);
  CRYPTO_free(buf);
  if (ASN1_item_i2d(static_cast<ASN1_VALUE*>(const_cast<void*>(val)), nullptr, it) != n) return {};
  return out;
}

// Decodes all of der; null when decoding fails or leaves bytes over.
inline void* decode(const std::vector<uint8_t>& der, const ASN1_ITEM* it) {
  const unsigned char* p = der.data();
  ASN1_VALUE* v = ASN1_item_d2i(nullptr, &p, static_cast<long>(der.size()), it);
  if (v != nullptr && p != der.data() + der.size()) {
    ASN1_item_free(v, it);
    return nullptr;
  }
  return v;
}

// The reason of the most recent error on the queue, or 0.
inline int last_reason() { return ERR_GET_REASON(ERR_peek_last_error()); }

// True when an error with this library and reason is on the queue.
inline bool queued(int lib, int reason) {
  bool found = false;
  unsigned long e;
  while ((e = ERR_get_error()) != 0) {
    if (ERR_GET_LIB(e) == lib && ERR_GET_REASON(e) == reason) found = true;
  }
  return found;
}

}  // namespace ov::test
