// crypto/x509v3/v3_ncons.cpp: nameConstraints (RFC 5280 4.2.1.10): "permitted;form:value" and
// "excluded;form:value" items, IP subtrees as address/mask.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1t.h>
#include <orvane/bio.h>
#include <orvane/objects.h>
#include <orvane/x509v3.h>

#include <cstring>

#include "crypto/internal/err_put.h"
#include "crypto/x509v3/x509v3_local.h"

// Name constraints are held as two optional lists of subtrees, permitted and excluded, each
// subtree being a general name with optional bounds. v2i_ncons builds the structure from
// configuration entries, choosing the list by the prefix of the entry's name, and i2r_ncons prints
// both lists through print_subtrees. IP subtrees get a printer of their own because they carry an
// address and a mask together.
ASN1_SEQUENCE(GENERAL_SUBTREE) = {
    ASN1_SIMPLE(GENERAL_SUBTREE, base, GENERAL_NAME),
    ASN1_IMP_OPT(GENERAL_SUBTREE, minimum, ASN1_INTEGER, 0),
    ASN1_IMP_OPT(GENERAL_SUBTREE, maximum, ASN1_INTEGER, 1),
} ASN1_SEQUENCE_END(GENERAL_SUBTREE)
ASN1_ITEM_EXPORT(GENERAL_SUBTREE)

ASN1_SEQUENCE(NAME_CONSTRAINTS) = {
    ASN1_IMP_SEQUENCE_OF_OPT(NAME_CONSTRAINTS, permittedSubtrees, GENERAL_SUBTREE, 0),
    ASN1_IMP_SEQUENCE_OF_OPT(NAME_CONSTRAINTS, excludedSubtrees, GENERAL_SUBTREE, 1),
} ASN1_SEQUENCE_END(NAME_CONSTRAINTS)
ASN1_ITEM_EXPORT(NAME_CONSTRAINTS)

extern "C" OV_API GENERAL_SUBTREE* GENERAL_SUBTREE_new(void) {
  return reinterpret_cast<GENERAL_SUBTREE*>(ASN1_item_new(GENERAL_SUBTREE_it()));
}
extern "C" OV_API void GENERAL_SUBTREE_free(GENERAL_SUBTREE* a) {
  ASN1_item_free(reinterpret_cast<ASN1_VALUE*>(a), GENERAL_SUBTREE_it());
}
extern "C" OV_API NAME_CONSTRAINTS* NAME_CONSTRAINTS_new(void) {
  return reinterpret_cast<NAME_CONSTRAINTS*>(ASN1_item_new(NAME_CONSTRAINTS_it()));
}
extern "C" OV_API void NAME_CONSTRAINTS_free(NAME_CONSTRAINTS* a) {
  ASN1_item_free(reinterpret_cast<ASN1_VALUE*>(a), NAME_CONSTRAINTS_it());
}

namespace ov::x509v3 {
namespace {

void print_nc_ipadd(BIO* bp, const ASN1_OCTET_STRING* ip) {
  const unsigned char* p = ip->data;
  BIO_puts(bp, "IP:");
  if (ip->length == 8) {
    BIO_printf(bp, "%d.%d.%d.%d/%d.%d.%d.%d", p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
    return;
  }
  if (ip->length != 32) {
    BIO_puts(bp, "IP Address:<invalid>");
    return;
  }
  // The 32 bytes are sixteen two-byte groups, eight for the IPv6 address and eight for the mask,
  // with the slash after group 7. Groups print without leading zeros, so the bytes 0D B8 become
  // DB8.
  for (int i = 0; i < 16; ++i) {
    BIO_printf(bp, "%X", p[0] << 8 | p[1]);
    p += 2;
    if (i == 7) BIO_puts(bp, "/");
    else if (i != 15) BIO_puts(bp, ":");
  }
}

void print_subtrees(BIO* bp, PTR_STACK* trees, const char* name, int ind) {
  // An absent or empty list prints no heading, and the loop below then has nothing to do.
  if (sk_num(trees) > 0) BIO_printf(bp, "%*s%s:\n", ind, "", name);
  for (int i = 0; i < sk_num(trees); ++i) {
    auto* tree = static_cast<GENERAL_SUBTREE*>(sk_value(trees, i));
    BIO_printf(bp, "%*s", ind + 2, "");
    // GENERAL_NAME_print expects a bare address of 4 or 16 bytes, so the 8 and 32 byte forms must
    // not reach it.
    if (tree->base->type == GEN_IPADD) print_nc_ipadd(bp, tree->base->d.ip);
    else GENERAL_NAME_print(bp, tree->base);
    BIO_puts(bp, "\n");
  }
}

int i2r_ncons(const X509V3_EXT_METHOD*, void* value, BIO* bp, int ind) {
  auto* ncons = static_cast<NAME_CONSTRAINTS*>(value);
  print_subtrees(bp, ncons->permittedSubtrees, "Permitted", ind);
  print_subtrees(bp, ncons->excludedSubtrees, "Excluded", ind);
  return 1;
}


// Handles entries one at a time and gives up on the first bad one, freeing everything built so
// far. The caller owns the returned structure.
void* v2i_ncons(const X509V3_EXT_METHOD* m, X509V3_CTX* ctx, PTR_STACK* nval) {
  NAME_CONSTRAINTS* ncons = NAME_CONSTRAINTS_new();
  if (ncons == nullptr) {
    OV_ERR_R(X509V3, V2I_NAME_CONSTRAINTS, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  for (int i = 0; i < sk_CONF_ENTRY_num(nval); ++i) {
    CONF_ENTRY* val = sk_CONF_ENTRY_value(nval, i);
    PTR_STACK** ptree = nullptr;
    CONF_ENTRY tval{nullptr, nullptr, val->value};
    // The test at index 9 keeps name + 10 inside the string: "permitted;DNS" yields "DNS", while a
    // bare "permitted" matches neither branch and is a syntax error.
    if (std::strncmp(val->name, "permitted", 9) == 0 && val->name[9] != '\0') {
      ptree = &ncons->permittedSubtrees;
      tval.name = val->name + 10;
    } else if (std::strncmp(val->name, "excluded", 8) == 0 && val->name[8] != '\0') {
      ptree = &ncons->excludedSubtrees;
      tval.name = val->name + 9;
    } else {
      OV_ERR(X509V3, V2I_NAME_CONSTRAINTS, INVALID_SYNTAX);
      NAME_CONSTRAINTS_free(ncons);
      return nullptr;
    }
    GENERAL_SUBTREE* sub = GENERAL_SUBTREE_new();
    // The final 1 asks for the name-constraint form, in which an IP value is an address with a
    // mask; v2i_aia passes 0 for ordinary names.
    bool ok = sub != nullptr && v2i_GENERAL_NAME_ex(sub->base, m, ctx, &tval, 1) != nullptr;
    // Each list is created at its first subtree, so one that gets no entries stays null and is
    // left out of the encoding.
    if (ok && *ptree == nullptr) ok = (*ptree = sk_new_null()) != nullptr;
    if (ok) ok = sk_push(*ptree, sub) != 0;
    if (!ok) {
      // On every path to here sub is not in a list yet, so it needs its own free beside that of
      // ncons.
      GENERAL_SUBTREE_free(sub);
      NAME_CONSTRAINTS_free(ncons);
      return nullptr;
    }
  }
  return ncons;
}

}  // namespace

constinit const X509V3_EXT_METHOD kNameConstraints = {
    NID_name_constraints, 0, NAME_CONSTRAINTS_it, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, v2i_ncons, i2r_ncons, nullptr, nullptr};

}  // namespace ov::x509v3
