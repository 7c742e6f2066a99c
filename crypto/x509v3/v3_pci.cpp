// crypto/x509v3/v3_pci.cpp: proxyCertInfo (RFC 3820) as text and from "language:",
// "pathlen:" and "policy:" items (policy as "text:", "hex:" or "file:"), directly or through
// "@section" items.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1.h>
#include <orvane/bio.h>
#include <orvane/crypto.h>
#include <orvane/objects.h>
#include <orvane/x509v3.h>

#include <cstring>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"
#include "crypto/x509v3/x509v3_local.h"

namespace ov::x509v3 {
namespace {

// Prints a proxyCertInfo value with i2r_pci and builds one from configuration text with r2i_pci.
// Parsing runs from r2i_pci through pci_items, which expands sections, to pci_value and
// policy_value, and collects its results in a PciParts. Only when every item has been accepted and
// the combination checked does r2i_pci create the final structure and move the parts into it.
// Until then the PciParts destructor cleans up after any failure.
int i2r_pci(const X509V3_EXT_METHOD*, void* value, BIO* out, int indent) {
  auto* pci = static_cast<PROXY_CERT_INFO_EXTENSION*>(value);
  BIO_printf(out, "%*sPath Length Constraint: ", indent, "");
  if (pci->pcPathLengthConstraint != nullptr) {
    i2a_ASN1_INTEGER(out, pci->pcPathLengthConstraint);
  } else {
    BIO_printf(out, "infinite");
  }
  BIO_puts(out, "\n");
  BIO_printf(out, "%*sPolicy Language: ", indent, "");
  if (pci->proxyPolicy != nullptr) i2a_ASN1_OBJECT(out, pci->proxyPolicy->policyLanguage);
  BIO_puts(out, "\n");
  if (pci->proxyPolicy != nullptr && pci->proxyPolicy->policy != nullptr &&
      pci->proxyPolicy->policy->data != nullptr) {
    BIO_printf(out, "%*sPolicy Text: ", indent, "");
    print_escaped(out, pci->proxyPolicy->policy);
    BIO_puts(out, "\n");
  }
  return 1;
}

// Adds n bytes to the end of *policy, creating the string at first use, so several policy items
// join up: "text:ab" followed by "hex:6364" gives the four bytes "abcd".
bool append_bytes(ASN1_OCTET_STRING** policy, const unsigned char* p, long n) {
  if (*policy == nullptr && (*policy = ASN1_OCTET_STRING_new()) == nullptr) return false;
  ASN1_OCTET_STRING* s = *policy;
  // Written as a subtraction so that the test itself cannot overflow; it also keeps the new length
  // plus one within an int.
  if (n < 0 || n > (1L << 30) - s->length) return false;
  auto* grown = static_cast<unsigned char*>(
      CRYPTO_realloc(s->data, static_cast<int>(s->length + n + 1), __FILE__, __LINE__));
  // The old buffer is still in s->data at this point, so after a failure the string remains whole
  // and can be freed as usual.
  if (grown == nullptr) return false;
  std::memcpy(grown + s->length, p, static_cast<size_t>(n));
  s->data = grown;
  s->length += static_cast<int>(n);
  // The extra byte allocated above holds a NUL that is not counted in length, so the data can also
  // be read as a C string.
  s->data[s->length] = '\0';
  return true;
}

// Appends a file's contents block by block, so its size need not be known beforehand. An empty
// file adds nothing and does not create the string.
bool append_file(ASN1_OCTET_STRING** policy, const char* name) {
  ov::Owned<BIO, BIO_free_all> b(BIO_new_file(name, "r"));
  if (!b) {
    OV_ERR_R(X509V3, PROCESS_PCI_VALUE, ERR_R_BIO_LIB);
    return false;
  }
  unsigned char buf[2048];
  int n;
  while ((n = BIO_read(b.get(), buf, sizeof buf)) > 0) {
    if (!append_bytes(policy, buf, n)) return false;
  }
  return n == 0 || *policy != nullptr;
}

// Owns the pieces parsed so far. Whoever takes one over must set the field to null, or the
// destructor frees it as well; for the same reason a PciParts must be passed by pointer and not
// copied.
struct PciParts {
  ASN1_OBJECT* language = nullptr;
  ASN1_INTEGER* pathlen = nullptr;
  ASN1_OCTET_STRING* policy = nullptr;
  ~PciParts() {
    ASN1_OBJECT_free(language);
    ASN1_INTEGER_free(pathlen);
    ASN1_OCTET_STRING_free(policy);
  }
};

// The prefix of the value selects the source of the bytes: hex digits, a file, or the literal text
// after "text:". A failed append leaves its branch and reaches the shared error at the end.
bool policy_value(CONF_ENTRY* val, PciParts* parts) {
  const char* v = val->value;
  if (std::strncmp(v, "hex:", 4) == 0) {
    long n = 0;
    ov::OwnedMem<unsigned char> bytes(string_to_hex(v + 4, &n));
    if (!bytes) {
      OV_ERR(X509V3, PROCESS_PCI_VALUE, ILLEGAL_HEX_DIGIT);
      conf_err(val);
      return false;
    }
    if (append_bytes(&parts->policy, bytes.get(), n)) return true;
  } else if (std::strncmp(v, "file:", 5) == 0) {
    if (append_file(&parts->policy, v + 5)) return true;
  } else if (std::strncmp(v, "text:", 5) == 0) {
    if (append_bytes(&parts->policy, reinterpret_cast<const unsigned char*>(v + 5),
                     static_cast<long>(std::strlen(v + 5)))) {
      return true;
    }
  } else {
    OV_ERR(X509V3, PROCESS_PCI_VALUE, POLICY_SYNTAX_NOT_CURRENTLY_SUPPORTED);
    conf_err(val);
    return false;
  }
  OV_ERR_R(X509V3, PROCESS_PCI_VALUE, ERR_R_MALLOC_FAILURE);
  conf_err(val);
  return false;
}

// Handles one name and value pair. Language and pathlen may each be given once, while policy may
// repeat and accumulates. Names are compared exactly, including case.
bool pci_value(CONF_ENTRY* val, PciParts* parts) {
  if (val->name == nullptr || val->value == nullptr) {
    OV_ERR(X509V3, PROCESS_PCI_VALUE, INVALID_PROXY_POLICY_SETTING);
    return false;
  }
  if (std::strcmp(val->name, "language") == 0) {
    if (parts->language != nullptr) {
      OV_ERR(X509V3, PROCESS_PCI_VALUE, POLICY_LANGUAGE_ALREADY_DEFINED);
      conf_err(val);
      return false;
    }
    parts->language = object_from_text(val->value);
    if (parts->language == nullptr) {
      OV_ERR(X509V3, PROCESS_PCI_VALUE, INVALID_OBJECT_IDENTIFIER);
      conf_err(val);
      return false;
    }
    return true;
  }
  if (std::strcmp(val->name, "pathlen") == 0) {
    if (parts->pathlen != nullptr) {
      OV_ERR(X509V3, PROCESS_PCI_VALUE, POLICY_PATH_LENGTH_ALREADY_DEFINED);
      conf_err(val);
      return false;
    }
    if (!X509V3_get_value_int(val, &parts->pathlen)) {
      OV_ERR(X509V3, PROCESS_PCI_VALUE, POLICY_PATH_LENGTH);
      conf_err(val);
      return false;
    }
    return true;
  }
  if (std::strcmp(val->name, "policy") == 0) return policy_value(val, parts);
  OV_ERR(X509V3, PROCESS_PCI_VALUE, INVALID_PROXY_POLICY_SETTING);
  conf_err(val);
  return false;
}

void free_pairs(void* p) { X509V3_conf_free(static_cast<CONF_ENTRY*>(p)); }

bool pci_items(X509V3_CTX* ctx, PTR_STACK* vals, PciParts* parts) {
  for (int i = 0; i < sk_CONF_ENTRY_num(vals); ++i) {
    CONF_ENTRY* cnf = sk_CONF_ENTRY_value(vals, i);
    // An item starting with '@' names a section and needs no value; any other item must have one.
    if (cnf->name == nullptr || (cnf->name[0] != '@' && cnf->value == nullptr)) {
      OV_ERR(X509V3, R2I_PCI, INVALID_PROXY_POLICY_SETTING);
      conf_err(cnf);
      return false;
    }
    if (cnf->name[0] != '@') {
      if (!pci_value(cnf, parts)) return false;
      continue;
    }
    PTR_STACK* sect = X509V3_get_section(ctx, cnf->name + 1);
    if (sect == nullptr) {
      OV_ERR(X509V3, R2I_PCI, INVALID_SECTION);
      conf_err(cnf);
      return false;
    }
    bool ok = true;
    // Section entries go straight to pci_value, so an '@' name inside a section is not followed
    // but rejected as an unknown setting. This also rules out sections that refer to each other in
    // a loop.
    for (int j = 0; ok && j < sk_CONF_ENTRY_num(sect); ++j) ok = pci_value(sk_CONF_ENTRY_value(sect, j), parts);
    // Released before ok is examined, so that both outcomes give the section back.
    X509V3_section_free(ctx, sect);
    if (!ok) return false;
  }
  return true;
}

void* r2i_pci(const X509V3_EXT_METHOD*, X509V3_CTX* ctx, const char* value) {
  PTR_STACK* vals = X509V3_parse_list(value);
  if (vals == nullptr) return nullptr;
  PciParts parts;
  const bool ok = pci_items(ctx, vals, &parts);
  // The parts are separate objects by now, so the parsed list can go whether or not the items were
  // accepted.
  sk_pop_free(vals, free_pairs);
  if (!ok) return nullptr;
  // The language is the one required item. Without pathlen the field stays null, which i2r_pci
  // prints as "infinite".
  if (parts.language == nullptr) {
    OV_ERR(X509V3, R2I_PCI, NO_PROXY_CERT_POLICY_LANGUAGE_DEFINED);
    return nullptr;
  }
  // RFC 3820 3.8: inheritAll and independent carry no policy.
  const int nid = OBJ_obj2nid(parts.language);
  // The test is for a policy string, not for its length: "policy:text:" with nothing after it
  // creates an empty string in append_bytes and is refused for these languages too.
  if ((nid == NID_id_ppl_inheritAll || nid == NID_Independent) && parts.policy != nullptr) {
    OV_ERR(X509V3, R2I_PCI, POLICY_WHEN_PROXY_LANGUAGE_REQUIRES_NO_POLICY);
    return nullptr;
  }
  PROXY_CERT_INFO_EXTENSION* pci = PROXY_CERT_INFO_EXTENSION_new();
  if (pci == nullptr) {
    OV_ERR_R(X509V3, R2I_PCI, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  // The new structure comes with a language object already set, which is freed to make room for
  // the parsed one.
  ASN1_OBJECT_free(pci->proxyPolicy->policyLanguage);
  pci->proxyPolicy->policyLanguage = parts.language;
  // Ownership has moved to pci, so this field and the two below are cleared before the destructor
  // of parts runs on return.
  parts.language = nullptr;
  pci->proxyPolicy->policy = parts.policy;
  parts.policy = nullptr;
  pci->pcPathLengthConstraint = parts.pathlen;
  parts.pathlen = nullptr;
  return pci;
}

}  // namespace

// Uses the r2i slot, which receives the whole configuration string, so r2i_pci does its own
// splitting into items.
constinit const X509V3_EXT_METHOD kProxyCertInfo = {
    NID_proxyCertInfo, 0, PROXY_CERT_INFO_EXTENSION_it, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, i2r_pci, r2i_pci, nullptr};

}  // namespace ov::x509v3
