// crypto/x509v3/x509v3_local.h: what the files of the extension code share: the built-in
// method records (one per value module, gathered into the sorted table of v3_lib.cpp), the
// small text helpers the converters use, reading one extension of a certificate by nid with the
// item of its value, and the cached summary.
#pragma once

#include <orvane/asn1.h>
#include <orvane/x509v3.h>

#include <string_view>

#include "crypto/internal/mem.h"

namespace ov::x509v3 {

// Built-in methods, defined by their value modules.
extern const X509V3_EXT_METHOD kNsCertType, kKeyUsage;                        // v3_bitst
extern const X509V3_EXT_METHOD kNsBaseUrl, kNsRevocationUrl, kNsCaRevocationUrl,
    kNsRenewalUrl, kNsCaPolicyUrl, kNsSslServerName, kNsComment;              // v3_ia5
extern const X509V3_EXT_METHOD kSubjectKeyId;                                 // v3_skey
extern const X509V3_EXT_METHOD kPkeyUsagePeriod;                              // v3_pku
extern const X509V3_EXT_METHOD kCrlNumber, kDeltaCrl, kInhibitAnyPolicy;      // v3_int
extern const X509V3_EXT_METHOD kCrlReason;                                    // v3_enum
extern const X509V3_EXT_METHOD kCertificatePolicies;                          // v3_cpols
extern const X509V3_EXT_METHOD kPolicyMappings;                               // v3_pmaps
extern const X509V3_EXT_METHOD kPolicyConstraints;                            // v3_pcons
extern const X509V3_EXT_METHOD kInvalidityDate, kHoldInstructionCode;         // v3_ocsp
extern const X509V3_EXT_METHOD kCrlDistPoints;                                // v3_crld
extern const X509V3_EXT_METHOD kOcspNonce, kOcspCrlId, kOcspAcceptableResponses,
    kOcspNoCheck, kOcspArchiveCutoff, kOcspServiceLocator;                    // v3_ocsp
extern const X509V3_EXT_METHOD kInfoAccess, kSubjectInfoAccess;               // v3_info
extern const X509V3_EXT_METHOD kSxnet;                                        // v3_sxnet
extern const X509V3_EXT_METHOD kNameConstraints;                              // v3_ncons
extern const X509V3_EXT_METHOD kSubjectAltName, kIssuerAltName;               // v3_alt
extern const X509V3_EXT_METHOD kBasicConstraints;                             // v3_bcons
extern const X509V3_EXT_METHOD kExtendedKeyUsage;                             // v3_extku
extern const X509V3_EXT_METHOD kAuthorityKeyId;                               // v3_akey
extern const X509V3_EXT_METHOD kProxyCertInfo;                                // v3_pci

// Non-throwing slices (std::string_view::substr may throw): the first n characters (all when
// n is npos or past the end) and what follows position pos (empty past the end).
constexpr std::string_view head(std::string_view s, size_t n) {
  return {s.data(), n < s.size() ? n : s.size()};
}
constexpr std::string_view after(std::string_view s, size_t pos) {
  return pos < s.size() ? std::string_view(s.data() + pos, s.size() - pos) : std::string_view{};
}

// Pushes the "section:..,name:..,value:.." error data of a configuration pair.
void conf_err(const CONF_ENTRY* val);
// A CRYPTO_malloc copy of s with a terminating NUL; null when out of memory.
char* dup_text(std::string_view s);
// The object a configuration value names (a short or long name, or dotted numbers), as
// OBJ_txt2obj finds it, or null. Names of objects without an identifier (the undefined object,
// "NULL" and the other placeholders of the table) give null too: their encoding would be an
// empty OBJECT IDENTIFIER, which no decoder accepts.
ASN1_OBJECT* object_from_text(const char* text);
// Encodes value with method into a new extension of nid; null after pushing an error.
X509_EXTENSION* encode_value(const X509V3_EXT_METHOD* method, int nid, int crit, void* value);

// Text of a string value with NUL, control, non-ASCII bytes and "\\" as "\\XX" (CRYPTO_free it);
// null when out of memory. print_escaped writes the same text to a BIO.
char* escaped_text(const unsigned char* p, int len);
char* escaped_text(const ASN1_STRING* s);
bool print_escaped(BIO* out, const ASN1_STRING* s);

// Decodes an extension's value with its method; null (no error) without one.
void* decode_value(const X509V3_EXT_METHOD* method, X509_EXTENSION* ext);
// Releases a value decoded with method.
void free_value(const X509V3_EXT_METHOD* method, void* value);

// Writes a policy's qualifiers (CPS pointers, user notices) as the certificatePolicies printer
// does; the policy tree's node printer shares it (v3_cpols).
void print_qualifiers(BIO* out, PTR_STACK* quals, int indent);

}  // namespace ov::x509v3

namespace ov::x509v3 {

enum class ExtState {
  kAbsent,
  kFound,
  kBad,  // repeated, or the value does not decode completely
};

template <typename T, auto FreeFn>
struct ReadExt {
  ExtState state = ExtState::kAbsent;
  ov::Owned<T, FreeFn> value;
  int critical = 0;
};

// The single extension of x with this nid, decoded with it. RFC 5280 4.2 allows one instance
// of an extension per certificate: a second one makes the read kBad, as does a value with bytes
// left over or one that does not decode; the value is then null.
template <typename T, auto FreeFn>
ReadExt<T, FreeFn> read_ext(const X509* x, int nid, const ASN1_ITEM* it) {
  ReadExt<T, FreeFn> out;
  auto* cx = const_cast<X509*>(x);
  const int i = X509_get_ext_by_NID(cx, nid, -1);
  if (i < 0) return out;
  out.state = ExtState::kBad;
  if (X509_get_ext_by_NID(cx, nid, i) >= 0) return out;
  X509_EXTENSION* ex = X509_get_ext(cx, i);
  const ASN1_OCTET_STRING* os = ex->value;
  if (os == nullptr) return out;
  const unsigned char* p = os->data;
  auto* v = reinterpret_cast<T*>(ASN1_item_d2i(nullptr, &p, os->length, it));
  out.value.reset(v);
  if (v == nullptr || p != os->data + os->length) {
    out.value.reset();
    return out;
  }
  out.state = ExtState::kFound;
  out.critical = X509_EXTENSION_get_critical(ex) ? 1 : 0;
  return out;
}

// Computes the summary of x (flags, usages, key identifiers, digest) once, under the
// certificate lock, and returns x. Every reader of the cached values calls this first.
const X509* ensure_summary(const X509* x);

}  // namespace ov::x509v3
