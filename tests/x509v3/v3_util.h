// tests/x509v3/v3_util.h: certificates assembled in memory for the summary and purpose tests:
// names, version, serial and raw extension values given as hex DER.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include <orvane/objects.h>
#include <orvane/x509v3.h>

namespace ov::test {

inline std::vector<uint8_t> hex_bytes(const std::string& h) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < h.size(); i += 2)
    out.push_back(static_cast<uint8_t>(std::stoi(h.substr(i, 2), nullptr, 16)));
  return out;
}

struct ExtRow {
  int nid;  // or 0 with oid set
  bool critical;
  const char* der_hex;
  const char* oid = nullptr;
};

inline X509_NAME* cn_name(const char* cn) {
  X509_NAME* n = X509_NAME_new();
  X509_NAME_add_entry_by_txt(n, "CN", V_ASN1_UTF8STRING, reinterpret_cast<const unsigned char*>(cn),
                             -1, -1, 0);
  return n;
}

inline bool add_raw_ext(X509* x, const ExtRow& e) {
  const auto der = hex_bytes(e.der_hex);
  ASN1_OCTET_STRING* os = ASN1_OCTET_STRING_new();
  ASN1_OCTET_STRING_set(os, der.data(), static_cast<int>(der.size()));
  X509_EXTENSION* ex = nullptr;
  if (e.oid != nullptr) {
    ASN1_OBJECT* obj = OBJ_txt2obj(e.oid, 1);
    ex = X509_EXTENSION_create_by_OBJ(nullptr, obj, e.critical ? 1 : 0, os);
    ASN1_OBJECT_free(obj);
  } else {
    ex = X509_EXTENSION_create_by_NID(nullptr, e.nid, e.critical ? 1 : 0, os);
  }
  ASN1_OCTET_STRING_free(os);
  const bool ok = ex != nullptr && X509_add_ext(x, ex, -1);
  X509_EXTENSION_free(ex);
  return ok;
}

// A certificate with the given subject and issuer common names, version (0 = v1), serial and
// extensions. Unsigned: the summary reads only the fields.
inline X509* make_cert(const char* subject, const char* issuer, long version, long serial,
                       std::initializer_list<ExtRow> exts) {
  X509* x = X509_new();
  X509_set_version(x, version);
  ASN1_INTEGER_set(X509_get_serialNumber(x), serial);
  X509_NAME* s = cn_name(subject);
  X509_NAME* i = cn_name(issuer);
  X509_set_subject_name(x, s);
  X509_set_issuer_name(x, i);
  X509_NAME_free(s);
  X509_NAME_free(i);
  for (const ExtRow& e : exts)
    if (!add_raw_ext(x, e)) {
      X509_free(x);
      return nullptr;
    }
  return x;
}

// Extension values (DER) used across the tests.
inline constexpr const char* kBcCa = "30030101ff";             // CA:TRUE
inline constexpr const char* kBcCaPath0 = "30060101ff020100";  // CA:TRUE, pathlen 0
inline constexpr const char* kBcLeaf = "3000";                 // CA:FALSE
inline constexpr const char* kKuCertSign = "03020106";         // keyCertSign, cRLSign
inline constexpr const char* kKuDigSig = "03020780";           // digitalSignature
inline constexpr const char* kKuDigSigKeyEnc = "030205a0";     // digitalSignature, keyEnc.
inline constexpr const char* kEkuServer = "300a06082b06010505070301";
inline constexpr const char* kEkuClient = "300a06082b06010505070302";

}  // namespace ov::test
