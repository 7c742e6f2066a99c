// tests/asn1/template_test.cpp: the template codec against independent encoders: DER made by Go
// encoding/asn1 (templates.txt) must be produced byte for byte and decode to the listed values;
// BER made by pyasn1 (ber.txt: indefinite lengths, constructed strings) must decode to values
// that re-encode to Go's DER.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "tests/asn1/asn1_test_util.h"
#include "tests/asn1/test_structs.h"
#include "tests/support/vectors.h"

namespace ov::test {
namespace {

// Empty tokens are skipped, so an empty field gives an empty list and "1,,2" gives {1, 2}. Text
// that is not a number makes std::stoll throw.
std::vector<int64_t> parse_ints(const std::string& s) {
  std::vector<int64_t> out;
  std::stringstream ss(s);
  std::string tok;
  while (std::getline(ss, tok, ',')) {
    if (!tok.empty()) out.push_back(std::stoll(tok));
  }
  return out;
}

// Builds a Record from the decimal and hex fields of a case.
TREC* record_from(const VectorCase& c) {
  // The code below writes to name and ids without allocating them, so it relies on ASN1_item_new
  // to create the mandatory members. Optional members keep their null pointer when the case says
  // "absent", and the encoder then leaves them out.
  auto* r = reinterpret_cast<TREC*>(ASN1_item_new(TREC_it()));
  if (c.get("Version") != "absent") r->version = make_int(std::stoll(c.get("Version")));
  // The template gives flag a default of FALSE, so 0 is omitted from the DER. 0xff is the one
  // content byte DER allows for TRUE.
  r->flag = std::stoi(c.get("Flag")) != 0 ? 0xff : 0;
  ASN1_STRING_set(r->name, nullptr, 0);
  const auto name = c.bytes("Name");
  // The length is passed explicitly, so a name may hold zero bytes or non-ASCII text.
  ASN1_STRING_set(r->name, name.data(), static_cast<int>(name.size()));
  if (c.get("Data") != "absent") r->data = make_str(V_ASN1_OCTET_STRING, c.bytes("Data"));
  r->count = static_cast<int32_t>(std::stoll(c.get("Count")));
  // The integers go in as the case lists them. Putting the SET OF into DER order is left to the
  // encoder, and the byte comparison in the tests depends on it.
  for (int64_t v : parse_ints(c.get("Ids"))) sk_push(r->ids, make_int(v));
  if (c.get("Extra") != "absent") r->extra = make_str(V_ASN1_PRINTABLESTRING, c.bytes("Extra"));
  if (c.get("Priv") != "absent") r->priv = make_int(std::stoll(c.get("Priv")));
  // Tag number 200 does not fit the short identifier form. 200 is 1 * 128 + 72, so the IMPLICIT
  // [200] identifier takes three bytes, 9f 81 48.
  if (c.get("Big") != "absent") r->big = make_int(std::stoll(c.get("Big")));
  return r;
}

// Turns a null optional into the word the vector file uses, so presence and value are checked by
// one string comparison. The file must write plain decimals: "007" would not equal "7".
std::string opt_int(const ASN1_INTEGER* a) {
  return a == nullptr ? "absent" : std::to_string(int_value(a));
}

// Checks each member of a decoded record against its case. The checks do not stop the test, so one
// run reports every differing member, but r itself must not be null.
void expect_record(const TREC* r, const VectorCase& c) {
  EXPECT_EQ(opt_int(r->version), c.get("Version")) << c.where();
  EXPECT_EQ(r->flag != 0 ? 1 : 0, std::stoi(c.get("Flag"))) << c.where();
  EXPECT_EQ(str_bytes(r->name), c.bytes("Name")) << c.where();
  EXPECT_EQ(r->name->type, V_ASN1_UTF8STRING) << c.where();
  if (c.get("Data") == "absent")
    EXPECT_EQ(r->data, nullptr) << c.where();
  else
    EXPECT_EQ(str_bytes(r->data), c.bytes("Data")) << c.where();
  EXPECT_EQ(r->count, std::stoll(c.get("Count"))) << c.where();
  std::vector<int64_t> ids;
  for (int i = 0; i < sk_num(r->ids); ++i)
    ids.push_back(int_value(static_cast<ASN1_INTEGER*>(sk_value(r->ids, i))));
  auto want = parse_ints(c.get("Ids"));
  // A DER SET OF is ordered by encoded bytes, not by value: 5 (02 01 05) comes before -1 (02 01
  // ff). Sorting both lists by value makes the comparison independent of that order.
  std::sort(ids.begin(), ids.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(ids, want) << c.where();
  if (c.get("Extra") == "absent")
    EXPECT_EQ(r->extra, nullptr) << c.where();
  else
    EXPECT_EQ(str_bytes(r->extra), c.bytes("Extra")) << c.where();
  EXPECT_EQ(opt_int(r->priv), c.get("Priv")) << c.where();
  EXPECT_EQ(opt_int(r->big), c.get("Big")) << c.where();
}

TEST(TemplateVectors, RecordEncodesLikeGoAndDecodesBack) {
  int n = 0;
  for (const auto& c : load_vectors("asn1/templates.txt", "Record")) {
    ++n;
    TREC* r = record_from(c);
    EXPECT_EQ(to_hex(encode(r, TREC_it())), to_hex(c.bytes("Der"))) << c.where();
    ASN1_item_free(reinterpret_cast<ASN1_VALUE*>(r), TREC_it());

    // Decodes the reference bytes and not our own output, so an encoder mistake cannot be hidden
    // by a matching decoder mistake.
    auto* d = static_cast<TREC*>(decode(c.bytes("Der"), TREC_it()));
    // This has to be fatal, because expect_record dereferences the pointer.
    ASSERT_NE(d, nullptr) << c.where();
    expect_record(d, c);
    EXPECT_EQ(to_hex(encode(d, TREC_it())), to_hex(c.bytes("Der"))) << c.where();
    ASN1_item_free(reinterpret_cast<ASN1_VALUE*>(d), TREC_it());
  }
  // Without the count, a group that yields no cases would skip the loop and pass. It must be
  // changed whenever a Record case is added or removed.
  EXPECT_EQ(n, 6);
}

TEST(TemplateVectors, BerFromPyasn1DecodesToGoDer) {
  std::map<std::string, VectorCase> der;
  // BER cases carry no expected values of their own; they name a Record case by its label. If two
  // records shared a label, the later one would replace the earlier.
  for (const auto& c : load_vectors("asn1/templates.txt", "Record")) der[c.get("Label")] = c;
  int n = 0;
  for (const auto& c : load_vectors("asn1/ber.txt")) {
    ++n;
    // An unknown label makes at() throw, which fails the test instead of comparing with an empty
    // case.
    const VectorCase& want = der.at(c.get("Case"));
    auto* d = static_cast<TREC*>(decode(c.bytes("Ber"), TREC_it()));
    ASSERT_NE(d, nullptr) << c.where() << " " << c.get("Mode");
    expect_record(d, want);
    EXPECT_EQ(to_hex(encode(d, TREC_it())), to_hex(want.bytes("Der"))) << c.where();
    ASN1_item_free(reinterpret_cast<ASN1_VALUE*>(d), TREC_it());
  }
  EXPECT_EQ(n, 3);
}

TEST(TemplateVectors, ChoiceAlternatives) {
  for (const auto& c : load_vectors("asn1/templates.txt", "Choice")) {
    const int alt = std::stoi(c.get("Alt"));
    auto* v = reinterpret_cast<TALT*>(ASN1_item_new(TALT_it()));
    // The type is the index of the alternative in the TALT template (num 0, str 1, inner 2). The
    // encoder uses it to choose the union member, so it must agree with the member filled in
    // below.
    v->type = alt;
    if (alt == 0) v->d.num = make_int(std::stoll(c.get("Value")));
    if (alt == 1) v->d.str = make_str(V_ASN1_IA5STRING, c.bytes("Value"));
    if (alt == 2) {
      v->d.inner = reinterpret_cast<TINNER*>(ASN1_item_new(TINNER_it()));
      // The new TINNER already owns an integer in a, which would leak if the pointer were simply
      // overwritten. The string b is filled in place instead.
      ASN1_INTEGER_free(v->d.inner->a);
      v->d.inner->a = make_int(std::stoll(c.get("A")));
      ASN1_STRING_set(v->d.inner->b, c.bytes("B").data(), static_cast<int>(c.bytes("B").size()));
    }
    EXPECT_EQ(to_hex(encode(v, TALT_it())), to_hex(c.bytes("Der"))) << c.where();
    ASN1_item_free(reinterpret_cast<ASN1_VALUE*>(v), TALT_it());

    auto* d = static_cast<TALT*>(decode(c.bytes("Der"), TALT_it()));
    ASSERT_NE(d, nullptr) << c.where();
    EXPECT_EQ(d->type, alt) << c.where();
    if (alt == 0) EXPECT_EQ(int_value(d->d.num), std::stoll(c.get("Value")));
    if (alt == 1) EXPECT_EQ(str_bytes(d->d.str), c.bytes("Value"));
    if (alt == 2) EXPECT_EQ(str_bytes(d->d.inner->b), c.bytes("B"));
    ASN1_item_free(reinterpret_cast<ASN1_VALUE*>(d), TALT_it());
  }
}

// The decoded kind selects the template for value, so the void pointer must be cast to the type
// that template produces. A wrong cast would read unrelated memory.
TEST(TemplateVectors, AnyDefinedByInteger) {
  for (const auto& c : load_vectors("asn1/templates.txt", "ByInteger")) {
    const int kind = std::stoi(c.get("Kind"));
    auto* d = static_cast<TBYINT*>(decode(c.bytes("Der"), TBYINT_it()));
    ASSERT_NE(d, nullptr) << c.where();
    if (kind == 1) {
      auto* s = static_cast<ASN1_STRING*>(d->value);
      EXPECT_EQ(s->type, V_ASN1_UTF8STRING);
      EXPECT_EQ(to_hex(str_bytes(s)), "636166c3a9") << c.where();
    } else if (kind == 2) {
      auto* sk = static_cast<PTR_STACK*>(d->value);
      // Fatal, because index 2 is read next and exists only if the stack has three elements.
      ASSERT_EQ(sk_num(sk), 3);
      EXPECT_EQ(int_value(static_cast<ASN1_INTEGER*>(sk_value(sk, 2))), 300);
    } else {
      // Kinds without a table entry use the ANY default, which wraps the value in an ASN1_TYPE
      // that records its own tag. A BOOLEAN is held there directly, not behind a pointer.
      auto* t = static_cast<ASN1_TYPE*>(d->value);
      EXPECT_EQ(t->type, V_ASN1_BOOLEAN);
      EXPECT_EQ(t->value.boolean, 0xff);
    }
    EXPECT_EQ(to_hex(encode(d, TBYINT_it())), to_hex(c.bytes("Der"))) << c.where();
    ASN1_item_free(reinterpret_cast<ASN1_VALUE*>(d), TBYINT_it());
  }
}

TEST(TemplateVectors, AnyDefinedByObject) {
  for (const auto& c : load_vectors("asn1/templates.txt", "ByObject")) {
    const int nid = std::stoi(c.get("Nid"));
    auto* d = static_cast<TBYOBJ*>(decode(c.bytes("Der"), TBYOBJ_it()));
    ASSERT_NE(d, nullptr) << c.where();
    // The selector table is keyed by NID, so the object identifier must map to a known NID before
    // the matching entry for value can be found.
    EXPECT_EQ(OBJ_obj2nid(d->type), nid) << c.where();
    if (nid == NID_sha1) {
      EXPECT_EQ(int_value(static_cast<ASN1_INTEGER*>(d->value)), 65537);
    } else if (nid == NID_rsaEncryption) {
      EXPECT_EQ(to_hex(str_bytes(static_cast<ASN1_STRING*>(d->value))), "cafe");
    } else {
      auto* t = static_cast<ASN1_TYPE*>(d->value);
      EXPECT_EQ(t->type, V_ASN1_SEQUENCE);
      // A SEQUENCE read as ANY is not parsed into fields. Its bytes are kept as a string and
      // compared with the case as they are.
      EXPECT_EQ(to_hex(str_bytes(t->value.sequence)), to_hex(c.bytes("Value")));
    }
    EXPECT_EQ(to_hex(encode(d, TBYOBJ_it())), to_hex(c.bytes("Der"))) << c.where();
    ASN1_item_free(reinterpret_cast<ASN1_VALUE*>(d), TBYOBJ_it());
  }
}

}  // namespace
}  // namespace ov::test
