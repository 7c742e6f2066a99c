// crypto/x509v3/v3_sxnet.cpp: the Thawte strong extranet extension (SXNET): a version and
// zone/user pairs; "zone:user" items; lookups and additions by zone.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1t.h>
#include <orvane/bio.h>
#include <orvane/crypto.h>
#include <orvane/objects.h>
#include <orvane/x509v3.h>

#include <cstring>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"
#include "crypto/x509v3/x509v3_local.h"

// Defines the encoding of SXNET and SXNETID, looks users up by zone, adds pairs, and connects the
// type to the extension code through kSxnet. The text and unsigned long variants turn the zone
// into an ASN1_INTEGER and leave the work to the INTEGER variants. Lookups return a pointer into
// the SXNET, which the caller must not free. Additions take over the zone only when they return 1,
// so on failure the wrappers free the integer they made.
ASN1_SEQUENCE(SXNETID) = {
    ASN1_SIMPLE(SXNETID, zone, ASN1_INTEGER),
    ASN1_SIMPLE(SXNETID, user, ASN1_OCTET_STRING),
} ASN1_SEQUENCE_END(SXNETID)
ASN1_ITEM_EXPORT(SXNETID)
ASN1_IMPLEMENT_FUNCTIONS(SXNETID)

ASN1_SEQUENCE(SXNET) = {
    ASN1_SIMPLE(SXNET, version, ASN1_INTEGER),
    ASN1_SEQUENCE_OF(SXNET, ids, SXNETID),
} ASN1_SEQUENCE_END(SXNET)
ASN1_ITEM_EXPORT(SXNET)
ASN1_IMPLEMENT_FUNCTIONS(SXNET)

extern "C" OV_API ASN1_OCTET_STRING* SXNET_get_id_INTEGER(SXNET* sx, ASN1_INTEGER* zone) {
  if (sx == nullptr || zone == nullptr) return nullptr;
  // A linear scan that returns the first match. Null means a missing argument or an unknown zone,
  // and no error is pushed for either.
  for (int i = 0; i < sk_num(sx->ids); ++i) {
    auto* id = static_cast<SXNETID*>(sk_value(sx->ids, i));
    if (ASN1_INTEGER_cmp(id->zone, zone) == 0) return id->user;
  }
  return nullptr;
}

extern "C" OV_API ASN1_OCTET_STRING* SXNET_get_id_asc(SXNET* sx, const char* zone) {
  // The integer serves only the comparison and is freed on return; the result is owned by sx and
  // so outlives it.
  ov::Owned<ASN1_INTEGER, ASN1_INTEGER_free> izone(s2i_ASN1_INTEGER(nullptr, zone));
  if (!izone) {
    OV_ERR(X509V3, SXNET_GET_ID_ASC, ERROR_CONVERTING_ZONE);
    return nullptr;
  }
  return SXNET_get_id_INTEGER(sx, izone.get());
}

extern "C" OV_API ASN1_OCTET_STRING* SXNET_get_id_ulong(SXNET* sx, unsigned long lzone) {
  ov::Owned<ASN1_INTEGER, ASN1_INTEGER_free> izone(ASN1_INTEGER_new());
  if (!izone || !ASN1_INTEGER_set(izone.get(), static_cast<long>(lzone))) {
    OV_ERR_R(X509V3, SXNET_GET_ID_ULONG, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  return SXNET_get_id_INTEGER(sx, izone.get());
}

// Takes over zone on success. user is at most 64 bytes; userlen -1 means strlen.
extern "C" OV_API int SXNET_add_id_INTEGER(SXNET** psx, ASN1_INTEGER* zone, const char* user,
                                           int userlen) {
  if (psx == nullptr || zone == nullptr || user == nullptr) {
    OV_ERR(X509V3, SXNET_ADD_ID_INTEGER, INVALID_NULL_ARGUMENT);
    return 0;
  }
  // Only the exact value -1 asks for strlen; any other negative length is refused by the next
  // check.
  if (userlen == -1) userlen = static_cast<int>(std::strlen(user));
  if (userlen < 0 || userlen > 64) {
    OV_ERR(X509V3, SXNET_ADD_ID_INTEGER, USER_TOO_LONG);
    return 0;
  }
  // The work is done on a local pointer and *psx is written only at the end, so a caller that
  // passed in null still has null after a failure.
  SXNET* sx = *psx;
  bool fresh = false;
  if (sx == nullptr) {
    sx = SXNET_new();
    // The stored version counts from zero: 0 is what i2r_sxnet prints as version 1.
    if (sx == nullptr || !ASN1_INTEGER_set(sx->version, 0)) {
      SXNET_free(sx);
      OV_ERR_R(X509V3, SXNET_ADD_ID_INTEGER, ERR_R_MALLOC_FAILURE);
      return 0;
    }
    // A container made here has no pairs yet, so only an existing one needs the duplicate check.
    fresh = true;
  } else if (SXNET_get_id_INTEGER(sx, zone) != nullptr) {
    OV_ERR(X509V3, SXNET_ADD_ID_INTEGER, DUPLICATE_ZONE_ID);
    return 0;
  }
  SXNETID* id = SXNETID_new();
  // The push comes last in the chain: if any step fails, id is not in the list and can be freed on
  // its own without leaving a dangling entry.
  if (id == nullptr || !ASN1_STRING_set(id->user, user, userlen) || !sk_push(sx->ids, id)) {
    SXNETID_free(id);
    // Only a container created by this call is released; one supplied by the caller stays as it
    // was.
    if (fresh) SXNET_free(sx);
    OV_ERR_R(X509V3, SXNET_ADD_ID_INTEGER, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  // SXNETID_new already filled in an empty zone, which must go before the caller's is stored.
  // Nothing after this point can fail, so ownership of zone moves exactly when 1 is returned.
  ASN1_INTEGER_free(id->zone);
  id->zone = zone;
  *psx = sx;
  return 1;
}

extern "C" OV_API int SXNET_add_id_asc(SXNET** psx, const char* zone, const char* user,
                                       int userlen) {
  ASN1_INTEGER* izone = s2i_ASN1_INTEGER(nullptr, zone);
  if (izone == nullptr) {
    OV_ERR(X509V3, SXNET_ADD_ID_ASC, ERROR_CONVERTING_ZONE);
    return 0;
  }
  if (SXNET_add_id_INTEGER(psx, izone, user, userlen)) return 1;
  // The failed addition did not take the zone, so it is still ours to free.
  ASN1_INTEGER_free(izone);
  return 0;
}

extern "C" OV_API int SXNET_add_id_ulong(SXNET** psx, unsigned long lzone, const char* user,
                                         int userlen) {
  ASN1_INTEGER* izone = ASN1_INTEGER_new();
  if (izone == nullptr || !ASN1_INTEGER_set(izone, static_cast<long>(lzone))) {
    ASN1_INTEGER_free(izone);
    OV_ERR_R(X509V3, SXNET_ADD_ID_ULONG, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  if (SXNET_add_id_INTEGER(psx, izone, user, userlen)) return 1;
  ASN1_INTEGER_free(izone);
  return 0;
}

namespace ov::x509v3 {
namespace {

int i2r_sxnet(const X509V3_EXT_METHOD*, void* value, BIO* out, int indent) {
  auto* sx = static_cast<SXNET*>(value);
  const long v = ASN1_INTEGER_get(sx->version);
  // A stored 0 gives "Version: 1 (0x0)": the readable number is one higher than the encoded one
  // shown in hex.
  BIO_printf(out, "%*sVersion: %ld (0x%lX)", indent, "", v + 1, static_cast<unsigned long>(v));
  for (int i = 0; i < sk_num(sx->ids); ++i) {
    auto* id = static_cast<SXNETID*>(sk_value(sx->ids, i));
    ov::OwnedMem<char> zone(i2s_ASN1_INTEGER(nullptr, id->zone));
    // The newline leads each entry, so the output ends without one. If the zone cannot be
    // converted, it prints as empty text.
    BIO_printf(out, "\n%*sZone: %s, User: ", indent, "", zone ? zone.get() : "");
    print_escaped(out, id->user);
  }
  return 1;
}

// Builds the value from configuration pairs, the name being the zone and the value the user. The
// first successful addition creates sx, and later ones extend it.
void* v2i_sxnet(const X509V3_EXT_METHOD*, X509V3_CTX*, PTR_STACK* nval) {
  SXNET* sx = nullptr;
  for (int i = 0; i < sk_CONF_ENTRY_num(nval); ++i) {
    CONF_ENTRY* cnf = sk_CONF_ENTRY_value(nval, i);
    // A pair without a value, a zone that is not an integer, a user over 64 bytes or a repeated
    // zone rejects the whole list, and the pairs gathered so far are freed.
    if (cnf->value == nullptr || !SXNET_add_id_asc(&sx, cnf->name, cnf->value, -1)) {
      SXNET_free(sx);
      return nullptr;
    }
  }
  return sx;
}

}  // namespace

// Only the pair reader and the direct printer are set. Encoding, decoding and freeing rest on the
// SXNET item, as the older function slots are null.
constinit const X509V3_EXT_METHOD kSxnet = {
    NID_sxnet, X509V3_EXT_MULTILINE, SXNET_it, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, v2i_sxnet, i2r_sxnet, nullptr, nullptr};

}  // namespace ov::x509v3
