// crypto/x509v3/v3_crld.cpp: crlDistributionPoints (RFC 5280 4.2.1.13): each list item, a
// general name, becomes one distribution point with that full name.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1t.h>
#include <orvane/objects.h>
#include <orvane/x509v3.h>

#include "crypto/internal/err_put.h"
#include "crypto/x509v3/x509v3_local.h"

// Defines the DER templates of the distribution point list and converts the list from and to name
// and value pairs. v2i_crld wraps each parsed general name in a list of its own and that list in a
// new point, so two URI items give two points with one name each. i2v_crld goes the other way but
// spells out only full names; the other parts appear as placeholders. The work in v2i_crld is
// mostly about ownership, which moves from the name to its list, then to the point, then to the
// result.
ASN1_CHOICE(DIST_POINT_NAME) = {
    ASN1_IMP_SEQUENCE_OF(DIST_POINT_NAME, name.fullname, GENERAL_NAME, 0),
    ASN1_IMP_SET_OF(DIST_POINT_NAME, name.relativename, X509_NAME_ENTRY, 1),
} ASN1_CHOICE_END(DIST_POINT_NAME)
ASN1_ITEM_EXPORT(DIST_POINT_NAME)
ASN1_IMPLEMENT_FUNCTIONS(DIST_POINT_NAME)

ASN1_SEQUENCE(DIST_POINT) = {
    ASN1_EXP_OPT(DIST_POINT, distpoint, DIST_POINT_NAME, 0),
    ASN1_IMP_OPT(DIST_POINT, reasons, ASN1_BIT_STRING, 1),
    ASN1_IMP_SEQUENCE_OF_OPT(DIST_POINT, CRLissuer, GENERAL_NAME, 2),
} ASN1_SEQUENCE_END(DIST_POINT)
ASN1_ITEM_EXPORT(DIST_POINT)
ASN1_IMPLEMENT_FUNCTIONS(DIST_POINT)

ASN1_ITEM_TEMPLATE(CRL_DIST_POINTS) =
    ASN1_EX_TEMPLATE_TYPE(ASN1_TPL_SEQUENCE_OF, -1, CRLDistributionPoints, DIST_POINT)
ASN1_ITEM_TEMPLATE_END(CRL_DIST_POINTS)
ASN1_ITEM_EXPORT(CRL_DIST_POINTS)
ASN1_IMPLEMENT_FUNCTIONS(CRL_DIST_POINTS)

namespace ov::x509v3 {
namespace {

PTR_STACK* i2v_crld(const X509V3_EXT_METHOD* m, void* value, PTR_STACK* exts) {
  auto* crld = static_cast<CRL_DIST_POINTS*>(value);
  for (int i = 0; i < sk_num(crld); ++i) {
    auto* point = static_cast<DIST_POINT*>(sk_value(crld, i));
    if (point->distpoint != nullptr) {
      // type is the position of the alternative in the ASN1_CHOICE above: 0 is fullname and 1 is
      // relativename. It must be tested before name is read, because the two share storage.
      if (point->distpoint->type == 0) {
        exts = i2v_GENERAL_NAMES(const_cast<X509V3_EXT_METHOD*>(m), point->distpoint->name.fullname,
                                 exts);
        if (exts == nullptr) return nullptr;
      } else if (!X509V3_add_value("RelativeName", "<UNSUPPORTED>", &exts)) {
        return nullptr;
      }
    }
    if (point->reasons != nullptr && !X509V3_add_value("reasons", "<UNSUPPORTED>", &exts)) {
      return nullptr;
    }
    if (point->CRLissuer != nullptr && !X509V3_add_value("CRLissuer", "<UNSUPPORTED>", &exts)) {
      return nullptr;
    }
  }
  return exts;
}

void free_point(void* p) { DIST_POINT_free(static_cast<DIST_POINT*>(p)); }
void free_gen(void* p) { GENERAL_NAME_free(static_cast<GENERAL_NAME*>(p)); }

// Returns a list the caller owns, or null after freeing the points built so far.
void* v2i_crld(const X509V3_EXT_METHOD* m, X509V3_CTX* ctx, PTR_STACK* nval) {
  PTR_STACK* crld = sk_new_null();
  if (crld == nullptr) {
    OV_ERR_R(X509V3, V2I_CRLD, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  for (int i = 0; i < sk_CONF_ENTRY_num(nval); ++i) {
    GENERAL_NAME* gen = v2i_GENERAL_NAME(m, ctx, sk_CONF_ENTRY_value(nval, i));
    if (gen == nullptr) {
      sk_pop_free(crld, free_point);
      return nullptr;
    }
    GENERAL_NAMES* gens = sk_GENERAL_NAME_new_null();
    DIST_POINT* point = gens != nullptr && sk_push(gens, gen) ? DIST_POINT_new() : nullptr;
    if (point == nullptr) {
      // If the push failed, gen is in no list and must be freed by itself. If DIST_POINT_new
      // failed instead, gens already holds gen and the next line frees it; freeing it here too
      // would be a double free.
      if (gens == nullptr || sk_num(gens) == 0) GENERAL_NAME_free(gen);
      sk_pop_free(gens, free_gen);
      sk_pop_free(crld, free_point);
      OV_ERR_R(X509V3, V2I_CRLD, ERR_R_MALLOC_FAILURE);
      return nullptr;
    }
    point->distpoint = DIST_POINT_NAME_new();
    // gens is not attached to the point until the push has succeeded, so on failure the two are
    // freed separately. Attaching it earlier would let DIST_POINT_free release the names a second
    // time.
    if (point->distpoint == nullptr || !sk_push(crld, point)) {
      sk_pop_free(gens, free_gen);
      DIST_POINT_free(point);
      sk_pop_free(crld, free_point);
      OV_ERR_R(X509V3, V2I_CRLD, ERR_R_MALLOC_FAILURE);
      return nullptr;
    }
    point->distpoint->type = 0;
    point->distpoint->name.fullname = gens;
  }
  return crld;
}

}  // namespace

constinit const X509V3_EXT_METHOD kCrlDistPoints = {
    NID_crl_distribution_points, X509V3_EXT_MULTILINE, CRL_DIST_POINTS_it, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, i2v_crld, v2i_crld, nullptr, nullptr, nullptr};

}  // namespace ov::x509v3
