// crypto/internal/der.h: the one reader of BER/DER identifier and length octets (X.690 8.1.2,
// 8.1.3), on top of ov::Reader. Every ASN.1 parser in the library reads headers here, so there
// is one set of limits: tags up to 2^31 - 1, at most 4 length octets, lengths up to 2^31 - 1.
// Reads succeed completely or leave the cursor where it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "crypto/internal/reader.h"

namespace ov::der {

inline constexpr uint8_t kClassMask = 0xc0;
inline constexpr uint8_t kConstructed = 0x20;
inline constexpr uint8_t kLowTagMask = 0x1f;  // 31 here announces the high-tag form
inline constexpr size_t kMaxLengthOctets = 4;
inline constexpr uint32_t kMaxLength = 0x7fffffff;
// A high tag accumulates 7 bits per octet; one more shift must keep it within 31 bits.
inline constexpr uint32_t kMaxTagBeforeShift = 0xffffff;

struct Header {
  uint8_t cls = 0;  // 0x00 universal, 0x40 application, 0x80 context-specific, 0xc0 private
  bool constructed = false;
  bool indefinite = false;  // length octet 0x80; only ever set on a constructed header
  uint32_t tag = 0;         // at most 0x7fffffff
  size_t length = 0;        // content octets; 0 when indefinite; at most kMaxLength
  size_t header_len = 0;    // identifier and length octets consumed
};

// kTruncated: the input ended inside the header, so more bytes could make it valid (a stream
// reader asks for them). kMalformed: no continuation can make it valid.
enum class Status { kOk, kTruncated, kMalformed };

// Reads one identifier and length. On kOk the cursor is past the header; the content length is
// not compared with what remains (see element()). Leniencies that BER allows and callers rely
// on are kept: non-minimal high tags and length octets are accepted.
[[nodiscard]] inline Status header(Reader* in, Header* out) {
  Reader r = *in;
  uint8_t b = 0;
  if (!r.u8(&b)) return Status::kTruncated;
  Header h;
  h.cls = b & kClassMask;
  h.constructed = (b & kConstructed) != 0;
  h.tag = b & kLowTagMask;
  if (h.tag == kLowTagMask) {
    h.tag = 0;
    do {
      if (!r.u8(&b)) return Status::kTruncated;
      if (h.tag > kMaxTagBeforeShift) return Status::kMalformed;
      h.tag = (h.tag << 7) | (b & 0x7f);
    } while ((b & 0x80) != 0);
  }
  if (!r.u8(&b)) return Status::kTruncated;
  if (b == 0x80) {
    // X.690 8.1.3.2: a primitive encoding always has a definite length.
    if (!h.constructed) return Status::kMalformed;
    h.indefinite = true;
  } else if ((b & 0x80) == 0) {
    h.length = b;
  } else {
    const size_t n = b & 0x7f;
    if (n > kMaxLengthOctets) return Status::kMalformed;
    std::span<const uint8_t> octets;
    if (!r.bytes(n, &octets)) return Status::kTruncated;
    uint64_t v = 0;
    for (const uint8_t o : octets) v = (v << 8) | o;
    if (v > kMaxLength) return Status::kMalformed;
    h.length = static_cast<size_t>(v);
  }
  h.header_len = in->remaining() - r.remaining();
  *out = h;
  *in = r;
  return Status::kOk;
}

// Reads a header and, for a definite length, its content octets; false (cursor unmoved) when
// the header is bad or the content runs past the input. For an indefinite header *contents is
// everything that remains after it, unconsumed: the caller reads up to the end-of-contents.
[[nodiscard]] inline bool element(Reader* in, Header* h, std::span<const uint8_t>* contents) {
  Reader r = *in;
  if (header(&r, h) != Status::kOk) return false;
  if (h->indefinite) {
    *contents = r.rest();
  } else if (!r.bytes(h->length, contents)) {
    return false;
  }
  *in = r;
  return true;
}

// True at an end-of-contents marker (two zero octets), which is then consumed.
[[nodiscard]] inline bool eoc(Reader* in) {
  const std::span<const uint8_t> rest = in->rest();
  if (rest.size() < 2 || rest[0] != 0 || rest[1] != 0) return false;
  return in->skip(2);
}

}  // namespace ov::der
