// crypto/asn1/t_bitst.cpp: BIT STRING values through tables of named bits: printing the names
// of the bits that are set, and looking up or setting a bit by name.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include <orvane/bio.h>

#include "crypto/asn1/asn1_local.h"

extern "C" OV_API int ASN1_BIT_STRING_name_print(BIO* out, const ASN1_BIT_STRING* bs,
                                                 const NAMED_BIT* tbl, int indent) {
  BIO_printf(out, "%*s", indent > 0 ? indent : 0, "");
  bool first = true;
  for (const NAMED_BIT* b = tbl; b != nullptr && b->lname != nullptr; ++b) {
    if (!ASN1_BIT_STRING_get_bit(bs, b->bitnum)) continue;
    if (!first) BIO_puts(out, ", ");
    BIO_puts(out, b->lname);
    first = false;
  }
  BIO_puts(out, "\n");
  return 1;
}

extern "C" OV_API int ASN1_BIT_STRING_num_asc(const char* name, const NAMED_BIT* tbl) {
  if (name == nullptr) return -1;
  for (const NAMED_BIT* b = tbl; b != nullptr && b->lname != nullptr; ++b) {
    if ((b->sname != nullptr && std::strcmp(b->sname, name) == 0) ||
        std::strcmp(b->lname, name) == 0)
      return b->bitnum;
  }
  return -1;
}

extern "C" OV_API int ASN1_BIT_STRING_set_asc(ASN1_BIT_STRING* bs, const char* name, int value,
                                              const NAMED_BIT* tbl) {
  const int bitnum = ASN1_BIT_STRING_num_asc(name, tbl);
  if (bitnum < 0) return 0;
  if (bs != nullptr && !ASN1_BIT_STRING_set_bit(bs, bitnum, value)) return 0;
  return 1;
}
