// tests/fuzz/obj_d2i_fuzz.cpp: d2i_ASN1_OBJECT on arbitrary bytes. A decoded identifier must
// print (or be refused for an arc above 512 bits), look up, re-encode to the bytes it came from,
// and survive a text round trip.
// SPDX-License-Identifier: Apache-2.0
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <orvane/asn1.h>
#include <orvane/err.h>
#include <orvane/objects.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const unsigned char* p = data;
  ASN1_OBJECT* o = d2i_ASN1_OBJECT(nullptr, &p, static_cast<long>(size));
  if (o == nullptr) {
    if (p != data) abort();  // a failed decode does not advance
    ERR_clear_error();
    return 0;
  }
  const size_t used = static_cast<size_t>(p - data);
  if (used > size) abort();

  const int n = OBJ_obj2txt(nullptr, 0, o, 1);
  if (n < 0) {
    // Validated content prints unless an arc is above the 512-bit bound of both conversions.
    if (ERR_GET_REASON(ERR_peek_last_error()) != OBJ_R_ARC_TOO_LARGE) abort();
    ASN1_OBJECT_free(o);
    ERR_clear_error();
    return 0;
  }
  if (n == 0) abort();
  std::vector<char> text(static_cast<size_t>(n) + 1);
  if (OBJ_obj2txt(text.data(), n + 1, o, 1) != n || strlen(text.data()) != static_cast<size_t>(n))
    abort();
  char small[7];
  OBJ_obj2txt(small, sizeof(small), o, 0);
  if (memchr(small, '\0', sizeof(small)) == nullptr) abort();
  (void)OBJ_obj2nid(o);

  // Re-encoding: the content is copied exactly (the header may be re-encoded shorter).
  std::vector<unsigned char> der(static_cast<size_t>(i2d_ASN1_OBJECT(o, nullptr)));
  unsigned char* q = der.data();
  if (i2d_ASN1_OBJECT(o, &q) != static_cast<int>(der.size())) abort();
  if (memcmp(der.data() + der.size() - o->length, p - o->length, static_cast<size_t>(o->length)))
    abort();

  // Dotted text encodes back to the same content.
  ASN1_OBJECT* back = OBJ_txt2obj(text.data(), 1);
  if (back == nullptr || OBJ_cmp(back, o) != 0) abort();
  ASN1_OBJECT_free(back);
  ASN1_OBJECT_free(o);
  ERR_clear_error();
  return 0;
}
