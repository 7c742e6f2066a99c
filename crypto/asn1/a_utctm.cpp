// crypto/asn1/a_utctm.cpp: UTCTime, the text YYMMDDhhmm[ss] with an optional zone. The value
// holds the text only; every field is checked against its range (RFC 5280 4.1.2.5.1 asks for
// the YYMMDDhhmmssZ form, older peers send the others).
// SPDX-License-Identifier: Apache-2.0
#include <cstring>
#include <ctime>

#include "crypto/asn1/asn1_local.h"
#include "crypto/asn1/asn1_prim_local.h"
#include "crypto/internal/cryptlib.h"

namespace {

using ov::asn1prim::TimeText;

bool utc_text_ok(const unsigned char* p, int len) {
  if (p == nullptr || len < 11) return false;
  TimeText t(p, len);
  if (!t.field(0, 99) || !t.field(1, 12) || !t.field(1, 31) || !t.field(0, 23) ||
      !t.field(0, 59))
    return false;
  if (!t.next_is_zone() && !t.field(0, 59)) return false;
  return t.zone() && t.at_end();
}

// Writes n as exactly two digits.
char* put2(char* p, int n) {
  *p++ = static_cast<char>('0' + n / 10);
  *p++ = static_cast<char>('0' + n % 10);
  return p;
}

}  // namespace

extern "C" OV_API int ASN1_UTCTIME_check(const ASN1_UTCTIME* t) {
  if (t == nullptr || t->type != V_ASN1_UTCTIME) return 0;
  return utc_text_ok(t->data, t->length) ? 1 : 0;
}

extern "C" OV_API int ASN1_UTCTIME_set_string(ASN1_UTCTIME* t, const char* text) {
  if (text == nullptr) return 0;
  // No valid UTCTime is longer than 17 characters: the bound keeps the length an int.
  const size_t n = std::strlen(text);
  if (n > 64 || !utc_text_ok(reinterpret_cast<const unsigned char*>(text), static_cast<int>(n)))
    return 0;
  if (t == nullptr) return 1;
  if (!ASN1_STRING_set(t, text, static_cast<int>(n))) return 0;
  t->type = V_ASN1_UTCTIME;
  return 1;
}

extern "C" OV_API ASN1_UTCTIME* ASN1_UTCTIME_set(ASN1_UTCTIME* t, time_t when) {
  struct tm tm;
  if (ORVANE_gmtime(&when, &tm) == nullptr) return nullptr;
  // Two digits cannot name a year outside 1950 to 2049: writing the year modulo 100 would read
  // back a century off.
  const long long year = static_cast<long long>(tm.tm_year) + 1900;
  if (year < 1950 || year > 2049) {
    OV_ERR(ASN1, ASN1_UTCTIME_SET, ILLEGAL_TIME_VALUE);
    return nullptr;
  }
  char buf[20];
  char* p = buf;
  p = put2(p, static_cast<int>(year % 100));
  p = put2(p, tm.tm_mon + 1);
  p = put2(p, tm.tm_mday);
  p = put2(p, tm.tm_hour);
  p = put2(p, tm.tm_min);
  p = put2(p, tm.tm_sec);
  *p++ = 'Z';
  *p = '\0';
  return ov::asn1prim::store_time_text(t, V_ASN1_UTCTIME, buf, ASN1_F_ASN1_UTCTIME_SET);
}

// Compares the fields of t with the UTC time when seen in t's zone. A zone "+hhmm" means that
// the fields are hhmm ahead of UTC, so when is moved forward by the offset before the fields
// are compared.
extern "C" OV_API int ASN1_UTCTIME_cmp_time_t(const ASN1_UTCTIME* t, time_t when) {
  if (!ASN1_UTCTIME_check(t) ||
      !((t->length == 13 && t->data[12] == 'Z') ||
        (t->length == 17 && (t->data[12] == '+' || t->data[12] == '-')))) {
    OV_ERR(ASN1, ASN1_UTCTIME_CMP_TIME_T, INVALID_TIME_FORMAT);
    return -2;
  }
  const unsigned char* d = t->data;
  using ov::asn1prim::two_digits;
  long offset = 0;
  if (d[12] != 'Z') {
    offset = (two_digits(d + 13) * 60L + two_digits(d + 15)) * 60L;
    if (d[12] == '-') offset = -offset;
  }
  // UTCTime spans 1950 to 2049: a time so far out that the arithmetic or the calendar fails is
  // simply later (or earlier) than t.
  time_t local = 0;
  struct tm tm;
  if (__builtin_add_overflow(when, static_cast<time_t>(offset), &local) ||
      ORVANE_gmtime(&local, &tm) == nullptr)
    return when > 0 ? -1 : 1;

  int year = two_digits(d);
  if (year < 50) year += 100;  // years since 1900
  const int fields[6] = {year,
                         two_digits(d + 2) - 1,
                         two_digits(d + 4),
                         two_digits(d + 6),
                         two_digits(d + 8),
                         two_digits(d + 10)};
  const int ref[6] = {tm.tm_year, tm.tm_mon, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
  for (int i = 0; i < 6; ++i) {
    if (fields[i] < ref[i]) return -1;
    if (fields[i] > ref[i]) return 1;
  }
  return 0;
}
