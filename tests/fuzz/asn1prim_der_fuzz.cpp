// tests/fuzz/asn1prim_der_fuzz.cpp: the primitive-type readers outside the template codec
// (d2i_ASN1_UINTEGER, d2i_ASN1_BOOLEAN, ASN1_TYPE_get_int_octetstring) and d2i_ASN1_TIME on
// arbitrary bytes. None may read past the input or advance on failure.
// SPDX-License-Identifier: Apache-2.0
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <orvane/asn1.h>
#include <orvane/err.h>

// Feeds the same bytes to each reader in turn, resetting the cursor to the start before each of
// the first three, and aborts when a result breaks its contract. The last part skips decoding and
// wraps the raw input as the content of a SEQUENCE value. There is no minimum size, so empty input
// runs too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const long len = static_cast<long>(size);
  const unsigned char* p = data;
  ASN1_INTEGER* i = d2i_ASN1_UINTEGER(nullptr, &p, len);
  if (i == nullptr && p != data) abort();
  if (i != nullptr && (p < data || p > data + size || i->type != V_ASN1_INTEGER)) abort();
  ASN1_INTEGER_free(i);

  p = data;
  // -5 lies outside the accepted results of -1 to 255, so a success that leaves b unwritten fails
  // the b != r test.
  int b = -5;
  const int r = d2i_ASN1_BOOLEAN(&b, &p, len);
  if (r < -1 || r > 255) abort();
  if (r >= 0 && (b != r || p <= data || p > data + size)) abort();
  if (r < 0 && p != data) abort();

  p = data;
  ASN1_TIME* t = d2i_ASN1_TIME(nullptr, &p, len);
  if (t != nullptr && t->type != V_ASN1_UTCTIME && t->type != V_ASN1_GENERALIZEDTIME) abort();
  if (t != nullptr) {
    ASN1_GENERALIZEDTIME* g = ASN1_TIME_to_generalizedtime(t, nullptr);
    if ((g != nullptr) != (ASN1_TIME_check(t) == 1)) abort();
    ASN1_GENERALIZEDTIME_free(g);
  }
  ASN1_TIME_free(t);

  ASN1_TYPE* at = ASN1_TYPE_new();
  ASN1_STRING* seq = ASN1_STRING_type_new(V_ASN1_SEQUENCE);
  if (at != nullptr && seq != nullptr && ASN1_STRING_set(seq, data, static_cast<int>(size))) {
    ASN1_TYPE_set(at, V_ASN1_SEQUENCE, seq);
    // The ASN1_TYPE now owns the string; clearing seq keeps the free below from releasing it
    // twice.
    seq = nullptr;
    long num = 0;
    unsigned char buf[16];
    const int n = ASN1_TYPE_get_int_octetstring(at, &num, buf, sizeof(buf));
    // The bound is the input size, not the 16-byte buffer: for 40 input bytes a result of 30
    // passes.
    if (n > static_cast<int>(size)) abort();
  }
  ASN1_STRING_free(seq);
  ASN1_TYPE_free(at);
  ERR_clear_error();
  return 0;
}
