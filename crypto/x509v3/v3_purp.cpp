// crypto/x509v3/v3_purp.cpp: the per-certificate summary of extension data, the purpose table
// and its checks, the CA and issuer checks. The summary is computed once per certificate under
// the certificate lock, on every path that reads it; an extension that is repeated or cannot be
// decoded marks the certificate invalid instead of reading as absent (absent would lift the
// restriction it carries).
// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <array>
#include <cstring>

#include <orvane/asn1.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/obj_mac.h>
#include <orvane/objects.h>
#include <orvane/x509v3.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/id_table.h"
#include "crypto/internal/lock.h"
#include "crypto/internal/mem.h"
#include "crypto/x509v3/x509v3_local.h"

namespace {

// Verification codes returned by X509_check_issued.
constexpr int kSubjectIssuerMismatch = 29;
constexpr int kAkidSkidMismatch = 30;
constexpr int kAkidIssuerSerialMismatch = 31;
constexpr int kKeyUsageNoCertSign = 32;
constexpr int kKeyUsageNoDigitalSignature = 39;

// Bit of ex_flags shared with the data model: sha1_hash holds the digest of the encoding.
constexpr unsigned long kSha1Cached = 0x80000000UL;

// Critical extensions this code understands, sorted for the binary search.
constexpr std::array<int, 7> kSupportedNids = {
    NID_netscape_cert_type, NID_key_usage,          NID_subject_alt_name, NID_basic_constraints,
    NID_certificate_policies, NID_ext_key_usage, NID_proxyCertInfo};
static_assert(std::ranges::is_sorted(kSupportedNids));

struct XkuBit {
  int nid;
  unsigned long bit;
};
constexpr XkuBit kXkuBits[] = {
    {NID_server_auth, XKU_SSL_SERVER}, {NID_client_auth, XKU_SSL_CLIENT},
    {NID_email_protect, XKU_SMIME},    {NID_code_sign, XKU_CODE_SIGN},
    {NID_ms_sgc, XKU_SGC},             {NID_ns_sgc, XKU_SGC},
    {NID_OCSP_sign, XKU_OCSP_SIGN},    {NID_time_stamp, XKU_TIMESTAMP},
    {NID_dvcs, XKU_DVCS},
};

unsigned long bit_string_bits(const ASN1_BIT_STRING* bs, bool two_bytes) {
  unsigned long v = 0;
  if (bs->length > 0) v = bs->data[0];
  if (two_bytes && bs->length > 1) v |= static_cast<unsigned long>(bs->data[1]) << 8;
  return v;
}

// Fills the digest of the whole encoding (the received one for a decoded certificate); false
// when the certificate cannot be encoded.
bool hash_encoding(X509* x) {
  unsigned char* der = nullptr;
  const int n = i2d_X509(x, &der);
  if (n <= 0) return false;
  const bool ok =
      EVP_Digest(der, static_cast<size_t>(n), x->sha1_hash, nullptr, EVP_sha1(), nullptr) != 0;
  OV_FREE(der);
  return ok;
}

bool has_unsupported_critical(const X509* x) {
  for (int i = 0; i < X509_get_ext_count(const_cast<X509*>(x)); ++i) {
    X509_EXTENSION* ex = X509_get_ext(const_cast<X509*>(x), i);
    if (X509_EXTENSION_get_critical(ex) && !X509_supported_extension(ex)) return true;
  }
  return false;
}

// basicConstraints: CA flag and path length. A negative length, or one given for a non-CA,
// is invalid and stored as 0.
void read_basic_constraints(X509* x, unsigned long& flags) {
  auto bc = ov::x509v3::read_ext<BASIC_CONSTRAINTS, BASIC_CONSTRAINTS_free>(
      x, NID_basic_constraints, BASIC_CONSTRAINTS_it());
  if (bc.state == ov::x509v3::ExtState::kBad) flags |= EXFLAG_INVALID;
  if (bc.value == nullptr) return;
  flags |= EXFLAG_BCONS;
  if (bc.value->ca) flags |= EXFLAG_CA;
  x->ex_pathlen = -1;
  if (bc.value->pathlen == nullptr) return;
  const long len = ASN1_INTEGER_get(bc.value->pathlen);
  if (bc.value->pathlen->type == V_ASN1_NEG_INTEGER || len < 0 || !bc.value->ca) {
    flags |= EXFLAG_INVALID;
    x->ex_pathlen = 0;
    return;
  }
  x->ex_pathlen = len;
}

// proxyCertInfo (RFC 3820 3.8): a proxy certificate is no CA and carries no alternative names.
void read_proxy_info(X509* x, unsigned long& flags) {
  auto pci = ov::x509v3::read_ext<PROXY_CERT_INFO_EXTENSION, PROXY_CERT_INFO_EXTENSION_free>(
      x, NID_proxyCertInfo, PROXY_CERT_INFO_EXTENSION_it());
  if (pci.state == ov::x509v3::ExtState::kBad) flags |= EXFLAG_INVALID;
  if (pci.value == nullptr) return;
  if ((flags & EXFLAG_CA) || X509_get_ext_by_NID(x, NID_subject_alt_name, -1) >= 0 ||
      X509_get_ext_by_NID(x, NID_issuer_alt_name, -1) >= 0)
    flags |= EXFLAG_INVALID;
  x->ex_pcpathlen = -1;
  if (pci.value->pcPathLengthConstraint != nullptr) {
    const long len = ASN1_INTEGER_get(pci.value->pcPathLengthConstraint);
    if (pci.value->pcPathLengthConstraint->type == V_ASN1_NEG_INTEGER || len < 0)
      flags |= EXFLAG_INVALID;
    else
      x->ex_pcpathlen = len;
  }
  flags |= EXFLAG_PROXY;
}

void read_usages(X509* x, unsigned long& flags) {
  using ov::x509v3::ExtState;
  auto ku = ov::x509v3::read_ext<ASN1_BIT_STRING, ASN1_BIT_STRING_free>(x, NID_key_usage,
                                                                          ASN1_BIT_STRING_it());
  if (ku.state == ExtState::kBad) flags |= EXFLAG_INVALID;
  if (ku.value != nullptr) {
    flags |= EXFLAG_KUSAGE;
    x->ex_kusage = bit_string_bits(ku.value.get(), true);
  }
  auto xku = ov::x509v3::read_ext<EXTENDED_KEY_USAGE, EXTENDED_KEY_USAGE_free>(
      x, NID_ext_key_usage, EXTENDED_KEY_USAGE_it());
  if (xku.state == ExtState::kBad) flags |= EXFLAG_INVALID;
  if (xku.value != nullptr) {
    flags |= EXFLAG_XKUSAGE;
    for (int i = 0; i < sk_num(xku.value.get()); ++i) {
      const int nid = OBJ_obj2nid(static_cast<ASN1_OBJECT*>(sk_value(xku.value.get(), i)));
      for (const XkuBit& b : kXkuBits)
        if (b.nid == nid) x->ex_xkusage |= b.bit;
    }
  }
  auto ns = ov::x509v3::read_ext<ASN1_BIT_STRING, ASN1_BIT_STRING_free>(
      x, NID_netscape_cert_type, ASN1_BIT_STRING_it());
  if (ns.state == ExtState::kBad) flags |= EXFLAG_INVALID;
  if (ns.value != nullptr) {
    flags |= EXFLAG_NSCERT;
    x->ex_nscert = bit_string_bits(ns.value.get(), false);
  }
}

void read_key_ids(X509* x, unsigned long& flags) {
  using ov::x509v3::ExtState;
  auto skid = ov::x509v3::read_ext<ASN1_OCTET_STRING, ASN1_OCTET_STRING_free>(
      x, NID_subject_key_identifier, ASN1_OCTET_STRING_it());
  if (skid.state == ExtState::kBad) flags |= EXFLAG_INVALID;
  ASN1_OCTET_STRING_free(x->skid);
  x->skid = skid.value.release();
  auto akid = ov::x509v3::read_ext<AUTHORITY_KEYID, AUTHORITY_KEYID_free>(
      x, NID_authority_key_identifier, AUTHORITY_KEYID_it());
  if (akid.state == ExtState::kBad) flags |= EXFLAG_INVALID;
  AUTHORITY_KEYID_free(x->akid);
  x->akid = akid.value.release();
}

// 0 when the authority key identifier of subject (may be null) fits issuer, else the code of
// the first mismatch.
int check_akid(const X509* issuer, const AUTHORITY_KEYID* akid) {
  if (akid == nullptr) return 0;
  if (akid->keyid != nullptr && issuer->skid != nullptr &&
      ASN1_STRING_cmp(akid->keyid, issuer->skid) != 0)
    return kAkidSkidMismatch;
  if (akid->serial != nullptr &&
      ASN1_STRING_cmp(X509_get_serialNumber(const_cast<X509*>(issuer)), akid->serial) != 0)
    return kAkidIssuerSerialMismatch;
  for (int i = 0; i < sk_GENERAL_NAME_num(akid->issuer); ++i) {
    const GENERAL_NAME* gen = sk_GENERAL_NAME_value(akid->issuer, i);
    if (gen->type != GEN_DIRNAME) continue;
    if (X509_NAME_cmp(gen->d.dirn, X509_get_issuer_name(const_cast<X509*>(issuer))) != 0)
      return kAkidIssuerSerialMismatch;
    break;  // only the first directory name counts
  }
  return 0;
}

// Fills every cached value of x. Runs with the certificate lock held, once: the values are read
// without the lock afterwards. A value that fails to decode leaves its error on the queue and
// the certificate marked invalid, also when the failure was an allocation (fail closed).
void compute_summary(X509* x) {
  unsigned long flags = x->ex_flags & (EXFLAG_INVALID_POLICY | kSha1Cached);
  x->ex_pathlen = -1;
  x->ex_pcpathlen = -1;
  x->ex_kusage = 0;
  x->ex_xkusage = 0;
  x->ex_nscert = 0;
  // A certificate that cannot be encoded (one still being built) has no digest; X509_cmp
  // orders it before the others.
  if (hash_encoding(x))
    flags |= kSha1Cached;
  else
    flags &= ~kSha1Cached;
  if (X509_NAME_cmp(X509_get_subject_name(x), X509_get_issuer_name(x)) == 0) flags |= EXFLAG_SI;
  if (X509_get_version(x) == 0) flags |= EXFLAG_V1;
  read_basic_constraints(x, flags);
  read_proxy_info(x, flags);
  read_usages(x, flags);
  read_key_ids(x, flags);
  if (has_unsupported_critical(x)) flags |= EXFLAG_CRITICAL;
  // Self-signed as far as the fields tell: self-issued, its own key identifier chain matches
  // and its key may sign certificates.
  if ((flags & EXFLAG_SI) && check_akid(x, x->akid) == 0 &&
      (!(flags & EXFLAG_KUSAGE) || (x->ex_kusage & KU_KEY_CERT_SIGN)))
    flags |= EXFLAG_SS;
  x->ex_flags = flags | EXFLAG_SET;
}

bool ku_reject(const X509* x, unsigned long usage) {
  return (x->ex_flags & EXFLAG_KUSAGE) && !(x->ex_kusage & usage);
}
bool xku_reject(const X509* x, unsigned long usage) {
  return (x->ex_flags & EXFLAG_XKUSAGE) && !(x->ex_xkusage & usage);
}
bool ns_reject(const X509* x, unsigned long usage) {
  return (x->ex_flags & EXFLAG_NSCERT) && !(x->ex_nscert & usage);
}

// 0 not a CA; 1 basicConstraints CA; 3 self-issued version 1; 4 keyUsage without
// basicConstraints; 5 Netscape CA type only. An invalid certificate is never a CA.
int check_ca(const X509* x) {
  if (x->ex_flags & EXFLAG_INVALID) return 0;
  if (ku_reject(x, KU_KEY_CERT_SIGN)) return 0;
  if (x->ex_flags & EXFLAG_BCONS) return (x->ex_flags & EXFLAG_CA) ? 1 : 0;
  if ((x->ex_flags & (EXFLAG_V1 | EXFLAG_SI)) == (EXFLAG_V1 | EXFLAG_SI)) return 3;
  if (x->ex_flags & EXFLAG_KUSAGE) return 4;
  if ((x->ex_flags & EXFLAG_NSCERT) && (x->ex_nscert & NS_ANY_CA)) return 5;
  return 0;
}

// The CA check where a Netscape-type-only CA also needs the given CA type bit.
int check_ca_with_type(const X509* x, unsigned long ns_ca_bit) {
  const int r = check_ca(x);
  if (r == 0) return 0;
  if (r != 5 || (x->ex_nscert & ns_ca_bit)) return r;
  return 0;
}

int check_ssl_client(const X509_PURPOSE*, const X509* x, int ca) {
  if (xku_reject(x, XKU_SSL_CLIENT)) return 0;
  if (ca) return check_ca_with_type(x, NS_SSL_CA);
  if (ku_reject(x, KU_DIGITAL_SIGNATURE)) return 0;
  if (ns_reject(x, NS_SSL_CLIENT)) return 0;
  return 1;
}

int check_ssl_server(const X509_PURPOSE*, const X509* x, int ca) {
  if (xku_reject(x, XKU_SSL_SERVER | XKU_SGC)) return 0;
  if (ca) return check_ca_with_type(x, NS_SSL_CA);
  if (ns_reject(x, NS_SSL_SERVER)) return 0;
  if (ku_reject(x, KU_DIGITAL_SIGNATURE | KU_KEY_ENCIPHERMENT)) return 0;
  return 1;
}

int check_ns_ssl_server(const X509_PURPOSE* xp, const X509* x, int ca) {
  const int r = check_ssl_server(xp, x, ca);
  if (r == 0 || ca) return r;
  if (ku_reject(x, KU_KEY_ENCIPHERMENT)) return 0;
  return r;
}

int check_smime(const X509* x, int ca) {
  if (xku_reject(x, XKU_SMIME)) return 0;
  if (ca) return check_ca_with_type(x, NS_SMIME_CA);
  if (x->ex_flags & EXFLAG_NSCERT) {
    if (x->ex_nscert & NS_SMIME) return 1;
    if (x->ex_nscert & NS_SSL_CLIENT) return 2;  // old clients used SSL client certificates
    return 0;
  }
  return 1;
}

int check_smime_sign(const X509_PURPOSE*, const X509* x, int ca) {
  const int r = check_smime(x, ca);
  if (r == 0 || ca) return r;
  if (ku_reject(x, KU_DIGITAL_SIGNATURE | KU_NON_REPUDIATION)) return 0;
  return r;
}

int check_smime_encrypt(const X509_PURPOSE*, const X509* x, int ca) {
  const int r = check_smime(x, ca);
  if (r == 0 || ca) return r;
  if (ku_reject(x, KU_KEY_ENCIPHERMENT)) return 0;
  return r;
}

int check_crl_sign(const X509_PURPOSE*, const X509* x, int ca) {
  if (ca) return check_ca(x);
  if (ku_reject(x, KU_CRL_SIGN)) return 0;
  return 1;
}

int check_any(const X509_PURPOSE*, const X509*, int) { return 1; }

// OCSP responders are checked elsewhere (RFC 2560 4.2.2.2); any certificate may be one here.
int check_ocsp_helper(const X509_PURPOSE*, const X509* x, int ca) {
  if (ca) return check_ca(x);
  return 1;
}

constexpr char* text(const char* s) { return const_cast<char*>(s); }

constexpr std::array<X509_PURPOSE, 8> kDefaultPurposes = {{
    {X509_PURPOSE_SSL_CLIENT, 2, 0, check_ssl_client, text("SSL client"), text("sslclient"),
     nullptr},
    {X509_PURPOSE_SSL_SERVER, 3, 0, check_ssl_server, text("SSL server"), text("sslserver"),
     nullptr},
    {X509_PURPOSE_NS_SSL_SERVER, 3, 0, check_ns_ssl_server, text("Netscape SSL server"),
     text("nssslserver"), nullptr},
    {X509_PURPOSE_SMIME_SIGN, 4, 0, check_smime_sign, text("S/MIME signing"), text("smimesign"),
     nullptr},
    {X509_PURPOSE_SMIME_ENCRYPT, 4, 0, check_smime_encrypt, text("S/MIME encryption"),
     text("smimeencrypt"), nullptr},
    {X509_PURPOSE_CRL_SIGN, 1, 0, check_crl_sign, text("CRL signing"), text("crlsign"),
     nullptr},
    {X509_PURPOSE_ANY, -1, 0, check_any, text("Any Purpose"), text("any"), nullptr},
    {X509_PURPOSE_OCSP_HELPER, 1, 0, check_ocsp_helper, text("OCSP helper"), text("ocsphelper"),
     nullptr},
}};

void release_purpose_names(X509_PURPOSE* p) {
  OV_FREE(p->name);
  OV_FREE(p->sname);
  p->name = nullptr;
  p->sname = nullptr;
}

std::array<X509_PURPOSE, 8> g_purposes = kDefaultPurposes;

constinit ov::IdTable<X509_PURPOSE, &X509_PURPOSE::purpose, release_purpose_names> g_table(
    g_purposes, kDefaultPurposes);

auto& purposes() { return g_table; }

}  // namespace

namespace ov::x509v3 {

const X509* ensure_summary(const X509* cx) {
  auto* x = const_cast<X509*>(cx);
  ov::WriteLock lock(CRYPTO_LOCK_X509);
  if (!(x->ex_flags & EXFLAG_SET)) compute_summary(x);
  return x;
}

}  // namespace ov::x509v3

extern "C" OV_API int X509_check_purpose(X509* x, int id, int ca) {
  if (x == nullptr) return -1;
  ov::x509v3::ensure_summary(x);
  if (id == -1) return 1;
  const int idx = purposes().index_of(id);
  if (idx == -1) return -1;
  // A certificate whose restricting extensions cannot be read has no usable purpose.
  if (x->ex_flags & EXFLAG_INVALID) return 0;
  const X509_PURPOSE* pt = purposes().get0(idx);
  return pt->check_purpose(pt, x, ca);
}

extern "C" OV_API int X509_check_ca(X509* x) {
  if (x == nullptr) return 0;
  return check_ca(ov::x509v3::ensure_summary(x));
}

extern "C" OV_API int X509_check_issued(X509* issuer, X509* subject) {
  if (issuer == nullptr || subject == nullptr) return kSubjectIssuerMismatch;
  if (X509_NAME_cmp(X509_get_subject_name(issuer), X509_get_issuer_name(subject)) != 0)
    return kSubjectIssuerMismatch;
  ov::x509v3::ensure_summary(issuer);
  ov::x509v3::ensure_summary(subject);
  if (const int r = check_akid(issuer, subject->akid); r != 0) return r;
  if (subject->ex_flags & EXFLAG_PROXY) {
    if (ku_reject(issuer, KU_DIGITAL_SIGNATURE)) return kKeyUsageNoDigitalSignature;
  } else if (ku_reject(issuer, KU_KEY_CERT_SIGN)) {
    return kKeyUsageNoCertSign;
  }
  return 0;
}

extern "C" OV_API int X509_supported_extension(X509_EXTENSION* ex) {
  if (ex == nullptr) return 0;
  const int nid = OBJ_obj2nid(X509_EXTENSION_get_object(ex));
  if (nid == NID_undef) return 0;
  return std::ranges::binary_search(kSupportedNids, nid) ? 1 : 0;
}

extern "C" OV_API int X509_PURPOSE_set(int* p, int purpose) {
  if (purposes().index_of(purpose) == -1) {
    OV_ERR(X509V3, X509_PURPOSE_SET, INVALID_PURPOSE);
    return 0;
  }
  if (p != nullptr) *p = purpose;
  return 1;
}

extern "C" OV_API int X509_PURPOSE_get_count(void) { return purposes().count(); }

extern "C" OV_API X509_PURPOSE* X509_PURPOSE_get0(int idx) { return purposes().get0(idx); }

extern "C" OV_API int X509_PURPOSE_get_by_sname(const char* sname) {
  if (sname == nullptr) return -1;
  for (int i = 0; i < purposes().count(); ++i) {
    const X509_PURPOSE* p = purposes().get0(i);
    if (p->sname != nullptr && std::strcmp(p->sname, sname) == 0) return i;
  }
  return -1;
}

extern "C" OV_API int X509_PURPOSE_get_by_id(int id) { return purposes().index_of(id); }

extern "C" OV_API int X509_PURPOSE_add(int id, int trust, int flags,
                                       int (*ck)(const X509_PURPOSE*, const X509*, int),
                                       const char* name, const char* sname, void* arg) {
  const bool ok = purposes().upsert(id, flags, [&](X509_PURPOSE* p) {
    char* n = nullptr;
    char* s = nullptr;
    if (!ov::copy_table_name(name, &n) || !ov::copy_table_name(sname, &s)) {
      OV_FREE(n);
      return false;
    }
    if (p->flags & ov::kIdTableDynamicName) release_purpose_names(p);
    p->name = n;
    p->sname = s;
    p->trust = trust;
    p->check_purpose = ck;
    p->usr_data = arg;
    return true;
  });
  if (!ok) OV_ERR_R(X509V3, X509_PURPOSE_ADD, ERR_R_MALLOC_FAILURE);
  return ok ? 1 : 0;
}

extern "C" OV_API char* X509_PURPOSE_get0_name(X509_PURPOSE* xp) {
  return xp != nullptr ? xp->name : nullptr;
}
extern "C" OV_API char* X509_PURPOSE_get0_sname(X509_PURPOSE* xp) {
  return xp != nullptr ? xp->sname : nullptr;
}
extern "C" OV_API int X509_PURPOSE_get_trust(X509_PURPOSE* xp) {
  return xp != nullptr ? xp->trust : -1;
}
extern "C" OV_API int X509_PURPOSE_get_id(X509_PURPOSE* xp) {
  return xp != nullptr ? xp->purpose : -1;
}

extern "C" OV_API void X509_PURPOSE_cleanup(void) { purposes().cleanup(); }
