// crypto/asn1/a_time.cpp: ASN1_TIME, a value of either time type (the CHOICE of RFC 5280
// 4.1.2.5): UTCTime through 2049, GeneralizedTime from 2050 on and before 1950.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>
#include <ctime>

#include <orvane/asn1t.h>

#include "crypto/asn1/asn1_local.h"
#include "crypto/asn1/asn1_prim_local.h"
#include "crypto/internal/cryptlib.h"

// Checks, builds and converts time values that may be UTCTime or GeneralizedTime, dispatching on
// the string's type field. Setting a value picks the form from the calendar year and hands over to
// that type's own setter. Conversion validates first, then copies the text or puts a century in
// front of it. The shared text store takes a finished string and places it in the caller's object
// or in a new one.
ASN1_MSTRING_ITEM(ASN1_TIME, B_ASN1_TIME)
ASN1_ITEM_EXPORT(ASN1_TIME)
ASN1_IMPLEMENT_FUNCTIONS_NAME(ASN1_TIME, ASN1_TIME, ASN1_TIME)

namespace ov::asn1prim {

ASN1_STRING* store_time_text(ASN1_STRING* t, int type, const char* text, int func) {
  ASN1_STRING* ret = t;
  if (ret == nullptr) {
    ret = ASN1_STRING_type_new(type);
    if (ret == nullptr) {
      ERR_put_error(ERR_LIB_ASN1, func, ERR_R_MALLOC_FAILURE, __FILE__, __LINE__);
      return nullptr;
    }
  }
  constexpr int kBuf = 20;
  const size_t n = std::strlen(text);
  // The test uses the length of the current value because no capacity is recorded, so a
  // 13-character time gets a fresh buffer. The text and its terminator must fit in kBuf bytes.
  if (ret->data == nullptr || ret->length < kBuf) {
    auto* p = static_cast<unsigned char*>(OV_MALLOC(kBuf));
    if (p == nullptr) {
      ERR_put_error(ERR_LIB_ASN1, func, ERR_R_MALLOC_FAILURE, __FILE__, __LINE__);
      // Only an object created here is freed; the caller's own stays intact with its old data.
      if (ret != t) ASN1_STRING_free(ret);
      return nullptr;
    }
    OV_FREE(ret->data);
    ret->data = p;
  }
  std::memcpy(ret->data, text, n + 1);
  ret->length = static_cast<int>(n);
  ret->type = type;
  return ret;
}

}  // namespace ov::asn1prim

extern "C" OV_API int ASN1_TIME_check(const ASN1_TIME* t) {
  if (t == nullptr) return 0;
  if (t->type == V_ASN1_UTCTIME) return ASN1_UTCTIME_check(t);
  if (t->type == V_ASN1_GENERALIZEDTIME) return ASN1_GENERALIZEDTIME_check(t);
  return 0;
}

extern "C" OV_API ASN1_TIME* ASN1_TIME_set(ASN1_TIME* t, time_t when) {
  struct tm tm;
  if (ORVANE_gmtime(&when, &tm) == nullptr) {
    OV_ERR(ASN1, ASN1_TIME_SET, ERROR_GETTING_TIME);
    return nullptr;
  }
  const long long year = static_cast<long long>(tm.tm_year) + 1900;
  // 2049 still becomes a UTCTime, while 2050 and 1949 become GeneralizedTime, since two year
  // digits cannot express them.
  if (year >= 1950 && year <= 2049) return ASN1_UTCTIME_set(t, when);
  return ASN1_GENERALIZEDTIME_set(t, when);
}

extern "C" OV_API ASN1_GENERALIZEDTIME* ASN1_TIME_to_generalizedtime(const ASN1_TIME* t,
                                                                     ASN1_GENERALIZEDTIME** out) {
  // A passed check also guarantees at least 11 characters of UTCTime, so reading data[0] below is
  // valid.
  if (!ASN1_TIME_check(t)) return nullptr;
  ASN1_GENERALIZEDTIME* ret = (out != nullptr && *out != nullptr) ? *out : nullptr;
  const bool created = ret == nullptr;
  if (created) {
    ret = ASN1_GENERALIZEDTIME_new();
    if (ret == nullptr) {
      OV_ERR_R(ASN1, ASN1_TIME_TO_GENERALIZEDTIME, ERR_R_MALLOC_FAILURE);
      return nullptr;
    }
  }
  int ok = 0;
  if (t->type == V_ASN1_GENERALIZEDTIME) {
    ok = ASN1_STRING_set(ret, t->data, t->length);
  } else {
    // The century of a two-digit year: 50 to 99 are 19xx, 00 to 49 are 20xx.
    const int n = t->length + 2;
    auto* p = static_cast<unsigned char*>(OV_MALLOC(n + 1));
    if (p != nullptr) {
      // "491231235959Z" becomes "20491231235959Z", and a text starting with "50" gets "19".
      std::memcpy(p, t->data[0] >= '5' ? "19" : "20", 2);
      std::memcpy(p + 2, t->data, static_cast<size_t>(t->length));
      p[n] = '\0';
      // The old buffer goes only after the copy, because *out may be t itself.
      OV_FREE(ret->data);
      ret->data = p;
      ret->length = n;
      ok = 1;
    }
  }
  if (!ok) {
    OV_ERR_R(ASN1, ASN1_TIME_TO_GENERALIZEDTIME, ERR_R_MALLOC_FAILURE);
    if (created) ASN1_STRING_free(ret);
    return nullptr;
  }
  ret->type = V_ASN1_GENERALIZEDTIME;
  if (out != nullptr) *out = ret;
  return ret;
}
