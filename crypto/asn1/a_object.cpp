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
#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"
#include "crypto/internal/reader.h"
#include "crypto/objects/obj_local.h"

namespace {

using BnPtr = ov::Owned<BIGNUM, BN_free>;

// Loads a 64-bit value into a BIGNUM of 32-bit words.
[[nodiscard]] bool bn_set_u64(BIGNUM* bn, uint64_t v) {
  if (!BN_set_word(bn, static_cast<BN_ULONG>(v >> 32))) return false;
  if (!BN_lshift(bn, bn, 32)) return false;
  return BN_add_word(bn, static_cast<BN_ULONG>(v & 0xffffffffu)) != 0;
}

// Base-128 groups of a machine arc, most significant first, into out (at least 10 bytes).
int encode_arc_u64(uint64_t v, unsigned char* out) {
  unsigned char tmp[10];
  int n = 0;
  do {
    tmp[n++] = static_cast<unsigned char>(v & 0x7f);
    v >>= 7;
  } while (v != 0);
  for (int i = 0; i < n; ++i)
    out[i] = static_cast<unsigned char>(tmp[n - 1 - i] | (i + 1 < n ? 0x80 : 0));
  return n;
}

// Base-128 groups of a big arc into *scratch (grown when too small); the group count, or -1.
// The big number is consumed.
int encode_arc_bn(BIGNUM* bl, unsigned char** scratch, int* scratch_len, unsigned char* fixed) {
  const int groups = (BN_num_bits(bl) + 6) / 7;
  if (groups > *scratch_len) {
    auto* grown = static_cast<unsigned char*>(OV_MALLOC(static_cast<size_t>(groups) + 32));
    if (grown == nullptr) return -1;
    if (*scratch != fixed) OV_FREE(*scratch);
    *scratch = grown;
    *scratch_len = groups + 32;
  }
  for (int i = groups - 1; i >= 0; --i) {
    const BN_ULONG t = BN_div_word(bl, 0x80);
    if (t == static_cast<BN_ULONG>(-1)) return -1;
    (*scratch)[i] = static_cast<unsigned char>(t | (i + 1 < groups ? 0x80 : 0));
  }
  return groups;
}

// X.690 8.19.2: every sub-identifier is minimal (no leading 0x80 group) and the content ends
// with a final group (bit 0x80 clear).
bool valid_content(std::span<const uint8_t> c) {
  if (c.empty() || (c.back() & 0x80) != 0) return false;
  bool at_start = true;
  for (const uint8_t b : c) {
    if (at_start && b == 0x80) return false;
    at_start = (b & 0x80) == 0;
  }
  return true;
}

// Reads an identifier-and-length header; false on any malformed or over-long header.
bool read_header(ov::Reader* r, int* tag, bool* constructed, size_t* len) {
  uint8_t b = 0;
  if (!r->u8(&b)) return false;
  *constructed = (b & 0x20) != 0;
  unsigned long t = b & 0x1f;
  if (t == 0x1f) {
    t = 0;
    do {
      if (!r->u8(&b) || t > (INT_MAX >> 7)) return false;
      t = (t << 7) | (b & 0x7f);
    } while ((b & 0x80) != 0);
  }
  *tag = static_cast<int>(t);
  if (!r->u8(&b)) return false;
  size_t l = b;
  if ((b & 0x80) != 0) {
    const int n = b & 0x7f;
    if (n == 0) return false;  // indefinite: never valid for a primitive value
    l = 0;
    for (int i = 0; i < n; ++i) {
      if (!r->u8(&b) || l > (static_cast<size_t>(LONG_MAX) >> 8)) return false;
      l = (l << 8) | b;
    }
  }
  if (l > r->remaining()) return false;
  *len = l;
  return true;
}

}  // namespace

extern "C" OV_API ASN1_OBJECT* ASN1_OBJECT_new(void) {
  auto* ret = static_cast<ASN1_OBJECT*>(OV_MALLOC(sizeof(ASN1_OBJECT)));
  if (ret == nullptr) {
    OV_ERR_R(ASN1, ASN1_OBJECT_NEW, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  *ret = ASN1_OBJECT{nullptr, nullptr, 0, 0, nullptr, ASN1_OBJECT_OWNS_RECORD};
  return ret;
}

extern "C" OV_API void ASN1_OBJECT_free(ASN1_OBJECT* a) {
  if (a == nullptr) return;
  if ((a->flags & ASN1_OBJECT_OWNS_NAMES) != 0) {
    OV_FREE(const_cast<char*>(a->sn));
    OV_FREE(const_cast<char*>(a->ln));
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
  const ASN1_OBJECT o{sn, ln, nid, len, data,
                      ASN1_OBJECT_OWNS_RECORD | ASN1_OBJECT_OWNS_NAMES | ASN1_OBJECT_OWNS_ENCODING};
  return OBJ_dup(&o);
}

extern "C" OV_API int i2d_ASN1_OBJECT(const ASN1_OBJECT* a, unsigned char** pp) {
  if (a == nullptr || a->data == nullptr || a->length < 0) return 0;
  const int hlen = ov::obj::der_header_len(a->length);
  if (a->length > INT_MAX - hlen) return 0;
  const int total = hlen + a->length;
  if (pp == nullptr) return total;
  unsigned char* p = *pp;
  *p++ = ov::obj::kTagObject;
  if (a->length < 0x80) {
    *p++ = static_cast<unsigned char>(a->length);
  } else {
    const int n = hlen - 2;
    *p++ = static_cast<unsigned char>(0x80 | n);
    for (int i = n - 1; i >= 0; --i) *p++ = static_cast<unsigned char>(a->length >> (8 * i));
  }
  if (a->length > 0) memcpy(p, a->data, static_cast<size_t>(a->length));
  *pp = p + a->length;
  return total;
}

extern "C" OV_API ASN1_OBJECT* d2i_ASN1_OBJECT(ASN1_OBJECT** a, const unsigned char** pp,
                                               long length) {
  if (pp == nullptr) return nullptr;
  const auto in = ov::in_bytes(*pp, length);
  int tag = 0;
  bool constructed = false;
  size_t len = 0;
  ov::Reader r(in ? *in : std::span<const uint8_t>{});
  if (!in || !read_header(&r, &tag, &constructed, &len)) {
    OV_ERR(ASN1, D2I_ASN1_OBJECT, BAD_OBJECT_HEADER);
    return nullptr;
  }
  // The class is deliberately not checked: implicitly tagged identifiers decode too.
  if (tag != ov::obj::kTagObject) {
    OV_ERR(ASN1, D2I_ASN1_OBJECT, EXPECTING_AN_OBJECT);
    return nullptr;
  }
  const unsigned char* p = r.position();
  ASN1_OBJECT* ret = c2i_ASN1_OBJECT(a, &p, static_cast<long>(len));
  if (ret != nullptr) *pp = p;
  return ret;
}

extern "C" OV_API ASN1_OBJECT* c2i_ASN1_OBJECT(ASN1_OBJECT** a, const unsigned char** pp,
                                               long len) {
  const auto in = pp != nullptr ? ov::in_bytes(*pp, len) : std::nullopt;
  if (!in || len > INT_MAX || !valid_content(*in)) {
    OV_ERR(ASN1, C2I_ASN1_OBJECT, INVALID_OBJECT_ENCODING);
    return nullptr;
  }
  ASN1_OBJECT* ret = nullptr;
  if (a != nullptr && *a != nullptr && ((*a)->flags & ASN1_OBJECT_OWNS_RECORD) != 0) ret = *a;
  ASN1_OBJECT* fresh = nullptr;
  if (ret == nullptr) {
    fresh = ret = ASN1_OBJECT_new();
    if (ret == nullptr) return nullptr;
  }
  const int n = static_cast<int>(len);
  // Only a buffer this record owns may be reused or released; shared data stays untouched.
  const bool owns = (ret->flags & ASN1_OBJECT_OWNS_ENCODING) != 0;
  unsigned char* data = owns ? const_cast<unsigned char*>(ret->data) : nullptr;
  if (data == nullptr || ret->length < n) {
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
  if (a != nullptr) *a = ret;
  *pp += n;
  return ret;
}

extern "C" OV_API int a2d_ASN1_OBJECT(unsigned char* out, int olen, const char* buf, int num) {
  if (buf == nullptr) return 0;
  if (num == -1) {
    const size_t n = strlen(buf);
    if (n > static_cast<size_t>(INT_MAX)) return 0;
    num = static_cast<int>(n);
  }
  if (num <= 0 || olen < 0) return 0;

  unsigned char fixed[24];
  unsigned char* scratch = fixed;
  int scratch_len = static_cast<int>(sizeof(fixed));
  BnPtr bl;
  int total = 0;
  int ret = 0;
  const char* p = buf;

  do {
    char c = *p++;
    --num;
    if (c < '0' || c > '2') {
      OV_ERR(ASN1, A2D_ASN1_OBJECT, FIRST_NUM_TOO_LARGE);
      break;
    }
    const int first = c - '0';
    if (num <= 0) {
      OV_ERR(ASN1, A2D_ASN1_OBJECT, MISSING_SECOND_NUMBER);
      break;
    }
    c = *p++;
    --num;
    bool failed = false;
    bool first_arc = true;
    while (num > 0) {
      if (c != '.' && c != ' ') {
        OV_ERR(ASN1, A2D_ASN1_OBJECT, INVALID_SEPARATOR);
        failed = true;
        break;
      }
      // Machine arcs use 64 bits; anything that could overflow them continues in a BIGNUM.
      uint64_t l = 0;
      bool use_bn = false;
      while (num > 0) {
        --num;
        c = *p++;
        if (c == ' ' || c == '.') break;
        if (c < '0' || c > '9') {
          OV_ERR(ASN1, A2D_ASN1_OBJECT, INVALID_DIGIT);
          failed = true;
          break;
        }
        if (!use_bn && l > (UINT64_MAX - 80) / 10) {
          if (!bl) bl.reset(BN_new());
          if (!bl || !bn_set_u64(bl.get(), l)) {
            failed = true;
            break;
          }
          use_bn = true;
        }
        if (use_bn) {
          if (!BN_mul_word(bl.get(), 10) ||
              !BN_add_word(bl.get(), static_cast<BN_ULONG>(c - '0'))) {
            failed = true;
            break;
          }
        } else {
          l = l * 10 + static_cast<uint64_t>(c - '0');
        }
      }
      if (failed) break;
      if (first_arc) {
        if (first < 2 && (use_bn || l >= 40)) {
          OV_ERR(ASN1, A2D_ASN1_OBJECT, SECOND_NUMBER_TOO_LARGE);
          failed = true;
          break;
        }
        if (use_bn) {
          if (!BN_add_word(bl.get(), static_cast<BN_ULONG>(first * 40))) {
            failed = true;
            break;
          }
        } else {
          l += static_cast<uint64_t>(first) * 40;
        }
        first_arc = false;
      }
      int i = 0;
      if (use_bn) {
        i = encode_arc_bn(bl.get(), &scratch, &scratch_len, fixed);
        if (i < 0) {
          failed = true;
          break;
        }
      } else {
        i = encode_arc_u64(l, scratch);
      }
      if (i > INT_MAX - total) {
        failed = true;
        break;
      }
      if (out != nullptr) {
        if (total + i > olen) {
          OV_ERR(ASN1, A2D_ASN1_OBJECT, BUFFER_TOO_SMALL);
          failed = true;
          break;
        }
        memcpy(out + total, scratch, static_cast<size_t>(i));
      }
      total += i;
    }
    // "1." or "2 ": the text ended after a separator without any second number.
    if (!failed && first_arc) {
      OV_ERR(ASN1, A2D_ASN1_OBJECT, MISSING_SECOND_NUMBER);
      break;
    }
    if (!failed) ret = total;
  } while (false);

  if (scratch != fixed) OV_FREE(scratch);
  return ret;
}

extern "C" OV_API int i2t_ASN1_OBJECT(char* buf, int buf_len, const ASN1_OBJECT* a) {
  return OBJ_obj2txt(buf, buf_len, a, 0);
}

extern "C" OV_API int i2a_ASN1_OBJECT(BIO* bp, const ASN1_OBJECT* a) {
  if (a == nullptr || a->data == nullptr) return BIO_write(bp, "NULL", 4);
  char fixed[80];
  char* p = fixed;
  int i = OBJ_obj2txt(fixed, static_cast<int>(sizeof(fixed)), a, 0);
  if (i > static_cast<int>(sizeof(fixed)) - 1) {
    p = static_cast<char*>(OV_MALLOC(static_cast<size_t>(i) + 1));
    if (p == nullptr) return -1;
    OBJ_obj2txt(p, i + 1, a, 0);
  }
  if (i <= 0) return BIO_write(bp, "<INVALID>", 9);
  const int ret = BIO_write(bp, p, i);
  if (p != fixed) OV_FREE(p);
  return ret;
}
