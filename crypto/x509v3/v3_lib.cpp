// crypto/x509v3/v3_lib.cpp: the registry of extension methods: the constant built-in table
// (sorted by nid, searched by bisection), the run-time list, and the lookups that decode an
// extension's value or add one to a list of extensions.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1.h>
#include <orvane/crypto.h>
#include <orvane/objects.h>
#include <orvane/x509v3.h>

#include <algorithm>
#include <array>

#include "crypto/internal/err_put.h"
#include "crypto/x509v3/x509v3_local.h"

namespace ov::x509v3 {
namespace {

// Maps an extension's nid to the method that decodes, encodes and prints it, and uses that mapping
// to read and change extension lists. A lookup tries the constant table first and then g_ext_list,
// which X509V3_EXT_add and X509V3_EXT_add_alias fill and X509V3_EXT_cleanup empties. Reading goes
// from X509V3_get_d2i through X509V3_EXT_get to decode_value; writing goes from X509V3_add1_i2d
// through X509V3_EXT_i2d to encode_value. The certificate, CRL and revoked-entry functions at the
// end only pick the list to work on.
struct StandardRow {
  int nid;
  const X509V3_EXT_METHOD* method;
};

constexpr std::array kStandardExts = {
    StandardRow{NID_netscape_cert_type, &kNsCertType},
    StandardRow{NID_netscape_base_url, &kNsBaseUrl},
    StandardRow{NID_netscape_revocation_url, &kNsRevocationUrl},
    StandardRow{NID_netscape_ca_revocation_url, &kNsCaRevocationUrl},
    StandardRow{NID_netscape_renewal_url, &kNsRenewalUrl},
    StandardRow{NID_netscape_ca_policy_url, &kNsCaPolicyUrl},
    StandardRow{NID_netscape_ssl_server_name, &kNsSslServerName},
    StandardRow{NID_netscape_comment, &kNsComment},
    StandardRow{NID_subject_key_identifier, &kSubjectKeyId},
    StandardRow{NID_key_usage, &kKeyUsage},
    StandardRow{NID_private_key_usage_period, &kPkeyUsagePeriod},
    StandardRow{NID_subject_alt_name, &kSubjectAltName},
    StandardRow{NID_issuer_alt_name, &kIssuerAltName},
    StandardRow{NID_basic_constraints, &kBasicConstraints},
    StandardRow{NID_crl_number, &kCrlNumber},
    StandardRow{NID_certificate_policies, &kCertificatePolicies},
    StandardRow{NID_authority_key_identifier, &kAuthorityKeyId},
    StandardRow{NID_crl_distribution_points, &kCrlDistPoints},
    StandardRow{NID_ext_key_usage, &kExtendedKeyUsage},
    StandardRow{NID_delta_crl, &kDeltaCrl},
    StandardRow{NID_crl_reason, &kCrlReason},
    StandardRow{NID_invalidity_date, &kInvalidityDate},
    StandardRow{NID_sxnet, &kSxnet},
    StandardRow{NID_info_access, &kInfoAccess},
    StandardRow{NID_id_pkix_OCSP_Nonce, &kOcspNonce},
    StandardRow{NID_id_pkix_OCSP_CrlID, &kOcspCrlId},
    StandardRow{NID_id_pkix_OCSP_acceptableResponses, &kOcspAcceptableResponses},
    StandardRow{NID_id_pkix_OCSP_noCheck, &kOcspNoCheck},
    StandardRow{NID_id_pkix_OCSP_archiveCutoff, &kOcspArchiveCutoff},
    StandardRow{NID_id_pkix_OCSP_serviceLocator, &kOcspServiceLocator},
    StandardRow{NID_sinfo_access, &kSubjectInfoAccess},
    StandardRow{NID_policy_constraints, &kPolicyConstraints},
    StandardRow{NID_hold_instruction_code, &kHoldInstructionCode},
    StandardRow{NID_proxyCertInfo, &kProxyCertInfo},
    StandardRow{NID_name_constraints, &kNameConstraints},
    StandardRow{NID_policy_mappings, &kPolicyMappings},
    StandardRow{NID_inhibit_any_policy, &kInhibitAnyPolicy},
};
static_assert(kStandardExts.size() == 37);
// X509V3_EXT_get_nid bisects this table, so a row out of nid order could be missed; the check
// turns that into a build error.
static_assert(std::ranges::is_sorted(kStandardExts, {}, &StandardRow::nid));

// Methods added at run time, sorted by nid. Filled at start-up and not locked (as the other
// global tables of this kind).
PTR_STACK* g_ext_list = nullptr;

// Compares ext_nid alone, which lets a lookup key leave all its other fields zero.
int method_cmp(const void* const* a, const void* const* b) {
  return static_cast<const X509V3_EXT_METHOD*>(*a)->ext_nid -
         static_cast<const X509V3_EXT_METHOD*>(*b)->ext_nid;
}

// Only entries flagged X509V3_EXT_DYNAMIC, such as the copies made by X509V3_EXT_add_alias, are
// heap blocks owned by the list. Methods without the flag stay with their caller.
void free_dynamic(void* p) {
  auto* m = static_cast<X509V3_EXT_METHOD*>(p);
  if (m->ext_flags & X509V3_EXT_DYNAMIC) CRYPTO_free(m);
}

}  // namespace

// Returns a new structure that the caller releases, or null when the method has no decoder or the
// bytes do not parse. The decoders advance p, a local copy, so the extension's own data pointer
// stays put.
void* decode_value(const X509V3_EXT_METHOD* method, X509_EXTENSION* ext) {
  if (method == nullptr || ext == nullptr || ext->value == nullptr) return nullptr;
  const unsigned char* p = ext->value->data;
  const long len = ext->value->length;
  // An ASN.1 template takes precedence over the d2i slot; free_value and encode_value choose in
  // the same order, so a value is decoded, encoded and freed by matching routines.
  if (method->it != nullptr) {
    return ASN1_item_d2i(nullptr, &p, len, method->it());
  }
  if (method->d2i == nullptr) return nullptr;
  return method->d2i(nullptr, &p, len);
}

void free_value(const X509V3_EXT_METHOD* method, void* value) {
  if (method == nullptr || value == nullptr) return;
  if (method->it != nullptr) {
    ASN1_item_free(static_cast<ASN1_VALUE*>(value), method->it());
  } else if (method->ext_free != nullptr) {
    method->ext_free(value);
  }
}

}  // namespace ov::x509v3

using namespace ov::x509v3;

// Stores the pointer and not a copy, so method must stay valid until X509V3_EXT_cleanup. The list
// is created by the first call.
extern "C" OV_API int X509V3_EXT_add(X509V3_EXT_METHOD* method) {
  if (method == nullptr) return 0;
  if (g_ext_list == nullptr && (g_ext_list = sk_new(method_cmp)) == nullptr) {
    OV_ERR_R(X509V3, X509V3_EXT_ADD, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  if (!sk_push(g_ext_list, method)) {
    OV_ERR_R(X509V3, X509V3_EXT_ADD, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  return 1;
}

// The array must end with an entry whose ext_nid is -1. If one addition fails, the methods before
// it remain registered.
extern "C" OV_API int X509V3_EXT_add_list(X509V3_EXT_METHOD* methods) {
  if (methods == nullptr) return 0;
  for (; methods->ext_nid != -1; ++methods) {
    if (!X509V3_EXT_add(methods)) return 0;
  }
  return 1;
}

// Returns a borrowed pointer, or null for a negative or unknown nid.
extern "C" OV_API const X509V3_EXT_METHOD* X509V3_EXT_get_nid(int nid) {
  if (nid < 0) return nullptr;
  // lower_bound gives the first row whose nid is not below the one sought, so the equality test is
  // still needed. A match here wins, which means a run-time method cannot replace a built-in one.
  const auto it = std::ranges::lower_bound(kStandardExts, nid, {}, &StandardRow::nid);
  if (it != kStandardExts.end() && it->nid == nid) return it->method;
  if (g_ext_list == nullptr) return nullptr;
  X509V3_EXT_METHOD key{};
  key.ext_nid = nid;
  const int idx = sk_find(g_ext_list, &key);
  if (idx < 0) return nullptr;
  return static_cast<const X509V3_EXT_METHOD*>(sk_value(g_ext_list, idx));
}

extern "C" OV_API const X509V3_EXT_METHOD* X509V3_EXT_get(X509_EXTENSION* ext) {
  if (ext == nullptr) return nullptr;
  const int nid = OBJ_obj2nid(ext->object);
  // Objects without a known nid all map to NID_undef, so looking that up could not tell one from
  // another.
  if (nid == NID_undef) return nullptr;
  return X509V3_EXT_get_nid(nid);
}

// Makes nid_to behave like nid_from by registering a copy of its method under the new nid. An
// alias for a nid in the built-in table is stored but not found, because that table is searched
// first.
extern "C" OV_API int X509V3_EXT_add_alias(int nid_to, int nid_from) {
  const X509V3_EXT_METHOD* from = X509V3_EXT_get_nid(nid_from);
  if (from == nullptr) {
    OV_ERR(X509V3, X509V3_EXT_ADD_ALIAS, EXTENSION_NOT_FOUND);
    return 0;
  }
  auto* copy = static_cast<X509V3_EXT_METHOD*>(CRYPTO_malloc(sizeof(X509V3_EXT_METHOD), __FILE__, __LINE__));
  if (copy == nullptr) {
    OV_ERR_R(X509V3, X509V3_EXT_ADD_ALIAS, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  *copy = *from;
  copy->ext_nid = nid_to;
  // The flag marks the copy as heap memory for free_dynamic; without it X509V3_EXT_cleanup would
  // leak it. It is or-ed in so that the other flags of the source method survive.
  copy->ext_flags |= X509V3_EXT_DYNAMIC;
  if (!X509V3_EXT_add(copy)) {
    CRYPTO_free(copy);
    return 0;
  }
  return 1;
}

extern "C" OV_API void X509V3_EXT_cleanup(void) {
  sk_pop_free(g_ext_list, free_dynamic);
  // Clearing the pointer lets a later X509V3_EXT_add start a new list instead of using the freed
  // one.
  g_ext_list = nullptr;
}

// The built-in table is constant data, so there is nothing to register and the call just reports
// success.
extern "C" OV_API int X509V3_add_standard_extensions(void) { return 1; }

extern "C" OV_API void* X509V3_EXT_d2i(X509_EXTENSION* ext) {
  return decode_value(X509V3_EXT_get(ext), ext);
}

// With idx, finds the next match after *idx and stores its position, so a caller starts at -1 and
// repeats to walk through duplicates. Without idx the whole list is scanned. On a null result
// *crit tells the cases apart: -1 means absent, -2 means more than one, and 0 or 1 means the
// extension was found but gave no decoded value.
extern "C" OV_API void* X509V3_get_d2i(PTR_STACK* exts, int nid, int* crit, int* idx) {
  const int start = idx != nullptr ? *idx + 1 : 0;
  X509_EXTENSION* found = nullptr;
  // A start of *idx = -1 gives 0, and anything lower is raised to 0 too.
  for (int i = std::max(start, 0); i < sk_num(exts); ++i) {
    auto* ex = static_cast<X509_EXTENSION*>(sk_value(exts, i));
    if (OBJ_obj2nid(ex->object) != nid) continue;
    if (idx != nullptr) {
      *idx = i;
      found = ex;
      break;
    }
    if (found != nullptr) {  // without idx the nid must occur once
      if (crit != nullptr) *crit = -2;
      return nullptr;
    }
    found = ex;
  }
  if (found == nullptr) {
    // Resetting to -1 ends a walk and leaves idx ready for a new one from the front.
    if (idx != nullptr) *idx = -1;
    if (crit != nullptr) *crit = -1;
    return nullptr;
  }
  if (crit != nullptr) *crit = X509_EXTENSION_get_critical(found);
  return X509V3_EXT_d2i(found);
}

namespace ov::x509v3 {

// Encodes value with method into a new extension of nid; null after pushing an error.
X509_EXTENSION* encode_value(const X509V3_EXT_METHOD* method, int nid, int crit, void* value) {
  unsigned char* der = nullptr;
  int len = -1;
  // With a template, ASN1_item_i2d allocates der itself. A method with neither template nor i2d
  // leaves len at -1 and fails below.
  if (method->it != nullptr) {
    len = ASN1_item_i2d(static_cast<ASN1_VALUE*>(value), &der, method->it());
  } else if (method->i2d != nullptr) {
    // The i2d slot is called twice, first with null to learn the length and then to write. The
    // second call advances p, so der keeps the start of the buffer, and a different length the
    // second time counts as failure.
    len = method->i2d(value, nullptr);
    if (len > 0) {
      der = static_cast<unsigned char*>(CRYPTO_malloc(len, __FILE__, __LINE__));
      unsigned char* p = der;
      if (der == nullptr || method->i2d(value, &p) != len) len = -1;
    }
  }
  // A length of 0 from the i2d slot leaves der null, so an empty encoding is refused here as well.
  if (len < 0 || der == nullptr) {
    CRYPTO_free(der);
    OV_ERR_R(X509V3, DO_EXT_I2D, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  ASN1_OCTET_STRING* oct = ASN1_OCTET_STRING_new();
  if (oct == nullptr) {
    CRYPTO_free(der);
    OV_ERR_R(X509V3, DO_EXT_I2D, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  oct->data = der;  // the octet string takes over the encoding
  oct->length = len;
  X509_EXTENSION* ext = X509_EXTENSION_create_by_NID(nullptr, nid, crit ? 1 : 0, oct);
  // Freed whether or not the extension was created, and der goes with it, since oct has owned it
  // since the assignment above.
  ASN1_OCTET_STRING_free(oct);
  if (ext == nullptr) OV_ERR_R(X509V3, DO_EXT_I2D, ERR_R_MALLOC_FAILURE);
  return ext;
}

}  // namespace ov::x509v3

extern "C" OV_API X509_EXTENSION* X509V3_EXT_i2d(int ext_nid, int crit, void* value) {
  const X509V3_EXT_METHOD* method = X509V3_EXT_get_nid(ext_nid);
  if (method == nullptr) {
    OV_ERR(X509V3, X509V3_EXT_I2D, UNKNOWN_EXTENSION);
    return nullptr;
  }
  return encode_value(method, ext_nid, crit, value);
}

// Returns 1 when done, 0 when the request is refused or the value cannot be encoded, and -1 when
// the list cannot be created or grown, so a plain truth test would take -1 for success. The
// operation bits in flags decide what an existing extension of the same nid means. value is only
// encoded and stays with the caller.
extern "C" OV_API int X509V3_add1_i2d(PTR_STACK** pexts, int nid, void* value, int crit,
                                      unsigned long flags) {
  const unsigned long op = flags & X509V3_ADD_OP_MASK;
  const bool silent = (flags & X509V3_ADD_SILENT) != 0;
  int reason = 0;
  int idx = -1;
  if (pexts == nullptr) return 0;
  // Append skips the search, so idx stays -1 and a duplicate nid is accepted.
  if (op != X509V3_ADD_APPEND) idx = X509v3_get_ext_by_NID(*pexts, nid, -1);
  if (idx >= 0) {
    switch (op) {
      case X509V3_ADD_DEFAULT: reason = X509V3_R_EXTENSION_EXISTS; break;
      case X509V3_ADD_KEEP_EXISTING: return 1;
      case X509V3_ADD_DELETE: {
        X509_EXTENSION_free(static_cast<X509_EXTENSION*>(sk_delete(*pexts, idx)));
        return 1;
      }
      default: break;  // replace
    }
  } else if (op == X509V3_ADD_REPLACE_EXISTING || op == X509V3_ADD_DELETE) {
    reason = X509V3_R_EXTENSION_NOT_FOUND;
  }
  if (reason != 0) {
    // The silent flag holds back only this exists or not-found error; failures in encoding or
    // allocation are still reported.
    if (!silent) ERR_put_error(ERR_LIB_X509V3, X509V3_F_X509V3_ADD1_I2D, reason, __FILE__, __LINE__);
    return 0;
  }
  // The new extension is built before the list is touched, so a value that cannot be encoded
  // leaves the old entry in place.
  X509_EXTENSION* ext = X509V3_EXT_i2d(nid, crit, value);
  if (ext == nullptr) {
    OV_ERR(X509V3, X509V3_ADD1_I2D, ERROR_CREATING_EXTENSION);
    return 0;
  }
  // Replacing in the same slot keeps the order of the list. The old entry is fetched first,
  // because after sk_set the list no longer refers to it.
  if (idx >= 0) {
    auto* old = static_cast<X509_EXTENSION*>(sk_value(*pexts, idx));
    sk_set(*pexts, idx, ext);
    X509_EXTENSION_free(old);
    return 1;
  }
  // A missing list is created only once there is an extension to put in it.
  if (*pexts == nullptr && (*pexts = sk_new_null()) == nullptr) {
    X509_EXTENSION_free(ext);
    OV_ERR_R(X509V3, X509V3_ADD1_I2D, ERR_R_MALLOC_FAILURE);
    return -1;
  }
  if (!sk_push(*pexts, ext)) {
    X509_EXTENSION_free(ext);
    OV_ERR_R(X509V3, X509V3_ADD1_I2D, ERR_R_MALLOC_FAILURE);
    return -1;
  }
  return 1;
}

extern "C" OV_API void* X509_get_ext_d2i(X509* x, int nid, int* crit, int* idx) {
  // This early return leaves *crit and *idx untouched, unlike the not-found result of
  // X509V3_get_d2i.
  if (x == nullptr || x->cert_info == nullptr) return nullptr;
  return X509V3_get_d2i(x->cert_info->extensions, nid, crit, idx);
}

extern "C" OV_API void* X509_CRL_get_ext_d2i(X509_CRL* x, int nid, int* crit, int* idx) {
  if (x == nullptr || x->crl == nullptr) return nullptr;
  return X509V3_get_d2i(x->crl->extensions, nid, crit, idx);
}

extern "C" OV_API void* X509_REVOKED_get_ext_d2i(X509_REVOKED* x, int nid, int* crit, int* idx) {
  if (x == nullptr) return nullptr;
  return X509V3_get_d2i(x->extensions, nid, crit, idx);
}

extern "C" OV_API int X509_add1_ext_i2d(X509* x, int nid, void* value, int crit,
                                        unsigned long flags) {
  if (x == nullptr || x->cert_info == nullptr) return 0;
  return X509V3_add1_i2d(&x->cert_info->extensions, nid, value, crit, flags);
}

extern "C" OV_API int X509_CRL_add1_ext_i2d(X509_CRL* x, int nid, void* value, int crit,
                                            unsigned long flags) {
  if (x == nullptr || x->crl == nullptr) return 0;
  // Marks the saved encoding of the CRL body as stale, so that the next encoding includes the
  // changed extensions. It is set before the outcome is known, even if the list then stays the
  // same.
  x->crl->enc.modified = 1;
  return X509V3_add1_i2d(&x->crl->extensions, nid, value, crit, flags);
}

extern "C" OV_API int X509_REVOKED_add1_ext_i2d(X509_REVOKED* x, int nid, void* value, int crit,
                                                unsigned long flags) {
  if (x == nullptr) return 0;
  return X509V3_add1_i2d(&x->extensions, nid, value, crit, flags);
}
