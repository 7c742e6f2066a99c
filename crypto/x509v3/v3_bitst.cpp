// crypto/x509v3/v3_bitst.cpp: the named-bit extensions keyUsage and nsCertType: the set bits
// shown by their long names, read from short or long names.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1.h>
#include <orvane/objects.h>
#include <orvane/x509v3.h>

#include <cstring>

#include "crypto/internal/err_put.h"
#include "crypto/x509v3/x509v3_local.h"

namespace ov::x509v3 {

// Converts bit strings whose bits have names, with one pair of converters serving two extensions.
// Each method table carries its name table in usr_data, and the converters walk that table up to
// the entry with a null long name. Display lists the long names of the set bits in table order,
// while input accepts short or long names and sets the matching bits. Supporting a further bit
// takes a new table row before the end marker.
constinit const NAMED_BIT kNsCertTypeTable[] = {
    {0, "SSL Client", "client"},     {1, "SSL Server", "server"},
    {2, "S/MIME", "email"},          {3, "Object Signing", "objsign"},
    {4, "Unused", "reserved"},       {5, "SSL CA", "sslCA"},
    {6, "S/MIME CA", "emailCA"},     {7, "Object Signing CA", "objCA"},
    {-1, nullptr, nullptr},
};

// Bit 0 is the highest bit of the first byte. "keyCertSign,cRLSign" sets bits 5 and 6, giving the
// byte 06, while decipherOnly is bit 8 and so needs a second byte.
constinit const NAMED_BIT kKeyUsageTable[] = {
    {0, "Digital Signature", "digitalSignature"}, {1, "Non Repudiation", "nonRepudiation"},
    {2, "Key Encipherment", "keyEncipherment"},   {3, "Data Encipherment", "dataEncipherment"},
    {4, "Key Agreement", "keyAgreement"},         {5, "Certificate Sign", "keyCertSign"},
    {6, "CRL Sign", "cRLSign"},                   {7, "Encipher Only", "encipherOnly"},
    {8, "Decipher Only", "decipherOnly"},         {-1, nullptr, nullptr},
};

namespace {

PTR_STACK* i2v_bits(const X509V3_EXT_METHOD* method, void* value, PTR_STACK* list) {
  auto* bits = static_cast<ASN1_BIT_STRING*>(value);
  for (auto* bnam = static_cast<const NAMED_BIT*>(method->usr_data); bnam->lname; ++bnam) {
    // The pair has a name and no value, so the long name stands alone in the output.
    if (ASN1_BIT_STRING_get_bit(bits, bnam->bitnum) && !X509V3_add_value(bnam->lname, nullptr, &list)) {
      return nullptr;
    }
  }
  return list;
}

void* v2i_bits(const X509V3_EXT_METHOD* method, X509V3_CTX*, PTR_STACK* nval) {
  ASN1_BIT_STRING* bs = ASN1_BIT_STRING_new();
  if (bs == nullptr) {
    OV_ERR_R(X509V3, V2I_ASN1_BIT_STRING, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  for (int i = 0; i < sk_CONF_ENTRY_num(nval); ++i) {
    CONF_ENTRY* val = sk_CONF_ENTRY_value(nval, i);
    const NAMED_BIT* bnam = static_cast<const NAMED_BIT*>(method->usr_data);
    for (; bnam->lname != nullptr; ++bnam) {
      // The comparison is case-sensitive. If no row matches, bnam stops on the end marker, which
      // the test after the loop recognises by its null lname.
      if (std::strcmp(bnam->sname, val->name) == 0 || std::strcmp(bnam->lname, val->name) == 0) break;
    }
    if (bnam->lname == nullptr) {
      OV_ERR(X509V3, V2I_ASN1_BIT_STRING, UNKNOWN_BIT_STRING_ARGUMENT);
      conf_err(val);
      ASN1_BIT_STRING_free(bs);
      return nullptr;
    }
    // Naming a bit twice is harmless, since it is just set again; a failure here means the string
    // could not grow.
    if (!ASN1_BIT_STRING_set_bit(bs, bnam->bitnum, 1)) {
      OV_ERR_R(X509V3, V2I_ASN1_BIT_STRING, ERR_R_MALLOC_FAILURE);
      ASN1_BIT_STRING_free(bs);
      return nullptr;
    }
  }
  return bs;
}

}  // namespace

constinit const X509V3_EXT_METHOD kNsCertType = {
    NID_netscape_cert_type, 0, ASN1_BIT_STRING_it, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, i2v_bits, v2i_bits, nullptr, nullptr, const_cast<NAMED_BIT*>(kNsCertTypeTable)};
// usr_data is not a const pointer, hence the cast; the converters here just read the table.
constinit const X509V3_EXT_METHOD kKeyUsage = {
    NID_key_usage, 0, ASN1_BIT_STRING_it, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, i2v_bits, v2i_bits, nullptr, nullptr, const_cast<NAMED_BIT*>(kKeyUsageTable)};

}  // namespace ov::x509v3
