// crypto/asn1/a_strex.cpp: escaped printing of one string value (RFC 2253 escapes, control and
// high-bit escapes, quoting, UTF-8 conversion, hex dumps), type names and conversion to UTF-8.
// A value is measured first and then written, so quotes are known before the first character.
// SPDX-License-Identifier: Apache-2.0
#include <cstdio>
#include <cstring>

#include <orvane/bio.h>

#include "crypto/asn1/asn1_local.h"

namespace {

// Class bits of char_type: RFC 2253 special, control, quotable, printable, special when first,
// special when last. The first two and the quotable bit line up with the escape flags, so a
// class masked with the flags says directly what to do.
constexpr unsigned char kClassFirst = 0x20;
constexpr unsigned char kClassLast = 0x40;
constexpr unsigned char kBackslashClasses = PRINT_ESC_2253 | kClassFirst | kClassLast;

constexpr unsigned char kCharType[128] = {
    2,   2, 2, 2,  2, 2, 2, 2,  2,  2,  2, 2,  2,  2,  2,  2,   // 0x00
    2,   2, 2, 2,  2, 2, 2, 2,  2,  2,  2, 2,  2,  2,  2,  2,   // 0x10
    120, 0, 1, 40, 0, 0, 0, 16, 16, 16, 0, 25, 25, 16, 16, 16,  // 0x20: space ! " # ...
    16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 9, 9, 16, 9, 16,  // 0x30: digits : ; < = > ?
    0,  16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16,  // 0x40: @ A-O
    16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 0, 1, 0, 0, 0,    // 0x50: P-Z [ \ ] ^ _
    0,  16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16,  // 0x60: ` a-o
    16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 0, 0, 0, 0, 2,    // 0x70: p-z { | } ~ DEL
};
constexpr unsigned char char_class(char c) { return kCharType[static_cast<unsigned char>(c)]; }
static_assert(char_class(' ') == 0x78 && char_class('#') == 0x28 && char_class('+') == 0x19 &&
              char_class(';') == 0x09 && char_class('\\') == 0x01 && char_class('=') == 0x10);

// Bytes per character of each universal string type: 0 is UTF-8, -1 no character form.
constexpr signed char kTagWidth[31] = {
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 0-9
    -1, -1, 0,  -1, -1, -1, -1, -1,          // 10-17: UTF8String
    -1, 1,  1,  -1, 1,  1,  1,  -1,          // 18-25: Printable, T61, IA5, UTCTime, GenTime
    1,  -1, 4,  -1, 2,                       // 26-30: Visible, Universal, BMP
};

int tag_width(int type) { return (type >= 0 && type <= 30) ? kTagWidth[type] : -1; }

constexpr int kWidthMask = 0x07;
constexpr int kConvertUtf8 = 0x08;  // re-encode each character as UTF-8 before escaping

// Where characters go: a BIO, a stream, or nowhere (measuring).
struct Sink {
  BIO* bio = nullptr;
  FILE* fp = nullptr;

  bool measuring() const { return bio == nullptr && fp == nullptr; }
  bool put(const void* data, int len) const {
    if (len <= 0) return true;
    if (bio != nullptr) return BIO_write(bio, data, len) == len;
    if (fp != nullptr) return std::fwrite(data, 1, static_cast<size_t>(len), fp) == size_t(len);
    return true;
  }
};

constexpr char kHex[] = "0123456789ABCDEF";

// Writes one character under the escape rules in flags (with the first/last class bits added
// by the caller); the characters written, or -1. *quotes is set when the character asks for the
// value to be quoted (null when quotes are already decided).
int put_escaped(const Sink& out, unsigned long c, unsigned char flags, bool* quotes) {
  char tmp[12];
  if (c > 0xffffffffUL) return -1;
  if (c > 0xffff) {
    std::snprintf(tmp, sizeof tmp, "\\W%08lX", c);
    return out.put(tmp, 10) ? 10 : -1;
  }
  if (c > 0xff) {
    std::snprintf(tmp, sizeof tmp, "\\U%04lX", c);
    return out.put(tmp, 6) ? 6 : -1;
  }
  const auto ch = static_cast<unsigned char>(c);
  const unsigned char cls = ch > 0x7f ? (flags & PRINT_ESC_MSB) : (kCharType[ch] & flags);
  if (cls & kBackslashClasses) {
    if (cls & PRINT_ESC_QUOTE) {
      if (quotes != nullptr) *quotes = true;
      return out.put(&ch, 1) ? 1 : -1;
    }
    const char esc[2] = {'\\', static_cast<char>(ch)};
    return out.put(esc, 2) ? 2 : -1;
  }
  if (cls & (PRINT_ESC_CTRL | PRINT_ESC_MSB)) {
    const char esc[3] = {'\\', kHex[ch >> 4], kHex[ch & 0xf]};
    return out.put(esc, 3) ? 3 : -1;
  }
  return out.put(&ch, 1) ? 1 : -1;
}

// Reads the next character of width bytes (0: UTF-8); false for a truncated or invalid one.
bool next_char(const unsigned char** p, const unsigned char* end, int width, unsigned long* c) {
  const auto left = static_cast<int>(end - *p);
  if (width == 0) {
    const int n = UTF8_getc(*p, left, c);
    if (n <= 0) return false;
    *p += n;
    return true;
  }
  if (left < width) return false;
  unsigned long v = 0;
  for (int i = 0; i < width; ++i) v = (v << 8) | (*p)[i];
  *p += width;
  *c = v;
  return true;
}

// Writes (or measures) the characters of buf; the count, or -1.
int put_text(const Sink& out, const unsigned char* buf, int len, int type, unsigned char flags,
             bool* quotes) {
  const unsigned char* p = buf;
  const unsigned char* const end = buf + (len > 0 ? len : 0);
  const bool rfc2253 = (flags & PRINT_ESC_2253) != 0;
  int total = 0;
  while (p != end) {
    unsigned char edge = (p == buf && rfc2253) ? kClassFirst : 0;
    unsigned long c = 0;
    if (!next_char(&p, end, type & kWidthMask, &c)) return -1;
    // A one-character value is both first and last: a lone "#" is escaped too.
    if (p == end && rfc2253) edge |= kClassLast;
    const auto f = static_cast<unsigned char>(flags | edge);
    if (type & kConvertUtf8) {
      // Multi-byte sequences are all above 0x7f, so the first/last bits only matter when the
      // character stays one byte.
      unsigned char utf[6];
      const int n = UTF8_putc(utf, sizeof utf, c);
      if (n < 0) return -1;
      for (int i = 0; i < n; ++i) {
        const int w = put_escaped(out, utf[i], f, quotes);
        if (w < 0) return -1;
        total += w;
      }
    } else {
      const int w = put_escaped(out, c, f, quotes);
      if (w < 0) return -1;
      total += w;
    }
    if (total > (1 << 30)) return -1;
  }
  return total;
}

int put_hex(const Sink& out, const unsigned char* buf, int len) {
  if (len < 0 || len > (1 << 29)) return -1;
  if (!out.measuring()) {
    for (int i = 0; i < len; ++i) {
      const char pair[2] = {kHex[buf[i] >> 4], kHex[buf[i] & 0xf]};
      if (!out.put(pair, 2)) return -1;
    }
  }
  return len * 2;
}

// The DER encoding of a value held as a string, as an ANY would encode it: INTEGER, ENUMERATED
// and BIT STRING through their content encoders, SEQUENCE, SET and non-universal values as
// the whole encoding they hold, any other universal type as a primitive around the bytes.
// Built here rather than through an ASN1_TYPE, whose BOOLEAN, NULL and OBJECT members are not
// strings. Returns the length with *der owned by the caller, or -1.
int der_of_string(const ASN1_STRING* str, unsigned char** der) {
  const int len = str->data != nullptr ? str->length : 0;
  int type = str->type;
  if (type == V_ASN1_NEG_INTEGER || type == V_ASN1_NEG_ENUMERATED) type &= ~V_ASN1_NEG;
  if (type == V_ASN1_INTEGER || type == V_ASN1_ENUMERATED || type == V_ASN1_BIT_STRING) {
    ASN1_TYPE t;
    t.type = type;
    t.value.asn1_string = const_cast<ASN1_STRING*>(str);
    *der = nullptr;
    return i2d_ASN1_TYPE(&t, der);
  }
  const bool whole = type < 0 || type > 30 || type == V_ASN1_SEQUENCE || type == V_ASN1_SET;
  const int total = whole ? len : ASN1_object_size(0, len, type);
  if (total < 0) return -1;
  *der = static_cast<unsigned char*>(OV_MALLOC(total > 0 ? total : 1));
  if (*der == nullptr) return -1;
  unsigned char* p = *der;
  if (!whole) ASN1_put_object(&p, 0, len, type, V_ASN1_UNIVERSAL);
  if (len > 0) std::memcpy(p, str->data, static_cast<size_t>(len));
  return total;
}

// "#" and the hex of the content octets, or of the whole DER encoding.
int put_dump(const Sink& out, unsigned long lflags, const ASN1_STRING* str) {
  if (!out.put("#", 1)) return -1;
  if (!(lflags & PRINT_DUMP_DER)) {
    const int n = put_hex(out, str->data, str->data != nullptr ? str->length : 0);
    return n < 0 ? -1 : n + 1;
  }
  unsigned char* der = nullptr;
  const int der_len = der_of_string(str, &der);
  const ov::OwnedMem<unsigned char> owner(der);
  if (der_len < 0) {
    OV_ERR(ASN1, DO_DUMP, ENCODE_ERROR);
    return -1;
  }
  const int n = put_hex(out, der, der_len);
  return n < 0 ? -1 : n + 1;
}

int print_ex(const Sink& out, unsigned long lflags, const ASN1_STRING* str) {
  if (str == nullptr) return -1;
  const auto flags = static_cast<unsigned char>(lflags & PRINT_ESC_MASK);
  int outlen = 0;
  if (lflags & PRINT_SHOW_TYPE) {
    const char* name = ASN1_tag2str(str->type);
    const auto n = static_cast<int>(std::strlen(name));
    if (!out.put(name, n) || !out.put(":", 1)) return -1;
    outlen = n + 1;
  }
  int type;
  if (lflags & PRINT_DUMP_ALL) {
    type = -1;
  } else if (lflags & PRINT_IGNORE_TYPE) {
    type = 1;
  } else {
    type = tag_width(str->type);
    if (type == -1 && !(lflags & PRINT_DUMP_UNKNOWN)) type = 1;
  }
  if (type == -1) {
    const int n = put_dump(out, lflags, str);
    return n < 0 ? -1 : outlen + n;
  }
  if (lflags & PRINT_UTF8_CONVERT) {
    // A UTF8String already holds UTF-8: read it byte by byte rather than decode and re-encode.
    type = type == 0 ? 1 : (type | kConvertUtf8);
  }
  const unsigned char* data = str->data;
  const int len = data != nullptr ? str->length : 0;
  bool quotes = false;
  const int n = put_text(Sink{}, data, len, type, flags, &quotes);
  if (n < 0) return -1;
  outlen += n + (quotes ? 2 : 0);
  if (out.measuring()) return outlen;
  if (quotes && !out.put("\"", 1)) return -1;
  if (put_text(out, data, len, type, flags, nullptr) < 0) return -1;
  if (quotes && !out.put("\"", 1)) return -1;
  return outlen;
}

constexpr const char* kTagNames[31] = {
    "EOC",          "BOOLEAN",         "INTEGER",         "BIT STRING",
    "OCTET STRING", "NULL",            "OBJECT",          "OBJECT DESCRIPTOR",
    "EXTERNAL",     "REAL",            "ENUMERATED",      "<ASN1 11>",
    "UTF8STRING",   "<ASN1 13>",       "<ASN1 14>",       "<ASN1 15>",
    "SEQUENCE",     "SET",             "NUMERICSTRING",   "PRINTABLESTRING",
    "T61STRING",    "VIDEOTEXSTRING",  "IA5STRING",       "UTCTIME",
    "GENERALIZEDTIME", "GRAPHICSTRING", "VISIBLESTRING",  "GENERALSTRING",
    "UNIVERSALSTRING", "<ASN1 29>",    "BMPSTRING",
};

}  // namespace

extern "C" OV_API const char* ASN1_tag2str(int tag) {
  if (tag == V_ASN1_NEG_INTEGER || tag == V_ASN1_NEG_ENUMERATED) tag &= ~V_ASN1_NEG;
  if (tag < 0 || tag > 30) return "(unknown)";
  return kTagNames[tag];
}

extern "C" OV_API int ASN1_STRING_print_ex(BIO* out, const ASN1_STRING* str, unsigned long flags) {
  return print_ex(Sink{out, nullptr}, flags, str);
}

extern "C" OV_API int ASN1_STRING_print_ex_fp(FILE* fp, const ASN1_STRING* str,
                                              unsigned long flags) {
  return print_ex(Sink{nullptr, fp}, flags, str);
}

extern "C" OV_API int ASN1_STRING_to_UTF8(unsigned char** out, const ASN1_STRING* in) {
  if (out == nullptr || in == nullptr) return -1;
  const int width = tag_width(in->type);
  if (width == -1) return -1;
  ASN1_STRING* utf8 = nullptr;
  const int r = ASN1_mbstring_copy(&utf8, in->data, in->data != nullptr ? in->length : 0,
                                   CHARFORM_FLAG | width, B_ASN1_UTF8STRING);
  if (r < 0 || utf8 == nullptr) return -1;
  // The new string's buffer becomes the caller's; it always has a terminating zero byte.
  const int len = utf8->length;
  *out = utf8->data;
  utf8->data = nullptr;
  ASN1_STRING_free(utf8);
  return len;
}
