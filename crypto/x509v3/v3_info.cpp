// crypto/x509v3/v3_info.cpp: authorityInfoAccess and subjectInfoAccess (RFC 5280 4.2.2.1,
// 4.2.2.2): access method and location, written "method;name-form:value" ("OCSP;URI:http://..").
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1t.h>
#include <orvane/crypto.h>
#include <orvane/objects.h>
#include <orvane/x509v3.h>

#include <cstring>
#include <string_view>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"
#include "crypto/x509v3/x509v3_local.h"

// Templates for an access method with its location, and for a list of such pairs, feed one set of
// text converters that serves both kInfoAccess and kSubjectInfoAccess. i2v_aia turns a decoded
// list into named pairs for printing, and v2i_aia builds a list from configuration pairs; the name
// form itself is left to i2v_GENERAL_NAME and v2i_GENERAL_NAME_ex. The two method tables differ
// only in nid, so a change to either converter affects both extensions.
ASN1_SEQUENCE(ACCESS_DESCRIPTION) = {
    ASN1_SIMPLE(ACCESS_DESCRIPTION, method, ASN1_OBJECT),
    ASN1_SIMPLE(ACCESS_DESCRIPTION, location, GENERAL_NAME),
} ASN1_SEQUENCE_END(ACCESS_DESCRIPTION)
ASN1_ITEM_EXPORT(ACCESS_DESCRIPTION)
ASN1_IMPLEMENT_FUNCTIONS(ACCESS_DESCRIPTION)

ASN1_ITEM_TEMPLATE(AUTHORITY_INFO_ACCESS) =
    ASN1_EX_TEMPLATE_TYPE(ASN1_TPL_SEQUENCE_OF, -1, GeneralNames, ACCESS_DESCRIPTION)
ASN1_ITEM_TEMPLATE_END(AUTHORITY_INFO_ACCESS)
ASN1_ITEM_EXPORT(AUTHORITY_INFO_ACCESS)
ASN1_IMPLEMENT_FUNCTIONS(AUTHORITY_INFO_ACCESS)

namespace ov::x509v3 {
namespace {

// Each location as its general-name pair, the name prefixed with "<method> - ".
PTR_STACK* i2v_aia(const X509V3_EXT_METHOD* m, void* value, PTR_STACK* ret) {
  auto* ainfo = static_cast<AUTHORITY_INFO_ACCESS*>(value);
  // An empty list skips the loop and hands ret back as it came in.
  for (int i = 0; i < sk_num(ainfo); ++i) {
    auto* desc = static_cast<ACCESS_DESCRIPTION*>(sk_value(ainfo, i));
    ret = i2v_GENERAL_NAME(const_cast<X509V3_EXT_METHOD*>(m), desc->location, ret);
    if (ret == nullptr || sk_num(ret) == 0) return nullptr;
    // The entry for this location is taken to be the last one in ret, so the prefix must be added
    // before the next round appends another.
    auto* vtmp = static_cast<CONF_ENTRY*>(sk_value(ret, sk_num(ret) - 1));
    char objtmp[80];
    i2t_ASN1_OBJECT(objtmp, sizeof objtmp, desc->method);
    // The 4 covers " - " and the terminating NUL: method text "OCSP" and name "URI" need 4 + 3 + 4
    // = 11 bytes for "OCSP - URI".
    const size_t n = std::strlen(objtmp) + std::strlen(vtmp->name) + 4;
    auto* ntmp = static_cast<char*>(CRYPTO_malloc(static_cast<int>(n), __FILE__, __LINE__));
    if (ntmp == nullptr) {
      OV_ERR_R(X509V3, V2I_AUTHORITY_INFO_ACCESS, ERR_R_MALLOC_FAILURE);
      return nullptr;
    }
    std::snprintf(ntmp, n, "%s - %s", objtmp, vtmp->name);
    // The old name is an input of the snprintf above, so it can be released only now.
    CRYPTO_free(vtmp->name);
    vtmp->name = ntmp;
  }
  return ret;
}

void free_desc(void* p) { ACCESS_DESCRIPTION_free(static_cast<ACCESS_DESCRIPTION*>(p)); }

void* v2i_aia(const X509V3_EXT_METHOD* m, X509V3_CTX* ctx, PTR_STACK* nval) {
  PTR_STACK* ainfo = sk_new_null();
  if (ainfo == nullptr) {
    OV_ERR_R(X509V3, V2I_AUTHORITY_INFO_ACCESS, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  for (int i = 0; i < sk_CONF_ENTRY_num(nval); ++i) {
    CONF_ENTRY* cnf = sk_CONF_ENTRY_value(nval, i);
    ACCESS_DESCRIPTION* acc = ACCESS_DESCRIPTION_new();
    // The new entry joins the list before it is filled in, so every later failure has just the
    // list to free. Only a failed push leaves acc outside it.
    if (acc == nullptr || !sk_push(ainfo, acc)) {
      ACCESS_DESCRIPTION_free(acc);
      sk_pop_free(ainfo, free_desc);
      OV_ERR_R(X509V3, V2I_AUTHORITY_INFO_ACCESS, ERR_R_MALLOC_FAILURE);
      return nullptr;
    }
    const char* semi = std::strchr(cnf->name, ';');
    if (semi == nullptr) {
      OV_ERR(X509V3, V2I_AUTHORITY_INFO_ACCESS, INVALID_SYNTAX);
      sk_pop_free(ainfo, free_desc);
      return nullptr;
    }
    // For the name "OCSP;URI", ctmp borrows "URI" as its name and the entry's value unchanged;
    // nothing in ctmp is owned here.
    CONF_ENTRY ctmp{nullptr, const_cast<char*>(semi + 1), cnf->value};
    if (v2i_GENERAL_NAME_ex(acc->location, m, ctx, &ctmp, 0) == nullptr) {
      sk_pop_free(ainfo, free_desc);
      return nullptr;
    }
    ov::OwnedMem<char> objtmp(dup_text(std::string_view(cnf->name, semi - cnf->name)));
    // ACCESS_DESCRIPTION_new has already set a method object, which must go before the pointer is
    // overwritten.
    ASN1_OBJECT_free(acc->method);
    acc->method = objtmp ? object_from_text(objtmp.get()) : nullptr;
    if (acc->method == nullptr) {
      OV_ERR(X509V3, V2I_AUTHORITY_INFO_ACCESS, BAD_OBJECT);
      ERR_add_error_data(2, "value=", objtmp ? objtmp.get() : "");
      sk_pop_free(ainfo, free_desc);
      return nullptr;
    }
  }
  return ainfo;
}

}  // namespace

constinit const X509V3_EXT_METHOD kInfoAccess = {
    NID_info_access, X509V3_EXT_MULTILINE, AUTHORITY_INFO_ACCESS_it, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, i2v_aia, v2i_aia, nullptr, nullptr, nullptr};
constinit const X509V3_EXT_METHOD kSubjectInfoAccess = {
    NID_sinfo_access, X509V3_EXT_MULTILINE, AUTHORITY_INFO_ACCESS_it, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, i2v_aia, v2i_aia, nullptr, nullptr, nullptr};

}  // namespace ov::x509v3

// Writes the access method only; the location is not printed.
extern "C" OV_API int i2a_ACCESS_DESCRIPTION(BIO* bp, ACCESS_DESCRIPTION* a) {
  if (bp == nullptr || a == nullptr) return 0;
  return i2a_ASN1_OBJECT(bp, a->method);
}
