// crypto/asn1/a_print.cpp: the narrowest one-byte string type for a text, and the rewrite of a
// UniversalString whose characters all fit one byte.
// SPDX-License-Identifier: Apache-2.0
#include "crypto/asn1/asn1_local.h"
#include "crypto/asn1/asn1_prim_local.h"

// Picks the narrowest of three string types for a text, a byte with the high bit outranking a
// merely non-printable one, and shrinks four-byte characters to one byte before retyping them the
// same way.
extern "C" OV_API int ASN1_PRINTABLE_type(const unsigned char* text, int max) {
  if (text == nullptr) return V_ASN1_PRINTABLESTRING;
  bool ia5 = false;
  bool t61 = false;
  for (int i = 0; text[i] != '\0' && (max <= 0 || i < max); ++i) {
    const unsigned char c = text[i];
    if (!ov::asn1prim::is_printable_char(c)) ia5 = true;
    if (c & 0x80) t61 = true;
  }
  if (t61) return V_ASN1_T61STRING;
  if (ia5) return V_ASN1_IA5STRING;
  return V_ASN1_PRINTABLESTRING;
}

extern "C" OV_API int ASN1_UNIVERSALSTRING_to_string(ASN1_UNIVERSALSTRING* s) {
  if (s == nullptr || s->type != V_ASN1_UNIVERSALSTRING || s->length < 0 || (s->length % 4) != 0)
    return 0;
  if (s->length > 0 && s->data == nullptr) return 0;
  for (int i = 0; i < s->length; i += 4) {
    if (s->data[i] != 0 || s->data[i + 1] != 0 || s->data[i + 2] != 0) return 0;
  }
  const int n = s->length / 4;
  // The source index 4 * i + 3 stays ahead of i, so no unread byte is overwritten.
  for (int i = 0; i < n; ++i) s->data[i] = s->data[4 * i + 3];
  // When n is 0 the type scan has no bound, and this terminator ends it.
  if (s->data != nullptr) s->data[n] = 0;
  s->length = n;
  s->type = ASN1_PRINTABLE_type(s->data, n);
  return 1;
}
