// crypto/x509/x509_txt.cpp: the texts of the verification result codes. A code without a text is
// written into a buffer of the calling thread, so that two threads never share one.
// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <cstdio>
#include <iterator>

#include <orvane/x509_vfy.h>

namespace {

// Maps a verification result code to an English text by binary search in a constant table, whose
// size and order are checked at compile time. A code that is not in the table is formatted as a
// number into thread-local storage instead. The caller must not free the result in either case. A
// table text lasts as long as the program, while a formatted one lasts only until the same thread
// asks for another code without a text, or ends.
struct CodeText {
  long code;
  const char* text;
};

// Rows stand in ascending order of the numeric code, not by topic, because the lookup is a binary
// search. A new code goes in at its numeric place, and the row count asserted below has to grow
// with it.
constexpr CodeText kTexts[] = {
    {X509_V_OK, "ok"},
    {X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT, "unable to get issuer certificate"},
    {X509_V_ERR_UNABLE_TO_GET_CRL, "unable to get certificate CRL"},
    {X509_V_ERR_UNABLE_TO_DECRYPT_CERT_SIGNATURE, "unable to decrypt certificate's signature"},
    {X509_V_ERR_UNABLE_TO_DECRYPT_CRL_SIGNATURE, "unable to decrypt CRL's signature"},
    {X509_V_ERR_UNABLE_TO_DECODE_ISSUER_PUBLIC_KEY, "unable to decode issuer public key"},
    {X509_V_ERR_CERT_SIGNATURE_FAILURE, "certificate signature failure"},
    {X509_V_ERR_CRL_SIGNATURE_FAILURE, "CRL signature failure"},
    {X509_V_ERR_CERT_NOT_YET_VALID, "certificate is not yet valid"},
    {X509_V_ERR_CERT_HAS_EXPIRED, "certificate has expired"},
    {X509_V_ERR_CRL_NOT_YET_VALID, "CRL is not yet valid"},
    {X509_V_ERR_CRL_HAS_EXPIRED, "CRL has expired"},
    {X509_V_ERR_ERROR_IN_CERT_NOT_BEFORE_FIELD, "format error in certificate's notBefore field"},
    {X509_V_ERR_ERROR_IN_CERT_NOT_AFTER_FIELD, "format error in certificate's notAfter field"},
    {X509_V_ERR_ERROR_IN_CRL_LAST_UPDATE_FIELD, "format error in CRL's lastUpdate field"},
    {X509_V_ERR_ERROR_IN_CRL_NEXT_UPDATE_FIELD, "format error in CRL's nextUpdate field"},
    {X509_V_ERR_OUT_OF_MEM, "out of memory"},
    {X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT, "self signed certificate"},
    {X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN, "self signed certificate in certificate chain"},
    {X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY, "unable to get local issuer certificate"},
    {X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE, "unable to verify the first certificate"},
    {X509_V_ERR_CERT_CHAIN_TOO_LONG, "certificate chain too long"},
    {X509_V_ERR_CERT_REVOKED, "certificate revoked"},
    {X509_V_ERR_INVALID_CA, "invalid CA certificate"},
    {X509_V_ERR_PATH_LENGTH_EXCEEDED, "path length constraint exceeded"},
    {X509_V_ERR_INVALID_PURPOSE, "unsupported certificate purpose"},
    {X509_V_ERR_CERT_UNTRUSTED, "certificate not trusted"},
    {X509_V_ERR_CERT_REJECTED, "certificate rejected"},
    {X509_V_ERR_SUBJECT_ISSUER_MISMATCH, "subject issuer mismatch"},
    {X509_V_ERR_AKID_SKID_MISMATCH, "authority and subject key identifier mismatch"},
    {X509_V_ERR_AKID_ISSUER_SERIAL_MISMATCH, "authority and issuer serial number mismatch"},
    {X509_V_ERR_KEYUSAGE_NO_CERTSIGN, "key usage does not include certificate signing"},
    {X509_V_ERR_UNABLE_TO_GET_CRL_ISSUER, "unable to get CRL issuer certificate"},
    {X509_V_ERR_UNHANDLED_CRITICAL_EXTENSION, "unhandled critical extension"},
    {X509_V_ERR_KEYUSAGE_NO_CRL_SIGN, "key usage does not include CRL signing"},
    {X509_V_ERR_UNHANDLED_CRITICAL_CRL_EXTENSION, "unhandled critical CRL extension"},
    {X509_V_ERR_INVALID_NON_CA, "invalid non-CA certificate (has CA markings)"},
    {X509_V_ERR_PROXY_PATH_LENGTH_EXCEEDED, "proxy path length constraint exceeded"},
    {X509_V_ERR_KEYUSAGE_NO_DIGITAL_SIGNATURE, "key usage does not include digital signature"},
    {X509_V_ERR_PROXY_CERTIFICATES_NOT_ALLOWED,
     "proxy certificates not allowed, please set the appropriate flag"},
    {X509_V_ERR_INVALID_EXTENSION, "invalid or inconsistent certificate extension"},
    {X509_V_ERR_INVALID_POLICY_EXTENSION, "invalid or inconsistent certificate policy extension"},
    {X509_V_ERR_NO_EXPLICIT_POLICY, "no explicit policy"},
    {X509_V_ERR_UNNESTED_RESOURCE, "RFC 3779 resource not subset of parent's resources"},
    {X509_V_ERR_APPLICATION_VERIFICATION, "application verification failure"},
};
// The array takes its size from its rows, so this catches a row dropped or added by accident.
static_assert(std::size(kTexts) == 45);
// An unsorted table would make the search miss codes that are present. Equal neighbours still pass
// this check, and the lookup would then return the first of the two.
static_assert(std::ranges::is_sorted(kTexts, {}, &CodeText::code));

}  // namespace

extern "C" OV_API const char* X509_verify_cert_error_string(long n) {
  // Finds the first row whose code is not less than n, in about six comparisons for 45 rows.
  const auto* it = std::ranges::lower_bound(kTexts, n, {}, &CodeText::code);
  // Both tests are needed. A code above the last row gives the end iterator, which must not be
  // dereferenced, and a code that falls in a gap lands on the next larger row. For example, -1
  // lands on X509_V_OK, which is 0, so the codes differ and the number is formatted.
  if (it != std::end(kTexts) && it->code == n) return it->text;
  // Static storage per thread keeps the pointer valid after the return. A caller that needs two
  // such texts at once has to copy the first.
  thread_local char buf[100];
  // The longest result fits easily: 13 characters of prefix, at most 20 for a 64-bit long with its
  // sign, and the terminator make 34 bytes.
  std::snprintf(buf, sizeof(buf), "error number %ld", n);
  return buf;
}
