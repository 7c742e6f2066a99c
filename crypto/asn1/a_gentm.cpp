// crypto/asn1/a_gentm.cpp: GeneralizedTime, the text YYYYMMDDhhmm[ss][.f+] with an optional
// zone. The value holds the text only.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>
#include <ctime>

#include "crypto/asn1/asn1_local.h"
#include "crypto/asn1/asn1_prim_local.h"
#include "crypto/internal/cryptlib.h"

namespace {

using ov::asn1prim::TimeText;

// Checks GeneralizedTime text and builds it from a time_t. gen_text_ok walks the text once from
// left to right and serves both the check of a stored value and the setter from a string, which
// validates before it touches its target. The setter from a time_t formats the UTC fields itself
// and passes the text to store_time_text.
bool gen_text_ok(const unsigned char* p, int len) {
  if (p == nullptr || len < 13) return false;
  TimeText t(p, len);
  // The year is read as two fields of two digits: 2024 is 20, then 24.
  if (!t.field(0, 99) || !t.field(0, 99) || !t.field(1, 12) || !t.field(1, 31) ||
      !t.field(0, 23) || !t.field(0, 59))
    return false;
  if (!t.next_is_zone() && !t.field(0, 59)) return false;
  if (t.peek() == '.') {
    // At least one digit must follow the point.
    t.skip();
    if (!t.digit()) return false;
    while (t.digit()) t.skip();
  }
  return t.zone() && t.at_end();
}

}  // namespace

extern "C" OV_API int ASN1_GENERALIZEDTIME_check(const ASN1_GENERALIZEDTIME* t) {
  if (t == nullptr || t->type != V_ASN1_GENERALIZEDTIME) return 0;
  return gen_text_ok(t->data, t->length) ? 1 : 0;
}

extern "C" OV_API int ASN1_GENERALIZEDTIME_set_string(ASN1_GENERALIZEDTIME* t, const char* text) {
  if (text == nullptr) return 0;
  const size_t n = std::strlen(text);
  if (n > 0x7fffffff - 1 ||
      !gen_text_ok(reinterpret_cast<const unsigned char*>(text), static_cast<int>(n)))
    return 0;
  // A null target turns the call into a pure check of the text.
  if (t == nullptr) return 1;
  if (!ASN1_STRING_set(t, text, static_cast<int>(n))) return 0;
  t->type = V_ASN1_GENERALIZEDTIME;
  return 1;
}

extern "C" OV_API ASN1_GENERALIZEDTIME* ASN1_GENERALIZEDTIME_set(ASN1_GENERALIZEDTIME* t,
                                                                 time_t when) {
  struct tm tm;
  if (ORVANE_gmtime(&when, &tm) == nullptr) return nullptr;
  // Four digits hold the years 0 to 9999; a 64-bit time_t reaches far beyond.
  const long long year = static_cast<long long>(tm.tm_year) + 1900;
  if (year < 0 || year > 9999) {
    OV_ERR(ASN1, ASN1_GENERALIZEDTIME_SET, ILLEGAL_TIME_VALUE);
    return nullptr;
  }
  const int v[6] = {static_cast<int>(year), tm.tm_mon + 1, tm.tm_mday,
                    tm.tm_hour,             tm.tm_min,     tm.tm_sec};
  // The text takes 14 digits, the Z and the terminating zero, 16 bytes in all.
  char buf[20];
  char* p = buf;
  for (int i = 0; i < 6; ++i) {
    const int width = i == 0 ? 4 : 2;
    int n = v[i];
    // Digits are filled in from the right, which pads with zeros: month 3 becomes "03".
    for (int k = width - 1; k >= 0; --k) {
      p[k] = static_cast<char>('0' + n % 10);
      n /= 10;
    }
    p += width;
  }
  *p++ = 'Z';
  *p = '\0';
  return ov::asn1prim::store_time_text(t, V_ASN1_GENERALIZEDTIME, buf,
                                       ASN1_F_ASN1_GENERALIZEDTIME_SET);
}
