// crypto/asn1/a_d2i_fp.cpp: reading exactly one DER/BER value from a BIO or stdio stream.
// The reader follows the headers as bytes arrive: the buffer grows in bounded steps as data
// actually comes in (a header may announce 2 GiB that never arrive), every size is checked for
// overflow, and indefinite-length streams are capped in size and nesting.
// SPDX-License-Identifier: Apache-2.0
#include <climits>

#include <orvane/bio.h>
#include <orvane/buffer.h>

#include "crypto/asn1/asn1_local.h"
#include "crypto/internal/der.h"
#include "crypto/internal/reader.h"

namespace ov::asn1 {

namespace {

constexpr int kHeaderWant = 8;                // bytes read ahead to parse a header
constexpr int kMinStep = 16 * 1024;           // smallest growth step for content
constexpr long kMaxIndefinite = 64L << 20;    // total size cap of an indefinite-length value

// Grows b to hold at least want bytes. b->length always covers every byte read so far: the
// buffer clears the bytes between its length and a new length when it grows.
bool grow_to(BUF_MEM* b, long want) {
  if (want > INT_MAX) return false;
  if (b->length >= want) return true;
  return BUF_MEM_grow_clean(b, static_cast<int>(want)) != 0;
}

// The bytes of b from off up to len, which lie in its buffer.
Reader buffered(const BUF_MEM* b, long off, long len) {
  // SAFETY: 0 <= off <= len <= b->length, the bytes read into the buffer so far.
  return Reader(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(b->data) + off,
                                         static_cast<size_t>(len - off)));
}

// Reads towards kHeaderWant bytes beyond off, but only while the header at off is still
// incomplete: a short value at the end of what a peer has sent must not wait for more bytes.
void fill_header(BIO* in, BUF_MEM* b, long* len, long off) {
  const long need = off + kHeaderWant;
  while (*len < need) {
    if (*len > off) {
      der::Header h;
      Reader r = buffered(b, off, *len);
      if (der::header(&r, &h) != der::Status::kTruncated) return;
    }
    if (!grow_to(b, need)) return;
    const int i = BIO_read(in, b->data + *len, static_cast<int>(need - *len));
    if (i <= 0) return;
    *len += i;
  }
}

// Reads the content octets the header announced into b, growing it as the bytes arrive (a
// header may announce 2 GiB that never come); false after an error was pushed.
bool read_content(BIO* in, BUF_MEM* b, long* len, long end) {
  while (*len < end) {
    long step = end - *len;
    const long cap = *len > kMinStep ? *len : kMinStep;
    if (step > cap) step = cap;
    if (*len + step > INT_MAX || !grow_to(b, *len + step)) {
      OV_ERR_R(ASN1, ASN1_D2I_READ_BIO, ERR_R_MALLOC_FAILURE);
      return false;
    }
    const int i = BIO_read(in, b->data + *len, static_cast<int>(step));
    if (i <= 0) {
      OV_ERR(ASN1, ASN1_D2I_READ_BIO, NOT_ENOUGH_DATA);
      return false;
    }
    *len += i;
  }
  return true;
}

}  // namespace

// Reads one value into a new BUF_MEM; returns its length, or -1.
long d2i_read_bio(BIO* in, BUF_MEM** pb) {
  Owned<BUF_MEM, BUF_MEM_free> b(BUF_MEM_new());
  if (!b) {
    OV_ERR_R(ASN1, ASN1_D2I_READ_BIO, ERR_R_MALLOC_FAILURE);
    return -1;
  }
  ERR_clear_error();
  long len = 0;  // bytes buffered
  long off = 0;  // bytes of the value parsed so far
  int eos = 0;   // open indefinite-length constructions
  for (;;) {
    if (len - off < kHeaderWant) fill_header(in, b.get(), &len, off);
    if (len - off <= 0) {
      OV_ERR(ASN1, ASN1_D2I_READ_BIO, NOT_ENOUGH_DATA);
      return -1;
    }
    der::Header h;
    Reader r = buffered(b.get(), off, len);
    const der::Status st = der::header(&r, &h);
    if (st == der::Status::kTruncated) {
      OV_ERR(ASN1, ASN1_D2I_READ_BIO, NOT_ENOUGH_DATA);
      return -1;
    }
    if (st == der::Status::kMalformed) {
      OV_ERR(ASN1, ASN1_D2I_READ_BIO, HEADER_TOO_LONG);
      return -1;
    }
    off += static_cast<long>(h.header_len);
    if (h.indefinite) {
      if (++eos > kMaxDepth) {
        OV_ERR(ASN1, ASN1_D2I_READ_BIO, NESTED_TOO_DEEP);
        return -1;
      }
    } else if (eos > 0 && h.length == 0 && h.tag == V_ASN1_EOC && h.cls == 0 &&
               !h.constructed) {
      if (--eos == 0) break;
    } else {
      // der::kMaxLength keeps want within a long.
      const long want = static_cast<long>(h.length);
      if (want > LONG_MAX - off || (eos > 0 && off + want > kMaxIndefinite)) {
        OV_ERR(ASN1, ASN1_D2I_READ_BIO, TOO_LONG);
        return -1;
      }
      if (!read_content(in, b.get(), &len, off + want)) return -1;
      off += want;
      if (eos == 0) break;
    }
    if (eos > 0 && off > kMaxIndefinite) {
      OV_ERR(ASN1, ASN1_D2I_READ_BIO, TOO_LONG);
      return -1;
    }
  }
  if (off > INT_MAX) {
    OV_ERR(ASN1, ASN1_D2I_READ_BIO, TOO_LONG);
    return -1;
  }
  *pb = b.release();
  return off;
}

}  // namespace ov::asn1

extern "C" OV_API void* ASN1_d2i_bio(void* (*xnew)(void), d2i_of_void* d2i, BIO* in,
                                     void** pval) {
  (void)xnew;
  BUF_MEM* b = nullptr;
  const long len = ov::asn1::d2i_read_bio(in, &b);
  if (len < 0) return nullptr;
  const unsigned char* p = reinterpret_cast<unsigned char*>(b->data);
  void* ret = d2i(pval, &p, len);
  BUF_MEM_free(b);
  return ret;
}

extern "C" OV_API void* ASN1_item_d2i_bio(const ASN1_ITEM* it, BIO* in, void* pval) {
  BUF_MEM* b = nullptr;
  const long len = ov::asn1::d2i_read_bio(in, &b);
  if (len < 0) return nullptr;
  const unsigned char* p = reinterpret_cast<unsigned char*>(b->data);
  void* ret = ASN1_item_d2i(static_cast<ASN1_VALUE**>(pval), &p, len, it);
  BUF_MEM_free(b);
  return ret;
}

extern "C" OV_API void* ASN1_d2i_fp(void* (*xnew)(void), d2i_of_void* d2i, FILE* in,
                                    void** pval) {
  BIO* b = BIO_new_fp(in, BIO_NOCLOSE);
  if (b == nullptr) {
    OV_ERR_R(ASN1, ASN1_D2I_FP, ERR_R_BUF_LIB);
    return nullptr;
  }
  void* ret = ASN1_d2i_bio(xnew, d2i, b, pval);
  BIO_free(b);
  return ret;
}

extern "C" OV_API void* ASN1_item_d2i_fp(const ASN1_ITEM* it, FILE* in, void* pval) {
  BIO* b = BIO_new_fp(in, BIO_NOCLOSE);
  if (b == nullptr) {
    OV_ERR_R(ASN1, ASN1_ITEM_D2I_FP, ERR_R_BUF_LIB);
    return nullptr;
  }
  void* ret = ASN1_item_d2i_bio(it, b, pval);
  BIO_free(b);
  return ret;
}
