// tests/fuzz/asn1_template_fuzz.cpp: the generic decoder over the test structures of
// tests/asn1/test_structs.h (SEQUENCE with OPTIONAL, EXPLICIT and IMPLICIT fields in all
// classes, CHOICE, SET OF, SET ORDER, ANY DEFINED BY object and integer, a recursive item).
// The first input byte picks the structure; the rest is decoded and must round-trip.
#include <cstddef>
#include <cstdint>

#include "tests/asn1/test_structs.h"
#include "tests/fuzz/asn1_roundtrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  constexpr size_t n = sizeof(ov::test::kTestItems) / sizeof(ov::test::kTestItems[0]);
  const ASN1_ITEM* it = ov::test::kTestItems[data[0] % n].it();
  ov::fuzz::check_roundtrip(data + 1, size - 1, it);
  return 0;
}
