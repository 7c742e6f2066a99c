// crypto/x509v3/v3_ocsp.cpp: the OCSP extensions (RFC 2560 4.4): nonce (kept as raw bytes),
// CRL reference, acceptable responses, no-check, archive cutoff, service locator; and the CRL
// entry extensions invalidityDate and holdInstructionCode, printed the same way.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1t.h>
#include <orvane/bio.h>
#include <orvane/crypto.h>
#include <orvane/objects.h>
#include <orvane/x509v3.h>

#include <cstring>

#include "crypto/internal/err_put.h"
#include "crypto/x509v3/x509v3_local.h"

namespace {

// CrlID ::= SEQUENCE { crlUrl [0] EXPLICIT IA5String OPTIONAL, crlNum [1] EXPLICIT INTEGER
// OPTIONAL, crlTime [2] EXPLICIT GeneralizedTime OPTIONAL }
struct OcspCrlId {
  // Each of the three fields is null when absent from the encoding, and i2r_crlid tests them one
  // by one.
  ASN1_IA5STRING* crlUrl;
  ASN1_INTEGER* crlNum;
  ASN1_GENERALIZEDTIME* crlTime;
};
// ServiceLocator ::= SEQUENCE { issuer Name, locator AuthorityInfoAccessSyntax OPTIONAL }
struct OcspServiceLoc {
  X509_NAME* issuer;
  // Holds ACCESS_DESCRIPTION entries, or is null when the optional list is absent.
  PTR_STACK* locator;
};

}  // namespace

// The template macros derive further names from the type name, such as OCSP_CRLID_LOCAL_it used in
// the method table below, so these aliases at global scope give them a plain identifier to work
// on.
typedef OcspCrlId OCSP_CRLID_LOCAL;
typedef OcspServiceLoc OCSP_SERVICELOC_LOCAL;

ASN1_SEQUENCE(OCSP_CRLID_LOCAL) = {
    ASN1_EXP_OPT(OCSP_CRLID_LOCAL, crlUrl, ASN1_IA5STRING, 0),
    ASN1_EXP_OPT(OCSP_CRLID_LOCAL, crlNum, ASN1_INTEGER, 1),
    ASN1_EXP_OPT(OCSP_CRLID_LOCAL, crlTime, ASN1_GENERALIZEDTIME, 2),
} ASN1_SEQUENCE_END(OCSP_CRLID_LOCAL)
ASN1_ITEM_LOCAL(OCSP_CRLID_LOCAL)

ASN1_SEQUENCE(OCSP_SERVICELOC_LOCAL) = {
    ASN1_SIMPLE(OCSP_SERVICELOC_LOCAL, issuer, X509_NAME),
    ASN1_SEQUENCE_OF_OPT(OCSP_SERVICELOC_LOCAL, locator, ACCESS_DESCRIPTION),
} ASN1_SEQUENCE_END(OCSP_SERVICELOC_LOCAL)
ASN1_ITEM_LOCAL(OCSP_SERVICELOC_LOCAL)

namespace ov::x509v3 {
namespace {

// Writes one indented line per field that is present. With none present it prints nothing and
// still returns 1.
int i2r_crlid(const X509V3_EXT_METHOD*, void* value, BIO* bp, int ind) {
  auto* a = static_cast<OcspCrlId*>(value);
  if (a->crlUrl != nullptr) {
    BIO_printf(bp, "%*scrlUrl: ", ind, "");
    print_escaped(bp, a->crlUrl);
    BIO_puts(bp, "\n");
  }
  if (a->crlNum != nullptr) {
    BIO_printf(bp, "%*scrlNum: ", ind, "");
    i2a_ASN1_INTEGER(bp, a->crlNum);
    BIO_puts(bp, "\n");
  }
  if (a->crlTime != nullptr) {
    BIO_printf(bp, "%*scrlTime: ", ind, "");
    ASN1_GENERALIZEDTIME_print(bp, a->crlTime);
    BIO_puts(bp, "\n");
  }
  return 1;
}

// Shared by kOcspArchiveCutoff and kInvalidityDate, whose values are both a bare GeneralizedTime.
// The result is that of the time printer, so a time it cannot print is reported as failure.
int i2r_time(const X509V3_EXT_METHOD*, void* value, BIO* bp, int ind) {
  BIO_printf(bp, "%*s", ind, "");
  return ASN1_GENERALIZEDTIME_print(bp, static_cast<ASN1_GENERALIZEDTIME*>(value));
}

int i2r_object(const X509V3_EXT_METHOD*, void* value, BIO* bp, int ind) {
  BIO_printf(bp, "%*s", ind, "");
  i2a_ASN1_OBJECT(bp, static_cast<ASN1_OBJECT*>(value));
  return 1;
}

// The nonce is kept as its raw bytes: peers put an OCTET STRING or anything else in it.
void* d2i_nonce(void* a, const unsigned char** pp, long length) {
  // The upper bound of 2^30 keeps the later cast to int from changing the value.
  if (length < 0 || length > (1L << 30)) return nullptr;
  ASN1_OCTET_STRING* os = a != nullptr ? *static_cast<ASN1_OCTET_STRING**>(a) : nullptr;
  // Follows the usual d2i convention: a string passed in through a is reused, otherwise a new one
  // is made. fresh is set only in the second case, so the failure path frees what was allocated
  // here and leaves the caller's string alone.
  ASN1_OCTET_STRING* fresh = os == nullptr ? ASN1_OCTET_STRING_new() : nullptr;
  ASN1_OCTET_STRING* out = os != nullptr ? os : fresh;
  if (out == nullptr || !ASN1_STRING_set(out, *pp, static_cast<int>(length))) {
    ASN1_OCTET_STRING_free(fresh);
    OV_ERR_R(X509V3, DO_EXT_I2D, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  *pp += length;
  // Done last, so a failed call changes neither *a nor the read position *pp.
  if (a != nullptr) *static_cast<ASN1_OCTET_STRING**>(a) = out;
  return out;
}

// With pp null it only reports the length; otherwise it also copies the bytes and moves *pp past
// them. encode_value relies on this pair of calls to size its buffer. No tag or length is written,
// which mirrors d2i_nonce.
int i2d_nonce(void* a, unsigned char** pp) {
  auto* os = static_cast<ASN1_OCTET_STRING*>(a);
  if (pp != nullptr) {
    std::memcpy(*pp, os->data, static_cast<size_t>(os->length));
    *pp += os->length;
  }
  return os->length;
}

void* new_nonce() { return ASN1_OCTET_STRING_new(); }
void free_nonce(void* p) { ASN1_OCTET_STRING_free(static_cast<ASN1_OCTET_STRING*>(p)); }

// Prints the nonce in hexadecimal after the indent, and returns 0 if either write fails.
int i2r_nonce(const X509V3_EXT_METHOD*, void* value, BIO* bp, int ind) {
  if (BIO_printf(bp, "%*s", ind, "") < 0) return 0;
  return i2a_ASN1_STRING(bp, static_cast<ASN1_OCTET_STRING*>(value), V_ASN1_OCTET_STRING) >= 0;
}

// The extension carries no data beyond its presence, so there is nothing to add, and 1 reports
// that as success.
int i2r_nocheck(const X509V3_EXT_METHOD*, void*, BIO*, int) { return 1; }

// The configuration text is ignored: whatever it says, the value is a NULL.
void* s2i_nocheck(const X509V3_EXT_METHOD*, X509V3_CTX*, const char*) { return ASN1_NULL_new(); }

// Prints the issuer on one line, then each locator entry as method and location. The line break
// comes before each entry, so the output does not end with one.
int i2r_serviceloc(const X509V3_EXT_METHOD*, void* value, BIO* bp, int ind) {
  auto* a = static_cast<OcspServiceLoc*>(value);
  BIO_printf(bp, "%*sIssuer: ", ind, "");
  X509_NAME_print_ex(bp, a->issuer, 0, XN_FLAG_ONELINE);
  // An absent locator has no entries to count, so only the issuer is shown.
  for (int i = 0; i < sk_num(a->locator); ++i) {
    auto* ad = static_cast<ACCESS_DESCRIPTION*>(sk_value(a->locator, i));
    // Entries are indented by twice the issuer's indent, so 4 becomes 8, while an indent of 0
    // leaves both at the margin.
    BIO_printf(bp, "\n%*s", 2 * ind, "");
    i2a_ASN1_OBJECT(bp, ad->method);
    BIO_puts(bp, " - ");
    GENERAL_NAME_print(bp, ad->location);
  }
  return 1;
}

}  // namespace

// The only table here with a null template. Its new, free, d2i and i2d slots are filled instead,
// so decode_value, encode_value and free_value take their second branch and the bytes pass through
// unparsed.
constinit const X509V3_EXT_METHOD kOcspNonce = {
    NID_id_pkix_OCSP_Nonce, 0, nullptr, new_nonce, free_nonce, d2i_nonce, i2d_nonce, nullptr,
    nullptr, nullptr, nullptr, i2r_nonce, nullptr, nullptr};
constinit const X509V3_EXT_METHOD kOcspCrlId = {
    NID_id_pkix_OCSP_CrlID, 0, OCSP_CRLID_LOCAL_it, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, i2r_crlid, nullptr, nullptr};
constinit const X509V3_EXT_METHOD kOcspNoCheck = {
    NID_id_pkix_OCSP_noCheck, 0, ASN1_NULL_it, nullptr, nullptr, nullptr, nullptr, nullptr,
    s2i_nocheck, nullptr, nullptr, i2r_nocheck, nullptr, nullptr};
constinit const X509V3_EXT_METHOD kOcspArchiveCutoff = {
    NID_id_pkix_OCSP_archiveCutoff, 0, ASN1_GENERALIZEDTIME_it, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, i2r_time, nullptr, nullptr};
constinit const X509V3_EXT_METHOD kOcspServiceLocator = {
    NID_id_pkix_OCSP_serviceLocator, 0, OCSP_SERVICELOC_LOCAL_it, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, i2r_serviceloc, nullptr, nullptr};
constinit const X509V3_EXT_METHOD kInvalidityDate = {
    NID_invalidity_date, 0, ASN1_GENERALIZEDTIME_it, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, i2r_time, nullptr, nullptr};
constinit const X509V3_EXT_METHOD kHoldInstructionCode = {
    NID_hold_instruction_code, 0, ASN1_OBJECT_it, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, i2r_object, nullptr, nullptr};

}  // namespace ov::x509v3
