// crypto/x509v3/v3_utl.cpp: text helpers of the extension converters: name/value lists,
// booleans and integers in configuration values, the list splitter, hex text, IP address text.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/bio.h>
#include <orvane/bn.h>
#include <orvane/buffer.h>
#include <orvane/objects.h>
#include <orvane/crypto.h>
#include <orvane/x509v3.h>

#include <array>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"
#include "crypto/x509v3/x509v3_local.h"

namespace ov::x509v3 {

// Supplies the text conversions that the extension converters build on: name/value lists,
// integers, booleans, hex, IP addresses, escaped strings and the email addresses of a certificate
// or request. Input is mostly cut up as string_view slices, and dup_text turns a slice into a
// terminated heap string where a C interface needs one. Lists are created by the first successful
// append and freed whole when a later step fails. Returned strings, lists and ASN.1 values belong
// to the caller.
char* dup_text(std::string_view s) {
  auto* out = static_cast<char*>(CRYPTO_malloc(static_cast<int>(s.size() + 1), __FILE__, __LINE__));
  if (out == nullptr) return nullptr;
  std::memcpy(out, s.data(), s.size());
  out[s.size()] = '\0';
  return out;
}

ASN1_OBJECT* object_from_text(const char* text) {
  ASN1_OBJECT* obj = OBJ_txt2obj(text, 0);
  if (obj != nullptr && obj->length == 0) {
    ASN1_OBJECT_free(obj);
    return nullptr;
  }
  return obj;
}

void conf_err(const CONF_ENTRY* val) {
  // The count must match the strings that follow, and each must be non-null, hence the empty
  // replacements.
  ERR_add_error_data(6, "section:", val->section ? val->section : "", ",name:",
                     val->name ? val->name : "", ",value:", val->value ? val->value : "");
}

}  // namespace ov::x509v3

using namespace ov::x509v3;

extern "C" OV_API void X509V3_conf_free(CONF_ENTRY* conf) {
  if (conf == nullptr) return;
  CRYPTO_free(conf->name);
  CRYPTO_free(conf->value);
  CRYPTO_free(conf->section);
  CRYPTO_free(conf);
}

// Appends a pair holding its own copies of name and value, either of which may be null, and
// creates the list when *extlist is null.
extern "C" OV_API int X509V3_add_value(const char* name, const char* value, PTR_STACK** extlist) {
  if (extlist == nullptr) return 0;
  auto* vtmp = static_cast<CONF_ENTRY*>(CRYPTO_malloc(sizeof(CONF_ENTRY), __FILE__, __LINE__));
  if (vtmp != nullptr) {
    vtmp->section = nullptr;
    vtmp->name = name != nullptr ? BUF_strdup(name) : nullptr;
    vtmp->value = value != nullptr ? BUF_strdup(value) : nullptr;
    // A null copy is a failure only if there was something to copy; a null name or value is stored
    // as null.
    const bool ok = (name == nullptr || vtmp->name != nullptr) &&
                    (value == nullptr || vtmp->value != nullptr);
    // Noted before the list may be created, so that a failed push removes only a list made by this
    // call and leaves the caller's alone.
    const bool fresh = *extlist == nullptr;
    if (ok && (*extlist != nullptr || (*extlist = sk_new_null()) != nullptr)) {
      if (sk_push(*extlist, vtmp)) return 1;
      if (fresh) {
        sk_free(*extlist);
        *extlist = nullptr;
      }
    }
    // All three fields were set above, so a half-filled pair can be released here.
    X509V3_conf_free(vtmp);
  }
  OV_ERR_R(X509V3, X509V3_ADD_VALUE, ERR_R_MALLOC_FAILURE);
  return 0;
}

extern "C" OV_API int X509V3_add_value_uchar(const char* name, const unsigned char* value,
                                             PTR_STACK** extlist) {
  return X509V3_add_value(name, reinterpret_cast<const char*>(value), extlist);
}

extern "C" OV_API int X509V3_add_value_bool(const char* name, int asn1_bool, PTR_STACK** extlist) {
  return X509V3_add_value(name, asn1_bool ? "TRUE" : "FALSE", extlist);
}

extern "C" OV_API int X509V3_add_value_bool_nf(const char* name, int asn1_bool,
                                               PTR_STACK** extlist) {
  // False adds nothing and still counts as success, which leaves the field out of the printed
  // list.
  if (asn1_bool) return X509V3_add_value(name, "TRUE", extlist);
  return 1;
}

extern "C" OV_API char* i2s_ASN1_INTEGER(X509V3_EXT_METHOD* /*method*/, ASN1_INTEGER* a) {
  if (a == nullptr) return nullptr;
  ov::Owned<BIGNUM, BN_free> bn(ASN1_INTEGER_to_BN(a, nullptr));
  // The decimal text is allocated by BN_bn2dec and the caller releases it, as X509V3_add_value_int
  // does with CRYPTO_free.
  char* s = bn ? BN_bn2dec(bn.get()) : nullptr;
  if (s == nullptr) OV_ERR_R(X509V3, I2S_ASN1_INTEGER, ERR_R_MALLOC_FAILURE);
  return s;
}

extern "C" OV_API char* i2s_ASN1_ENUMERATED(X509V3_EXT_METHOD* /*method*/, ASN1_ENUMERATED* a) {
  if (a == nullptr) return nullptr;
  ov::Owned<BIGNUM, BN_free> bn(ASN1_ENUMERATED_to_BN(a, nullptr));
  char* s = bn ? BN_bn2dec(bn.get()) : nullptr;
  if (s == nullptr) OV_ERR_R(X509V3, I2S_ASN1_ENUMERATED, ERR_R_MALLOC_FAILURE);
  return s;
}

extern "C" OV_API int X509V3_add_value_int(const char* name, ASN1_INTEGER* aint,
                                           PTR_STACK** extlist) {
  // A missing integer is treated as an absent optional field: nothing is added and the call
  // succeeds.
  if (aint == nullptr) return 1;
  char* s = i2s_ASN1_INTEGER(nullptr, aint);
  if (s == nullptr) return 0;
  const int ret = X509V3_add_value(name, s, extlist);
  CRYPTO_free(s);
  return ret;
}

extern "C" OV_API ASN1_INTEGER* s2i_ASN1_INTEGER(X509V3_EXT_METHOD* /*method*/, const char* value) {
  if (value == nullptr) {
    OV_ERR(X509V3, S2I_ASN1_INTEGER, INVALID_NULL_VALUE);
    return nullptr;
  }
  // Only prefixes are removed from this view, so text.data() stays terminated by the NUL of value,
  // which the BN readers depend on.
  std::string_view text(value);
  bool neg = false;
  if (!text.empty() && text[0] == '-') {
    neg = true;
    text.remove_prefix(1);
  }
  // The sign is taken off before the prefix is looked for: "-0x1F" leaves "1F" read as hex, giving
  // -31.
  const bool hex = text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  if (hex) text.remove_prefix(2);
  BIGNUM* raw = nullptr;
  // BN_*2bn reads the text up to the first character that is not a digit: the whole text must be.
  const int used = hex ? BN_hex2bn(&raw, text.data()) : BN_dec2bn(&raw, text.data());
  // Ownership is taken before the check, so a number read from only part of the text is freed too.
  // For "12ab" the decimal reader uses 2 of 4 characters, and the text is refused.
  ov::Owned<BIGNUM, BN_free> bn(raw);
  if (!bn || used <= 0 || static_cast<size_t>(used) != text.size()) {
    OV_ERR(X509V3, S2I_ASN1_INTEGER, BN_DEC2BN_ERROR);
    return nullptr;
  }
  // Zero never gets the sign, so "-0" gives the same integer as "0".
  if (neg && !BN_is_zero(bn.get())) BN_set_negative(bn.get(), 1);
  ASN1_INTEGER* aint = BN_to_ASN1_INTEGER(bn.get(), nullptr);
  if (aint == nullptr) OV_ERR(X509V3, S2I_ASN1_INTEGER, BN_TO_ASN1_INTEGER_ERROR);
  return aint;
}

extern "C" OV_API int X509V3_get_value_bool(CONF_ENTRY* value, int* asn1_bool) {
  static constexpr std::array<std::string_view, 6> kTrue = {"TRUE", "true", "Y", "y", "YES", "yes"};
  static constexpr std::array<std::string_view, 6> kFalse = {"FALSE", "false", "N", "n", "NO", "no"};
  if (value == nullptr || asn1_bool == nullptr) return 0;
  if (value->value != nullptr) {
    const std::string_view v(value->value);
    // Only the listed spellings match, so "True" is refused. True is stored as 0xff, the content
    // byte DER uses for it, and *asn1_bool is left unchanged on failure.
    for (auto t : kTrue) {
      if (v == t) {
        *asn1_bool = 0xff;
        return 1;
      }
    }
    for (auto f : kFalse) {
      if (v == f) {
        *asn1_bool = 0;
        return 1;
      }
    }
  }
  OV_ERR(X509V3, X509V3_GET_VALUE_BOOL, INVALID_BOOLEAN_STRING);
  conf_err(value);
  return 0;
}

extern "C" OV_API int X509V3_get_value_int(CONF_ENTRY* value, ASN1_INTEGER** aint) {
  if (value == nullptr || aint == nullptr) return 0;
  ASN1_INTEGER* itmp = s2i_ASN1_INTEGER(nullptr, value->value);
  if (itmp == nullptr) {
    // Adds the section, name and value to the error that s2i_ASN1_INTEGER has just pushed.
    conf_err(value);
    return 0;
  }
  *aint = itmp;
  return 1;
}

namespace {

// A fixed ASCII set, independent of the locale and usable with negative char values, unlike
// isspace.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

void free_conf_entry(void* p) { X509V3_conf_free(static_cast<CONF_ENTRY*>(p)); }

}  // namespace

// Splits "name[:value],name[:value]..." in one pass. A ":" inside a value is kept (URIs), so only
// the first ":" of an item separates its name.
extern "C" OV_API PTR_STACK* X509V3_parse_list(const char* line) {
  if (line == nullptr) {
    OV_ERR(X509V3, X509V3_PARSE_LIST, INVALID_NULL_ARGUMENT);
    return nullptr;
  }
  PTR_STACK* values = nullptr;
  std::string_view rest(line);
  // The loop runs at least once and once more after each comma, so an empty line, "a,,b" and a
  // trailing comma all produce an empty item, which fails as a null name.
  bool more = true;
  while (more) {
    const size_t comma = rest.find(',');
    std::string_view item = head(rest, comma);
    more = comma != std::string_view::npos;
    if (more) rest.remove_prefix(comma + 1);
    // In "URI:urn:a:b" the first colon ends the name "URI", and the value is "urn:a:b".
    const size_t colon = item.find(':');
    const std::string_view name = trim(head(item, colon));
    int reason = 0;
    char* value = nullptr;
    if (name.empty()) {
      reason = X509V3_R_INVALID_NULL_NAME;
    } else if (colon != std::string_view::npos) {
      const std::string_view v = trim(after(item, colon + 1));
      // "name" alone is accepted with a null value, but "name:" with nothing or only blanks after
      // the colon is an error.
      if (v.empty()) reason = X509V3_R_INVALID_NULL_VALUE;
      else value = dup_text(v);
    }
    if (reason != 0) {
      ERR_put_error(ERR_LIB_X509V3, X509V3_F_X509V3_PARSE_LIST, reason, __FILE__, __LINE__);
      ERR_add_error_data(2, "line:", line);
      sk_pop_free(values, free_conf_entry);
      return nullptr;
    }
    // The slices are not terminated, so they are copied before being passed on as C strings.
    // X509V3_add_value copies them again, which is why both are freed below whatever the outcome.
    char* n = dup_text(name);
    // The colon tells an item that has no value from one whose value could not be copied.
    const int ok = n != nullptr && (colon == std::string_view::npos || value != nullptr) &&
                   X509V3_add_value(n, value, &values);
    CRYPTO_free(n);
    CRYPTO_free(value);
    if (!ok) {
      sk_pop_free(values, free_conf_entry);
      return nullptr;
    }
  }
  return values;
}

extern "C" OV_API char* hex_to_string(const unsigned char* buffer, long len) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  if (buffer == nullptr && len > 0) return nullptr;
  // With at most 2^28 bytes, len * 3 + 1 is 805306369 and still fits the int passed to
  // CRYPTO_malloc.
  if (len < 0 || len > (1L << 28)) return nullptr;
  auto* out = static_cast<char*>(CRYPTO_malloc(static_cast<int>(len * 3 + 1), __FILE__, __LINE__));
  if (out == nullptr) {
    OV_ERR_R(X509V3, HEX_TO_STRING, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  char* q = out;
  for (long i = 0; i < len; ++i) {
    *q++ = kHex[buffer[i] >> 4];
    *q++ = kHex[buffer[i] & 0xf];
    *q++ = ':';
  }
  // The bytes 0A FF are first written as "0A:FF:", and stepping back lets the NUL replace the last
  // colon. With no bytes there is nothing to step over, and the result is an empty string.
  if (len > 0) --q;  // no ":" after the last byte
  *q = '\0';
  return out;
}

namespace {
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

extern "C" OV_API unsigned char* string_to_hex(const char* str, long* len) {
  if (str == nullptr) {
    OV_ERR(X509V3, STRING_TO_HEX, INVALID_NULL_ARGUMENT);
    return nullptr;
  }
  const size_t n = std::strlen(str);
  // Two digits make one byte and colons only lower the count, so n / 2 is enough. The extra byte
  // keeps the request above zero for an empty string, which yields a non-null result of length 0.
  auto* out = static_cast<unsigned char*>(CRYPTO_malloc(static_cast<int>(n / 2 + 1), __FILE__, __LINE__));
  if (out == nullptr) {
    OV_ERR_R(X509V3, STRING_TO_HEX, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  unsigned char* q = out;
  for (const char* p = str; *p != '\0';) {
    // Colons are skipped only between pairs: "AB::CD" reads like "ABCD", while "A:BC" fails
    // because the colon sits where a second digit is expected.
    if (*p == ':') {
      ++p;
      continue;
    }
    const int hi = hex_value(p[0]);
    // Checked before the pair is used, so that p += 2 cannot step past the terminator. "ABC" fails
    // here at its third digit.
    if (p[1] == '\0') {
      CRYPTO_free(out);
      OV_ERR(X509V3, STRING_TO_HEX, ODD_NUMBER_OF_DIGITS);
      return nullptr;
    }
    const int lo = hex_value(p[1]);
    if (hi < 0 || lo < 0) {
      CRYPTO_free(out);
      OV_ERR(X509V3, STRING_TO_HEX, ILLEGAL_HEX_DIGIT);
      return nullptr;
    }
    *q++ = static_cast<unsigned char>(hi << 4 | lo);
    p += 2;
  }
  // *len is written only on success; the error paths leave it alone.
  if (len != nullptr) *len = q - out;
  return out;
}

extern "C" OV_API int name_cmp(const char* name, const char* cmp) {
  if (name == nullptr || cmp == nullptr) return -1;
  // Compares name with cmp while ignoring a suffix that starts with a dot: "email" and "email.1"
  // both match "email" and return 0, while "emails" returns 1.
  const size_t len = std::strlen(cmp);
  const int ret = std::strncmp(name, cmp, len);
  if (ret != 0) return ret;
  const char c = name[len];
  if (c == '\0' || c == '.') return 0;
  return 1;
}

// ---- IP addresses ----

namespace {

// Dotted quad, each part 0 to 255 in decimal.
bool ipv4_from_text(std::string_view s, unsigned char out[4]) {
  for (int i = 0; i < 4; ++i) {
    if (i > 0) {
      if (s.empty() || s[0] != '.') return false;
      s.remove_prefix(1);
    }
    int v = 0, digits = 0;
    // Stopping after four digits keeps v at 9999 or less, so it cannot overflow. A fifth digit is
    // then taken for the missing dot or for trailing text and is refused.
    while (!s.empty() && s[0] >= '0' && s[0] <= '9' && digits < 4) {
      v = v * 10 + (s[0] - '0');
      s.remove_prefix(1);
      ++digits;
    }
    if (digits == 0 || v > 255) return false;
    out[i] = static_cast<unsigned char>(v);
  }
  // Leftover text such as the ".5" of "1.2.3.4.5" makes the address invalid.
  return s.empty();
}

// Colon-separated groups of one to four hex digits, the last optionally a dotted quad.
bool ipv6_groups(std::string_view s, bool allow_v4, unsigned char* buf, int* n) {
  *n = 0;
  // An empty side is valid because "::" may stand at the start or the end of the address.
  if (s.empty()) return true;
  while (true) {
    const size_t sep = s.find(':');
    const std::string_view group = head(s, sep);
    // A dotted quad is recognised only when no colon follows it, that is, in the last group.
    if (sep == std::string_view::npos && allow_v4 && group.find('.') != std::string_view::npos) {
      // The quad fills four bytes, so it must start at offset 12 or earlier in the 16-byte buffer.
      if (*n > 12 || !ipv4_from_text(group, buf + *n)) return false;
      *n += 4;
      return true;
    }
    // An empty group means a stray colon. A group needs two bytes, so one starting beyond offset
    // 14 would overrun the buffer.
    if (group.empty() || group.size() > 4 || *n > 14) return false;
    int v = 0;
    for (char c : group) {
      const int d = hex_value(c);
      if (d < 0) return false;
      v = v << 4 | d;
    }
    // High byte first: the group "db8" is stored as 0d b8.
    buf[(*n)++] = static_cast<unsigned char>(v >> 8);
    buf[(*n)++] = static_cast<unsigned char>(v);
    if (sep == std::string_view::npos) return true;
    s.remove_prefix(sep + 1);
  }
}

// RFC 4291 2.2 text: eight groups, or fewer around one "::" standing for zero groups.
bool ipv6_from_text(std::string_view s, unsigned char out[16]) {
  const size_t dbl = s.find("::");
  const bool gap = dbl != std::string_view::npos;
  const std::string_view left = gap ? head(s, dbl) : s;
  const std::string_view right = gap ? after(s, dbl + 2) : std::string_view{};
  if (gap && right.find("::") != std::string_view::npos) return false;
  unsigned char l[16], r[16];
  int nl = 0, nr = 0;
  // The left side may end in a dotted quad only if there is no gap, since otherwise the quad would
  // not be at the end of the address.
  if (!ipv6_groups(left, !gap, l, &nl) || !ipv6_groups(right, true, r, &nr)) return false;
  // A gap must stand for at least one group, so the two sides may fill 14 bytes at most; without a
  // gap all 16 must be given.
  if (gap ? nl + nr > 14 : nl != 16) return false;
  // The sides are placed at the two ends over zeros. For "2001:db8::1", nl is 4 and nr is 2: bytes
  // 0 to 3 are 20 01 0d b8, bytes 14 and 15 are 00 01, and the ten between stay zero.
  std::memset(out, 0, 16);
  std::memcpy(out, l, nl);
  std::memcpy(out + 16 - nr, r, nr);
  return true;
}

// 4 or 16 bytes into out; 0 on malformed text.
int ip_from_text(std::string_view s, unsigned char out[16]) {
  // Any colon selects IPv6, so a dotted quad inside such an address is left to the group reader.
  if (s.find(':') != std::string_view::npos) return ipv6_from_text(s, out) ? 16 : 0;
  return ipv4_from_text(s, out) ? 4 : 0;
}

ASN1_OCTET_STRING* octets(const unsigned char* p, int len) {
  ASN1_OCTET_STRING* ret = ASN1_OCTET_STRING_new();
  if (ret == nullptr || !ASN1_STRING_set(ret, p, len)) {
    ASN1_OCTET_STRING_free(ret);
    return nullptr;
  }
  return ret;
}

}  // namespace

extern "C" OV_API int a2i_ipadd(unsigned char* ipout, const char* ipasc) {
  if (ipout == nullptr || ipasc == nullptr) return 0;
  // ipout needs room for 16 bytes, because the text decides the family. The result is 4 or 16, or
  // 0 for malformed text, in which case some bytes may already have been written.
  return ip_from_text(ipasc, ipout);
}

extern "C" OV_API ASN1_OCTET_STRING* a2i_IPADDRESS(const char* ipasc) {
  unsigned char ip[16];
  if (ipasc == nullptr) return nullptr;
  const int len = ip_from_text(ipasc, ip);
  if (len == 0) return nullptr;
  return octets(ip, len);
}

extern "C" OV_API ASN1_OCTET_STRING* a2i_IPADDRESS_NC(const char* ipasc) {
  if (ipasc == nullptr) return nullptr;
  const std::string_view s(ipasc);
  const size_t slash = s.find('/');
  if (slash == std::string_view::npos) return nullptr;
  // Room for two IPv6 addresses; the second half is written directly behind the first, wherever
  // that ends.
  unsigned char ip[32];
  const int l1 = ip_from_text(head(s, slash), ip);
  if (l1 == 0) return nullptr;
  const int l2 = ip_from_text(after(s, slash + 1), ip + l1);
  if (l2 != l1) return nullptr;
  return octets(ip, l1 + l2);
}

// ---- string values as text ----

namespace ov::x509v3 {

namespace {
bool needs_escape(unsigned char c) { return c < 0x20 || c >= 0x7f || c == '\\'; }
}  // namespace

// Extension strings may carry any byte: a NUL would cut a C string short ("bank.com\0.evil.com"
// read as "bank.com") and control bytes would reach terminals. Such bytes, bytes outside ASCII
// and the backslash itself become "\XX" (two hex digits), so the text shows every byte.
char* escaped_text(const unsigned char* p, int len) {
  // The length limit keeps the worst case of three characters per byte, plus the NUL, within an
  // int.
  if (len < 0 || (p == nullptr && len > 0) || len > (1 << 28)) return nullptr;
  int n = 0;
  // The first pass measures with the same test the second pass writes by; the two must agree or
  // the buffer would be overrun.
  for (int i = 0; i < len; ++i) n += needs_escape(p[i]) ? 3 : 1;
  auto* out = static_cast<char*>(CRYPTO_malloc(n + 1, __FILE__, __LINE__));
  if (out == nullptr) return nullptr;
  static constexpr char kHex[] = "0123456789ABCDEF";
  char* q = out;
  for (int i = 0; i < len; ++i) {
    if (!needs_escape(p[i])) {
      *q++ = static_cast<char>(p[i]);
      continue;
    }
    *q++ = '\\';
    *q++ = kHex[p[i] >> 4];
    *q++ = kHex[p[i] & 0xf];
  }
  *q = '\0';
  return out;
}

char* escaped_text(const ASN1_STRING* s) {
  if (s == nullptr) return nullptr;
  return escaped_text(s->data, s->length);
}

bool print_escaped(BIO* out, const ASN1_STRING* s) {
  ov::OwnedMem<char> text(escaped_text(s));
  if (!text) return false;
  return BIO_puts(out, text.get()) >= 0;
}

}  // namespace ov::x509v3

// ---- email addresses of a certificate or request ----

namespace {

void free_string(void* p) { CRYPTO_free(p); }

// Appends the text of an email string unless it is already there. A value with a NUL byte is
// skipped: as a C string it would read as a shorter, different address.
bool append_email(PTR_STACK** sk, const ASN1_STRING* email) {
  // Values of another string type and empty ones are skipped but reported as success, so that the
  // remaining addresses are still collected.
  if (email == nullptr || email->type != V_ASN1_IA5STRING || email->data == nullptr ||
      email->length <= 0) {
    return true;
  }
  if (std::memchr(email->data, 0, static_cast<size_t>(email->length)) != nullptr) return true;
  const std::string_view text(reinterpret_cast<const char*>(email->data),
                              static_cast<size_t>(email->length));
  // The list is made only once there is an address to store, so a name without any leaves it null.
  if (*sk == nullptr && (*sk = sk_new_null()) == nullptr) return false;
  for (int i = 0; i < sk_num(*sk); ++i) {
    // Stored copies contain no inner NUL, so this compares whole addresses. It is case-sensitive,
    // and spellings that differ only in case are both kept.
    if (text == static_cast<const char*>(sk_value(*sk, i))) return true;
  }
  char* copy = dup_text(text);
  if (copy == nullptr || !sk_push(*sk, copy)) {
    CRYPTO_free(copy);
    return false;
  }
  return true;
}

PTR_STACK* get_email(X509_NAME* name, GENERAL_NAMES* gens) {
  PTR_STACK* ret = nullptr;
  bool ok = true;
  int i = -1;
  // Each search resumes after the previous index, starting from -1, so every email entry of the
  // name is visited before the alternative names are.
  while (ok && (i = X509_NAME_get_index_by_NID(name, NID_pkcs9_emailAddress, i)) >= 0) {
    ok = append_email(&ret, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, i)));
  }
  for (int j = 0; ok && j < sk_GENERAL_NAME_num(gens); ++j) {
    GENERAL_NAME* gen = sk_GENERAL_NAME_value(gens, j);
    if (gen->type == GEN_EMAIL) ok = append_email(&ret, gen->d.ia5);
  }
  if (ok) return ret;
  // A failure discards the addresses collected so far. The caller sees null both then and when
  // there were no addresses.
  sk_pop_free(ret, free_string);
  return nullptr;
}

void free_gen(void* p) { GENERAL_NAME_free(static_cast<GENERAL_NAME*>(p)); }

}  // namespace

extern "C" OV_API PTR_STACK* X509_get1_email(X509* x) {
  if (x == nullptr) return nullptr;
  auto* gens = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(x, NID_subject_alt_name, nullptr, nullptr));
  PTR_STACK* ret = get_email(X509_get_subject_name(x), gens);
  // get_email copied the texts, so the decoded names can be released; the subject name still
  // belongs to the certificate and is not freed.
  sk_pop_free(gens, free_gen);
  return ret;
}

extern "C" OV_API PTR_STACK* X509_REQ_get1_email(X509_REQ* x) {
  if (x == nullptr) return nullptr;
  PTR_STACK* exts = X509_REQ_get_extensions(x);
  auto* gens = static_cast<GENERAL_NAMES*>(X509V3_get_d2i(exts, NID_subject_alt_name, nullptr, nullptr));
  PTR_STACK* ret = get_email(X509_REQ_get_subject_name(x), gens);
  sk_pop_free(gens, free_gen);
  // The extension list was obtained for this call as well and is released with its elements, after
  // the names have been decoded from it.
  sk_pop_free(exts, [](void* e) { X509_EXTENSION_free(static_cast<X509_EXTENSION*>(e)); });
  return ret;
}

// Frees the list together with its strings, which suits the results of both functions above.
extern "C" OV_API void X509_email_free(PTR_STACK* sk) { sk_pop_free(sk, free_string); }
