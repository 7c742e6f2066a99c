// crypto/asn1/evp_asn1.cpp: OCTET STRING values carried in an ASN1_TYPE, alone or as
// SEQUENCE { INTEGER, OCTET STRING } (the parameters of some ciphers). The SEQUENCE is kept in
// encoded form, so reading it back parses it with every length checked.
// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <climits>
#include <cstring>

#include "crypto/asn1/asn1_local.h"

namespace {

void copy_out(const ASN1_STRING* os, unsigned char* buf, int max) {
  // With max 8 and 20 bytes held, 8 are copied. A negative max makes n negative, so nothing is
  // copied.
  const int n = std::min(max, os->length);
  if (buf != nullptr && n > 0) std::memcpy(buf, os->data, static_cast<size_t>(n));
}

// Parses one primitive TLV of the given universal tag inside [*p, end); advances *p.
bool read_tlv(const unsigned char** p, const unsigned char* end, int want_tag,
              const unsigned char** content, long* clen) {
  long len = 0;
  int tag = 0;
  int aclass = 0;
  const unsigned char* q = *p;
  const int bits = ASN1_get_object(&q, &len, &tag, &aclass, end - *p);
  // The error bit has to be ruled out before len is used, because q + len only makes sense for a
  // header that parsed and whose content fits before end.
  if ((bits & (ASN1_HDR_ERROR | ASN1_HDR_CONSTRUCTED | ASN1_HDR_INDEFINITE)) != 0) return false;
  if (tag != want_tag || aclass != V_ASN1_UNIVERSAL) return false;
  *content = q;
  *clen = len;
  *p = q + len;
  return true;
}

}  // namespace

extern "C" OV_API int ASN1_TYPE_set_octetstring(ASN1_TYPE* t, const unsigned char* data,
                                                int len) {
  if (t == nullptr) return 0;
  ASN1_OCTET_STRING* os = ASN1_OCTET_STRING_new();
  if (os == nullptr) return 0;
  if (!ASN1_STRING_set(os, data, len)) {
    ASN1_OCTET_STRING_free(os);
    return 0;
  }
  // From here t owns os, so it is not freed on the success path.
  ASN1_TYPE_set(t, V_ASN1_OCTET_STRING, os);
  return 1;
}

// Returns the full length of the string, not the number of bytes copied: a result above max tells
// the caller that buf was cut short. A null buf just asks for the length.
extern "C" OV_API int ASN1_TYPE_get_octetstring(const ASN1_TYPE* t, unsigned char* buf, int max) {
  if (t == nullptr || t->type != V_ASN1_OCTET_STRING || t->value.octet_string == nullptr) {
    OV_ERR(ASN1, ASN1_TYPE_GET_OCTETSTRING, DATA_IS_WRONG);
    return -1;
  }
  const ASN1_OCTET_STRING* os = t->value.octet_string;
  copy_out(os, buf, max);
  return os->length;
}

// Encodes both values, wraps them in a SEQUENCE header and stores the finished bytes in t. t is
// changed only once everything has succeeded, so a failure leaves its old value in place.
extern "C" OV_API int ASN1_TYPE_set_int_octetstring(ASN1_TYPE* t, long num,
                                                    const unsigned char* data, int len) {
  if (t == nullptr || len < 0 || (data == nullptr && len > 0)) return 0;
  ASN1_INTEGER* in = ASN1_INTEGER_new();
  ASN1_OCTET_STRING* os = ASN1_OCTET_STRING_new();
  ASN1_STRING* seq = ASN1_STRING_type_new(V_ASN1_SEQUENCE);
  unsigned char* buf = nullptr;
  int ret = 0;
  if (in != nullptr && os != nullptr && seq != nullptr && ASN1_INTEGER_set(in, num) &&
      ASN1_STRING_set(os, data, len)) {
    const int ilen = i2d_ASN1_INTEGER(in, nullptr);
    const int olen = i2d_ASN1_OCTET_STRING(os, nullptr);
    // Holding back 16 bytes for the SEQUENCE header keeps ilen + olen and the total within an int.
    if (ilen > 0 && olen > 0 && olen <= INT_MAX - 16 - ilen) {
      // For num 5 and 4 data bytes, ilen is 3 (02 01 05) and olen is 6, so the content is 9 bytes
      // and total is 11.
      const int total = ASN1_object_size(1, ilen + olen, V_ASN1_SEQUENCE);
      buf = total > 0 ? static_cast<unsigned char*>(OV_MALLOC(total)) : nullptr;
      if (buf != nullptr) {
        unsigned char* p = buf;
        ASN1_put_object(&p, 1, ilen + olen, V_ASN1_SEQUENCE, V_ASN1_UNIVERSAL);
        i2d_ASN1_INTEGER(in, &p);
        i2d_ASN1_OCTET_STRING(os, &p);
        if (ASN1_STRING_set(seq, buf, total)) {
          ASN1_TYPE_set(t, V_ASN1_SEQUENCE, seq);
          // t owns the string now; clearing the pointer keeps the shared clean-up below from
          // freeing it.
          seq = nullptr;
          ret = 1;
        }
      }
    }
  }
  if (!ret) OV_ERR_R(ASN1, ASN1_TYPE_SET_INT_OCTETSTRING, ERR_R_MALLOC_FAILURE);
  // buf, os and in are working storage on both paths, as seq holds its own copy of the encoded
  // bytes.
  OV_FREE(buf);
  ASN1_STRING_free(seq);
  ASN1_OCTET_STRING_free(os);
  ASN1_INTEGER_free(in);
  return ret;
}

extern "C" OV_API int ASN1_TYPE_get_int_octetstring(const ASN1_TYPE* t, long* num,
                                                    unsigned char* buf, int max) {
  if (t == nullptr || t->type != V_ASN1_SEQUENCE || t->value.sequence == nullptr ||
      t->value.sequence->data == nullptr) {
    OV_ERR(ASN1, ASN1_TYPE_GET_INT_OCTETSTRING, DATA_IS_WRONG);
    return -1;
  }
  const ASN1_STRING* seq = t->value.sequence;
  const unsigned char* p = seq->data;
  const unsigned char* const end = p + seq->length;
  long len = 0;
  int tag = 0;
  int aclass = 0;
  const int bits = ASN1_get_object(&p, &len, &tag, &aclass, seq->length);
  const unsigned char* icont = nullptr;
  const unsigned char* ocont = nullptr;
  long ilen = 0;
  long olen = 0;
  // The header must describe a definite-length SEQUENCE that ends exactly where the stored string
  // ends, so bytes after it are refused.
  bool ok = (bits & (ASN1_HDR_ERROR | ASN1_HDR_INDEFINITE)) == 0 &&
            (bits & ASN1_HDR_CONSTRUCTED) != 0 && tag == V_ASN1_SEQUENCE &&
            aclass == V_ASN1_UNIVERSAL && p + len == end;
  // The two reads run in order, each moving p past its element. Requiring p == end afterwards
  // refuses a third element.
  ok = ok && read_tlv(&p, end, V_ASN1_INTEGER, &icont, &ilen) &&
       read_tlv(&p, end, V_ASN1_OCTET_STRING, &ocont, &olen) && p == end;
  ASN1_INTEGER* in = nullptr;
  if (ok) {
    // The conversion takes content bytes without a header, and moves its pointer, hence the copy
    // of icont.
    const unsigned char* q = icont;
    in = c2i_ASN1_INTEGER(nullptr, &q, ilen);
    ok = in != nullptr;
  }
  if (!ok) {
    OV_ERR(ASN1, ASN1_TYPE_GET_INT_OCTETSTRING, DATA_IS_WRONG);
    return -1;
  }
  if (num != nullptr) *num = ASN1_INTEGER_get(in);
  ASN1_INTEGER_free(in);
  // The minimum is taken as long because olen is one; the result is at most max, so it fits an
  // int.
  const int n = static_cast<int>(std::min<long>(max, olen));
  if (buf != nullptr && n > 0) std::memcpy(buf, ocont, static_cast<size_t>(n));
  return static_cast<int>(olen);
}
