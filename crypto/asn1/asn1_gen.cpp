// crypto/asn1/asn1_gen.cpp: builds an ASN.1 value from a generation text such as
// "EXPLICIT:0,IA5STRING:text": modifiers (tags, wrappers, the value format), then the type item,
// whose value runs to the end of the text (so a bit list may hold commas). The plain value is
// encoded, re-tagged and wrapped from the inside out, and decoded again as an ASN1_TYPE.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>
#include <string_view>

#include <orvane/bn.h>
#include <orvane/conf.h>
#include <orvane/objects.h>
#include <orvane/stack.h>

#include "crypto/asn1/asn1_local.h"
#include "crypto/internal/asn1_gen.h"
#include "crypto/internal/der.h"
#include "crypto/internal/hex.h"

namespace ov::asn1gen {
namespace {

// Sets modifiers apart from types in one number: the type tags in kKeywords lie below this bit, so
// item_cb can tell the two kinds apart with a single test. kExplicit, for example, is 0x10002.
constexpr int kModifier = 0x10000;
constexpr int kImplicit = kModifier | 1;
constexpr int kExplicit = kModifier | 2;
constexpr int kBitWrap = kModifier | 4;
constexpr int kOctWrap = kModifier | 5;
constexpr int kSeqWrap = kModifier | 6;
constexpr int kSetWrap = kModifier | 7;
constexpr int kFormat = kModifier | 8;

// Explicit tags and wrappers of one text.
constexpr int kMaxWrappers = 20;
// SEQUENCE and SET sections may name further sections; a cycle must not recurse forever.
constexpr int kMaxSectionDepth = 32;

struct Keyword {
  std::string_view name;
  int tag;
};

// Matching is exact and case-sensitive: "UTF8String" is accepted, "UTF8STRING" is not.
constexpr Keyword kKeywords[] = {
    {"BOOL", V_ASN1_BOOLEAN},
    {"BOOLEAN", V_ASN1_BOOLEAN},
    {"NULL", V_ASN1_NULL},
    {"INT", V_ASN1_INTEGER},
    {"INTEGER", V_ASN1_INTEGER},
    {"ENUM", V_ASN1_ENUMERATED},
    {"ENUMERATED", V_ASN1_ENUMERATED},
    {"OID", V_ASN1_OBJECT},
    {"OBJECT", V_ASN1_OBJECT},
    {"UTCTIME", V_ASN1_UTCTIME},
    {"UTC", V_ASN1_UTCTIME},
    {"GENERALIZEDTIME", V_ASN1_GENERALIZEDTIME},
    {"GENTIME", V_ASN1_GENERALIZEDTIME},
    {"OCT", V_ASN1_OCTET_STRING},
    {"OCTETSTRING", V_ASN1_OCTET_STRING},
    {"BITSTR", V_ASN1_BIT_STRING},
    {"BITSTRING", V_ASN1_BIT_STRING},
    {"UNIVERSALSTRING", V_ASN1_UNIVERSALSTRING},
    {"UNIV", V_ASN1_UNIVERSALSTRING},
    {"IA5", V_ASN1_IA5STRING},
    {"IA5STRING", V_ASN1_IA5STRING},
    {"UTF8", V_ASN1_UTF8STRING},
    {"UTF8String", V_ASN1_UTF8STRING},
    {"BMP", V_ASN1_BMPSTRING},
    {"BMPSTRING", V_ASN1_BMPSTRING},
    {"VISIBLESTRING", V_ASN1_VISIBLESTRING},
    {"VISIBLE", V_ASN1_VISIBLESTRING},
    {"PRINTABLESTRING", V_ASN1_PRINTABLESTRING},
    {"PRINTABLE", V_ASN1_PRINTABLESTRING},
    {"T61", V_ASN1_T61STRING},
    {"T61STRING", V_ASN1_T61STRING},
    {"TELETEXSTRING", V_ASN1_T61STRING},
    {"GeneralString", V_ASN1_GENERALSTRING},
    {"GENSTR", V_ASN1_GENERALSTRING},
    {"SEQUENCE", V_ASN1_SEQUENCE},
    {"SEQ", V_ASN1_SEQUENCE},
    {"SET", V_ASN1_SET},
    {"EXP", kExplicit},
    {"EXPLICIT", kExplicit},
    {"IMP", kImplicit},
    {"IMPLICIT", kImplicit},
    {"OCTWRAP", kOctWrap},
    {"SEQWRAP", kSeqWrap},
    {"SETWRAP", kSetWrap},
    {"BITWRAP", kBitWrap},
    {"FORM", kFormat},
    {"FORMAT", kFormat},
};

int keyword_tag(std::string_view word) {
  for (const Keyword& k : kKeywords)
    if (k.name == word) return k.tag;
  // Callers must test for -1 before looking at kModifier, because -1 has that bit set too.
  return -1;
}

enum class Format { kAscii, kUtf8, kHex, kBitList };

// One layer around the value. Layers are stored in text order, outermost first, so apply_tagging
// sizes them from last to first and writes them from first to last.
struct Wrapper {
  int tag;
  int cls;
  bool constructed;
  bool pad;      // a BIT STRING wrapper's zero unused-bits byte
  int content;   // content length, filled while sizing
};

// What the items of one text have set so far.
struct Description {
  // -1 means that no implicit tag is waiting, since 0 is a valid tag number. A following wrapper
  // takes the tag and resets it; a tag still here at the end re-tags the value itself.
  int imp_tag = -1;
  int imp_class = -1;
  int utype = -1;
  // Counts only if set before the type item, which ends the list; the last FORMAT wins.
  Format format = Format::kAscii;
  const char* value = nullptr;  // the type item's value: the rest of the text, or null
  Wrapper wrappers[kMaxWrappers] = {};
  int count = 0;
};

// Error data made of a prefix and len bytes of s (which need not be terminated).
void add_error_text(const char* prefix, const char* s, size_t len) {
  // List items point into the middle of the text, so a terminated copy is needed. If the
  // allocation fails, only this extra data is lost.
  auto* copy = static_cast<char*>(OV_MALLOC(len + 1));
  if (copy == nullptr) return;
  if (len > 0) std::memcpy(copy, s, len);
  copy[len] = '\0';
  ERR_add_error_data(2, prefix, copy);
  OV_FREE(copy);
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// "<number>[class letter]" of IMPLICIT and EXPLICIT.
bool parse_tagging(const char* v, int vlen, int* ptag, int* pclass) {
  // Without a colon after the keyword v is null and vlen is 0; nothing is read then, and the
  // missing digits give INVALID_NUMBER.
  int i = 0;
  while (i < vlen && is_blank(v[i])) ++i;
  long long num = 0;
  const int digits_from = i;
  while (i < vlen && v[i] >= '0' && v[i] <= '9') {
    num = num * 10 + (v[i] - '0');
    // Leaving the loop as soon as the int range is passed keeps num from overflowing, however many
    // digits follow.
    if (num > 0x7fffffff) break;
    ++i;
  }
  if (i == digits_from || num > 0x7fffffff) {
    OV_ERR(ASN1, PARSE_TAGGING, INVALID_NUMBER);
    return false;
  }
  *ptag = static_cast<int>(num);
  // A number alone means context-specific, so "0" and "0C" give the same tag.
  if (i == vlen) {
    *pclass = V_ASN1_CONTEXT_SPECIFIC;
    return true;
  }
  switch (v[i]) {
    case 'U': *pclass = V_ASN1_UNIVERSAL; break;
    case 'A': *pclass = V_ASN1_APPLICATION; break;
    case 'P': *pclass = V_ASN1_PRIVATE; break;
    case 'C': *pclass = V_ASN1_CONTEXT_SPECIFIC; break;
    default: {
      const char ch[2] = {v[i], '\0'};
      OV_ERR(ASN1, PARSE_TAGGING, INVALID_MODIFIER);
      ERR_add_error_data(2, "Char=", ch);
      return false;
    }
  }
  // The class letter must come last: "1UX" is refused with "Char=X".
  if (i + 1 != vlen) {
    const char ch[2] = {v[i + 1], '\0'};
    OV_ERR(ASN1, PARSE_TAGGING, INVALID_MODIFIER);
    ERR_add_error_data(2, "Char=", ch);
    return false;
  }
  return true;
}

// Adds an explicit tag or wrapper; a pending implicit tag becomes the wrapper's tag (only
// wrappers may take one).
bool append_wrapper(Description* s, int tag, int cls, bool constructed, bool pad, bool imp_ok) {
  // EXPLICIT passes imp_ok as false, so "IMPLICIT:1,EXPLICIT:2" is refused, while
  // "IMPLICIT:1,SEQWRAP" is allowed.
  if (s->imp_tag != -1 && !imp_ok) {
    OV_ERR(ASN1, APPEND_EXP, ILLEGAL_IMPLICIT_TAG);
    return false;
  }
  if (s->count == kMaxWrappers) {
    OV_ERR(ASN1, APPEND_EXP, DEPTH_EXCEEDED);
    return false;
  }
  Wrapper& w = s->wrappers[s->count++];
  w = Wrapper{tag, cls, constructed, pad, 0};
  // In "IMPLICIT:1,SEQWRAP,INTEGER:5" the wrapper gets context tag 1 in place of SEQUENCE but
  // stays constructed. Clearing the pending tag keeps the INTEGER from being re-tagged as well.
  if (s->imp_tag != -1) {
    w.tag = s->imp_tag;
    w.cls = s->imp_class;
    s->imp_tag = -1;
    s->imp_class = -1;
  }
  return true;
}

bool set_format(Description* s, std::string_view v) {
  if (v == "ASCII") {
    s->format = Format::kAscii;
  } else if (v == "UTF8") {
    s->format = Format::kUtf8;
  } else if (v == "HEX") {
    s->format = Format::kHex;
  } else if (v == "BITLIST") {
    s->format = Format::kBitList;
  } else {
    OV_ERR(ASN1, ASN1_CB, UNKOWN_FORMAT);
    return false;
  }
  return true;
}

// These types cannot be built from an empty text. For the others str2type reads a missing value as
// "", and multi builds an empty SEQUENCE or SET.
bool needs_value(int utype) {
  switch (utype) {
    case V_ASN1_BOOLEAN:
    case V_ASN1_INTEGER:
    case V_ASN1_ENUMERATED:
    case V_ASN1_OBJECT:
    case V_ASN1_UTCTIME:
    case V_ASN1_GENERALIZEDTIME:
      return true;
    default:
      return false;
  }
}

// One item of the list: 1 for a modifier (go on), 0 for the type item (stop), -1 on error.
int item_cb(const char* elem, int len, void* arg) {
  auto* s = static_cast<Description*>(arg);
  if (elem == nullptr) {
    OV_ERR(ASN1, ASN1_CB, UNKNOWN_TAG);
    ERR_add_error_data(1, "tag=");
    return -1;
  }
  // The first colon splits the item, so the value may hold colons of its own, as hex pairs do. The
  // search is bounded by len because the item is not terminated.
  const char* colon = static_cast<const char*>(std::memchr(elem, ':', static_cast<size_t>(len)));
  const int wlen = colon != nullptr ? static_cast<int>(colon - elem) : len;
  const char* v = colon != nullptr ? colon + 1 : nullptr;
  const int vlen = colon != nullptr ? len - wlen - 1 : 0;
  const int tag = keyword_tag(std::string_view(elem, static_cast<size_t>(wlen)));
  if (tag == -1) {
    OV_ERR(ASN1, ASN1_CB, UNKNOWN_TAG);
    add_error_text("tag=", elem, static_cast<size_t>(len));
    return -1;
  }
  if (!(tag & kModifier)) {
    s->utype = tag;
    // No length is stored, because the value runs on to the end of the whole text: in "BITSTR:1,5"
    // the item is "BITSTR:1" but the value is "1,5".
    s->value = v;
    // Without a value the type item must end the text, and some types cannot do without one.
    bool more = false;
    for (const char* p = elem + len; *p != '\0'; ++p) more = more || !is_blank(*p);
    if (v == nullptr && (more || needs_value(tag))) {
      OV_ERR(ASN1, ASN1_CB, MISSING_VALUE);
      return -1;
    }
    // Zero stops CONF_parse_list, and generate_at takes it as the sign that a type was found.
    return 0;
  }
  int exp_tag = 0;
  int exp_class = 0;
  switch (tag) {
    case kImplicit:
      // A second implicit tag would overwrite the first. With a wrapper between them the first has
      // already been used up, and both are allowed.
      if (s->imp_tag != -1) {
        OV_ERR(ASN1, ASN1_CB, ILLEGAL_NESTED_TAGGING);
        return -1;
      }
      if (!parse_tagging(v, vlen, &s->imp_tag, &s->imp_class)) return -1;
      return 1;
    case kExplicit:
      if (!parse_tagging(v, vlen, &exp_tag, &exp_class)) return -1;
      return append_wrapper(s, exp_tag, exp_class, true, false, false) ? 1 : -1;
    case kSeqWrap:
      return append_wrapper(s, V_ASN1_SEQUENCE, V_ASN1_UNIVERSAL, true, false, true) ? 1 : -1;
    case kSetWrap:
      return append_wrapper(s, V_ASN1_SET, V_ASN1_UNIVERSAL, true, false, true) ? 1 : -1;
    case kBitWrap:
      // Bit and octet string wrappers are primitive and hold the inner encoding as plain bytes.
      // The bit string also needs a leading zero byte, saying that no bits are unused.
      return append_wrapper(s, V_ASN1_BIT_STRING, V_ASN1_UNIVERSAL, false, true, true) ? 1 : -1;
    case kOctWrap:
      return append_wrapper(s, V_ASN1_OCTET_STRING, V_ASN1_UNIVERSAL, false, false, true) ? 1
                                                                                         : -1;
    case kFormat:
      return set_format(s, std::string_view(v != nullptr ? v : "", static_cast<size_t>(vlen)))
                 ? 1 : -1;
    default:
      return -1;
  }
}

using OwnedType = Owned<ASN1_TYPE, ASN1_TYPE_free>;
using OwnedString = Owned<ASN1_STRING, ASN1_STRING_free>;

// Declared early because of mutual recursion: generate_at calls multi for a SEQUENCE or SET, and
// multi calls generate_at for the section's entries.
ASN1_TYPE* generate_at(const char* text, const SectionSource* src, int depth);

// Value errors carry the value text as error data.
ASN1_TYPE* value_error(int reason, const char* str) {
  // The result is always null, so callers can report and leave in one statement; format_error
  // works the same way.
  ERR_put_error(ERR_LIB_ASN1, ASN1_F_ASN1_GENERATE_V3, reason, __FILE__, __LINE__);
  ERR_add_error_data(2, "string=", str);
  return nullptr;
}
ASN1_TYPE* format_error(int reason) {
  ERR_put_error(ERR_LIB_ASN1, ASN1_F_ASN1_GENERATE_V3, reason, __FILE__, __LINE__);
  return nullptr;
}

// A new ASN1_TYPE holding value (taken over) as type utype.
ASN1_TYPE* wrap_value(int utype, void* value) {
  // When this fails, value has not been taken over and still belongs to the caller.
  ASN1_TYPE* t = ASN1_TYPE_new();
  if (t == nullptr) {
    OV_ERR_R(ASN1, ASN1_GENERATE_V3, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  ASN1_TYPE_set(t, utype, value);
  return t;
}

ASN1_TYPE* wrap_string(int utype, OwnedString* s) {
  // s keeps the string until the new ASN1_TYPE holds it. Releasing earlier would leak it on
  // failure; not releasing at all would free it twice.
  ASN1_TYPE* t = wrap_value(utype, s->get());
  if (t != nullptr) (void)s->release();
  return t;
}

// "TRUE", "true", "Y", "y", "YES", "yes" and their negative forms.
int parse_bool(std::string_view v) {
  // True is 0xff, the byte DER uses for it. Other spellings, such as "True", end at the -1 below.
  for (const std::string_view w : {"TRUE", "true", "Y", "y", "YES", "yes"})
    if (v == w) return 0xff;
  for (const std::string_view w : {"FALSE", "false", "N", "n", "NO", "no"})
    if (v == w) return 0;
  return -1;
}

// A decimal or 0x-prefixed hexadecimal number, optionally negative.
ASN1_INTEGER* parse_integer(const char* value, int type) {
  bool neg = false;
  if (*value == '-') {
    neg = true;
    ++value;
  }
  // The sign is already off, so "-0x10" is seen as hexadecimal: it is read as 16 and made negative
  // at the end.
  const bool hex = value[0] == '0' && (value[1] == 'x' || value[1] == 'X');
  if (hex) value += 2;
  BIGNUM* raw = nullptr;
  const int n = hex ? BN_hex2bn(&raw, value) : BN_dec2bn(&raw, value);
  const Owned<BIGNUM, BN_free> bn(raw);
  // n is the number of characters used. Text left over, as in "12ab", is refused, and so is a text
  // without digits.
  if (n <= 0 || value[n] != '\0') return nullptr;
  ASN1_INTEGER* ai = BN_to_ASN1_INTEGER(bn.get(), nullptr);
  if (ai == nullptr) return nullptr;
  // The assignment makes the result an ENUMERATED when that was asked for, and the sign bit must
  // be added after it. Zero gets no sign, so "-0" equals "0".
  ai->type = type;
  if (neg && !BN_is_zero(bn.get())) ai->type |= V_ASN1_NEG;
  return ai;
}

// Pairs of hex digits, optionally separated by colons.
bool set_hex(ASN1_STRING* s, const char* str) {
  const size_t n = std::strlen(str);
  // Two digits make one byte, so half the text length is enough; the extra byte keeps the size
  // above zero for an empty text.
  OwnedMem<unsigned char> buf(static_cast<unsigned char*>(OV_MALLOC(n / 2 + 1)));
  if (!buf) return false;
  size_t len = 0;
  for (const char* p = str; *p != '\0';) {
    if (*p == ':') {
      ++p;
      continue;
    }
    // p[1] is read only after p[0] proved to be a digit, so the scan stays inside the text.
    // "0A:ff" gives the bytes 0a ff. A single last digit meets the terminator and fails, and a
    // colon may not split a pair.
    const int hi = ov::hex_value(p[0]);
    const int lo = hi >= 0 ? ov::hex_value(p[1]) : -1;
    if (lo < 0) return false;
    buf.get()[len++] = static_cast<unsigned char>(hi << 4 | lo);
    p += 2;
  }
  return ASN1_STRING_set(s, buf.get(), static_cast<int>(len)) != 0;
}

int bit_cb(const char* elem, int len, void* arg) {
  if (elem == nullptr) return 0;
  long long bit = 0;
  for (int i = 0; i < len; ++i) {
    if (elem[i] < '0' || elem[i] > '9') return 0;
    bit = bit * 10 + (elem[i] - '0');
    // Tested after each digit, so bit cannot overflow and the cast to int below keeps its value.
    if (bit > 0x7ffffff8) {
      OV_ERR(ASN1, BITSTR_CB, INVALID_NUMBER);
      return 0;
    }
  }
  // Bit 0 is the highest bit of the first byte: the list "1,5" sets 0x40 and 0x04, giving the byte
  // 0x44.
  if (!ASN1_BIT_STRING_set_bit(static_cast<ASN1_BIT_STRING*>(arg), static_cast<int>(bit), 1)) {
    OV_ERR_R(ASN1, BITSTR_CB, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  return 1;
}

ASN1_TYPE* octets_or_bits(int utype, Format format, const char* str) {
  OwnedString s(ASN1_STRING_type_new(utype));
  if (!s) {
    OV_ERR_R(ASN1, ASN1_GENERATE_V3, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  bool whole_bytes = true;
  if (format == Format::kHex) {
    if (!set_hex(s.get(), str)) return value_error(ASN1_R_ILLEGAL_HEX, str);
  } else if (format == Format::kAscii) {
    if (!ASN1_STRING_set(s.get(), str, -1)) {
      OV_ERR_R(ASN1, ASN1_GENERATE_V3, ERR_R_MALLOC_FAILURE);
      return nullptr;
    }
  } else if (format == Format::kBitList && utype == V_ASN1_BIT_STRING) {
    if (CONF_parse_list(str, ',', 1, bit_cb, s.get()) <= 0)
      return value_error(ASN1_R_LIST_ERROR, str);
    // A list names single bits, so the flags stay as ASN1_BIT_STRING_set_bit left them.
    whole_bytes = false;
  } else {
    // Reached for UTF8, and for BITLIST with an OCTET STRING.
    return format_error(ASN1_R_ILLEGAL_BITSTRING_FORMAT);
  }
  if (utype == V_ASN1_BIT_STRING && whole_bytes) {
    // Bytes given as such keep every bit: no unused bits, whatever the last byte holds.
    s->flags &= ~(ASN1_STRING_FLAG_BITS_LEFT | 0x07);
    // Marks the unused-bits count in the low three bits, just cleared to 0, as given. Without it a
    // last byte of 0xf0 could be encoded with 4 unused bits.
    s->flags |= ASN1_STRING_FLAG_BITS_LEFT;
  }
  return wrap_string(utype, &s);
}

ASN1_TYPE* character_string(int utype, Format format, const char* str) {
  if (format != Format::kAscii && format != Format::kUtf8)
    return format_error(ASN1_R_NOT_ASCII_FORMAT);
  const int inform = format == Format::kAscii ? CHARFORM_ASCII : CHARFORM_UTF8;
  ASN1_STRING* raw = nullptr;
  // The mask holds a single type, so the text becomes exactly that type or is refused.
  if (ASN1_mbstring_copy(&raw, reinterpret_cast<const unsigned char*>(str), -1, inform,
                         ov::asn1::tag2bit(utype)) <= 0) {
    ERR_add_error_data(2, "string=", str);
    return nullptr;
  }
  OwnedString s(raw);
  return wrap_string(utype, &s);
}

ASN1_TYPE* time_value(int utype, Format format, const char* str) {
  if (format != Format::kAscii) return format_error(ASN1_R_TIME_NOT_ASCII_FORMAT);
  OwnedString s(ASN1_STRING_type_new(utype));
  if (!s || !ASN1_STRING_set(s.get(), str, -1)) {
    OV_ERR_R(ASN1, ASN1_GENERATE_V3, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  // The check works on a string object, so the text is stored first; s frees it when it is
  // refused.
  if (!ASN1_TIME_check(s.get())) return value_error(ASN1_R_ILLEGAL_TIME_VALUE, str);
  return wrap_string(utype, &s);
}

// The plain value of a type other than SEQUENCE and SET.
ASN1_TYPE* str2type(const char* str, Format format, int utype) {
  if (str == nullptr) str = "";
  switch (utype) {
    case V_ASN1_NULL:
      if (*str != '\0') return format_error(ASN1_R_ILLEGAL_NULL_VALUE);
      return wrap_value(V_ASN1_NULL, nullptr);
    case V_ASN1_BOOLEAN: {
      if (format != Format::kAscii) return format_error(ASN1_R_NOT_ASCII_FORMAT);
      const int v = parse_bool(str);
      if (v < 0) return value_error(ASN1_R_ILLEGAL_BOOLEAN, str);
      // A BOOLEAN has no object to own. The holder is made as NULL, and then its type and the
      // boolean member are written directly.
      ASN1_TYPE* t = wrap_value(V_ASN1_NULL, nullptr);
      if (t == nullptr) return nullptr;
      t->type = V_ASN1_BOOLEAN;
      t->value.boolean = v;
      return t;
    }
    case V_ASN1_INTEGER:
    case V_ASN1_ENUMERATED: {
      if (format != Format::kAscii) return format_error(ASN1_R_INTEGER_NOT_ASCII_FORMAT);
      OwnedString ai(parse_integer(str, utype));
      if (!ai) return value_error(ASN1_R_ILLEGAL_INTEGER, str);
      return wrap_string(utype, &ai);
    }
    case V_ASN1_OBJECT: {
      if (format != Format::kAscii) return format_error(ASN1_R_OBJECT_NOT_ASCII_FORMAT);
      Owned<ASN1_OBJECT, ASN1_OBJECT_free> o(OBJ_txt2obj(str, 0));
      // The undefined object has no encoding: it cannot be written as a value.
      if (!o || o->length <= 0) return value_error(ASN1_R_ILLEGAL_OBJECT, str);
      // As in wrap_string, o lets go only once the new value holds the object.
      ASN1_TYPE* t = wrap_value(V_ASN1_OBJECT, o.get());
      if (t != nullptr) (void)o.release();
      return t;
    }
    case V_ASN1_UTCTIME:
    case V_ASN1_GENERALIZEDTIME:
      return time_value(utype, format, str);
    case V_ASN1_BMPSTRING:
    case V_ASN1_PRINTABLESTRING:
    case V_ASN1_IA5STRING:
    case V_ASN1_T61STRING:
    case V_ASN1_UTF8STRING:
    case V_ASN1_VISIBLESTRING:
    case V_ASN1_UNIVERSALSTRING:
    case V_ASN1_GENERALSTRING:
      return character_string(utype, format, str);
    case V_ASN1_BIT_STRING:
    case V_ASN1_OCTET_STRING:
      return octets_or_bits(utype, format, str);
    default:
      return value_error(ASN1_R_UNSUPPORTED_TYPE, str);
  }
}

int i2d_type(void* v, unsigned char** out) {
  return i2d_ASN1_TYPE(static_cast<ASN1_TYPE*>(v), out);
}
void free_type(void* v) { ASN1_TYPE_free(static_cast<ASN1_TYPE*>(v)); }

// A SEQUENCE or SET of the values generated from the texts of a section (none: empty).
ASN1_TYPE* multi(int utype, const char* section, const SectionSource* src, int depth) {
  const Owned<PTR_STACK, sk_free> items_holder(sk_new_null());
  PTR_STACK* items = items_holder.get();
  if (items == nullptr) {
    OV_ERR_R(ASN1, ASN1_GENERATE_V3, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  // Declared after items_holder and so destroyed before it: the values are freed first, then the
  // emptied stack. On success too the values can go, since the result holds only their encoding.
  struct ItemsFree {
    PTR_STACK* st;
    ~ItemsFree() {
      while (sk_num(st) > 0) free_type(sk_pop(st));
    }
  } items_free{items};
  if (section != nullptr && *section != '\0') {
    // src is not null here, because generate_at tests it before calling.
    PTR_STACK* sect = src->get(src->arg, section);
    if (sect == nullptr) {
      OV_ERR(ASN1, ASN1_GENERATE_V3, ERROR_LOADING_SECTION);
      ERR_add_error_data(2, "section=", section);
      return nullptr;
    }
    bool ok = true;
    for (int i = 0; ok && i < sk_num(sect); ++i) {
      const auto* entry = static_cast<const CONF_ENTRY*>(sk_value(sect, i));
      // Only the entry's value is used, not its name. The growing depth is what ends a cycle of
      // sections.
      ASN1_TYPE* t = generate_at(entry->value, src, depth + 1);
      ok = t != nullptr && sk_push(items, t) != 0;
      // A value that could not be pushed is out of reach of items_free.
      if (t != nullptr && !ok) ASN1_TYPE_free(t);
    }
    // Runs after failure as well, and only when the entry texts are no longer needed.
    if (src->release != nullptr) src->release(src->arg, sect);
    if (!ok) return nullptr;
  }
  unsigned char* der = nullptr;
  // The last argument asks for the sorted element order that DER requires of a SET; a SEQUENCE
  // keeps the order of the section.
  const int len = i2d_ASN1_SET(items, &der, i2d_type, utype, V_ASN1_UNIVERSAL,
                               utype == V_ASN1_SET);
  OwnedMem<unsigned char> der_owner(der);
  if (len <= 0 || der == nullptr) {
    OV_ERR(ASN1, ASN1_GENERATE_V3, ENCODE_ERROR);
    return nullptr;
  }
  OwnedString s(ASN1_STRING_type_new(utype));
  if (!s || !ASN1_STRING_set(s.get(), der, len)) {
    OV_ERR_R(ASN1, ASN1_GENERATE_V3, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  return wrap_string(utype, &s);
}

// The identifier and length bytes alone: for length 200 and tag 16 that is 1 + 2 = 3. A failed
// ASN1_object_size gives a negative result, which callers must test for.
int header_size(int length, int tag) { return ASN1_object_size(0, length, tag) - length; }

// Re-tags the encoding of base (implicit tag) and writes the wrappers around it.
ASN1_TYPE* apply_tagging(Description* s, const ASN1_TYPE* base) {
  unsigned char* raw = nullptr;
  const int der_len = i2d_ASN1_TYPE(const_cast<ASN1_TYPE*>(base), &raw);
  const OwnedMem<unsigned char> der(raw);
  if (der_len <= 0 || raw == nullptr) {
    OV_ERR(ASN1, ASN1_GENERATE_V3, ENCODE_ERROR);
    return nullptr;
  }
  // SAFETY: i2d_ASN1_TYPE wrote der_len bytes at raw.
  std::span<const uint8_t> body(raw, static_cast<size_t>(der_len));
  int hdr_constructed = 0;
  int hdr_len = 0;
  int len = der_len;
  if (s->imp_tag != -1) {
    ov::Reader r(body);
    ov::der::Header h;
    if (ov::der::header(&r, &h) != ov::der::Status::kOk) {
      OV_ERR(ASN1, ASN1_GENERATE_V3, ENCODE_ERROR);
      return nullptr;
    }
    // The implicit tag replaces the outer identifier; form and length stay.
    hdr_constructed = h.indefinite ? 2 : (h.constructed ? 1 : 0);
    hdr_len = h.indefinite ? 0 : static_cast<int>(h.length);
    body = r.rest();
    len = static_cast<int>(body.size());
    // The 2 taken off are the end-of-contents bytes, which ASN1_object_size counts for this form
    // although body already holds them.
    const int hs = h.indefinite ? ASN1_object_size(2, 0, s->imp_tag) - 2
                                : header_size(hdr_len, s->imp_tag);
    if (hs < 0 || !ov::asn1::checked_add_int(&len, hs)) {
      OV_ERR(ASN1, ASN1_GENERATE_V3, ENCODE_ERROR);
      return nullptr;
    }
  }
  // Sizing goes from the innermost layer outwards, since a header depends on the length it
  // encloses. "EXPLICIT:0,INTEGER:5" starts from 02 01 05: content 3, header 2, len 5. With
  // BITWRAP instead, the pad byte makes content 4 and len 6.
  for (int i = s->count - 1; i >= 0; --i) {
    Wrapper& w = s->wrappers[i];
    if (w.pad && !ov::asn1::checked_add_int(&len, 1)) return format_error(ASN1_R_ENCODE_ERROR);
    w.content = len;
    const int hs = header_size(len, w.tag);
    if (hs < 0 || !ov::asn1::checked_add_int(&len, hs)) return format_error(ASN1_R_ENCODE_ERROR);
  }
  const OwnedMem<unsigned char> out(static_cast<unsigned char*>(OV_MALLOC(len)));
  if (!out) {
    OV_ERR_R(ASN1, ASN1_GENERATE_V3, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  unsigned char* p = out.get();
  // Outermost header first, using the lengths recorded above: the same example gives a0 03 02 01
  // 05. The writes must match the sizing exactly, because the buffer has just len bytes.
  for (int i = 0; i < s->count; ++i) {
    const Wrapper& w = s->wrappers[i];
    ASN1_put_object(&p, w.constructed ? 1 : 0, w.content, w.tag, w.cls);
    if (w.pad) *p++ = 0;
  }
  // The innermost header goes last, right before the content: "IMPLICIT:1,INTEGER:5" gives 81 01
  // and then the body 05.
  if (s->imp_tag != -1) ASN1_put_object(&p, hdr_constructed, hdr_len, s->imp_tag, s->imp_class);
  if (!body.empty()) std::memcpy(p, body.data(), body.size());
  const unsigned char* cp = out.get();
  return d2i_ASN1_TYPE(nullptr, &cp, len);
}

ASN1_TYPE* generate_at(const char* text, const SectionSource* src, int depth) {
  if (text == nullptr) return format_error(ASN1_R_MISSING_VALUE);
  // The caller's text has depth 0, so sections may nest 32 levels below it.
  if (depth > kMaxSectionDepth) return format_error(ASN1_R_NESTED_TOO_DEEP);
  Description s;
  const int parsed = CONF_parse_list(text, ',', 1, item_cb, &s);
  if (parsed != 0) {
    // Positive: every item was a modifier, and no type followed them.
    if (parsed > 0) format_error(ASN1_R_UNSUPPORTED_TYPE);
    return nullptr;
  }
  OwnedType base;
  if (s.utype == V_ASN1_SEQUENCE || s.utype == V_ASN1_SET) {
    // Applies even to an empty SEQUENCE or SET, which names no section.
    if (src == nullptr) return format_error(ASN1_R_SEQUENCE_OR_SET_NEEDS_CONFIG);
    base.reset(multi(s.utype, s.value, src, depth));
  } else {
    base.reset(str2type(s.value, s.format, s.utype));
  }
  if (!base) return nullptr;
  // A value without tags or wrappers is already final, so it is not encoded and decoded again.
  if (s.imp_tag == -1 && s.count == 0) return base.release();
  return apply_tagging(&s, base.get());
}

}  // namespace

ASN1_TYPE* generate(const char* text, const SectionSource* src) {
  return generate_at(text, src, 0);
}

}  // namespace ov::asn1gen

namespace {

// Adapts NCONF_get_section to the callback form of SectionSource, with the configuration passed as
// arg.
PTR_STACK* nconf_section(void* arg, const char* section) {
  return NCONF_get_section(static_cast<const CONF*>(arg), section);
}

}  // namespace

extern "C" OV_API ASN1_TYPE* ASN1_generate_nconf(const char* str, const CONF* nconf) {
  // Without a configuration there is no source of sections; the other types still work.
  if (nconf == nullptr) return ov::asn1gen::generate(str, nullptr);
  // NCONF sections are borrowed from the configuration: nothing to give back.
  const ov::asn1gen::SectionSource src{nconf_section, nullptr, const_cast<CONF*>(nconf)};
  return ov::asn1gen::generate(str, &src);
}
