// tests/fuzz/asn1prim_time_fuzz.cpp: the time checkers, the conversion to GeneralizedTime and
// the comparison with seconds on arbitrary text held in a block of exactly its length; the
// setters on the first 8 bytes read as a time in seconds.
// SPDX-License-Identifier: Apache-2.0
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <orvane/asn1.h>
#include <orvane/crypto.h>
#include <orvane/err.h>

namespace {

void check_text(const uint8_t* data, size_t size, int type) {
  ASN1_STRING* t = ASN1_STRING_type_new(type);
  t->data = static_cast<unsigned char*>(CRYPTO_malloc(size > 0 ? static_cast<int>(size) : 1,
                                                      __FILE__, __LINE__));
  if (size > 0) memcpy(t->data, data, size);
  t->length = static_cast<int>(size);
  const int ok = ASN1_TIME_check(t);
  ASN1_GENERALIZEDTIME* g = ASN1_TIME_to_generalizedtime(t, nullptr);
  if ((g != nullptr) != (ok == 1)) abort();
  if (g != nullptr && ASN1_GENERALIZEDTIME_check(g) != 1) abort();
  ASN1_GENERALIZEDTIME_free(g);
  if (type == V_ASN1_UTCTIME) {
    const int r = ASN1_UTCTIME_cmp_time_t(t, 1192104000);
    if (r < -2 || r > 1) abort();
    if (r != -2 && !ok) abort();
  }
  ASN1_STRING_free(t);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 256) return 0;
  check_text(data, size, V_ASN1_UTCTIME);
  check_text(data, size, V_ASN1_GENERALIZEDTIME);
  if (size >= 8) {
    int64_t v = 0;
    memcpy(&v, data, 8);
    const time_t when = static_cast<time_t>(v);
    ASN1_TIME* t = ASN1_TIME_set(nullptr, when);
    if (t != nullptr && ASN1_TIME_check(t) != 1) abort();
    if (t != nullptr && t->type == V_ASN1_UTCTIME && ASN1_UTCTIME_cmp_time_t(t, when) != 0) abort();
    ASN1_TIME_free(t);
    ASN1_GENERALIZEDTIME* g = ASN1_GENERALIZEDTIME_set(nullptr, when);
    if (g != nullptr && (g->length != 15 || ASN1_GENERALIZEDTIME_check(g) != 1)) abort();
    ASN1_GENERALIZEDTIME_free(g);
  }
  ERR_clear_error();
  return 0;
}
