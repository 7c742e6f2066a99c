// crypto/x509v3/v3_cpols.cpp: the certificatePolicies records (RFC 5280 4.2.1.4): policy
// information, qualifiers chosen by their identifier (CPS pointer, user notice), notice
// references. Their text forms:
// "@section" policies with policyIdentifier, CPS.n and userNotice.n = @notice-section entries.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1t.h>
#include <orvane/bio.h>
#include <orvane/objects.h>
#include <orvane/x509v3.h>

#include <cstring>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"
#include "crypto/x509v3/x509v3_local.h"

// Defines the DER templates of the certificatePolicies value and converts it from configuration
// text and to printed text. r2i_certpol splits the text into items and gives each to one_policy,
// which takes a bare identifier or reads a section through policy_section and policy_entry; user
// notices go one level deeper, to notice_section and notice_entry. A failure at any level makes
// r2i_certpol drop the whole list, so no partial result reaches its caller. The ia5org flag
// travels down this chain and affects only the string type of an organization. In the other
// direction i2r_certpol walks the decoded list and prints policies and qualifiers.
ASN1_SEQUENCE(NOTICEREF) = {
    ASN1_SIMPLE(NOTICEREF, organization, DISPLAYTEXT),
    ASN1_SEQUENCE_OF(NOTICEREF, noticenos, ASN1_INTEGER),
} ASN1_SEQUENCE_END(NOTICEREF)
ASN1_ITEM_EXPORT(NOTICEREF)
ASN1_IMPLEMENT_FUNCTIONS(NOTICEREF)

ASN1_SEQUENCE(USERNOTICE) = {
    ASN1_OPT(USERNOTICE, noticeref, NOTICEREF),
    ASN1_OPT(USERNOTICE, exptext, DISPLAYTEXT),
} ASN1_SEQUENCE_END(USERNOTICE)
ASN1_ITEM_EXPORT(USERNOTICE)
ASN1_IMPLEMENT_FUNCTIONS(USERNOTICE)

// Qualifiers other than the two RFC 5280 defines are kept as they came.
static const ASN1_TEMPLATE policyqualinfo_other_tt =
    ASN1_EX_TEMPLATE(0, -1, POLICYQUALINFO, d.other, ASN1_ANY);
// pqualid is the selector: its NID decides which member of d is encoded, decoded and freed. Code
// that fills d by hand must therefore set pqualid to match, as notice_section and policy_entry do.
ASN1_ADB(POLICYQUALINFO) = {
    ASN1_ADB_ENTRY(NID_id_qt_cps, ASN1_EX_TEMPLATE(0, -1, POLICYQUALINFO, d.cpsuri, ASN1_IA5STRING)),
    ASN1_ADB_ENTRY(NID_id_qt_unotice,
                   ASN1_EX_TEMPLATE(0, -1, POLICYQUALINFO, d.usernotice, USERNOTICE)),
} ASN1_ADB_END(POLICYQUALINFO, POLICYQUALINFO, pqualid, &policyqualinfo_other_tt, nullptr)

ASN1_SEQUENCE(POLICYQUALINFO) = {
    ASN1_SIMPLE(POLICYQUALINFO, pqualid, ASN1_OBJECT),
    ASN1_ADB_OBJECT(POLICYQUALINFO, d, POLICYQUALINFO),
} ASN1_SEQUENCE_END(POLICYQUALINFO)
ASN1_ITEM_EXPORT(POLICYQUALINFO)
ASN1_IMPLEMENT_FUNCTIONS(POLICYQUALINFO)

ASN1_SEQUENCE(POLICYINFO) = {
    ASN1_SIMPLE(POLICYINFO, policyid, ASN1_OBJECT),
    ASN1_SEQUENCE_OF_OPT(POLICYINFO, qualifiers, POLICYQUALINFO),
} ASN1_SEQUENCE_END(POLICYINFO)
ASN1_ITEM_EXPORT(POLICYINFO)
ASN1_IMPLEMENT_FUNCTIONS(POLICYINFO)

ASN1_ITEM_TEMPLATE(CERTIFICATEPOLICIES) =
    ASN1_EX_TEMPLATE_TYPE(ASN1_TPL_SEQUENCE_OF, -1, CERTIFICATEPOLICIES, POLICYINFO)
ASN1_ITEM_TEMPLATE_END(CERTIFICATEPOLICIES)
ASN1_ITEM_EXPORT(CERTIFICATEPOLICIES)
ASN1_IMPLEMENT_FUNCTIONS(CERTIFICATEPOLICIES)

namespace ov::x509v3 {
namespace {

// sk_pop_free passes each element as void*, so these two cast it back to the type the real free
// function expects.
void free_pinfo(void* p) { POLICYINFO_free(static_cast<POLICYINFO*>(p)); }
void free_pairs(void* p) { X509V3_conf_free(static_cast<CONF_ENTRY*>(p)); }

// The length comes from strlen, so the closing NUL is not counted: "abc" gives a string of length
// 3.
bool set_text(ASN1_STRING* s, const char* text) {
  return ASN1_STRING_set(s, text, static_cast<int>(std::strlen(text))) != 0;
}

// Appends one INTEGER per list entry to nref, so a second noticeNumbers entry adds to the numbers
// of the first. After a failure the numbers already pushed stay in nref and are freed with the
// qualifier that owns it.
bool notice_numbers(NOTICEREF* nref, PTR_STACK* nos) {
  if (nref->noticenos == nullptr && (nref->noticenos = sk_new_null()) == nullptr) return false;
  for (int i = 0; i < sk_CONF_ENTRY_num(nos); ++i) {
    CONF_ENTRY* cnf = sk_CONF_ENTRY_value(nos, i);
    // A list item without a colon has its text in name, so "1, 2" arrives as two entries named "1"
    // and "2".
    ASN1_INTEGER* aint = s2i_ASN1_INTEGER(nullptr, cnf->name);
    if (aint == nullptr) {
      OV_ERR(X509V3, NREF_NOS, INVALID_NUMBER);
      return false;
    }
    if (!sk_push(nref->noticenos, aint)) {
      // Until the push succeeds nothing else owns the integer, so it has to be freed here.
      ASN1_INTEGER_free(aint);
      OV_ERR_R(X509V3, NREF_NOS, ERR_R_MALLOC_FAILURE);
      return false;
    }
  }
  return true;
}

// Applies one entry of a notice section; name and value must be non-null, which notice_section
// checks first. A repeated explicitText or organization replaces the earlier text.
bool notice_entry(CONF_ENTRY* cnf, USERNOTICE* notice, bool ia5org) {
  const bool ref_field = std::strcmp(cnf->name, "organization") == 0 ||
                         std::strcmp(cnf->name, "noticeNumbers") == 0;
  // organization and noticeNumbers fill the same record, so whichever comes first creates it and
  // their order does not matter. A section with only explicitText leaves noticeref null, and the
  // optional field is left out of the encoding.
  if (ref_field && notice->noticeref == nullptr &&
      (notice->noticeref = NOTICEREF_new()) == nullptr) {
    OV_ERR_R(X509V3, NOTICE_SECTION, ERR_R_MALLOC_FAILURE);
    return false;
  }
  if (std::strcmp(cnf->name, "explicitText") == 0) {
    // The field is overwritten straight after the free, so a failed allocation leaves null there
    // and not a dangling pointer that would be freed again with the notice.
    ASN1_STRING_free(notice->exptext);
    notice->exptext = ASN1_STRING_type_new(V_ASN1_VISIBLESTRING);
    if (notice->exptext != nullptr && set_text(notice->exptext, cnf->value)) return true;
    OV_ERR_R(X509V3, NOTICE_SECTION, ERR_R_MALLOC_FAILURE);
    return false;
  }
  if (std::strcmp(cnf->name, "organization") == 0) {
    ASN1_STRING* org = notice->noticeref->organization;
    if (org == nullptr && (org = notice->noticeref->organization = ASN1_STRING_new()) == nullptr) {
      OV_ERR_R(X509V3, NOTICE_SECTION, ERR_R_MALLOC_FAILURE);
      return false;
    }
    // ia5org changes only the type tag; the bytes stored are the same either way.
    org->type = ia5org ? V_ASN1_IA5STRING : V_ASN1_VISIBLESTRING;
    if (set_text(org, cnf->value)) return true;
    OV_ERR_R(X509V3, NOTICE_SECTION, ERR_R_MALLOC_FAILURE);
    return false;
  }
  if (std::strcmp(cnf->name, "noticeNumbers") == 0) {
    PTR_STACK* nos = X509V3_parse_list(cnf->value);
    // The count is tested first so that a failed or empty parse does not reach notice_numbers. The
    // parsed list is only a source of text and is freed whether or not the numbers were accepted.
    const bool ok = sk_num(nos) > 0 && notice_numbers(notice->noticeref, nos);
    if (sk_num(nos) <= 0) OV_ERR(X509V3, NOTICE_SECTION, INVALID_NUMBERS);
    sk_pop_free(nos, free_pairs);
    if (!ok) conf_err(cnf);
    return ok;
  }
  OV_ERR(X509V3, NOTICE_SECTION, INVALID_OPTION);
  conf_err(cnf);
  return false;
}

// Builds a complete user notice qualifier, which the caller then owns; unot remains the caller's
// to free. A single bad entry rejects the whole section.
POLICYQUALINFO* notice_section(PTR_STACK* unot, bool ia5org) {
  ov::Owned<POLICYQUALINFO, POLICYQUALINFO_free> qual(POLICYQUALINFO_new());
  USERNOTICE* notice = qual ? USERNOTICE_new() : nullptr;
  if (notice == nullptr) {
    OV_ERR_R(X509V3, NOTICE_SECTION, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  ASN1_OBJECT_free(qual->pqualid);
  qual->pqualid = OBJ_nid2obj(NID_id_qt_unotice);
  // From here qual owns notice, so each early return below frees both. The pqualid set just above
  // makes the free function treat d as a USERNOTICE.
  qual->d.usernotice = notice;
  for (int i = 0; i < sk_CONF_ENTRY_num(unot); ++i) {
    CONF_ENTRY* cnf = sk_CONF_ENTRY_value(unot, i);
    if (cnf->name == nullptr || cnf->value == nullptr || !notice_entry(cnf, notice, ia5org)) {
      return nullptr;
    }
  }
  // This can be checked only after the loop, since the two parts may come in either order. With
  // noticeNumbers = 1,2 and no organization the reference is rejected; with explicitText alone
  // noticeref is null and the test is skipped.
  if (notice->noticeref != nullptr &&
      (sk_num(notice->noticeref->noticenos) == 0 || notice->noticeref->organization == nullptr ||
       notice->noticeref->organization->length == 0)) {
    OV_ERR(X509V3, NOTICE_SECTION, NEED_ORGANIZATION_AND_NUMBERS);
    return nullptr;
  }
  return qual.release();
}

// Creates the list on first use, so a policy without qualifiers keeps the optional field null.
// When it returns false the caller still owns qual and must free it.
bool push_qualifier(POLICYINFO* pol, POLICYQUALINFO* qual) {
  if (pol->qualifiers == nullptr && (pol->qualifiers = sk_new_null()) == nullptr) return false;
  return sk_push(pol->qualifiers, qual) != 0;
}

// Applies one entry of a policy section. policyIdentifier replaces any identifier set before,
// while CPS and userNotice each append a qualifier, so qualifiers keep the order of the section.
bool policy_entry(X509V3_CTX* ctx, CONF_ENTRY* cnf, POLICYINFO* pol, bool ia5org) {
  if (std::strcmp(cnf->name, "policyIdentifier") == 0) {
    ASN1_OBJECT* pobj = object_from_text(cnf->value);
    if (pobj == nullptr) {
      OV_ERR(X509V3, POLICY_SECTION, INVALID_OBJECT_IDENTIFIER);
      conf_err(cnf);
      return false;
    }
    ASN1_OBJECT_free(pol->policyid);
    pol->policyid = pobj;
    return true;
  }
  POLICYQUALINFO* qual = nullptr;
  // Qualifier names may be numbered, as in CPS.1 and CPS.2, so that one section can hold several;
  // hence name_cmp here and not the exact strcmp used for policyIdentifier.
  if (name_cmp(cnf->name, "CPS") == 0) {
    qual = POLICYQUALINFO_new();
    if (qual != nullptr) {
      ASN1_OBJECT_free(qual->pqualid);
      qual->pqualid = OBJ_nid2obj(NID_id_qt_cps);
      qual->d.cpsuri = ASN1_IA5STRING_new();
      if (qual->d.cpsuri == nullptr || !set_text(qual->d.cpsuri, cnf->value)) {
        POLICYQUALINFO_free(qual);
        qual = nullptr;
      }
    }
    if (qual == nullptr) OV_ERR_R(X509V3, POLICY_SECTION, ERR_R_MALLOC_FAILURE);
  } else if (name_cmp(cnf->name, "userNotice") == 0) {
    if (cnf->value[0] != '@') {
      OV_ERR(X509V3, POLICY_SECTION, EXPECTED_A_SECTION_NAME);
      conf_err(cnf);
      return false;
    }
    // The lookup skips the "@", so "@notice1" asks for the section "notice1". The section must be
    // given back through X509V3_section_free even when notice_section fails, which is why qual is
    // tested only further down.
    PTR_STACK* unot = X509V3_get_section(ctx, cnf->value + 1);
    if (unot == nullptr) {
      OV_ERR(X509V3, POLICY_SECTION, INVALID_SECTION);
      conf_err(cnf);
      return false;
    }
    qual = notice_section(unot, ia5org);
    X509V3_section_free(ctx, unot);
  } else {
    OV_ERR(X509V3, POLICY_SECTION, INVALID_OPTION);
    conf_err(cnf);
    return false;
  }
  if (qual == nullptr) return false;
  if (push_qualifier(pol, qual)) return true;
  POLICYQUALINFO_free(qual);
  OV_ERR_R(X509V3, POLICY_SECTION, ERR_R_MALLOC_FAILURE);
  return false;
}

// Builds one policy from the entries of its section. The identifier may stand anywhere among them,
// so its presence is checked after the loop.
POLICYINFO* policy_section(X509V3_CTX* ctx, PTR_STACK* polstrs, bool ia5org) {
  ov::Owned<POLICYINFO, POLICYINFO_free> pol(POLICYINFO_new());
  if (!pol) {
    OV_ERR_R(X509V3, POLICY_SECTION, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  // Drops the identifier that POLICYINFO_new may have set, so that null after the loop means no
  // policyIdentifier entry was seen.
  ASN1_OBJECT_free(pol->policyid);
  pol->policyid = nullptr;
  for (int i = 0; i < sk_CONF_ENTRY_num(polstrs); ++i) {
    CONF_ENTRY* cnf = sk_CONF_ENTRY_value(polstrs, i);
    if (cnf->name == nullptr || cnf->value == nullptr) {
      OV_ERR(X509V3, POLICY_SECTION, INVALID_OPTION);
      return nullptr;
    }
    if (!policy_entry(ctx, cnf, pol.get(), ia5org)) return nullptr;
  }
  if (pol->policyid == nullptr) {
    OV_ERR(X509V3, POLICY_SECTION, NO_POLICY_IDENTIFIER);
    return nullptr;
  }
  return pol.release();
}

POLICYINFO* one_policy(X509V3_CTX* ctx, CONF_ENTRY* cnf, bool ia5org) {
  if (cnf->name[0] == '@') {
    PTR_STACK* polsect = X509V3_get_section(ctx, cnf->name + 1);
    if (polsect == nullptr) {
      OV_ERR(X509V3, R2I_CERTPOL, INVALID_SECTION);
      conf_err(cnf);
      return nullptr;
    }
    POLICYINFO* pol = policy_section(ctx, polsect, ia5org);
    X509V3_section_free(ctx, polsect);
    return pol;
  }
  ASN1_OBJECT* pobj = object_from_text(cnf->name);
  if (pobj == nullptr) {
    OV_ERR(X509V3, R2I_CERTPOL, INVALID_OBJECT_IDENTIFIER);
    conf_err(cnf);
    return nullptr;
  }
  POLICYINFO* pol = POLICYINFO_new();
  if (pol == nullptr) {
    ASN1_OBJECT_free(pobj);
    OV_ERR_R(X509V3, R2I_CERTPOL, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  ASN1_OBJECT_free(pol->policyid);
  // pol takes over pobj here; before this point a failure has to free pobj separately.
  pol->policyid = pobj;
  return pol;
}

// "ia5org" (organization names as IA5String), policy identifiers and "@section" policies.
void* r2i_certpol(const X509V3_EXT_METHOD*, X509V3_CTX* ctx, const char* value) {
  PTR_STACK* vals = X509V3_parse_list(value);
  if (vals == nullptr) return nullptr;
  PTR_STACK* pols = sk_new_null();
  bool ok = pols != nullptr;
  if (!ok) OV_ERR_R(X509V3, R2I_CERTPOL, ERR_R_MALLOC_FAILURE);
  bool ia5org = false;
  for (int i = 0; ok && i < sk_CONF_ENTRY_num(vals); ++i) {
    CONF_ENTRY* cnf = sk_CONF_ENTRY_value(vals, i);
    // Items must be bare names. One with a colon, such as "1.2.3:x", is split into a name and a
    // value and is refused.
    if (cnf->value != nullptr || cnf->name == nullptr) {
      OV_ERR(X509V3, R2I_CERTPOL, INVALID_POLICY_IDENTIFIER);
      conf_err(cnf);
      ok = false;
      break;
    }
    // The flag acts only on the items after it: in "@a, ia5org, @b" the organizations of b become
    // IA5String and those of a stay VisibleString.
    if (std::strcmp(cnf->name, "ia5org") == 0) {
      ia5org = true;
      continue;
    }
    POLICYINFO* pol = one_policy(ctx, cnf, ia5org);
    ok = pol != nullptr && sk_push(pols, pol);
    // A non-null pol here means that the push failed, so pol is not yet in pols and the cleanup
    // below would miss it.
    if (!ok && pol != nullptr) {
      POLICYINFO_free(pol);
      OV_ERR_R(X509V3, R2I_CERTPOL, ERR_R_MALLOC_FAILURE);
    }
  }
  sk_pop_free(vals, free_pairs);
  if (ok) return pols;
  sk_pop_free(pols, free_pinfo);
  return nullptr;
}

// Prints the parts that are present, each on its own line. Numbers 1 and 2 give "Numbers: 1, 2", a
// single 7 gives "Number: 7".
void print_notice(BIO* out, USERNOTICE* notice, int indent) {
  if (notice->noticeref != nullptr) {
    NOTICEREF* ref = notice->noticeref;
    BIO_printf(out, "%*sOrganization: ", indent, "");
    print_escaped(out, ref->organization);
    BIO_printf(out, "\n%*sNumber%s: ", indent, "", sk_num(ref->noticenos) > 1 ? "s" : "");
    for (int i = 0; i < sk_num(ref->noticenos); ++i) {
      if (i != 0) BIO_puts(out, ", ");
      // i2s_ASN1_INTEGER returns allocated text, which tmp frees at the end of each pass.
      ov::OwnedMem<char> tmp(
          i2s_ASN1_INTEGER(nullptr, static_cast<ASN1_INTEGER*>(sk_value(ref->noticenos, i))));
      if (tmp) BIO_puts(out, tmp.get());
    }
    BIO_puts(out, "\n");
  }
  if (notice->exptext != nullptr) {
    BIO_printf(out, "%*sExplicit Text: ", indent, "");
    print_escaped(out, notice->exptext);
    BIO_puts(out, "\n");
  }
}

}  // namespace

// The NID picks the member of d to read, in step with the ASN1_ADB table. For an unknown qualifier
// only the identifier is printed, not its value.
void print_qualifiers(BIO* out, PTR_STACK* quals, int indent) {
  for (int i = 0; i < sk_POLICYQUALINFO_num(quals); ++i) {
    POLICYQUALINFO* qualinfo = sk_POLICYQUALINFO_value(quals, i);
    switch (OBJ_obj2nid(qualinfo->pqualid)) {
      case NID_id_qt_cps:
        BIO_printf(out, "%*sCPS: ", indent, "");
        print_escaped(out, qualinfo->d.cpsuri);
        BIO_puts(out, "\n");
        break;
      case NID_id_qt_unotice:
        BIO_printf(out, "%*sUser Notice:\n", indent, "");
        print_notice(out, qualinfo->d.usernotice, indent + 2);
        break;
      default:
        BIO_printf(out, "%*sUnknown Qualifier: ", indent + 2, "");
        i2a_ASN1_OBJECT(out, qualinfo->pqualid);
        BIO_puts(out, "\n");
        break;
    }
  }
}

namespace {

// Each level adds two spaces: with indent 4 the policy line starts at column 4, its CPS and User
// Notice lines at 6 and the notice fields at 8.
int i2r_certpol(const X509V3_EXT_METHOD*, void* value, BIO* out, int indent) {
  auto* pol = static_cast<CERTIFICATEPOLICIES*>(value);
  for (int i = 0; i < sk_POLICYINFO_num(pol); ++i) {
    POLICYINFO* pinfo = sk_POLICYINFO_value(pol, i);
    BIO_printf(out, "%*sPolicy: ", indent, "");
    i2a_ASN1_OBJECT(out, pinfo->policyid);
    BIO_puts(out, "\n");
    if (pinfo->qualifiers != nullptr) print_qualifiers(out, pinfo->qualifiers, indent + 2);
  }
  return 1;
}

}  // namespace

// Uses the r2i and i2r hooks: the parser gets the whole text and resolves sections itself, and the
// printer writes nested lines straight to the BIO.
constinit const X509V3_EXT_METHOD kCertificatePolicies = {
    NID_certificate_policies, 0, CERTIFICATEPOLICIES_it, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, i2r_certpol, r2i_certpol, nullptr};

}  // namespace ov::x509v3
