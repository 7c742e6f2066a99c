// crypto/asn1/asn1_prim_local.h: helpers shared by the files of the primitive types. INTEGER and
// ENUMERATED differ only in their type numbers and error codes, so one set of routines serves
// both, parameterised by IntKind.
#pragma once

#include <orvane/asn1.h>
#include <orvane/bn.h>
#include <orvane/err.h>

namespace ov::asn1prim {

// The type numbers and error function codes of INTEGER or ENUMERATED.
struct IntKind {
  int type;        // V_ASN1_INTEGER or V_ASN1_ENUMERATED
  int func_set;    // *_set
  int func_to_bn;  // *_to_BN
  int func_from_bn;  // BN_to_*
  bool zero_has_byte;  // BN_to_*: a zero INTEGER gets one 0x00 byte, a zero ENUMERATED none
};

inline constexpr IntKind kInteger{V_ASN1_INTEGER, ASN1_F_ASN1_INTEGER_SET, ASN1_F_ASN1_INTEGER_TO_BN,
                                  ASN1_F_BN_TO_ASN1_INTEGER, true};
inline constexpr IntKind kEnumerated{V_ASN1_ENUMERATED, ASN1_F_ASN1_ENUMERATED_SET,
                                     ASN1_F_ASN1_ENUMERATED_TO_BN, ASN1_F_BN_TO_ASN1_ENUMERATED,
                                     false};

[[nodiscard]] int int_set(const IntKind& k, ASN1_STRING* a, long v);
long int_get(const IntKind& k, const ASN1_STRING* a);
ASN1_STRING* bn_to_int(const IntKind& k, const BIGNUM* bn, ASN1_STRING* ai);
BIGNUM* int_to_bn(const IntKind& k, const ASN1_STRING* ai, BIGNUM* bn);

// The string a c2i/d2i decoder fills: the caller's *a when it passed one, else a new string of
// the type, marked created so that a later failure frees it. string is null when that
// allocation fails; the caller pushes its own error.
struct DecodeTarget {
  ASN1_STRING* string;
  bool created;
};
inline DecodeTarget decode_target(ASN1_STRING** a, int type) {
  if (a != nullptr && *a != nullptr) return {*a, false};
  return {ASN1_STRING_type_new(type), true};
}

// The header of a complete TLV read by a d2i function outside the template codec: the value at
// *in (len bytes) must carry `tag`, of any class. True with *content just past the header and
// *clen the content length; false with "bad object header", or wrong_tag for another tag,
// queued under func.
[[nodiscard]] inline bool read_tlv_header(const unsigned char* const* in, long len, int tag,
                                          int func, int wrong_tag,
                                          const unsigned char** content, long* clen) {
  if (in == nullptr || *in == nullptr || len < 0) {
    ERR_put_error(ERR_LIB_ASN1, func, ASN1_R_BAD_OBJECT_HEADER, __FILE__, __LINE__);
    return false;
  }
  const unsigned char* p = *in;
  int got = 0;
  int aclass = 0;
  if (ASN1_get_object(&p, clen, &got, &aclass, len) & ASN1_HDR_ERROR) {
    ERR_put_error(ERR_LIB_ASN1, func, ASN1_R_BAD_OBJECT_HEADER, __FILE__, __LINE__);
    return false;
  }
  if (got != tag) {
    ERR_put_error(ERR_LIB_ASN1, func, wrong_tag, __FILE__, __LINE__);
    return false;
  }
  *content = p;
  return true;
}

// Characters of the PrintableString set: letters, digits, space and ' ( ) + , - . / : = ?
constexpr bool is_printable_char(unsigned long c) {
  if (c >= 'a' && c <= 'z') return true;
  if (c >= 'A' && c <= 'Z') return true;
  if (c >= '0' && c <= '9') return true;
  switch (c) {
    case ' ': case '\'': case '(': case ')': case '+': case ',': case '-': case '.': case '/':
    case ':': case '=': case '?':
      return true;
    default:
      return false;
  }
}

// A bounded cursor over the text of a time value: every read checks the position first.
class TimeText {
 public:
  TimeText(const unsigned char* p, int len) : p_(p), len_(len) {}
  bool at_end() const { return pos_ >= len_; }
  int remaining() const { return len_ - pos_; }
  // The next character, or 0 at the end.
  unsigned char peek() const { return pos_ < len_ ? p_[pos_] : 0; }
  void skip() { ++pos_; }
  bool next_is_zone() const {
    const unsigned char c = peek();
    return c == 'Z' || c == '+' || c == '-';
  }
  bool digit() const { return pos_ < len_ && p_[pos_] >= '0' && p_[pos_] <= '9'; }
  // Two decimal digits whose value lies in [lo, hi].
  bool field(int lo, int hi) {
    if (remaining() < 2) return false;
    const unsigned char a = p_[pos_];
    const unsigned char b = p_[pos_ + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return false;
    const int v = (a - '0') * 10 + (b - '0');
    pos_ += 2;
    return v >= lo && v <= hi;
  }
  // An optional zone at the end: "Z", or "+"/"-" with an hour 00 to 12 and a minute 00 to 59.
  bool zone() {
    if (at_end()) return true;
    const unsigned char c = peek();
    if (c == 'Z') {
      skip();
      return true;
    }
    if (c != '+' && c != '-') return true;  // whatever follows fails the end check
    skip();
    if (remaining() < 4) return false;
    return field(0, 12) && field(0, 59);
  }

 private:
  const unsigned char* p_;
  int len_;
  int pos_ = 0;
};

// Stores the text of a time of the given type into t (created when null), reusing a buffer of
// at least 20 bytes. Null with "malloc failure" under func.
ASN1_STRING* store_time_text(ASN1_STRING* t, int type, const char* text, int func);

// Two decimal digits at p (the caller has checked them).
constexpr int two_digits(const unsigned char* p) { return (p[0] - '0') * 10 + (p[1] - '0'); }

}  // namespace ov::asn1prim
