// tests/fuzz/x509_cmp_time_fuzz.cpp: X509_cmp_time on arbitrary text as a UTCTime or a
// GeneralizedTime (the first byte chooses), held in a buffer of exactly its length so that a
// read past the end is caught. The result is -1, 0 or 1; a format error (0) does not depend on
// the reference time; a time at or before a reference stays so for every later reference.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <orvane/asn1.h>
#include <orvane/x509_vfy.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 64) return 0;
  const size_t n = size - 1;
  auto* text = static_cast<unsigned char*>(std::malloc(n > 0 ? n : 1));
  if (text == nullptr) return 0;
  std::memcpy(text, data + 1, n);
  ASN1_TIME t{};
  t.type = (data[0] & 1) ? V_ASN1_GENERALIZEDTIME : V_ASN1_UTCTIME;
  t.length = static_cast<int>(n);
  t.data = text;
  const time_t refs[] = {0, 1798761600, 2524608000, static_cast<time_t>(INT32_MAX) * 4};
  int results[4];
  for (int i = 0; i < 4; ++i) {
    time_t when = refs[i];
    results[i] = X509_cmp_time(&t, &when);
    if (results[i] < -1 || results[i] > 1) abort();
    if ((results[i] == 0) != (results[0] == 0)) abort();
    if (i > 0 && results[i - 1] == -1 && results[i] != -1) abort();
  }
  std::free(text);
  return 0;
}
