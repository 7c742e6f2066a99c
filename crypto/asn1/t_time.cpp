// crypto/asn1/t_time.cpp: the text form of UTCTime and GeneralizedTime values ("Oct 11
// 12:00:00 2007 GMT") and the raw printing of a string's bytes.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/bio.h>

#include "crypto/asn1/asn1_local.h"

namespace {

constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
int two(const unsigned char* p) { return (p[0] - '0') * 10 + (p[1] - '0'); }

int bad_time(BIO* bp) {
  BIO_write(bp, "Bad time value", 14);
  return 0;
}

// v holds len characters starting with the year (year_digits of them), then month, day, hour
// and minute, and optionally seconds; the checks before the call guarantee the digits up to the
// minute. Seconds are shown only when two digits follow the minutes.
int print_fields(BIO* bp, const unsigned char* v, int len, int year, int year_digits) {
  const unsigned char* f = v + year_digits;  // month
  const int month = two(f);
  if (month < 1 || month > 12) return bad_time(bp);
  const int secs_at = year_digits + 8;
  int seconds = 0;
  if (len >= secs_at + 2 && is_digit(v[secs_at]) && is_digit(v[secs_at + 1]))
    seconds = two(v + secs_at);
  const bool gmt = v[len - 1] == 'Z';
  if (BIO_printf(bp, "%s %2d %02d:%02d:%02d %d%s", kMonths[month - 1], two(f + 2), two(f + 4),
                 two(f + 6), seconds, year, gmt ? " GMT" : "") <= 0)
    return 0;
  return 1;
}

bool leading_digits(const ASN1_STRING* tm, int n) {
  if (tm == nullptr || tm->data == nullptr || tm->length < n) return false;
  for (int i = 0; i < n; ++i)
    if (!is_digit(tm->data[i])) return false;
  return true;
}

}  // namespace

extern "C" OV_API int ASN1_UTCTIME_print(BIO* bp, const ASN1_UTCTIME* tm) {
  if (!leading_digits(tm, 10)) return bad_time(bp);
  int year = two(tm->data);
  year += year < 50 ? 2000 : 1900;
  return print_fields(bp, tm->data, tm->length, year, 2);
}

extern "C" OV_API int ASN1_GENERALIZEDTIME_print(BIO* bp, const ASN1_GENERALIZEDTIME* tm) {
  if (!leading_digits(tm, 12)) return bad_time(bp);
  const int year = two(tm->data) * 100 + two(tm->data + 2);
  return print_fields(bp, tm->data, tm->length, year, 4);
}

extern "C" OV_API int ASN1_TIME_print(BIO* bp, const ASN1_TIME* tm) {
  if (tm != nullptr && tm->type == V_ASN1_UTCTIME) return ASN1_UTCTIME_print(bp, tm);
  if (tm != nullptr && tm->type == V_ASN1_GENERALIZEDTIME)
    return ASN1_GENERALIZEDTIME_print(bp, tm);
  return bad_time(bp);
}

extern "C" OV_API int ASN1_STRING_print(BIO* bp, const ASN1_STRING* v) {
  if (v == nullptr) return 0;
  char buf[80];
  int n = 0;
  const int len = v->data != nullptr ? v->length : 0;
  for (int i = 0; i < len; ++i) {
    const unsigned char c = v->data[i];
    const bool shown = (c >= ' ' && c <= '~') || c == '\n' || c == '\r';
    buf[n++] = shown ? static_cast<char>(c) : '.';
    if (n == static_cast<int>(sizeof buf)) {
      if (BIO_write(bp, buf, n) <= 0) return 0;
      n = 0;
    }
  }
  if (n > 0 && BIO_write(bp, buf, n) <= 0) return 0;
  return 1;
}
