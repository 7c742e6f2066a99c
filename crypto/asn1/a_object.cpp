// crypto/asn1/a_object.cpp: the ASN1_OBJECT value: allocation, DER and content conversions, and
// the dotted-text encoder a2d_ASN1_OBJECT.
// Decoded content is validated (X.690 8.19: minimal base-128 sub-identifiers, last byte without
// bit 0x80) so that one identifier has exactly one encoding and compares equal to itself.
// SPDX-License-Identifier: Apache-2.0
#include <climits>
#include <cstring>

#include <orvane/asn1.h>
#include <orvane/bio.h>
#include <orvane/bn.h>
#include <orvane/err.h>
#include <orvane/objects.h>

#include "crypto/internal/checked.h"
#include "crypto/internal/der.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"
#include "crypto/internal/reader.h"

namespace {

// Arcs above 512 bits are refused: far beyond any registered identifier (a UUID arc has 128
// bits), and it keeps the big-number work per digit bounded, so the conversion stays linear in
// the text length. OBJ_obj2txt applies the same bound to content octets, so every identifier
// that prints also parses back. More than 155 significant digits are always above it.
constexpr int kMaxArcBits = 512;
constexpr size_t kMaxArcDigits = 155;

using BnPtr = ov::Owned<BIGNUM, BN_free>;

// Loads a 64-bit value into a BIGNUM of 32-bit words.
[[nodiscard]] bool bn_set_u64(BIGNUM* bn, uint64_t v) {
  // The value goes in as two 32-bit halves, high half first: 2^32 + 5 is loaded as 1, shifted up
  // to 2^32, then 5 is added. Whatever the BIGNUM held before is overwritten.
  if (!BN_set_word(bn, static_cast<BN_ULONG>(v >> 32))) return false;
  if (!BN_lshift(bn, bn, 32)) return false;
  return BN_add_word(bn, static_cast<BN_ULONG>(v & 0xffffffffu)) != 0;
}

// Base-128 groups of a machine arc, most significant first, into out (at least 10 bytes).
int encode_arc_u64(uint64_t v, unsigned char* out) {
  // A 64-bit value needs at most ten 7-bit groups, so neither this array nor a 10-byte out can
  // overrun.
  unsigned char tmp[10];
  int n = 0;
  // The body runs once even for 0, because a zero arc still takes one byte, 0x00.
  do {
    tmp[n++] = static_cast<unsigned char>(v & 0x7f);
    v >>= 7;
  } while (v != 0);
  // The groups were collected lowest first, so they are reversed here, and every byte but the last
  // gets the continuation bit. For 840, tmp holds 0x48 then 0x06, and out receives 0x86 0x48.
  for (int i = 0; i < n; ++i)
    out[i] = static_cast<unsigned char>(tmp[n - 1 - i] | (i + 1 < n ? 0x80 : 0));
  return n;
}

// Base-128 groups of a big arc of at most kMaxArcBits, most significant first, into out (room
// for (kMaxArcBits + 6) / 7 groups); the group count, or -1. The big number is consumed.
int encode_arc_bn(BIGNUM* bl, unsigned char* out) {
  const int groups = (BN_num_bits(bl) + 6) / 7;
  for (int i = groups - 1; i >= 0; --i) {
    const BN_ULONG t = BN_div_word(bl, 0x80);
    if (t == static_cast<BN_ULONG>(-1)) return -1;
    out[i] = static_cast<unsigned char>(t | (i + 1 < groups ? 0x80 : 0));
  }
  return groups;
}

// X.690 8.19.2: every sub-identifier is minimal (no leading 0x80 group) and the content ends
// with a final group (bit 0x80 clear).
bool valid_content(std::span<const uint8_t> c) {
  if (c.empty() || (c.back() & 0x80) != 0) return false;
  bool at_start = true;
  for (const uint8_t b : c) {
    // A leading 0x80 carries only zero bits, so 80 01 would be a second spelling of 01. The same
    // byte further inside a sub-identifier is significant: 81 80 00 is 16384.
    if (at_start && b == 0x80) return false;
    at_start = (b & 0x80) == 0;
  }
  return true;
}

}  // namespace

// The new record owns only itself. Content or names attached later are released by
// ASN1_OBJECT_free only if the matching ownership flag is set too.
extern "C" OV_API ASN1_OBJECT* ASN1_OBJECT_new(void) {
  auto* ret = static_cast<ASN1_OBJECT*>(OV_MALLOC(sizeof(ASN1_OBJECT)));
  if (ret == nullptr) {
    OV_ERR_R(ASN1, ASN1_OBJECT_NEW, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  *ret = ASN1_OBJECT{nullptr, nullptr, 0, 0, nullptr, ASN1_OBJECT_OWNS_RECORD};
  return ret;
}

// Names, encoding and record are released independently, each by its own flag, so a record with
// none of the flags passes through unchanged.
extern "C" OV_API void ASN1_OBJECT_free(ASN1_OBJECT* a) {
  if (a == nullptr) return;
  if ((a->flags & ASN1_OBJECT_OWNS_NAMES) != 0) {
    OV_FREE(const_cast<char*>(a->sn));
    OV_FREE(const_cast<char*>(a->ln));
    // The pointers are cleared because the record itself may outlive this call when it does not
    // own its own storage.
    a->sn = a->ln = nullptr;
  }
  if ((a->flags & ASN1_OBJECT_OWNS_ENCODING) != 0) {
    OV_FREE(const_cast<unsigned char*>(a->data));
    a->data = nullptr;
    a->length = 0;
  }
  if ((a->flags & ASN1_OBJECT_OWNS_RECORD) != 0) OV_FREE(a);
}

extern "C" OV_API ASN1_OBJECT* ASN1_OBJECT_create(int nid, const unsigned char* data, int len,
                                                  const char* sn, const char* ln) {
  // This stack record is only a template for OBJ_dup; it is never passed to ASN1_OBJECT_free, so
  // its ownership flags release nothing here.
  const ASN1_OBJECT o{sn, ln, nid, len, data,
                      ASN1_OBJECT_OWNS_RECORD | ASN1_OBJECT_OWNS_NAMES | ASN1_OBJECT_OWNS_ENCODING};
  return OBJ_dup(&o);
}

// With *pp null the encoding goes into a new buffer stored in *pp, as the template-generated
// i2d functions do.
extern "C" OV_API int i2d_ASN1_OBJECT(const ASN1_OBJECT* a, unsigned char** pp) {
  if (a == nullptr || a->data == nullptr || a->length < 0) return 0;
  const int total = ASN1_object_size(0, a->length, V_ASN1_OBJECT);
  if (total < 0) return 0;
  if (pp == nullptr) return total;
  ov::OwnedMem<unsigned char> fresh;
  if (*pp == nullptr) {
    fresh.reset(static_cast<unsigned char*>(OV_MALLOC(total)));
    if (!fresh) {
      OV_ERR_R(ASN1, I2D_ASN1_OBJECT, ERR_R_MALLOC_FAILURE);
      return -1;
    }
  }
  unsigned char* p = fresh ? fresh.get() : *pp;
  ASN1_put_object(&p, 0, a->length, V_ASN1_OBJECT, V_ASN1_UNIVERSAL);
  if (a->length > 0) memcpy(p, a->data, static_cast<size_t>(a->length));
  // A fresh buffer is returned at its start; a caller's pointer is advanced past the value.
  *pp = fresh ? fresh.release() : p + a->length;
  return total;
}

extern "C" OV_API ASN1_OBJECT* d2i_ASN1_OBJECT(ASN1_OBJECT** a, const unsigned char** pp,
                                               long length) {
  if (pp == nullptr) return nullptr;
  const auto in = ov::in_bytes(*pp, length);
  ov::Reader r(in ? *in : std::span<const uint8_t>{});
  ov::der::Header h;
  std::span<const uint8_t> content;
  // An indefinite length is malformed here: a primitive value never has one.
  if (!in || !ov::der::element(&r, &h, &content) || h.indefinite) {
    OV_ERR(ASN1, D2I_ASN1_OBJECT, BAD_OBJECT_HEADER);
    return nullptr;
  }
  // The class is deliberately not checked: implicitly tagged identifiers decode too.
  if (h.tag != V_ASN1_OBJECT) {
    OV_ERR(ASN1, D2I_ASN1_OBJECT, EXPECTING_AN_OBJECT);
    return nullptr;
  }
  const unsigned char* p = content.data();
  ASN1_OBJECT* ret = c2i_ASN1_OBJECT(a, &p, static_cast<long>(content.size()));
  if (ret != nullptr) *pp = p;
  return ret;
}

extern "C" OV_API ASN1_OBJECT* c2i_ASN1_OBJECT(ASN1_OBJECT** a, const unsigned char** pp,
                                               long len) {
  const auto in = pp != nullptr ? ov::in_bytes(*pp, len) : std::nullopt;
  // The INT_MAX test must precede the narrowing to int below, because the record stores its length
  // as an int.
  if (!in || len > INT_MAX || !valid_content(*in)) {
    OV_ERR(ASN1, C2I_ASN1_OBJECT, INVALID_OBJECT_ENCODING);
    return nullptr;
  }
  ASN1_OBJECT* ret = nullptr;
  // Only a record that owns its own storage is refilled in place. Any other is left as it is, and
  // *a is pointed at a new record instead.
  if (a != nullptr && *a != nullptr && ((*a)->flags & ASN1_OBJECT_OWNS_RECORD) != 0) ret = *a;
  // This is remembered apart from ret so that the failure path frees a record made here but never
  // the caller's.
  ASN1_OBJECT* fresh = nullptr;
  if (ret == nullptr) {
    fresh = ret = ASN1_OBJECT_new();
    if (ret == nullptr) return nullptr;
  }
  const int n = static_cast<int>(len);
  // Only a buffer this record owns may be reused or released; shared data stays untouched.
  const bool owns = (ret->flags & ASN1_OBJECT_OWNS_ENCODING) != 0;
  unsigned char* data = owns ? const_cast<unsigned char*>(ret->data) : nullptr;
  // The stored length doubles as the known capacity. After a 3-byte identifier replaces a 9-byte
  // one, a following 5-byte one gets a new buffer.
  if (data == nullptr || ret->length < n) {
    // The new buffer is obtained before the old one is released, so an allocation failure leaves a
    // reused record intact.
    auto* fresh_data = static_cast<unsigned char*>(OV_MALLOC(n > 0 ? n : 1));
    if (fresh_data == nullptr) {
      OV_ERR_R(ASN1, C2I_ASN1_OBJECT, ERR_R_MALLOC_FAILURE);
      ASN1_OBJECT_free(fresh);
      return nullptr;
    }
    if (owns) OV_FREE(data);
    data = fresh_data;
    ret->flags |= ASN1_OBJECT_OWNS_ENCODING;
  }
  memcpy(data, in->data(), static_cast<size_t>(n));
  ret->data = data;
  ret->length = n;
  // The record now names other content: its old id and names no longer apply.
  if ((ret->flags & ASN1_OBJECT_OWNS_NAMES) != 0) {
    OV_FREE(const_cast<char*>(ret->sn));
    OV_FREE(const_cast<char*>(ret->ln));
    ret->flags &= ~ASN1_OBJECT_OWNS_NAMES;
  }
  ret->sn = ret->ln = nullptr;
  ret->nid = 0;
  // The result is published after the last step that can fail, so on error *a still holds what the
  // caller passed.
  if (a != nullptr) *a = ret;
  *pp += n;
  return ret;
}

namespace {

// One arc of dotted text: a machine word while it fits (with room for the 80 a first arc may
// add), else the shared big number.
struct Arc {
  uint64_t small = 0;
  bool is_big = false;
};

// Reads the digits of one arc up to a separator or the end of the text; *end receives the
// character that ended it. False after an error was pushed or a big-number step failed.
[[nodiscard]] bool read_arc(const char** p, int* left, char* end, BnPtr* big, Arc* arc) {
  size_t digits = 0;  // significant digits: leading zeros cost nothing
  while (*left > 0) {
    const char c = *(*p)++;
    --*left;
    *end = c;
    if (c == ' ' || c == '.') return true;
    if (c < '0' || c > '9') {
      OV_ERR(ASN1, A2D_ASN1_OBJECT, INVALID_DIGIT);
      return false;
    }
    if (digits != 0 || c != '0') ++digits;
    if (digits > kMaxArcDigits) {
      OV_ERR(ASN1, A2D_ASN1_OBJECT, TOO_LONG);
      return false;
    }
    if (!arc->is_big && arc->small > (UINT64_MAX - 80) / 10) {
      if (!*big) big->reset(BN_new());
      if (!*big || !bn_set_u64(big->get(), arc->small)) return false;
      arc->is_big = true;
    }
    const auto d = static_cast<BN_ULONG>(c - '0');
    if (!arc->is_big) {
      arc->small = arc->small * 10 + d;
    } else if (!BN_mul_word(big->get(), 10) || !BN_add_word(big->get(), d)) {
      return false;
    }
  }
  return true;
}

// Folds the leading digit into the first arc (X.690 8.19.4: 40 * first + second).
[[nodiscard]] bool fold_first_arc(int first, BIGNUM* big, Arc* arc) {
  if (first < 2 && (arc->is_big || arc->small >= 40)) {
    OV_ERR(ASN1, A2D_ASN1_OBJECT, SECOND_NUMBER_TOO_LARGE);
    return false;
  }
  if (!arc->is_big) {
    arc->small += static_cast<uint64_t>(first) * 40;
    return true;
  }
  return BN_add_word(big, static_cast<BN_ULONG>(first * 40)) != 0;
}

}  // namespace

// Separators are "." or a space; two in a row give an arc of 0, and one at the very end ends
// the text.
extern "C" OV_API int a2d_ASN1_OBJECT(unsigned char* out, int olen, const char* buf, int num) {
  if (buf == nullptr) return 0;
  if (num == -1) {
    const size_t n = strlen(buf);
    if (n > static_cast<size_t>(INT_MAX)) return 0;
    num = static_cast<int>(n);
  }
  if (num <= 0 || olen < 0) return 0;
  const char* p = buf;
  int left = num;
  const char lead = *p++;
  --left;
  if (lead < '0' || lead > '2') {
    OV_ERR(ASN1, A2D_ASN1_OBJECT, FIRST_NUM_TOO_LARGE);
    return 0;
  }
  if (left <= 0) {
    OV_ERR(ASN1, A2D_ASN1_OBJECT, MISSING_SECOND_NUMBER);
    return 0;
  }
  char sep = *p++;
  --left;
  // "1." or "2 ": the text ends after the separator, without a second number.
  if (left <= 0) {
    OV_ERR(ASN1, A2D_ASN1_OBJECT, MISSING_SECOND_NUMBER);
    return 0;
  }
  BnPtr big;
  unsigned char groups[(kMaxArcBits + 6) / 7 + 1];
  int total = 0;
  for (bool first = true; left > 0; first = false) {
    if (sep != '.' && sep != ' ') {
      OV_ERR(ASN1, A2D_ASN1_OBJECT, INVALID_SEPARATOR);
      return 0;
    }
    Arc arc;
    if (!read_arc(&p, &left, &sep, &big, &arc)) return 0;
    if (first && !fold_first_arc(lead - '0', big.get(), &arc)) return 0;
    if (arc.is_big && BN_num_bits(big.get()) > kMaxArcBits) {
      OV_ERR(ASN1, A2D_ASN1_OBJECT, TOO_LONG);
      return 0;
    }
    const int n = arc.is_big ? encode_arc_bn(big.get(), groups) : encode_arc_u64(arc.small, groups);
    if (n < 0 || n > INT_MAX - total) return 0;
    if (out != nullptr) {
      if (total + n > olen) {
        OV_ERR(ASN1, A2D_ASN1_OBJECT, BUFFER_TOO_SMALL);
        return 0;
      }
      memcpy(out + total, groups, static_cast<size_t>(n));
    }
    total += n;
  }
  return total;
}

extern "C" OV_API int i2t_ASN1_OBJECT(char* buf, int buf_len, const ASN1_OBJECT* a) {
  return OBJ_obj2txt(buf, buf_len, a, 0);
}

extern "C" OV_API int i2a_ASN1_OBJECT(BIO* bp, const ASN1_OBJECT* a) {
  if (a == nullptr || a->data == nullptr) return BIO_write(bp, "NULL", 4);
  char fixed[80];
  char* p = fixed;
  int i = OBJ_obj2txt(fixed, static_cast<int>(sizeof(fixed)), a, 0);
  // The result is taken as the full text length without the terminator. A 79-character text fits
  // the 80-byte array; one of 80 is converted again into 81 heap bytes.
  if (i > static_cast<int>(sizeof(fixed)) - 1) {
    p = static_cast<char*>(OV_MALLOC(static_cast<size_t>(i) + 1));
    if (p == nullptr) return -1;
    OBJ_obj2txt(p, i + 1, a, 0);
  }
  // No heap buffer can be pending here, because one is allocated only when i exceeds 79.
  if (i <= 0) return BIO_write(bp, "<INVALID>", 9);
  const int ret = BIO_write(bp, p, i);
  if (p != fixed) OV_FREE(p);
  return ret;
}
