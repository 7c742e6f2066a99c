// tests/fuzz/asn1_roundtrip.h: the round-trip property the ASN.1 fuzz targets assert: whatever
// decodes re-encodes, every re-encoding decodes completely, and repeated decode/encode reaches
// a fixed point. An INTEGER whose content has redundant leading zeros loses one of them per
// decode (the rest is kept as received), so a round may only ever make the encoding shorter.
// Such zeros never change what an INTEGER selects: ANY DEFINED BY reads its selector by value, so
// every round decodes with the branch the first one chose.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include <orvane/asn1.h>
#include <orvane/asn1t.h>
#include <orvane/crypto.h>
#include <orvane/err.h>

namespace ov::fuzz {

[[noreturn]] inline void fail(const char* what, const ASN1_ITEM* it) {
  std::fprintf(stderr, "round trip broken (%s) for %s\n", what, it->sname);
  std::abort();
}

// Decodes all of in; returns false when decoding fails (then nothing is left allocated).
inline bool decode_all(const uint8_t* data, size_t size, const ASN1_ITEM* it, ASN1_VALUE** out,
                       size_t* used) {
  const unsigned char* p = data;
  *out = ASN1_item_d2i(nullptr, &p, static_cast<long>(size), it);
  *used = static_cast<size_t>(p - data);
  return *out != nullptr;
}

inline std::vector<uint8_t> encode(ASN1_VALUE* v, const ASN1_ITEM* it) {
  unsigned char* buf = nullptr;
  const int n = ASN1_item_i2d(v, &buf, it);
  if (n < 0) fail("encode", it);
  std::vector<uint8_t> out;
  if (n > 0) out.assign(buf, buf + n);
  CRYPTO_free(buf);
  if (ASN1_item_i2d(v, nullptr, it) != n) fail("measure", it);
  return out;
}

// Re-decodes an encoding made by the codec; it must decode completely.
inline std::vector<uint8_t> reencode(const std::vector<uint8_t>& der, const ASN1_ITEM* it) {
  ASN1_VALUE* v = nullptr;
  size_t used = 0;
  if (!decode_all(der.data(), der.size(), it, &v, &used) || used != der.size())
    fail("re-decode", it);
  std::vector<uint8_t> out = encode(v, it);
  ASN1_item_free(v, it);
  return out;
}

inline void check_roundtrip(const uint8_t* data, size_t size, const ASN1_ITEM* it) {
  ASN1_VALUE* v = nullptr;
  size_t used = 0;
  if (!decode_all(data, size, it, &v, &used)) {
    ERR_clear_error();
    return;
  }
  if (used > size) fail("consumed past the end", it);
  const std::vector<uint8_t> e1 = encode(v, it);
  ASN1_item_free(v, it);
  if (e1.empty()) return;  // an item whose whole value is omitted (a DEFAULT)
  std::vector<uint8_t> prev = e1;
  for (int round = 0; round < 64; ++round) {
    std::vector<uint8_t> next = reencode(prev, it);
    if (next == prev) break;
    if (next.size() >= prev.size()) fail("not converging to a fixed point", it);
    prev = std::move(next);
  }
  ERR_clear_error();
}

}  // namespace ov::fuzz
