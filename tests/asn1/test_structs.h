// tests/asn1/test_structs.h: ASN.1 structures described with the template macros, shared by the
// codec tests and the fuzz targets. Their ASN.1 definitions are in
// tests/data/asn1/gen_templates.go, which produced the reference encodings.
#pragma once

#include <cstddef>
#include <cstdint>

#include <orvane/asn1.h>
#include <orvane/asn1t.h>
#include <orvane/obj_mac.h>
#include <orvane/objects.h>
#include <orvane/safestack.h>

namespace ov::test {

// Record ::= SEQUENCE { version [0] EXPLICIT INTEGER OPTIONAL, flag BOOLEAN DEFAULT FALSE,
//   name UTF8String, data [1] IMPLICIT OCTET STRING OPTIONAL, count INTEGER (32-bit),
//   ids SET OF INTEGER, extra [APPLICATION 2] EXPLICIT PrintableString OPTIONAL,
//   priv [PRIVATE 3] IMPLICIT INTEGER OPTIONAL, big [200] IMPLICIT INTEGER OPTIONAL }
struct TREC {
  ASN1_INTEGER* version;
  int32_t flag;
  ASN1_UTF8STRING* name;
  ASN1_OCTET_STRING* data;
  int32_t count;
  PTR_STACK* ids;
  ASN1_PRINTABLESTRING* extra;
  ASN1_INTEGER* priv;
  ASN1_INTEGER* big;
};

// Inner ::= SEQUENCE { a INTEGER, b OCTET STRING }
struct TINNER {
  ASN1_INTEGER* a;
  ASN1_OCTET_STRING* b;
};

// Alt ::= CHOICE { num INTEGER, str [0] IMPLICIT IA5String, inner [1] EXPLICIT Inner }
struct TALT {
  int type;
  union {
    ASN1_INTEGER* num;
    ASN1_IA5STRING* str;
    TINNER* inner;
  } d;
};

// ByInteger ::= SEQUENCE { kind INTEGER, value ANY DEFINED BY kind }
//   1: UTF8String, 2: SEQUENCE OF INTEGER, otherwise ANY
struct TBYINT {
  ASN1_INTEGER* kind;
  void* value;
};

// ByObject ::= SEQUENCE { type OBJECT IDENTIFIER, value ANY DEFINED BY type }
//   sha1: INTEGER, rsaEncryption: OCTET STRING, otherwise ANY
struct TBYOBJ {
  ASN1_OBJECT* type;
  void* value;
};

// Nest ::= SEQUENCE { child [0] EXPLICIT Nest OPTIONAL }: a recursive item for the depth limit.
struct TNEST {
  TNEST* child;
};

// A SET ORDER list, so that encoding also reorders the stack.
struct TORDER {
  PTR_STACK* ints;
};

ASN1_ITEM_LOCAL_DECL(TINNER)
ASN1_ITEM_LOCAL_DECL(TNEST)

ASN1_SEQUENCE(TREC) = {
    ASN1_EXP_OPT(TREC, version, ASN1_INTEGER, 0),
    ASN1_OPT(TREC, flag, ASN1_FBOOLEAN),
    ASN1_SIMPLE(TREC, name, ASN1_UTF8STRING),
    ASN1_IMP_OPT(TREC, data, ASN1_OCTET_STRING, 1),
    ASN1_SIMPLE(TREC, count, LONG),
    ASN1_SET_OF(TREC, ids, ASN1_INTEGER),
    ASN1_EX_TEMPLATE(ASN1_TPL_EXPLICIT | ASN1_TPL_APPLICATION | ASN1_TPL_OPTIONAL, 2, TREC, extra,
                     ASN1_PRINTABLESTRING),
    ASN1_EX_TEMPLATE(ASN1_TPL_IMPLICIT | ASN1_TPL_PRIVATE | ASN1_TPL_OPTIONAL, 3, TREC, priv,
                     ASN1_INTEGER),
    ASN1_IMP_OPT(TREC, big, ASN1_INTEGER, 200),
} ASN1_SEQUENCE_END(TREC)
ASN1_ITEM_LOCAL(TREC)

ASN1_SEQUENCE(TINNER) = {
    ASN1_SIMPLE(TINNER, a, ASN1_INTEGER),
    ASN1_SIMPLE(TINNER, b, ASN1_OCTET_STRING),
} ASN1_SEQUENCE_END(TINNER)
ASN1_ITEM_LOCAL(TINNER)

ASN1_CHOICE(TALT) = {
    ASN1_SIMPLE(TALT, d.num, ASN1_INTEGER),
    ASN1_IMP(TALT, d.str, ASN1_IA5STRING, 0),
    ASN1_EXP(TALT, d.inner, TINNER, 1),
} ASN1_CHOICE_END(TALT)
ASN1_ITEM_LOCAL(TALT)

static const ASN1_TEMPLATE kByIntDefault = ASN1_EX_TEMPLATE(0, -1, TBYINT, value, ASN1_ANY);
ASN1_ADB(TBYINT) = {
    ASN1_ADB_ENTRY(1, ASN1_EX_TEMPLATE(0, -1, TBYINT, value, ASN1_UTF8STRING)),
    ASN1_ADB_ENTRY(2, ASN1_EX_TEMPLATE(ASN1_TPL_SEQUENCE_OF, -1, TBYINT, value, ASN1_INTEGER)),
} ASN1_ADB_END(TBYINT, TBYINT, kind, &kByIntDefault, nullptr)

ASN1_SEQUENCE(TBYINT) = {
    ASN1_SIMPLE(TBYINT, kind, ASN1_INTEGER),
    ASN1_ADB_INTEGER(TBYINT, value, TBYINT),
} ASN1_SEQUENCE_END(TBYINT)
ASN1_ITEM_LOCAL(TBYINT)

static const ASN1_TEMPLATE kByObjDefault = ASN1_EX_TEMPLATE(0, -1, TBYOBJ, value, ASN1_ANY);
ASN1_ADB(TBYOBJ) = {
    ASN1_ADB_ENTRY(NID_sha1, ASN1_EX_TEMPLATE(0, -1, TBYOBJ, value, ASN1_INTEGER)),
    ASN1_ADB_ENTRY(NID_rsaEncryption, ASN1_EX_TEMPLATE(0, -1, TBYOBJ, value, ASN1_OCTET_STRING)),
} ASN1_ADB_END(TBYOBJ, TBYOBJ, type, &kByObjDefault, nullptr)

ASN1_SEQUENCE(TBYOBJ) = {
    ASN1_SIMPLE(TBYOBJ, type, ASN1_OBJECT),
    ASN1_ADB_OBJECT(TBYOBJ, value, TBYOBJ),
} ASN1_SEQUENCE_END(TBYOBJ)
ASN1_ITEM_LOCAL(TBYOBJ)

ASN1_SEQUENCE(TNEST) = {
    ASN1_EXP_OPT(TNEST, child, TNEST, 0),
} ASN1_SEQUENCE_END(TNEST)
ASN1_ITEM_LOCAL(TNEST)

ASN1_SEQUENCE(TORDER) = {
    ASN1_SET_ORDER_OF(TORDER, ints, ASN1_INTEGER),
} ASN1_SEQUENCE_END(TORDER)
ASN1_ITEM_LOCAL(TORDER)

// Every test structure, for loops over all of them.
struct NamedItem {
  const char* name;
  const ASN1_ITEM* (*it)();
};
inline constexpr NamedItem kTestItems[] = {
    {"TREC", TREC_it},     {"TINNER", TINNER_it}, {"TALT", TALT_it},     {"TBYINT", TBYINT_it},
    {"TBYOBJ", TBYOBJ_it}, {"TNEST", TNEST_it},   {"TORDER", TORDER_it},
};

}  // namespace ov::test
