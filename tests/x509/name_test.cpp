// tests/x509/name_test.cpp: distinguished names: received bytes kept until modified, RDN set
// numbers on insertion and removal, comparison, MD5 hash against name_hash.txt (pycryptodome),
// the one-line text and the legacy printer.
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <orvane/asn1t.h>
#include <orvane/bio.h>
#include <orvane/buffer.h>
#include <orvane/err.h>
#include <orvane/obj_mac.h>
#include <orvane/objects.h>
#include <orvane/x509.h>

#include "tests/support/err_queue.h"
#include "tests/support/vectors.h"
#include "tests/x509/x509_util.h"

namespace ov::test {
namespace {

// Distinguished names are decoded from hex or built with make_name, then edited, compared, printed
// and encoded again, with exact bytes, texts and set numbers as the expected results. set_numbers
// shows how entries are grouped into RDNs, while der_of and oneline give the binary and text views
// of the same name. Several tests provoke failures and then drain the error queue or match its
// contents before going on. The last test embeds a name as an optional field of a small local
// ASN.1 structure.
class X509Name : public ErrQueueTest {};

const unsigned char* u(const char* s) { return reinterpret_cast<const unsigned char*>(s); }

// Entries with equal numbers share one RDN: {0, 1, 1, 2, 3} is five entries in four RDNs, the
// second and third together.
std::vector<int> set_numbers(X509_NAME* n) {
  std::vector<int> out;
  for (int i = 0; i < X509_NAME_entry_count(n); ++i) out.push_back(X509_NAME_get_entry(n, i)->set);
  return out;
}

TEST_F(X509Name, HashVectorsAndReceivedBytes) {
  const auto cases = load_vectors("x509/name_hash.txt");
  int names = 0;
  for (const VectorCase& c : cases) {
    // Stanzas of the file without a Name field serve other purposes and are passed over.
    if (!c.has("Name")) continue;
    SCOPED_TRACE(c.where());
    const auto der = c.bytes("Name");
    X509_NAME* n = from_der(der, d2i_X509_NAME);
    ASSERT_NE(n, nullptr);
    // Received bytes come back unchanged, sorted or not, and the hash is taken over them.
    EXPECT_EQ(to_hex(der_of(n, i2d_X509_NAME)), to_hex(der));
    EXPECT_EQ(X509_NAME_hash(n), std::stoul(c.get("Hash"), nullptr, 16));
    // The duplicate must encode to the received bytes as well, so copying may not re-sort a SET
    // that arrived unsorted.
    X509_NAME* copy = X509_NAME_dup(n);
    EXPECT_EQ(to_hex(der_of(copy, i2d_X509_NAME)), to_hex(der));
    EXPECT_EQ(X509_NAME_cmp(n, copy), 0);
    X509_NAME_free(copy);
    X509_NAME_free(n);
    ++names;
  }
  // Without this floor the test would pass even if the loop had skipped every stanza.
  EXPECT_GE(names, 8);
}

TEST_F(X509Name, AddingReencodesWithSortedSets) {
  const auto cases = load_vectors("x509/name_hash.txt");
  // The test depends on the order of the file: the first stanza is the name to modify, and the
  // second is the same name after the addition.
  ASSERT_GE(cases.size(), 2u);
  X509_NAME* n = from_der(cases[0].bytes("Name"), d2i_X509_NAME);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(set_numbers(n), (std::vector<int>{0, 1, 1, 2, 3}));
  // Location -1 appends, and set 0 gives the entry an RDN of its own. The change invalidates the
  // received bytes, so the encoding and the hash below come from the entries.
  ASSERT_TRUE(X509_NAME_add_entry_by_NID(n, NID_commonName, V_ASN1_PRINTABLESTRING,
                                         const_cast<unsigned char*>(u("added")), -1, -1, 0));
  EXPECT_EQ(to_hex(der_of(n, i2d_X509_NAME)), to_hex(cases[1].bytes("Name")));
  EXPECT_EQ(X509_NAME_hash(n), std::stoul(cases[1].get("Hash"), nullptr, 16));
  // The entry list keeps the received order; only the output SET is sorted.
  EXPECT_EQ(OBJ_obj2nid(X509_NAME_get_entry(n, 1)->object), NID_organizationName);
  X509_NAME_free(n);
}

TEST_F(X509Name, BuiltNamesAndSetNumbers) {
  // CN=test as a PrintableString is the 17-byte name of the hash vectors.
  X509_NAME* t = make_name({{"CN", V_ASN1_PRINTABLESTRING, "test", -1}});
  ASSERT_NE(t, nullptr);
  // The lengths nest: the text takes 6 bytes with its header and the object 5, so the entry holds
  // 11 (0b), the SET 13 (0d) and the SEQUENCE 15 (0f).
  EXPECT_EQ(to_hex(der_of(t, i2d_X509_NAME)), "300f310d300b0603550403130474657374");
  X509_NAME_free(t);

  const std::string cn_a = "3008060355040313016" "1", o_b = "300806035504" "0a130162";
  // The last value of a row is the set argument: -1 joins the RDN of the entry before, 0 starts a
  // new one.
  X509_NAME* one = make_name({{"CN", V_ASN1_PRINTABLESTRING, "a", 0},
                              {"O", V_ASN1_PRINTABLESTRING, "b", -1}});
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(set_numbers(one), (std::vector<int>{0, 0}));
  // Two entries of 10 bytes share one SET of 20 (14), which makes the SEQUENCE 22 (16).
  EXPECT_EQ(to_hex(der_of(one, i2d_X509_NAME)), "30163114" + cn_a + o_b);
  X509_NAME* two = make_name({{"CN", V_ASN1_PRINTABLESTRING, "a", 0},
                              {"O", V_ASN1_PRINTABLESTRING, "b", 0}});
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(set_numbers(two), (std::vector<int>{0, 1}));
  // Here each 10-byte entry (0a) has its own SET, and two SETs of 12 bytes give 24 (18).
  EXPECT_EQ(to_hex(der_of(two, i2d_X509_NAME)), "3018310a" + cn_a + "310a" + o_b);
  EXPECT_NE(X509_NAME_cmp(one, two), 0);

  // Inserting at 0 with set -1 starts a new first RDN and pushes the others up.
  X509_NAME_ENTRY* c = X509_NAME_ENTRY_create_by_txt(nullptr, "C", V_ASN1_PRINTABLESTRING,
                                                     u("US"), -1);
  ASSERT_NE(c, nullptr);
  // The test keeps ownership of c: it is added twice and then freed once, so the name must hold
  // copies.
  ASSERT_TRUE(X509_NAME_add_entry(two, c, 0, -1));
  EXPECT_EQ(set_numbers(two), (std::vector<int>{0, 1, 2}));
  // Inserting before an existing entry with set >= 0 joins that entry's RDN.
  ASSERT_TRUE(X509_NAME_add_entry(two, c, 2, 5));
  // The new entry lands in front of O, which has number 2, and takes that number; the 5 itself is
  // not stored.
  EXPECT_EQ(set_numbers(two), (std::vector<int>{0, 1, 2, 2}));
  X509_NAME_ENTRY_free(c);

  // Deleting a member of a two-entry RDN keeps the numbering; deleting a lone member closes
  // the gap.
  X509_NAME_ENTRY_free(X509_NAME_delete_entry(two, 2));
  EXPECT_EQ(set_numbers(two), (std::vector<int>{0, 1, 2}));
  // Removing the lone entry numbered 0 would leave {1, 2}, so the rest move down to {0, 1}. The
  // deleted entry is handed to the caller, who frees it.
  X509_NAME_ENTRY_free(X509_NAME_delete_entry(two, 0));
  EXPECT_EQ(set_numbers(two), (std::vector<int>{0, 1}));
  // Two entries remain, so index 2 is just past the end.
  EXPECT_EQ(X509_NAME_delete_entry(two, 2), nullptr);
  EXPECT_EQ(X509_NAME_delete_entry(two, -1), nullptr);
  X509_NAME_free(one);
  X509_NAME_free(two);
}

TEST_F(X509Name, Compare) {
  struct Row {
    NameRow a, b;
    bool equal;
  };
  // The rows fix the matching rules. PrintableString ignores case, outer blanks and the length of
  // inner blank runs, tabs included, but a blank still counts against none. UTF8String is
  // case-sensitive, and it matches a PrintableString with the same text but not an IA5String.
  // IA5String ignores case for emailAddress only, not for CN.
  const Row rows[] = {
      {{"CN", V_ASN1_PRINTABLESTRING, " Foo  Bar ", 0}, {"CN", V_ASN1_PRINTABLESTRING, "foo bar", 0}, true},
      {{"CN", V_ASN1_PRINTABLESTRING, "foo\t bar", 0}, {"CN", V_ASN1_PRINTABLESTRING, "FOO BAR", 0}, true},
      {{"CN", V_ASN1_PRINTABLESTRING, "foo bar", 0}, {"CN", V_ASN1_PRINTABLESTRING, "foobar", 0}, false},
      {{"CN", V_ASN1_UTF8STRING, "Foo", 0}, {"CN", V_ASN1_UTF8STRING, "foo", 0}, false},
      {{"CN", V_ASN1_PRINTABLESTRING, "abc", 0}, {"CN", V_ASN1_UTF8STRING, "abc", 0}, true},
      {{"CN", V_ASN1_PRINTABLESTRING, "abc", 0}, {"O", V_ASN1_UTF8STRING, "abc", 0}, false},
      {{"CN", V_ASN1_T61STRING, "abc", 0}, {"CN", V_ASN1_UTF8STRING, "ABC", 0}, false},
      {{"CN", V_ASN1_IA5STRING, "abc", 0}, {"CN", V_ASN1_UTF8STRING, "abc", 0}, false},
      {{"emailAddress", V_ASN1_IA5STRING, "A@B.org", 0}, {"emailAddress", V_ASN1_IA5STRING, "a@b.ORG", 0}, true},
      {{"CN", V_ASN1_IA5STRING, "A@B.org", 0}, {"CN", V_ASN1_IA5STRING, "a@b.ORG", 0}, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.a.text) + " / " + r.b.text);
    X509_NAME* a = make_name({r.a});
    X509_NAME* b = make_name({r.b});
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(X509_NAME_cmp(a, b) == 0, r.equal);
    // Both directions are checked because the two sides may have different string types, and
    // equality must not depend on which comes first.
    EXPECT_EQ(X509_NAME_cmp(b, a) == 0, r.equal);
    if (!r.equal) {
      // For unequal names, swapping the arguments must flip the sign; an inconsistent order would
      // break sorting and searching by name.
      EXPECT_TRUE((X509_NAME_cmp(a, b) < 0) == (X509_NAME_cmp(b, a) > 0));
    }
    X509_NAME_free(a);
    X509_NAME_free(b);
  }
  // Different entry counts, and the same values in different RDN groupings.
  X509_NAME* one = make_name({{"CN", V_ASN1_PRINTABLESTRING, "a", 0}});
  X509_NAME* pair = make_name({{"CN", V_ASN1_PRINTABLESTRING, "a", 0},
                               {"CN", V_ASN1_PRINTABLESTRING, "a", 0}});
  X509_NAME* joined = make_name({{"CN", V_ASN1_PRINTABLESTRING, "a", 0},
                                 {"CN", V_ASN1_PRINTABLESTRING, "a", -1}});
  // The name with more entries compares greater, although its first entry equals the only entry of
  // the other.
  EXPECT_EQ(X509_NAME_cmp(pair, one), 1);
  // Both hold the same two entries, but numbered {0, 1} in one and {0, 0} in the other.
  EXPECT_NE(X509_NAME_cmp(pair, joined), 0);
  X509_NAME_free(one);
  X509_NAME_free(pair);
  X509_NAME_free(joined);
}

TEST_F(X509Name, OnelineAndPrint) {
  X509_NAME* n = make_name({{"C", V_ASN1_PRINTABLESTRING, "US", 0},
                            {"O", V_ASN1_PRINTABLESTRING, "Example", 0}});
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(oneline(n), "/C=US/O=Example");
  // "/C=US" needs 5 characters and "/O=Example" another 10. Ten bytes therefore hold only the
  // first entry, which is not followed by part of the second, while 16 bytes hold all 15
  // characters and the terminator.
  char buf[10];
  EXPECT_EQ(X509_NAME_oneline(n, buf, sizeof(buf)), buf);
  EXPECT_STREQ(buf, "/C=US");  // the second entry does not fit
  char exact[16];
  EXPECT_STREQ(X509_NAME_oneline(n, exact, sizeof(exact)), "/C=US/O=Example");
  // A null name gives a fixed text, cut here to 9 characters and a terminator.
  EXPECT_STREQ(X509_NAME_oneline(nullptr, buf, sizeof(buf)), "NO X509_N");
  BIO* mem = BIO_new(BIO_s_mem());
  ASSERT_EQ(X509_NAME_print(mem, n, 0), 1);
  BUF_MEM* text = nullptr;
  BIO_get_mem_ptr(mem, &text);
  // The text belongs to the BIO and is delimited by its length, so it is copied into a string
  // before the BIO is freed.
  EXPECT_EQ(std::string(text->data, text->length), "C=US, O=Example");
  BIO_free(mem);
  X509_NAME_free(n);

  // Control bytes, a slash that does not start a field, an unnamed object, and a GeneralString
  // holding four-byte characters (set on the stored entries: names do not decode that type).
  n = make_name({{"CN", V_ASN1_UTF8STRING, "a\nb/c", 0},
                 {"1.2.3.4", V_ASN1_UTF8STRING, "x", 0},
                 {"O", V_ASN1_UTF8STRING, "", 0},
                 {"OU", V_ASN1_UTF8STRING, "", 0}});
  ASSERT_NE(n, nullptr);
  // Each group of four has three zero bytes and a character, so the value prints as "hi".
  static const unsigned char quad[] = {0, 0, 0, 'h', 0, 0, 0, 'i'};
  ASSERT_TRUE(X509_NAME_ENTRY_set_data(X509_NAME_get_entry(n, 2), V_ASN1_GENERALSTRING, quad, 8));
  // The second byte is not zero, so this is not taken as four-byte characters, and every byte is
  // shown, with the unprintable ones escaped.
  static const unsigned char notquad[] = {0, 1, 0, 'h'};
  ASSERT_TRUE(
      X509_NAME_ENTRY_set_data(X509_NAME_get_entry(n, 3), V_ASN1_GENERALSTRING, notquad, 4));
  EXPECT_EQ(oneline(n), "/CN=a\\x0Ab/c/1.2.3.4=x/O=hi/OU=\\x00\\x01\\x00h");
  mem = BIO_new(BIO_s_mem());
  ASSERT_EQ(X509_NAME_print(mem, n, 0), 1);
  BIO_get_mem_ptr(mem, &text);
  // The printer turns the slashes before O and OU into ", ", but leaves the one inside the value
  // and the one before the dotted object as they are.
  EXPECT_EQ(std::string(text->data, text->length), "CN=a\\x0Ab/c/1.2.3.4=x, O=hi, OU=\\x00\\x01\\x00h");
  BIO_free(mem);
  X509_NAME_free(n);

  X509_NAME* empty = X509_NAME_new();
  EXPECT_EQ(oneline(empty), "");
  EXPECT_EQ(to_hex(der_of(empty, i2d_X509_NAME)), "3000");
  X509_NAME_free(empty);
}

TEST_F(X509Name, EntriesAndText) {
  X509_NAME* n = make_name({{"CN", V_ASN1_PRINTABLESTRING, "alpha", 0},
                            {"O", V_ASN1_PRINTABLESTRING, "org", 0},
                            {"CN", V_ASN1_PRINTABLESTRING, "beta", 0}});
  ASSERT_NE(n, nullptr);
  // The search starts after the given index, so -1 covers the whole name and passing the last hit
  // finds the next. Numbers below -1 act like -1. The result is -1 when the name has no such entry
  // and -2 when the NID itself is unknown.
  EXPECT_EQ(X509_NAME_get_index_by_NID(n, NID_commonName, -1), 0);
  EXPECT_EQ(X509_NAME_get_index_by_NID(n, NID_commonName, 0), 2);
  EXPECT_EQ(X509_NAME_get_index_by_NID(n, NID_commonName, 2), -1);
  EXPECT_EQ(X509_NAME_get_index_by_NID(n, NID_commonName, -7), 0);
  EXPECT_EQ(X509_NAME_get_index_by_NID(n, 99999, -1), -2);
  char buf[4];
  // A null buffer asks for the full length, 5 for "alpha". With 4 bytes, 3 characters and a
  // terminator are written and 3 is returned.
  EXPECT_EQ(X509_NAME_get_text_by_NID(n, NID_commonName, nullptr, 0), 5);
  EXPECT_EQ(X509_NAME_get_text_by_NID(n, NID_commonName, buf, sizeof(buf)), 3);
  EXPECT_STREQ(buf, "alp");
  EXPECT_EQ(X509_NAME_get_text_by_NID(n, NID_commonName, buf, 0), 0);
  EXPECT_EQ(X509_NAME_get_text_by_NID(n, NID_localityName, buf, sizeof(buf)), -1);
  EXPECT_EQ(X509_NAME_get_entry(n, 3), nullptr);
  EXPECT_EQ(X509_NAME_get_entry(n, -1), nullptr);

  // Type selection of set_data: -2 chooses from the text, an input form converts, -1 keeps.
  X509_NAME_ENTRY* e = X509_NAME_get_entry(n, 0);
  // The character '@' is not allowed in a PrintableString, so IA5String is chosen. A length of -1
  // means the text ends at its terminator.
  ASSERT_TRUE(X509_NAME_ENTRY_set_data(e, V_ASN1_APP_CHOOSE, u("a@b"), -1));
  EXPECT_EQ(X509_NAME_ENTRY_get_data(e)->type, V_ASN1_IA5STRING);
  // "xyz" would also fit a PrintableString; staying at IA5String shows that the type was kept and
  // not chosen afresh.
  ASSERT_TRUE(X509_NAME_ENTRY_set_data(e, V_ASN1_UNDEF, u("xyz"), 3));
  EXPECT_EQ(X509_NAME_ENTRY_get_data(e)->type, V_ASN1_IA5STRING);
  ASSERT_TRUE(X509_NAME_ENTRY_set_data(e, CHARFORM_ASCII, u("Plain"), -1));
  EXPECT_EQ(X509_NAME_ENTRY_get_data(e)->type, V_ASN1_PRINTABLESTRING);
  // A null text with an explicit length is refused, since there is nothing to measure or copy.
  EXPECT_EQ(X509_NAME_ENTRY_set_data(e, V_ASN1_UTF8STRING, nullptr, 2), 0);
  EXPECT_EQ(X509_NAME_ENTRY_set_data(nullptr, V_ASN1_UTF8STRING, u("x"), 1), 0);

  // Bad field names and null objects are reported.
  EXPECT_EQ(X509_NAME_add_entry_by_txt(n, "noSuchField", V_ASN1_UTF8STRING, u("x"), -1, -1, 0),
            0);
  bool reported = false;
  // One failed call may queue several errors, so the queue is read until it is empty and the
  // wanted error may stand anywhere in it.
  for (;;) {
    const ErrorSeen err = pop_error();
    if (err.lib == 0) break;
    if (err.lib == ERR_LIB_X509 && err.reason == X509_R_INVALID_FIELD_NAME) {
      reported = true;
      EXPECT_EQ(err.data, "name=noSuchField");
    }
  }
  EXPECT_TRUE(reported);
  EXPECT_EQ(X509_NAME_ENTRY_set_object(e, nullptr), 0);
  expect_error(ERR_LIB_X509, X509_F_X509_NAME_ENTRY_SET_OBJECT, ERR_R_PASSED_NULL_PARAMETER);
  EXPECT_EQ(X509_NAME_ENTRY_create_by_NID(nullptr, 99999, V_ASN1_UTF8STRING,
                                          const_cast<unsigned char*>(u("x")), 1),
            nullptr);
  expect_error(ERR_LIB_X509, X509_F_X509_NAME_ENTRY_CREATE_BY_NID, X509_R_UNKNOWN_NID);

  // X509_NAME_set copies, and is a no-op on the same name.
  X509_NAME* target = nullptr;
  ASSERT_TRUE(X509_NAME_set(&target, n));
  EXPECT_NE(target, n);
  EXPECT_EQ(X509_NAME_cmp(target, n), 0);
  X509_NAME* same = target;
  // Passing the target's own name must leave the pointer alone; freeing the old value first would
  // destroy the source.
  ASSERT_TRUE(X509_NAME_set(&target, same));
  EXPECT_EQ(target, same);
  X509_NAME_free(target);
  X509_NAME_free(n);
}

TEST_F(X509Name, DecodeErrors) {
  struct Row {
    const char* hex;
  };
  const Row rows[] = {
      {"3005310330010"},           // truncated
      {"300531033001"},            // entry cut short
      {"3007310530030603"},        // entry without a value
      {"30073105300306035504"},    // object cut
      {"300a3108300606035504030400"},  // OCTET STRING is no directory string
      {"31023000"},                // a SET where the SEQUENCE belongs
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.hex);
    std::string h = r.hex;
    // A trailing half byte is dropped so that only whole bytes remain: the 13 digits of the first
    // row become 6 bytes.
    if (h.size() % 2) h.pop_back();
    const auto der = from_hex(h);
    const unsigned char* p = der.data();
    X509_NAME* n = nullptr;
    EXPECT_EQ(d2i_X509_NAME(&n, &p, static_cast<long>(der.size())), nullptr);
    // A failed decode must not advance the caller's pointer, so the caller still knows where the
    // rejected value began.
    EXPECT_EQ(p, der.data());
    EXPECT_NE(ERR_peek_error(), 0u);
    ERR_clear_error();
  }
  // A name nested in a certificate field reports the name codec's function.
  const auto bad = from_hex("3003310130");
  // The bytes are a SEQUENCE of 3 holding a SET of 1, whose only content is the tag 30 without a
  // length.
  const unsigned char* p = bad.data();
  EXPECT_EQ(d2i_X509_NAME(nullptr, &p, static_cast<long>(bad.size())), nullptr);
  bool seen = false;
  // Each decoding layer can add its own error, so the whole queue is searched for the one from the
  // name codec.
  for (unsigned long e; (e = ERR_get_error()) != 0;)
    seen |= ERR_GET_LIB(e) == ERR_LIB_ASN1 && ERR_GET_FUNC(e) == ASN1_F_X509_NAME_EX_D2I;
  EXPECT_TRUE(seen);
}

// A name as an optional field: absent, it leaves the header for the next field.
struct TOPTNAME {
  // Stays null when the encoding has no name.
  X509_NAME* name;
  ASN1_INTEGER* n;
};
// The field order is the encoding order. The decoder tells an absent name from a present one by
// the next tag: a name starts with a SEQUENCE, the integer does not.
ASN1_SEQUENCE(TOPTNAME) = {
    ASN1_OPT(TOPTNAME, name, X509_NAME),
    ASN1_SIMPLE(TOPTNAME, n, ASN1_INTEGER),
} ASN1_SEQUENCE_END(TOPTNAME)
ASN1_ITEM_LOCAL(TOPTNAME)

TEST_F(X509Name, OptionalField) {
  for (const char* hex : {"3003020105", "300a300531033001" "00020105"}) {
    SCOPED_TRACE(hex);
    const auto der = from_hex(hex);
    const unsigned char* p = der.data();
    auto* v = reinterpret_cast<TOPTNAME*>(
        ASN1_item_d2i(nullptr, &p, static_cast<long>(der.size()), TOPTNAME_it()));
    // The 5-byte input holds only the integer 5. The other is 12 bytes long and starts with a
    // name, whose entry 300100 cannot be decoded.
    if (der.size() == 5) {
      ASSERT_NE(v, nullptr);
      EXPECT_EQ(v->name, nullptr);
      EXPECT_EQ(ASN1_INTEGER_get(v->n), 5);
      unsigned char* out = nullptr;
      // Encoding again must leave the absent name out altogether and not write an empty one.
      const int n = ASN1_item_i2d(reinterpret_cast<ASN1_VALUE*>(v), &out, TOPTNAME_it());
      EXPECT_EQ(to_hex(std::vector<uint8_t>(out, out + n)), hex);
      CRYPTO_free(out);
    } else {
      EXPECT_EQ(v, nullptr);  // a name whose RDN holds a broken entry
      ERR_clear_error();
    }
    ASN1_item_free(reinterpret_cast<ASN1_VALUE*>(v), TOPTNAME_it());
  }
  X509_NAME* cn = make_name({{"CN", V_ASN1_UTF8STRING, "x", 0}});
  const auto name = der_of(cn, i2d_X509_NAME);
  X509_NAME_free(cn);
  // The outer length is the name plus 3 bytes for the integer: 14 + 3 = 17 (11 in hex). Writing it
  // as a single byte is valid only for lengths below 128.
  auto der = from_hex("30" + to_hex(std::vector<uint8_t>{static_cast<uint8_t>(name.size() + 3)}) +
                      to_hex(name) + "020107");
  const unsigned char* p = der.data();
  auto* v = reinterpret_cast<TOPTNAME*>(
      ASN1_item_d2i(nullptr, &p, static_cast<long>(der.size()), TOPTNAME_it()));
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(oneline(v->name), "/CN=x");
  EXPECT_EQ(ASN1_INTEGER_get(v->n), 7);
  ASN1_item_free(reinterpret_cast<ASN1_VALUE*>(v), TOPTNAME_it());
}

}  // namespace
}  // namespace ov::test
