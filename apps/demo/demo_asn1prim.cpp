// apps/demo/demo_asn1prim.cpp: the ASN.1 primitive types: integers in their DER form, the time
// type chosen by year, a time compared with a clock value, and a text converted to the string
// type that its characters allow.
#include <cstdio>
#include <ctime>
#include <string>

#include <orvane/asn1.h>
#include <orvane/err.h>
#include <orvane/obj_mac.h>

#include "apps/app.h"

namespace {

// Shows how values choose their ASN.1 encoding: integers around the sign boundaries, times around
// the UTCTime limits, and names whose characters decide the string type. The demo step creates
// each object, prints its type or bytes through the two helpers and frees it. Two inputs are meant
// to be refused; their reasons are read from the error queue, which is then cleared.
std::string hex(const unsigned char* p, int n) {
  std::string s;
  char b[4];
  for (int i = 0; i < n; ++i) {
    std::snprintf(b, sizeof(b), "%02x", p[i]);
    s += b;
  }
  return s;
}

const char* type_name(int type) {
  switch (type) {
    case V_ASN1_PRINTABLESTRING: return "PrintableString";
    case V_ASN1_T61STRING: return "T61String";
    case V_ASN1_IA5STRING: return "IA5String";
    case V_ASN1_BMPSTRING: return "BMPString";
    case V_ASN1_UNIVERSALSTRING: return "UniversalString";
    case V_ASN1_UTF8STRING: return "UTF8String";
    case V_ASN1_UTCTIME: return "UTCTime";
    case V_ASN1_GENERALIZEDTIME: return "GeneralizedTime";
    default: return "?";
  }
}

int demo_asn1prim() {
  ASN1_INTEGER* a = ASN1_INTEGER_new();
  // DER uses the shortest two's complement form, so 127 is 02 01 7f but 128 needs a leading zero,
  // 02 02 00 80. Likewise -128 fits in one byte, 80, while -129 takes two, ff 7f.
  for (long v : {0L, 127L, 128L, -128L, -129L, 65536L}) {
    if (a == nullptr || !ASN1_INTEGER_set(a, v)) return 1;
    unsigned char der[16];
    // The encoder advances the pointer it is given, so a copy is passed and der still marks the
    // start.
    unsigned char* p = der;
    const int n = i2d_ASN1_INTEGER(a, &p);
    std::printf("  INTEGER %-6ld DER %s\n", v, hex(der, n).c_str());
  }
  ASN1_INTEGER_free(a);

  // UTCTime covers 1950 to 2049. These are a date in 2007, the last second of 2049, the first of
  // 2050 and the last of 1949, so the final two need GeneralizedTime.
  const time_t times[] = {1192104000, 2524607999, 2524608000, -631152001};
  for (time_t t : times) {
    ASN1_TIME* tm = ASN1_TIME_set(nullptr, t);
    if (tm == nullptr) return 1;
    std::printf("  %12lld s -> %-15s %s\n", static_cast<long long>(t), type_name(tm->type),
                reinterpret_cast<const char*>(tm->data));
    ASN1_TIME_free(tm);
  }
  ASN1_UTCTIME* u = ASN1_UTCTIME_new();
  // 13:00 at one hour ahead of UTC is 12:00 UTC, the same instant as the clock value, so the
  // comparison gives 0.
  if (u == nullptr || !ASN1_UTCTIME_set_string(u, "071011130000+0100")) return 1;
  std::printf("  071011130000+0100 against 1192104000 (2007-10-11 12:00 UTC): %d\n",
              ASN1_UTCTIME_cmp_time_t(u, 1192104000));
  ASN1_UTCTIME_free(u);
  if (ASN1_UTCTIME_set(nullptr, 2524608000) == nullptr) {
    std::printf("  2050 as UTCTime refused: %s\n",
                ERR_reason_error_string(ERR_peek_last_error()));
    ERR_clear_error();
  }

  // "&" is outside the PrintableString set, the third text needs Latin-1, the fourth fits 16-bit
  // characters, and the last lies beyond them.
  const char* texts[] = {"Orvane", "R&D", "Z\xc3\xbcrich", "\xe6\x97\xa5\xe6\x9c\xac",
                         "\xf0\x9f\x94\x91"};
  for (const char* t : texts) {
    ASN1_STRING* s = ASN1_STRING_set_by_NID(
        nullptr, reinterpret_cast<const unsigned char*>(t), -1, CHARFORM_UTF8, NID_commonName);
    if (s == nullptr) return 1;
    std::printf("  CN %-12s -> %-15s %s\n", t, type_name(s->type), hex(s->data, s->length).c_str());
    ASN1_STRING_free(s);
  }
  // A country name must be exactly two characters, so here a null result is the expected outcome.
  ASN1_STRING* c = ASN1_STRING_set_by_NID(nullptr, reinterpret_cast<const unsigned char*>("USA"),
                                          -1, CHARFORM_ASCII, NID_countryName);
  if (c != nullptr) return 1;
  std::printf("  C \"USA\" refused: %s\n", ERR_reason_error_string(ERR_peek_last_error()));
  ERR_clear_error();
  return 0;
}

}  // namespace

OV_DEMO_STEP(72, "ASN.1 primitive types", demo_asn1prim);
