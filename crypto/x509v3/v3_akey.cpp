// crypto/x509v3/v3_akey.cpp: authorityKeyIdentifier as text, and from "keyid[:always]" and
// "issuer[:always]" with the issuer certificate of the context (RFC 5280 4.2.1.1).
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1.h>
#include <orvane/crypto.h>
#include <orvane/objects.h>
#include <orvane/x509v3.h>

#include <cstring>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"
#include "crypto/x509v3/x509v3_local.h"

namespace ov::x509v3 {
namespace {

// Shows an authority key identifier as name/value pairs and builds one from configuration text.
// For display, i2v_akey appends the key id, the issuer names and the serial in that order and
// skips absent parts. For building, parse_wanted grades what the text asks for, and v2i_akey takes
// those parts from the context's issuer certificate, keeping them in owning pointers until the new
// structure can accept them. The method table at the end ties both directions to the extension's
// nid.
bool add_hex(const char* name, const ASN1_STRING* s, PTR_STACK** list) {
  ov::OwnedMem<char> text(hex_to_string(s->data, s->length));
  return text && X509V3_add_value(name, text.get(), list);
}

PTR_STACK* i2v_akey(const X509V3_EXT_METHOD* m, void* value, PTR_STACK* list) {
  auto* akeyid = static_cast<AUTHORITY_KEYID*>(value);
  if (akeyid->keyid != nullptr && !add_hex("keyid", akeyid->keyid, &list)) return nullptr;
  if (akeyid->issuer != nullptr) {
    list = i2v_GENERAL_NAMES(const_cast<X509V3_EXT_METHOD*>(m), akeyid->issuer, list);
    if (list == nullptr) return nullptr;
  }
  if (akeyid->serial != nullptr && !add_hex("serial", akeyid->serial, &list)) return nullptr;
  return list;
}

// 0 not asked, 1 asked, 2 asked with "always".
struct Wanted {
  int keyid = 0;
  int issuer = 0;
};

bool parse_wanted(PTR_STACK* values, Wanted* w) {
  for (int i = 0; i < sk_CONF_ENTRY_num(values); ++i) {
    CONF_ENTRY* cnf = sk_CONF_ENTRY_value(values, i);
    // Level 2 needs the exact text "always"; a missing value or other text gives level 1. A
    // repeated name overwrites the earlier level, so "keyid:always,keyid" ends at 1.
    const int level = cnf->value != nullptr && std::strcmp(cnf->value, "always") == 0 ? 2 : 1;
    if (std::strcmp(cnf->name, "keyid") == 0) {
      w->keyid = level;
    } else if (std::strcmp(cnf->name, "issuer") == 0) {
      w->issuer = level;
    } else {
      OV_ERR(X509V3, V2I_AUTHORITY_KEYID, UNKNOWN_OPTION);
      ERR_add_error_data(2, "name=", cnf->name);
      return false;
    }
  }
  return true;
}

void* v2i_akey(const X509V3_EXT_METHOD*, X509V3_CTX* ctx, PTR_STACK* values) {
  Wanted w;
  if (!parse_wanted(values, &w)) return nullptr;
  // Test mode has no certificates to read, so an empty structure is returned once the option names
  // have been checked.
  if (ctx != nullptr && ctx->flags == CTX_TEST) return AUTHORITY_KEYID_new();
  X509* cert = ctx != nullptr ? ctx->issuer_cert : nullptr;
  if (cert == nullptr) {
    OV_ERR(X509V3, V2I_AUTHORITY_KEYID, NO_ISSUER_CERTIFICATE);
    return nullptr;
  }
  ov::Owned<ASN1_OCTET_STRING, ASN1_OCTET_STRING_free> ikeyid;
  if (w.keyid) {
    const int i = X509_get_ext_by_NID(cert, NID_subject_key_identifier, -1);
    if (i >= 0) ikeyid.reset(static_cast<ASN1_OCTET_STRING*>(X509V3_EXT_d2i(X509_get_ext(cert, i))));
    // At level 1 a missing or undecodable key identifier is tolerated, which leaves the issuer
    // fallback below to act; at level 2 it is an error.
    if (w.keyid == 2 && !ikeyid) {
      OV_ERR(X509V3, V2I_AUTHORITY_KEYID, UNABLE_TO_GET_ISSUER_KEYID);
      return nullptr;
    }
  }
  ov::Owned<X509_NAME, X509_NAME_free> isname;
  ov::Owned<ASN1_INTEGER, ASN1_INTEGER_free> serial;
  // Plain "issuer" is a fallback for when no key id was obtained, while level 2 adds the details
  // regardless. With "keyid,issuer" and a key id present the result holds the key id alone;
  // "keyid,issuer:always" gives all three parts.
  if ((w.issuer && !ikeyid) || w.issuer == 2) {
    // Issuer name plus serial number identify the issuer certificate itself, so this is the name
    // of that certificate's own issuer and not its subject.
    isname.reset(X509_NAME_dup(X509_get_issuer_name(cert)));
    serial.reset(ASN1_INTEGER_dup(X509_get_serialNumber(cert)));
    if (!isname || !serial) {
      OV_ERR(X509V3, V2I_AUTHORITY_KEYID, UNABLE_TO_GET_ISSUER_DETAILS);
      return nullptr;
    }
  }
  ov::Owned<AUTHORITY_KEYID, AUTHORITY_KEYID_free> akeyid(AUTHORITY_KEYID_new());
  if (!akeyid) {
    OV_ERR_R(X509V3, V2I_AUTHORITY_KEYID, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  if (isname) {
    GENERAL_NAMES* gens = sk_GENERAL_NAME_new_null();
    GENERAL_NAME* gen = gens != nullptr ? GENERAL_NAME_new() : nullptr;
    if (gen == nullptr || !sk_GENERAL_NAME_push(gens, gen)) {
      // Until the push succeeds gens does not own gen, so the two are freed separately; isname is
      // still held by its owner here.
      GENERAL_NAME_free(gen);
      sk_free(gens);
      OV_ERR_R(X509V3, V2I_AUTHORITY_KEYID, ERR_R_MALLOC_FAILURE);
      return nullptr;
    }
    gen->type = GEN_DIRNAME;
    gen->d.dirn = isname.release();
    akeyid->issuer = gens;
  }
  akeyid->keyid = ikeyid.release();
  akeyid->serial = serial.release();
  return akeyid.release();
}

}  // namespace

constinit const X509V3_EXT_METHOD kAuthorityKeyId = {
    NID_authority_key_identifier, X509V3_EXT_MULTILINE, AUTHORITY_KEYID_it, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, i2v_akey, v2i_akey, nullptr, nullptr, nullptr};

}  // namespace ov::x509v3
