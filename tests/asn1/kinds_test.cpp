// tests/asn1/kinds_test.cpp: the less common item kinds and template flags: indefinite-length
// (streaming) output, embedded records, old-style (COMPAT) and EXTERN items, defined-by tables
// without a default, and the stdio wrappers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "tests/asn1/asn1_test_util.h"
#include "tests/asn1/test_structs.h"
#include "tests/support/vectors.h"

namespace ov::test {
namespace {

// Stream ::= SEQUENCE { body [0] EXPLICIT OCTET STRING }, written indefinite on request.
struct TSTREAM {
  ASN1_OCTET_STRING* body;
};
ASN1_NDEF_SEQUENCE(TSTREAM) = {
    ASN1_NDEF_EXP(TSTREAM, body, ASN1_OCTET_STRING_NDEF, 0),
} ASN1_NDEF_SEQUENCE_END(TSTREAM)
ASN1_ITEM_LOCAL(TSTREAM)

std::vector<uint8_t> ndef_encode(void* v, const ASN1_ITEM* it) {
  unsigned char* out = nullptr;
  const int n = ASN1_item_ndef_i2d(static_cast<ASN1_VALUE*>(v), &out, it);
  std::vector<uint8_t> r;
  if (n > 0) r.assign(out, out + n);
  CRYPTO_free(out);
  return r;
}

TEST(Asn1Kinds, IndefiniteOutputOnRequest) {
  auto* s = reinterpret_cast<TSTREAM*>(ASN1_item_new(TSTREAM_it()));
  ASN1_STRING_set(s->body, "AB", 2);
  EXPECT_EQ(to_hex(encode(s, TSTREAM_it())), "3006a00404024142");
  const auto indef = ndef_encode(s, TSTREAM_it());
  EXPECT_EQ(to_hex(indef), "3080a080040241420000" "0000");
  auto* back = reinterpret_cast<TSTREAM*>(decode(indef, TSTREAM_it()));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(to_hex(str_bytes(back->body)), "4142");
  ASN1_item_free(reinterpret_cast<ASN1_VALUE*>(back), TSTREAM_it());

  // Streamed content: a constructed indefinite header and its end, the data pointer set to
  // where a streaming writer would put the content.
  s->body->flags |= ASN1_STRING_FLAG_NDEF;
  unsigned char* out = nullptr;
  const int n = ASN1_item_ndef_i2d(reinterpret_cast<ASN1_VALUE*>(s), &out, TSTREAM_it());
  ASSERT_EQ(n, 12);
  EXPECT_EQ(to_hex(std::vector<uint8_t>(out, out + n)), "3080a0802480000000000000");
  EXPECT_EQ(s->body->data, out + 6);
  EXPECT_EQ(s->body->length, 0);
  s->body->data = nullptr;  // points into out, which the caller owns
  CRYPTO_free(out);
  ASN1_item_free(reinterpret_cast<ASN1_VALUE*>(s), TSTREAM_it());
}

// Outer ::= SEQUENCE { inner Inner (embedded in the record), tail INTEGER }
struct TOUTER {
  int32_t marker;
  TINNER inner;
  ASN1_INTEGER* tail;
};
ASN1_SEQUENCE(TOUTER) = {
    ASN1_EMBED(TOUTER, inner, TINNER),
    ASN1_SIMPLE(TOUTER, tail, ASN1_INTEGER),
} ASN1_SEQUENCE_END(TOUTER)
ASN1_ITEM_LOCAL(TOUTER)

TEST(Asn1Kinds, EmbeddedRecord) {
  const auto der = from_hex("300c3007020101040201ff020105");
  auto* v = reinterpret_cast<TOUTER*>(decode(der, TOUTER_it()));
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(int_value(v->inner.a), 1);
  EXPECT_EQ(to_hex(str_bytes(v->inner.b)), "01ff");
  EXPECT_EQ(int_value(v->tail), 5);
  EXPECT_EQ(encode(v, TOUTER_it()), der);
  ASN1_item_free(reinterpret_cast<ASN1_VALUE*>(v), TOUTER_it());
  // A failure inside the embedded record releases everything without freeing the record twice.
  EXPECT_EQ(decode(from_hex("300b3006020101040201020105"), TOUTER_it()), nullptr);
  ERR_clear_error();
}

// Old-style functions as a COMPAT item, and an EXTERN item forwarding to Inner.
ASN1_VALUE* compat_new() { return reinterpret_cast<ASN1_VALUE*>(ASN1_OCTET_STRING_new()); }
void compat_free(ASN1_VALUE* v) { ASN1_OCTET_STRING_free(reinterpret_cast<ASN1_OCTET_STRING*>(v)); }
ASN1_VALUE* compat_d2i(ASN1_VALUE** v, const unsigned char** in, long len) {
  return reinterpret_cast<ASN1_VALUE*>(
      d2i_ASN1_OCTET_STRING(reinterpret_cast<ASN1_OCTET_STRING**>(v), in, len));
}
int compat_i2d(ASN1_VALUE* v, unsigned char** out) {
  return i2d_ASN1_OCTET_STRING(reinterpret_cast<ASN1_OCTET_STRING*>(v), out);
}
const ASN1_COMPAT_OPS kCompatOps = {compat_new, compat_free, compat_d2i, compat_i2d};
ASN1_COMPAT_ITEM(TCOMPAT, V_ASN1_OCTET_STRING, &kCompatOps, 0)
ASN1_ITEM_LOCAL(TCOMPAT)

int ext_new(ASN1_VALUE** pval, const ASN1_ITEM*) { return ASN1_item_ex_new(pval, TINNER_it()); }
void ext_free(ASN1_VALUE** pval, const ASN1_ITEM*) { ASN1_item_ex_free(pval, TINNER_it()); }
int ext_d2i(ASN1_VALUE** pval, const unsigned char** in, long len, const ASN1_ITEM*, int tag,
            int aclass, char opt, ASN1_TAG_CACHE* ctx) {
  return ASN1_item_ex_d2i(pval, in, len, TINNER_it(), tag, aclass, opt, ctx);
}
int ext_i2d(ASN1_VALUE** pval, unsigned char** out, const ASN1_ITEM*, int tag, int aclass) {
  return ASN1_item_ex_i2d(pval, out, TINNER_it(), tag, aclass);
}
const ASN1_EXTERN_OPS kExternOps = {nullptr, ext_new, ext_free, nullptr, ext_d2i, ext_i2d};
ASN1_EXTERN_ITEM(TEXTERN, V_ASN1_SEQUENCE, &kExternOps, 0)
ASN1_ITEM_LOCAL(TEXTERN)

// Mixed ::= SEQUENCE { old OCTET STRING (old-style), opt [1] IMPLICIT OCTET STRING OPTIONAL
//                      (old-style), ext Inner (EXTERN) OPTIONAL }
struct TMIXED {
  ASN1_VALUE* old;
  ASN1_VALUE* opt;
  ASN1_VALUE* ext;
};
ASN1_SEQUENCE(TMIXED) = {
    ASN1_SIMPLE(TMIXED, old, TCOMPAT),
    ASN1_IMP_OPT(TMIXED, opt, TCOMPAT, 1),
    ASN1_OPT(TMIXED, ext, TEXTERN),
} ASN1_SEQUENCE_END(TMIXED)
ASN1_ITEM_LOCAL(TMIXED)

TEST(Asn1Kinds, CompatAndExternItems) {
  const auto der = from_hex("300d04016130080201070403414243");
  auto* v = reinterpret_cast<TMIXED*>(decode(der, TMIXED_it()));
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(to_hex(str_bytes(reinterpret_cast<ASN1_STRING*>(v->old))), "61");
  EXPECT_EQ(v->opt, nullptr);
  ASSERT_NE(v->ext, nullptr);
  EXPECT_EQ(int_value(reinterpret_cast<TINNER*>(v->ext)->a), 7);
  EXPECT_EQ(encode(v, TMIXED_it()), der);
  // An implicit tag on an old-style item replaces its identifier byte on output.
  v->opt = compat_new();
  ASN1_STRING_set(reinterpret_cast<ASN1_STRING*>(v->opt), "z", 1);
  EXPECT_EQ(to_hex(encode(v, TMIXED_it())), "3010040161" "81017a" "30080201070403414243");
  ASN1_item_free(reinterpret_cast<ASN1_VALUE*>(v), TMIXED_it());
}

// Selected ::= SEQUENCE { kind INTEGER OPTIONAL, value ANY DEFINED BY kind }
//   kind absent: OCTET STRING; 1: INTEGER; no default.
struct TSEL {
  ASN1_INTEGER* kind;
  void* value;
};
static const ASN1_TEMPLATE kSelNull = ASN1_EX_TEMPLATE(0, -1, TSEL, value, ASN1_OCTET_STRING);
ASN1_ADB(TSEL) = {
    ASN1_ADB_ENTRY(1, ASN1_EX_TEMPLATE(0, -1, TSEL, value, ASN1_INTEGER)),
} ASN1_ADB_END(TSEL, TSEL, kind, nullptr, &kSelNull)
ASN1_SEQUENCE(TSEL) = {
    ASN1_OPT(TSEL, kind, ASN1_INTEGER),
    ASN1_ADB_INTEGER(TSEL, value, TSEL),
} ASN1_SEQUENCE_END(TSEL)
ASN1_ITEM_LOCAL(TSEL)

TEST(Asn1Kinds, DefinedByNullAndUnsupported) {
  auto* v = reinterpret_cast<TSEL*>(decode(from_hex("30030401aa"), TSEL_it()));
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->kind, nullptr);
  EXPECT_EQ(to_hex(str_bytes(static_cast<ASN1_STRING*>(v->value))), "aa");
  EXPECT_EQ(to_hex(encode(v, TSEL_it())), "30030401aa");
  ASN1_item_free(reinterpret_cast<ASN1_VALUE*>(v), TSEL_it());
  v = reinterpret_cast<TSEL*>(decode(from_hex("3006020101020105"), TSEL_it()));
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(int_value(static_cast<ASN1_INTEGER*>(v->value)), 5);
  // A selector without an entry fails when decoding and when encoding, never when releasing.
  ASN1_INTEGER_free(v->kind);
  v->kind = make_int(7);
  EXPECT_LT(ASN1_item_i2d(reinterpret_cast<ASN1_VALUE*>(v), nullptr, TSEL_it()), 0);
  EXPECT_TRUE(queued(ERR_LIB_ASN1, ASN1_R_UNSUPPORTED_ANY_DEFINED_BY_TYPE));
  ASN1_INTEGER_free(v->kind);
  v->kind = make_int(1);
  ASN1_item_free(reinterpret_cast<ASN1_VALUE*>(v), TSEL_it());
  EXPECT_EQ(decode(from_hex("3006020107020105"), TSEL_it()), nullptr);
  EXPECT_TRUE(queued(ERR_LIB_ASN1, ASN1_R_UNSUPPORTED_ANY_DEFINED_BY_TYPE));
}

TEST(Asn1Kinds, StdioWrappers) {
  FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  auto* r = reinterpret_cast<TREC*>(ASN1_item_new(TREC_it()));
  ASN1_STRING_set(r->name, "a", 1);
  r->count = 3;
  ASSERT_EQ(ASN1_item_i2d_fp(TREC_it(), f, r), 1);
  i2d_of_void* i2d = [](void* v, unsigned char** out) {
    return i2d_ASN1_INTEGER(static_cast<ASN1_INTEGER*>(v), out);
  };
  ASN1_INTEGER* five = make_int(5);
  ASSERT_EQ(ASN1_i2d_fp(i2d, f, five), 1);
  std::rewind(f);
  auto* back = reinterpret_cast<TREC*>(ASN1_item_d2i_fp(TREC_it(), f, nullptr));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->count, 3);
  ASN1_item_free(reinterpret_cast<ASN1_VALUE*>(back), TREC_it());
  ASN1_item_free(reinterpret_cast<ASN1_VALUE*>(r), TREC_it());
  ASN1_INTEGER_free(five);
  std::fclose(f);
}

// Ints ::= SEQUENCE OF INTEGER, as an item of its own.
ASN1_ITEM_TEMPLATE(TINTS) = ASN1_EX_TEMPLATE_TYPE(ASN1_TPL_SEQUENCE_OF, 0, TINTS, ASN1_INTEGER)
ASN1_ITEM_TEMPLATE_END(TINTS)
ASN1_ITEM_LOCAL(TINTS)

TEST(Asn1Kinds, TopLevelListAndBignum) {
  const auto der = from_hex("3009020101020102020103");
  auto* sk = reinterpret_cast<PTR_STACK*>(decode(der, TINTS_it()));
  ASSERT_NE(sk, nullptr);
  EXPECT_EQ(sk_num(sk), 3);
  EXPECT_EQ(encode(sk, TINTS_it()), der);
  ASN1_item_free(reinterpret_cast<ASN1_VALUE*>(sk), TINTS_it());
  // The item template takes no tag or optionality of its own.
  const unsigned char* p = der.data();
  ASN1_VALUE* v = nullptr;
  EXPECT_EQ(ASN1_item_ex_d2i(&v, &p, 11, TINTS_it(), 3, V_ASN1_CONTEXT_SPECIFIC, 0, nullptr), 0);
  EXPECT_TRUE(queued(ERR_LIB_ASN1, ASN1_R_ILLEGAL_OPTIONS_ON_ITEM_TEMPLATE));

  struct Case {
    const char* der;
    const char* reencoded;
  };
  const Case bns[] = {{"020100", "020100"},
                      {"02020080", "02020080"},
                      {"020180", "02020080"},  // the sign is not read: 0x80 is 128
                      {"0203000001", "020101"}};
  for (const auto& c : bns) {
    for (auto it : {BIGNUM_it, CBIGNUM_it}) {
      auto* bn = static_cast<ASN1_VALUE*>(decode(from_hex(c.der), it()));
      ASSERT_NE(bn, nullptr) << c.der;
      EXPECT_EQ(to_hex(encode(bn, it())), c.reencoded);
      ASN1_item_free(bn, it());
    }
  }
}

}  // namespace
}  // namespace ov::test
