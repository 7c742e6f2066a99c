// crypto/x509v3/v3_genn.cpp: GeneralName and its parts (OtherName, EDIPartyName), GeneralNames,
// and the comparison of two names.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include <orvane/asn1t.h>
#include <orvane/objects.h>
#include <orvane/x509v3.h>

#include "crypto/internal/mem.h"

ASN1_SEQUENCE(OTHERNAME) = {
    ASN1_SIMPLE(OTHERNAME, type_id, ASN1_OBJECT),
    ASN1_EXP(OTHERNAME, value, ASN1_ANY, 0),
} ASN1_SEQUENCE_END(OTHERNAME)
ASN1_ITEM_EXPORT(OTHERNAME)
ASN1_IMPLEMENT_FUNCTIONS(OTHERNAME)

ASN1_SEQUENCE(EDIPARTYNAME) = {
    ASN1_EXP_OPT(EDIPARTYNAME, nameAssigner, DIRECTORYSTRING, 0),
    ASN1_EXP(EDIPARTYNAME, partyName, DIRECTORYSTRING, 1),
} ASN1_SEQUENCE_END(EDIPARTYNAME)
ASN1_ITEM_EXPORT(EDIPARTYNAME)
ASN1_IMPLEMENT_FUNCTIONS(EDIPARTYNAME)

ASN1_CHOICE(GENERAL_NAME) = {
    ASN1_IMP(GENERAL_NAME, d.otherName, OTHERNAME, GEN_OTHERNAME),
    ASN1_IMP(GENERAL_NAME, d.rfc822Name, ASN1_IA5STRING, GEN_EMAIL),
    ASN1_IMP(GENERAL_NAME, d.dNSName, ASN1_IA5STRING, GEN_DNS),
    // ORAddress is kept as the received SEQUENCE.
    ASN1_IMP(GENERAL_NAME, d.x400Address, ASN1_SEQUENCE, GEN_X400),
    // A CHOICE (Name) cannot be tagged implicitly.
    ASN1_EXP(GENERAL_NAME, d.directoryName, X509_NAME, GEN_DIRNAME),
    ASN1_IMP(GENERAL_NAME, d.ediPartyName, EDIPARTYNAME, GEN_EDIPARTY),
    ASN1_IMP(GENERAL_NAME, d.uniformResourceIdentifier, ASN1_IA5STRING, GEN_URI),
    ASN1_IMP(GENERAL_NAME, d.iPAddress, ASN1_OCTET_STRING, GEN_IPADD),
    ASN1_IMP(GENERAL_NAME, d.registeredID, ASN1_OBJECT, GEN_RID),
} ASN1_CHOICE_END(GENERAL_NAME)
ASN1_ITEM_EXPORT(GENERAL_NAME)
ASN1_IMPLEMENT_FUNCTIONS(GENERAL_NAME)

ASN1_ITEM_TEMPLATE(GENERAL_NAMES) =
    ASN1_EX_TEMPLATE_TYPE(ASN1_TPL_SEQUENCE_OF, -1, GeneralNames, GENERAL_NAME)
ASN1_ITEM_TEMPLATE_END(GENERAL_NAMES)
ASN1_ITEM_EXPORT(GENERAL_NAMES)
ASN1_IMPLEMENT_FUNCTIONS(GENERAL_NAMES)

extern "C" OV_API GENERAL_NAME* GENERAL_NAME_dup(GENERAL_NAME* a) {
  return static_cast<GENERAL_NAME*>(ASN1_item_dup(GENERAL_NAME_it(), a));
}

namespace {

// Orders two names of the same form by their DER encodings; -1 if either cannot be encoded.
int der_cmp(GENERAL_NAME* a, GENERAL_NAME* b) {
  unsigned char* da = nullptr;
  unsigned char* db = nullptr;
  const int la = i2d_GENERAL_NAME(a, &da);
  const int lb = i2d_GENERAL_NAME(b, &db);
  int ret = -1;
  if (la > 0 && lb > 0)
    ret = la != lb ? 1 : (std::memcmp(da, db, static_cast<size_t>(la)) != 0 ? 1 : 0);
  OV_FREE(da);
  OV_FREE(db);
  return ret;
}

}  // namespace

// 0 when the two names are equal, nonzero otherwise (-1 for a null name, different forms or a
// name that cannot be encoded). Each form is compared through its own member: the OtherName,
// ORAddress and EDIPartyName forms by their encodings, so that no member is read as another
// type.
extern "C" OV_API int GENERAL_NAME_cmp(GENERAL_NAME* a, GENERAL_NAME* b) {
  if (a == nullptr || b == nullptr || a->type != b->type || a->d.ptr == nullptr ||
      b->d.ptr == nullptr)
    return -1;
  switch (a->type) {
    case GEN_EMAIL:
    case GEN_DNS:
    case GEN_URI:
    case GEN_IPADD:
      return ASN1_STRING_cmp(a->d.ia5, b->d.ia5);
    case GEN_DIRNAME:
      return X509_NAME_cmp(a->d.dirn, b->d.dirn);
    case GEN_RID:
      return OBJ_cmp(a->d.rid, b->d.rid);
    case GEN_OTHERNAME:
    case GEN_X400:
    case GEN_EDIPARTY:
      return der_cmp(a, b);
    default:
      return -1;
  }
}
