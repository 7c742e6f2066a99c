// tests/fuzz/asn1_primitive_fuzz.cpp: the generic decoder over the built-in primitive items
// (strings, INTEGER, BIT STRING, OBJECT, NULL, ANY, encoded SEQUENCE, MSTRING choices, LONG,
// BIGNUM). The first input byte picks the item; the rest is decoded and must round-trip.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/asn1_roundtrip.h"

namespace {

using ItemFn = const ASN1_ITEM* (*)();
constexpr ItemFn kItems[] = {
    ASN1_INTEGER_it,       ASN1_ENUMERATED_it,     ASN1_BIT_STRING_it,  ASN1_OCTET_STRING_it,
    ASN1_NULL_it,          ASN1_OBJECT_it,         ASN1_UTF8STRING_it,  ASN1_PRINTABLESTRING_it,
    ASN1_T61STRING_it,     ASN1_IA5STRING_it,      ASN1_GENERALSTRING_it, ASN1_UTCTIME_it,
    ASN1_GENERALIZEDTIME_it, ASN1_VISIBLESTRING_it, ASN1_UNIVERSALSTRING_it, ASN1_BMPSTRING_it,
    ASN1_ANY_it,           ASN1_SEQUENCE_it,       ASN1_PRINTABLE_it,   DISPLAYTEXT_it,
    DIRECTORYSTRING_it,    ASN1_OCTET_STRING_NDEF_it, BIGNUM_it,        CBIGNUM_it,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  constexpr size_t n = sizeof(kItems) / sizeof(kItems[0]);
  ov::fuzz::check_roundtrip(data + 1, size - 1, kItems[data[0] % n]());
  return 0;
}
