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

}  // namespace

extern "C" OV_API int i2d_ASN1_SET(PTR_STACK* stack, unsigned char** out, i2d_of_void* i2d,
                                   int tag, int aclass, int is_set) {
  if (stack == nullptr || i2d == nullptr) return 0;
  const int n = sk_num(stack);
  int total = 0;
  for (int i = 0; i < n; ++i) {
    const int l = i2d(sk_value(stack, i), nullptr);
    // The sum is checked because the header is sized and written from it before the elements are
    // written.
    if (l < 0 || !ov::asn1::checked_add_int(&total, l)) return 0;
  }
  const int ret = ASN1_object_size(1, total, tag);
  if (ret < 0) return 0;
  if (out == nullptr) return ret;
  unsigned char* p = *out;
  ASN1_put_object(&p, 1, total, tag, aclass);
  // A sequence keeps its stack order, and fewer than two elements have no order to fix, so both
  // skip the temporary buffers.
  if (is_set == 0 || n < 2) {
    for (int i = 0; i < n; ++i) i2d(sk_value(stack, i), &p);
    *out = p;
    return ret;
  }
  auto* blobs = static_cast<Blob*>(OV_MALLOC(sizeof(Blob) * static_cast<size_t>(n)));
  auto* tmp = static_cast<unsigned char*>(OV_MALLOC(total > 0 ? total : 1));
  if (blobs == nullptr || tmp == nullptr) {
    OV_FREE(blobs);
    OV_FREE(tmp);
    OV_ERR_R(ASN1, I2D_ASN1_SET, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  unsigned char* start = p;
  for (int i = 0; i < n; ++i) {
    blobs[i].data = p;
    i2d(sk_value(stack, i), &p);
    blobs[i].len = static_cast<int>(p - blobs[i].data);
  }
  // Only the records move here; the encoded bytes stay where i2d wrote them until the copy below.
  std::sort(blobs, blobs + n, [](const Blob& a, const Blob& b) {
    return ov::asn1::der_cmp(a.data, a.len, b.data, b.len) < 0;
  });
  // The pieces are gathered in tmp first, since moving them directly within the output would
  // overwrite ones not yet copied.
  unsigned char* q = tmp;
  for (int i = 0; i < n; ++i) {
    std::memcpy(q, blobs[i].data, static_cast<size_t>(blobs[i].len));
    q += blobs[i].len;
  }
  std::memcpy(start, tmp, static_cast<size_t>(q - tmp));
  OV_FREE(blobs);
  OV_FREE(tmp);
  *out = p;
  return ret;
}

// On failure a stack created here is released, together with its elements if free_func is given. A
// stack supplied by the caller is kept, including elements already pushed.
extern "C" OV_API PTR_STACK* d2i_ASN1_SET(PTR_STACK** stack, const unsigned char** in, long len,
                                          d2i_of_void* d2i, void (*free_func)(void*), int tag,
                                          int aclass) {
  if (in == nullptr || *in == nullptr || d2i == nullptr) return nullptr;
  PTR_STACK* ret = (stack != nullptr && *stack != nullptr) ? *stack : nullptr;
  const bool created = ret == nullptr;
  if (created) {
    ret = sk_new_null();
    if (ret == nullptr) {
      OV_ERR_R(ASN1, D2I_ASN1_SET, ERR_R_MALLOC_FAILURE);
      return nullptr;
    }
  }
  const unsigned char* const start = *in;
  const unsigned char* p = start;
  long slen = 0;
  int ptag = 0, pclass = 0;
  const int inf = ASN1_get_object(&p, &slen, &ptag, &pclass, len);
  if (inf & ASN1_HDR_ERROR) {
    OV_ERR(ASN1, D2I_ASN1_SET, LENGTH_ERROR);
    goto err;
  }
  if (pclass != aclass) {
    OV_ERR(ASN1, D2I_ASN1_SET, BAD_CLASS);
    goto err;
  }
  if (ptag != tag) {
    OV_ERR(ASN1, D2I_ASN1_SET, BAD_TAG);
    goto err;
  }
  {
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
        char addr[32], off[32];
        std::snprintf(addr, sizeof(addr), "%lu", static_cast<unsigned long>(
                                                     reinterpret_cast<uintptr_t>(start)));
        std::snprintf(off, sizeof(off), "%ld", static_cast<long>(q - start));
        OV_ERR(ASN1, D2I_ASN1_SET, ERROR_PARSING_SET_ELEMENT);
        ERR_add_error_data(4, "address=", addr, " offset=", off);
        goto err;
      }
      // An element that consumed nothing would make the loop run forever, and one that ran past
      // the content would push remaining below zero.
      if (p <= q || p - q > remaining) {
        if (free_func != nullptr) free_func(elem);
        OV_ERR(ASN1, D2I_ASN1_SET, LENGTH_ERROR);
        goto err;
      }
      if (!sk_push(ret, elem)) {
        // The element is not on the stack yet, so the cleanup at err would miss it.
        if (free_func != nullptr) free_func(elem);
        OV_ERR_R(ASN1, D2I_ASN1_SET, ERR_R_MALLOC_FAILURE);
        goto err;
      }
      remaining -= p - q;
    }
    // An indefinite value must be closed by its end marker; running out of input is not an end.
    if (indefinite && !eoc) {
      OV_ERR(ASN1, D2I_ASN1_SET, MISSING_EOC);
      goto err;
    }
  }
  if (stack != nullptr) *stack = ret;
  *in = p;
  return ret;
err:
  if (created) {
    if (free_func != nullptr)
      sk_pop_free(ret, free_func);
    else
      sk_free(ret);
  }
  return nullptr;
}
