// crypto/asn1/asn1_par.cpp: the structural dump of a DER or BER blob, one line per element
// with its offset, depth, header and content lengths, tag and (for primitives) a short form of
// the value. Nesting is bounded so hostile input cannot exhaust the stack.
// SPDX-License-Identifier: Apache-2.0
#include <cstdint>
#include <span>

#include <orvane/bio.h>

#include "crypto/asn1/asn1_local.h"
#include "crypto/internal/der.h"

namespace {

// Deeper nesting is reported as an encoding error; the indentation stops growing at 128 anyway.
constexpr int kMaxParseDepth = 128;
constexpr int kMaxIndent = 128;
constexpr int kDumpIndent = 6;

enum class Level { kFailed, kDone, kEndOfContents };

struct Dumper {
  BIO* bp;
  const uint8_t* base;  // start of the whole blob, for the offsets
  int indent;           // nonzero: indent tags by depth
  int dump;             // bytes of unprintable content to hex dump; -1 (any negative) all, 0 none
  int* reason;          // why the dump failed, reported once it has ended; 0 for a write failure
};

bool put(BIO* bp, const char* s, int n) { return BIO_write(bp, s, n) == n; }

bool print_tag(const Dumper& d, const ov::der::Header& h, int depth) {
  if (!put(d.bp, h.constructed ? "cons: " : "prim: ", 6)) return false;
  if (d.indent != 0 && depth > 0 && !BIO_indent(d.bp, depth, kMaxIndent)) return false;
  char name[40];
  const char* p = name;
  const auto tag = static_cast<unsigned long>(h.tag);
  if (h.cls == V_ASN1_PRIVATE)
    BIO_snprintf(name, sizeof name, "priv [ %lu ] ", tag);
  else if (h.cls == V_ASN1_CONTEXT_SPECIFIC)
    BIO_snprintf(name, sizeof name, "cont [ %lu ]", tag);
  else if (h.cls == V_ASN1_APPLICATION)
    BIO_snprintf(name, sizeof name, "appl [ %lu ]", tag);
  else if (h.tag > 30)
    BIO_snprintf(name, sizeof name, "<ASN1 %lu>", tag);
  else
    p = ASN1_tag2str(static_cast<int>(h.tag));
  return BIO_printf(d.bp, "%-18s", p) > 0;
}

bool hex_dump(const Dumper& d, std::span<const uint8_t> c) {
  const size_t n = (d.dump < 0 || static_cast<size_t>(d.dump) > c.size())
                       ? c.size() : static_cast<size_t>(d.dump);
  if (!put(d.bp, "\n", 1)) return false;
  return BIO_dump_indent(d.bp, reinterpret_cast<const char*>(c.data()), static_cast<int>(n),
                         kDumpIndent) > 0;
}

bool is_printable(std::span<const uint8_t> c) {
  for (const uint8_t b : c) {
    if ((b < ' ' && b != '\n' && b != '\r' && b != '\t') || b > '~') return false;
  }
  return true;
}

// After a value failed to decode: true (with the reason set) when it was for lack of memory,
// which must fail the dump rather than show the value as bad.
bool out_of_memory(const Dumper& d) {
  if (ERR_GET_REASON(ERR_peek_last_error()) != (ERR_R_MALLOC_FAILURE & 0xfff)) return false;
  *d.reason = ERR_R_MALLOC_FAILURE;
  return true;
}

// ":" and the sign and magnitude bytes of a decoded INTEGER or ENUMERATED.
bool print_integer(BIO* bp, const ASN1_STRING* v) {
  if (!put(bp, ":", 1)) return false;
  if ((v->type & V_ASN1_NEG) && !put(bp, "-", 1)) return false;
  for (int i = 0; i < v->length; ++i)
    if (BIO_printf(bp, "%02X", v->data[i]) <= 0) return false;
  return v->length > 0 || put(bp, "00", 2);
}

// The value of a universal primitive; *newline is set when the text already ended its line.
// False on a write failure or a bad BOOLEAN (whose text has been written).
bool print_value(const Dumper& d, const ov::der::Header& h, std::span<const uint8_t> tlv,
                 std::span<const uint8_t> c, bool* newline) {
  BIO* bp = d.bp;
  const unsigned char* p = tlv.data();
  const auto len = static_cast<long>(tlv.size());
  switch (h.tag) {
    case V_ASN1_PRINTABLESTRING:
    case V_ASN1_T61STRING:
    case V_ASN1_IA5STRING:
    case V_ASN1_VISIBLESTRING:
    case V_ASN1_UTCTIME:
    case V_ASN1_GENERALIZEDTIME:
      return put(bp, ":", 1) &&
             (c.empty() || put(bp, reinterpret_cast<const char*>(c.data()),
                               static_cast<int>(c.size())));
    case V_ASN1_OBJECT: {
      const ov::Owned<ASN1_OBJECT, ASN1_OBJECT_free> o(d2i_ASN1_OBJECT(nullptr, &p, len));
      if (o == nullptr) return !out_of_memory(d) && put(bp, ":BAD OBJECT", 11);
      return put(bp, ":", 1) && i2a_ASN1_OBJECT(bp, o.get()) > 0;
    }
    case V_ASN1_BOOLEAN: {
      const int v = d2i_ASN1_BOOLEAN(nullptr, &p, len);
      if (v < 0) {
        put(bp, "Bad boolean\n", 12);
        *d.reason = ASN1_R_BOOLEAN_IS_WRONG_LENGTH;
        return false;
      }
      return BIO_printf(bp, ":%d", v) > 0;
    }
    case V_ASN1_INTEGER: {
      const ov::Owned<ASN1_INTEGER, ASN1_INTEGER_free> v(d2i_ASN1_INTEGER(nullptr, &p, len));
      if (v == nullptr) return !out_of_memory(d) && put(bp, "BAD INTEGER", 11);
      return print_integer(bp, v.get());
    }
    case V_ASN1_ENUMERATED: {
      const ov::Owned<ASN1_ENUMERATED, ASN1_ENUMERATED_free> v(
          d2i_ASN1_ENUMERATED(nullptr, &p, len));
      if (v == nullptr) return !out_of_memory(d) && put(bp, "BAD ENUMERATED", 14);
      return print_integer(bp, v.get());
    }
    case V_ASN1_BMPSTRING:
      return true;
    case V_ASN1_OCTET_STRING:
      if (c.empty()) return true;
      if (is_printable(c))
        return put(bp, ":", 1) &&
               put(bp, reinterpret_cast<const char*>(c.data()), static_cast<int>(c.size()));
      if (d.dump == 0) {
        if (!put(bp, "[HEX DUMP]:", 11)) return false;
        for (const uint8_t b : c)
          if (BIO_printf(bp, "%02X", b) <= 0) return false;
        return true;
      }
      *newline = true;
      return hex_dump(d, c);
    default:
      if (c.empty() || d.dump == 0) return true;
      *newline = true;
      return hex_dump(d, c);
  }
}

Level parse_level(const Dumper& d, ov::Reader* in, int depth);

// The children of a constructed element: a definite one's content, or, for an indefinite
// length, what follows up to and including its end-of-contents (or the end of the input).
bool parse_children(const Dumper& d, const ov::der::Header& h, ov::Reader* in, int depth) {
  if (h.indefinite) {
    ov::Reader sub = *in;
    while (!sub.empty()) {
      const Level r = parse_level(d, &sub, depth + 1);
      if (r == Level::kFailed) return false;
      if (r == Level::kEndOfContents) break;
    }
    *in = sub;
    return true;
  }
  std::span<const uint8_t> body;
  if (!in->bytes(h.length, &body)) return false;  // checked by the caller
  ov::Reader sub(body);
  while (!sub.empty()) {
    if (parse_level(d, &sub, depth + 1) == Level::kFailed) return false;
  }
  return true;
}

// One element and, when it is constructed, its children.
Level parse_element(const Dumper& d, ov::Reader* in, int depth) {
  BIO* bp = d.bp;
  const uint8_t* start = in->position();
  ov::der::Header h;
  if (depth > kMaxParseDepth) {
    *d.reason = ASN1_R_NESTED_TOO_DEEP;
    put(bp, "Error in encoding\n", 18);
    return Level::kFailed;
  }
  if (ov::der::header(in, &h) != ov::der::Status::kOk ||
      (!h.constructed && h.length > in->remaining())) {
    *d.reason = ASN1_R_BAD_OBJECT_HEADER;
    put(bp, "Error in encoding\n", 18);
    return Level::kFailed;
  }
  const auto hl = static_cast<long>(h.header_len);
  if (BIO_printf(bp, "%5ld:", static_cast<long>(start - d.base)) <= 0) return Level::kFailed;
  const auto len = static_cast<long>(h.length);
  const int w = h.indefinite ? BIO_printf(bp, "d=%-2d hl=%ld l=inf  ", depth, hl)
                             : BIO_printf(bp, "d=%-2d hl=%ld l=%4ld ", depth, hl, len);
  if (w <= 0 || !print_tag(d, h, depth)) return Level::kFailed;
  if (h.constructed) {
    if (!put(bp, "\n", 1)) return Level::kFailed;
    if (!h.indefinite && h.length > in->remaining()) {
      BIO_printf(bp, "length is greater than %ld\n", static_cast<long>(in->remaining()));
      *d.reason = ASN1_R_TOO_LONG;
      return Level::kFailed;
    }
    return parse_children(d, h, in, depth) ? Level::kDone : Level::kFailed;
  }
  std::span<const uint8_t> c;
  if (!in->bytes(h.length, &c)) return Level::kFailed;  // checked above
  const std::span<const uint8_t> tlv(start, h.header_len + h.length);
  bool newline = false;
  if (h.cls == V_ASN1_UNIVERSAL && !print_value(d, h, tlv, c, &newline)) return Level::kFailed;
  if (!newline && !put(bp, "\n", 1)) return Level::kFailed;
  if (h.cls == V_ASN1_UNIVERSAL && h.tag == V_ASN1_EOC) return Level::kEndOfContents;
  return Level::kDone;
}

// Every element of *in at this depth, until the input ends or an end-of-contents element.
Level parse_level(const Dumper& d, ov::Reader* in, int depth) {
  while (!in->empty()) {
    const Level r = parse_element(d, in, depth);
    if (r != Level::kDone) return r;
  }
  return Level::kDone;
}

int parse(BIO* bp, const unsigned char* pp, long len, int indent, int dump) {
  if (bp == nullptr || (pp == nullptr && len > 0) || len < 0) return 0;
  // SAFETY: the caller gives len readable bytes at pp.
  ov::Reader in(std::span<const uint8_t>(pp, static_cast<size_t>(len)));
  int reason = 0;
  const Dumper d{bp, pp, indent, dump, &reason};
  // Values that fail to decode are shown as such in the text; their errors are not the
  // caller's concern, only the reason the dump stopped.
  ERR_set_mark();
  const Level r = parse_level(d, &in, 0);
  ERR_pop_to_mark();
  if (r != Level::kFailed) return 1;
  if (reason != 0) ERR_put_error(ERR_LIB_ASN1, ASN1_F_ASN1_PARSE2, reason, __FILE__, __LINE__);
  return 0;
}

}  // namespace

extern "C" OV_API int ASN1_parse(BIO* bp, const unsigned char* pp, long len, int indent) {
  return parse(bp, pp, len, indent, 0);
}

extern "C" OV_API int ASN1_parse_dump(BIO* bp, const unsigned char* pp, long len, int indent,
                                      int dump) {
  return parse(bp, pp, len, indent, dump);
}
