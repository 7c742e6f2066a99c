// crypto/x509/x509_vfy_time.cpp: comparing certificate and CRL times with a reference time, and
// setting a time relative to now. A time is read into seconds since 1970 with every character
// read checked against the length, so a short or malformed text is a format error (result 0),
// and the comparison covers every reference time (no re-encoding in the time's own type).
// SPDX-License-Identifier: Apache-2.0
#include <cstdint>
#include <ctime>

#include <orvane/asn1.h>
#include <orvane/x509_vfy.h>

#include "crypto/x509/x509_vfy_local.h"

namespace {

class TimeText {
 public:
  TimeText(const unsigned char* p, int n) : p_(p), n_(n > 0 ? n : 0) {}
  bool at_end() const { return i_ >= n_; }
  int peek() const { return at_end() ? -1 : p_[i_]; }
  void skip() { ++i_; }
  // Two decimal digits as a number; false (nothing consumed) when they are not there.
  bool two_digits(int* out) {
    if (n_ - i_ < 2 || !is_digit(p_[i_]) || !is_digit(p_[i_ + 1])) return false;
    *out = (p_[i_] - '0') * 10 + (p_[i_ + 1] - '0');
    i_ += 2;
    return true;
  }

 private:
  static bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
  const unsigned char* p_;
  int n_;
  int i_ = 0;
};

// Days from 1970-01-01 to the given civil date (proleptic Gregorian calendar).
int64_t days_from_civil(int64_t y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

bool read_fields(TimeText& in, bool utc, int64_t* out) {
  int y1 = 0, y2 = 0, mon = 0, day = 0, hh = 0, mm = 0, ss = 0;
  if (utc) {
    if (!in.two_digits(&y2)) return false;
    y1 = y2 < 50 ? 20 : 19;  // two-digit years below 50 are 2000 and later
  } else if (!in.two_digits(&y1) || !in.two_digits(&y2)) {
    return false;
  }
  if (!in.two_digits(&mon) || !in.two_digits(&day) || !in.two_digits(&hh) || !in.two_digits(&mm))
    return false;
  const int c = in.peek();
  if (c != '+' && c != '-' && c != 'Z') {
    if (!in.two_digits(&ss)) return false;
    if (in.peek() == '.') {
      in.skip();
      while (in.peek() >= '0' && in.peek() <= '9') in.skip();
    }
  }
  if (mon < 1 || mon > 12 || day < 1 || day > 31 || hh > 23 || mm > 59 || ss > 60) return false;
  int64_t offset_min = 0;
  const int z = in.peek();
  if (z == '+' || z == '-') {
    in.skip();
    int oh = 0, om = 0;
    if (!in.two_digits(&oh) || !in.two_digits(&om)) return false;
    offset_min = oh * 60 + om;
    if (z == '-') offset_min = -offset_min;
  } else if (z != 'Z') {
    return false;
  }
  const int64_t days = days_from_civil(y1 * 100 + y2, mon, day);
  // A local time with offset +hhmm is that much ahead of UTC.
  *out = days * 86400 + hh * 3600 + mm * 60 + ss - offset_min * 60;
  return true;
}

}  // namespace

namespace ov::x509 {

bool time_to_epoch(const ASN1_TIME* t, int64_t* out) {
  if (t == nullptr || t->data == nullptr) return false;
  const bool utc = t->type == V_ASN1_UTCTIME;
  if (utc ? (t->length < 11 || t->length > 17) : t->length < 13) return false;
  TimeText in(t->data, t->length);
  return read_fields(in, utc, out);
}

}  // namespace ov::x509

extern "C" OV_API int X509_cmp_time(ASN1_TIME* s, time_t* t) {
  int64_t when = 0;
  if (!ov::x509::time_to_epoch(s, &when)) return 0;
  const int64_t ref = t != nullptr ? static_cast<int64_t>(*t) : static_cast<int64_t>(time(nullptr));
  return when <= ref ? -1 : 1;
}

extern "C" OV_API int X509_cmp_current_time(ASN1_TIME* s) { return X509_cmp_time(s, nullptr); }

extern "C" OV_API ASN1_TIME* X509_time_adj(ASN1_TIME* s, long adj, time_t* t) {
  const time_t when = (t != nullptr ? *t : time(nullptr)) + adj;
  if (s != nullptr && s->type == V_ASN1_UTCTIME) return ASN1_UTCTIME_set(s, when);
  if (s != nullptr && s->type == V_ASN1_GENERALIZEDTIME) return ASN1_GENERALIZEDTIME_set(s, when);
  return ASN1_TIME_set(s, when);
}

extern "C" OV_API ASN1_TIME* X509_gmtime_adj(ASN1_TIME* s, long adj) {
  return X509_time_adj(s, adj, nullptr);
}
