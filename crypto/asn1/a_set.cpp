// crypto/asn1/a_set.cpp: old-style SET OF / SEQUENCE OF coding through per-element i2d/d2i
// functions. A SET is written in DER order: the element encodings sorted byte-wise.
// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <climits>
#include <cstdio>

#include <orvane/stack.h>

#include "crypto/asn1/asn1_local.h"

namespace {

// Encodes a stack of elements as one constructed value and decodes it back, leaving each element
// to a callback. Writing calls i2d once per element to measure and again to write, so both calls
// must agree on the size. For a set of two or more, the written pieces are recorded as pointer and
// length, sorted, and copied back over the same area in order. Reading pushes elements onto the
// caller's stack or a new one and moves the input pointer only on success.
struct Blob {
  unsigned char* data;
  int len;
};

// Writes the header and the elements at p; for a SET the written encodings are then put in DER
// order. False after "malloc failure" when the sorting space is missing.
[[nodiscard]] bool write_set(PTR_STACK* stack, unsigned char** pp, i2d_of_void* i2d, int total,
                             int tag, int aclass, bool sorted) {
  const int n = sk_num(stack);
  unsigned char* p = *pp;
  ASN1_put_object(&p, 1, total, tag, aclass);
  if (!sorted || n < 2) {
    for (int i = 0; i < n; ++i) i2d(sk_value(stack, i), &p);
    *pp = p;
    return true;
  }
  ov::OwnedMem<Blob> blobs(static_cast<Blob*>(OV_MALLOC(sizeof(Blob) * static_cast<size_t>(n))));
  ov::OwnedMem<unsigned char> tmp(static_cast<unsigned char*>(OV_MALLOC(total > 0 ? total : 1)));
  if (!blobs || !tmp) {
    OV_ERR_R(ASN1, I2D_ASN1_SET, ERR_R_MALLOC_FAILURE);
    return false;
  }
  unsigned char* const start = p;
  for (int i = 0; i < n; ++i) {
    blobs.get()[i].data = p;
    i2d(sk_value(stack, i), &p);
    blobs.get()[i].len = static_cast<int>(p - blobs.get()[i].data);
  }
  std::sort(blobs.get(), blobs.get() + n, [](const Blob& a, const Blob& b) {
    return ov::asn1::der_cmp(a.data, a.len, b.data, b.len) < 0;
  });
  unsigned char* q = tmp.get();
  for (int i = 0; i < n; ++i) {
    std::memcpy(q, blobs.get()[i].data, static_cast<size_t>(blobs.get()[i].len));
    q += blobs.get()[i].len;
  }
  std::memcpy(start, tmp.get(), static_cast<size_t>(q - tmp.get()));
  *pp = p;
  return true;
}

// The stack a d2i_ASN1_SET call fills: the caller's, or a new one released on failure with its
// elements (through the caller's free function when one is given).
class SetResult {
 public:
  SetResult(PTR_STACK** stack, void (*free_func)(void*)) : free_func_(free_func) {
    if (stack != nullptr && *stack != nullptr) {
      sk_ = *stack;
      return;
    }
    sk_ = sk_new_null();
    created_ = true;
  }
  SetResult(const SetResult&) = delete;
  SetResult& operator=(const SetResult&) = delete;
  ~SetResult() {
    if (!created_ || sk_ == nullptr) return;
    if (free_func_ != nullptr)
      sk_pop_free(sk_, free_func_);
    else
      sk_free(sk_);
  }
  PTR_STACK* get() const { return sk_; }
  PTR_STACK* release() {
    created_ = false;
    return sk_;
  }

 private:
  PTR_STACK* sk_ = nullptr;
  void (*free_func_)(void*);
  bool created_ = false;
};

void set_element_error(const unsigned char* start, const unsigned char* elem) {
  char addr[32], off[32];
  std::snprintf(addr, sizeof(addr), "%lu",
                static_cast<unsigned long>(reinterpret_cast<uintptr_t>(start)));
  std::snprintf(off, sizeof(off), "%ld", static_cast<long>(elem - start));
  OV_ERR(ASN1, D2I_ASN1_SET, ERROR_PARSING_SET_ELEMENT);
  ERR_add_error_data(4, "address=", addr, " offset=", off);
}

}  // namespace

// With *out null the encoding goes into a new buffer stored in *out, as the template-generated
// i2d functions do.
extern "C" OV_API int i2d_ASN1_SET(PTR_STACK* stack, unsigned char** out, i2d_of_void* i2d,
                                   int tag, int aclass, int is_set) {
  if (stack == nullptr || i2d == nullptr) return 0;
  const int n = sk_num(stack);
  int total = 0;
  for (int i = 0; i < n; ++i) {
    const int l = i2d(sk_value(stack, i), nullptr);
    if (l < 0 || !ov::asn1::checked_add_int(&total, l)) return 0;
  }
  const int ret = ASN1_object_size(1, total, tag);
  if (ret < 0) return 0;
  if (out == nullptr) return ret;
  if (*out != nullptr) {
    unsigned char* p = *out;
    if (!write_set(stack, &p, i2d, total, tag, aclass, is_set != 0)) return 0;
    *out = p;
    return ret;
  }
  ov::OwnedMem<unsigned char> buf(static_cast<unsigned char*>(OV_MALLOC(ret)));
  if (!buf) {
    OV_ERR_R(ASN1, I2D_ASN1_SET, ERR_R_MALLOC_FAILURE);
    return -1;
  }
  unsigned char* p = buf.get();
  if (!write_set(stack, &p, i2d, total, tag, aclass, is_set != 0)) return -1;
  // An element whose length changed between measuring and writing must not leave a buffer
  // whose length is wrong.
  if (p - buf.get() != ret) {
    OV_ERR(ASN1, I2D_ASN1_SET, ENCODE_ERROR);
    return -1;
  }
  *out = buf.release();
  return ret;
}

extern "C" OV_API PTR_STACK* d2i_ASN1_SET(PTR_STACK** stack, const unsigned char** in, long len,
                                          d2i_of_void* d2i, void (*free_func)(void*), int tag,
                                          int aclass) {
  if (in == nullptr || *in == nullptr || d2i == nullptr) return nullptr;
  SetResult ret(stack, free_func);
  if (ret.get() == nullptr) {
    OV_ERR_R(ASN1, D2I_ASN1_SET, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  const unsigned char* const start = *in;
  const unsigned char* p = start;
  long slen = 0;
  int ptag = 0, pclass = 0;
  const int inf = ASN1_get_object(&p, &slen, &ptag, &pclass, len);
  if (inf & ASN1_HDR_ERROR) {
    OV_ERR(ASN1, D2I_ASN1_SET, LENGTH_ERROR);
    return nullptr;
  }
  if (pclass != aclass) {
    OV_ERR(ASN1, D2I_ASN1_SET, BAD_CLASS);
    return nullptr;
  }
  if (ptag != tag) {
    OV_ERR(ASN1, D2I_ASN1_SET, BAD_TAG);
    return nullptr;
  }
  const bool indefinite = (inf & ASN1_HDR_INDEFINITE) != 0;
  // Indefinite: the content may run to the end of the input.
  long remaining = indefinite ? len - (p - start) : slen;
  bool eoc = false;
  while (remaining > 0) {
    if (indefinite && ASN1_const_check_infinite_end(&p, remaining) && remaining >= 2) {
      eoc = true;
      break;
    }
    const unsigned char* q = p;
    void* elem = d2i(nullptr, &p, remaining);
    if (elem == nullptr) {
      set_element_error(start, q);
      return nullptr;
    }
    if (p <= q || p - q > remaining) {
      if (free_func != nullptr) free_func(elem);
      OV_ERR(ASN1, D2I_ASN1_SET, LENGTH_ERROR);
      return nullptr;
    }
    if (!sk_push(ret.get(), elem)) {
      if (free_func != nullptr) free_func(elem);
      OV_ERR_R(ASN1, D2I_ASN1_SET, ERR_R_MALLOC_FAILURE);
      return nullptr;
    }
    remaining -= p - q;
  }
  if (indefinite && !eoc) {
    OV_ERR(ASN1, D2I_ASN1_SET, MISSING_EOC);
    return nullptr;
  }
  if (stack != nullptr) *stack = ret.get();
  *in = p;
  return ret.release();
}
