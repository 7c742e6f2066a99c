// tests/x509/sign_util.h: keys from the pkey fixtures, and certificates, CRLs and requests
// built and signed here, for the signing tests and the interop tests that hand them to other
// implementations.
#pragma once

#include <string>
#include <vector>

#include <orvane/evp.h>
#include <orvane/x509.h>

#include "tests/support/vectors.h"

namespace ov::test {

// Returns a key the caller must free. The decoder moves p forward as it reads, so p is a scratch
// copy of the start address and der itself stays intact. The result has to be checked for null
// when the bytes do not decode.
inline EVP_PKEY* load_key(const std::string& rel) {
  const std::string der = read_file(data_path(rel));
  const auto* p = reinterpret_cast<const unsigned char*>(der.data());
  return d2i_AutoPrivateKey(nullptr, &p, static_cast<long>(der.size()));
}

// The first -1 has the text measured as a C string, the second appends the entry at the end, and
// the 0 starts a new RDN for it. The caller frees the name.
inline X509_NAME* make_cn(const char* cn) {
  X509_NAME* n = X509_NAME_new();
  X509_NAME_add_entry_by_txt(n, "CN", V_ASN1_UTF8STRING, reinterpret_cast<const unsigned char*>(cn),
                             -1, -1, 0);
  return n;
}

// der is the extension's inner value; the OCTET STRING that wraps it is made here. Both
// temporaries are freed whether or not the extension was added, so x keeps its own copy and the
// caller has nothing to release.
inline bool add_ext(X509* x, int nid, bool crit, const std::vector<uint8_t>& der) {
  ASN1_OCTET_STRING* os = ASN1_OCTET_STRING_new();
  ASN1_OCTET_STRING_set(os, der.data(), static_cast<int>(der.size()));
  X509_EXTENSION* ex = X509_EXTENSION_create_by_NID(nullptr, nid, crit ? 1 : 0, os);
  ASN1_OCTET_STRING_free(os);
  const bool ok = ex != nullptr && X509_add_ext(x, ex, -1);
  X509_EXTENSION_free(ex);
  return ok;
}

// A v3 certificate for subject, issued by issuer_name, holding key's public half, valid from a
// day ago for ten years, signed with signer. ca adds basicConstraints CA:TRUE and keyUsage
// keyCertSign|cRLSign (both critical).
inline X509* make_signed_cert(const char* subject, const char* issuer_name, long serial,
                              EVP_PKEY* key, EVP_PKEY* signer, const EVP_MD* md, bool ca) {
  X509* x = X509_new();
  // The version field counts from zero, so 2 means v3, which a certificate with extensions needs.
  X509_set_version(x, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(x), serial);
  X509_NAME* s = make_cn(subject);
  X509_NAME* i = make_cn(issuer_name);
  X509_set_subject_name(x, s);
  X509_set_issuer_name(x, i);
  X509_NAME_free(s);
  X509_NAME_free(i);
  const time_t now = time(nullptr);
  // One ASN1_TIME serves both dates: this call allocates it and the next one overwrites it, so
  // notBefore must be set before the second value is written. Ten years is 10 * 365 * 86400 =
  // 315360000 seconds, without leap days.
  ASN1_TIME* t = ASN1_TIME_set(nullptr, now - 86400);
  X509_set_notBefore(x, t);
  ASN1_TIME_set(t, now + 10L * 365 * 86400);
  X509_set_notAfter(x, t);
  ASN1_TIME_free(t);
  X509_set_pubkey(x, key);
  if (ca) {
    add_ext(x, NID_basic_constraints, true, {0x30, 0x03, 0x01, 0x01, 0xff});
    add_ext(x, NID_key_usage, true, {0x03, 0x02, 0x01, 0x06});
  }
  // Signing comes last because the signature covers the fields and extensions set above; changing
  // x afterwards would invalidate it. A failure frees x, so the caller sees either a signed
  // certificate or null.
  if (X509_sign(x, signer, md) <= 0) {
    X509_free(x);
    return nullptr;
  }
  return x;
}

// A v2 CRL from issuer_name revoking serial 5, signed with signer.
inline X509_CRL* make_signed_crl(const char* issuer_name, EVP_PKEY* signer, const EVP_MD* md) {
  X509_CRL* c = X509_CRL_new();
  // Counted from zero as well: 1 means v2.
  X509_CRL_set_version(c, 1);
  X509_NAME* i = make_cn(issuer_name);
  X509_CRL_set_issuer_name(c, i);
  X509_NAME_free(i);
  const time_t now = time(nullptr);
  ASN1_TIME* t = ASN1_TIME_set(nullptr, now - 3600);
  X509_CRL_set_lastUpdate(c, t);
  ASN1_TIME_set(t, now + 30L * 86400);
  X509_CRL_set_nextUpdate(c, t);
  X509_REVOKED* r = X509_REVOKED_new();
  ASN1_INTEGER* serial = ASN1_INTEGER_new();
  ASN1_INTEGER_set(serial, 5);
  X509_REVOKED_set_serialNumber(r, serial);
  X509_REVOKED_set_revocationDate(r, t);
  ASN1_INTEGER_free(serial);
  ASN1_TIME_free(t);
  // The add0 call hands r to the CRL, so r is not freed here, while the serial and time were
  // copied into it and are.
  X509_CRL_add0_revoked(c, r);
  if (X509_CRL_sign(c, signer, md) <= 0) {
    X509_CRL_free(c);
    return nullptr;
  }
  return c;
}

// The request is signed with the same key whose public half it carries, which is how a CA can tell
// that the requester holds the private key.
inline X509_REQ* make_signed_req(const char* subject, EVP_PKEY* key, const EVP_MD* md) {
  X509_REQ* r = X509_REQ_new();
  X509_REQ_set_version(r, 0);
  X509_NAME* s = make_cn(subject);
  X509_REQ_set_subject_name(r, s);
  X509_NAME_free(s);
  X509_REQ_set_pubkey(r, key);
  if (X509_REQ_sign(r, key, md) <= 0) {
    X509_REQ_free(r);
    return nullptr;
  }
  return r;
}

inline std::vector<uint8_t> read_vec(const std::string& path) {
  const std::string s = read_file(path);
  return std::vector<uint8_t>(s.begin(), s.end());
}
inline std::vector<uint8_t> file_vec(const std::string& rel) { return read_vec(data_path(rel)); }

// With buf null the encoder allocates the output itself, so the buffer is copied into the vector
// and then released with the library's own free. An encoding failure gives an empty vector.
template <typename T>
std::vector<uint8_t> der_bytes(T* v, int (*i2d)(T*, unsigned char**)) {
  unsigned char* buf = nullptr;
  const int n = i2d(v, &buf);
  if (n <= 0) return {};
  std::vector<uint8_t> out(buf, buf + n);
  CRYPTO_free(buf);
  return out;
}

// The caller owns the result, or gets null on a decoding failure. p is dropped on return, so bytes
// left over after the object go unnoticed.
template <typename T>
T* parse_der(const std::vector<uint8_t>& der, T* (*d2i)(T**, const unsigned char**, long)) {
  const unsigned char* p = der.data();
  return d2i(nullptr, &p, static_cast<long>(der.size()));
}

}  // namespace ov::test
