// tests/objects/objects_test.cpp: ASN1_OBJECT values, dotted text, lookups and run-time additions.
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <orvane/asn1.h>
#include <orvane/bio.h>
#include <orvane/err.h>
#include <orvane/objects.h>

namespace {

// Measures with a null buffer, then encodes into a vector of exactly that size and checks that
// both calls agree on the length. An empty result means the text was refused or was itself empty.
// Any error stays queued for the caller to read.
std::vector<uint8_t> a2d(const std::string& text) {
  const int n = a2d_ASN1_OBJECT(nullptr, 0, text.c_str(), -1);
  if (n <= 0) return {};
  std::vector<uint8_t> out(static_cast<size_t>(n));
  EXPECT_EQ(n, a2d_ASN1_OBJECT(out.data(), n, text.c_str(), -1)) << text;
  return out;
}

// The reason of the oldest queued error (0 if none), clearing the queue.
int first_reason() {
  // ERR_get_error takes the oldest entry off the queue; the rest are dropped so that the next
  // check sees only errors of its own call. An empty queue gives 0, whose reason is also 0.
  const unsigned long e = ERR_get_error();
  ERR_clear_error();
  return static_cast<int>(ERR_GET_REASON(e));
}

// The 256-byte buffer must hold the whole text, because a longer one would come back truncated and
// no check here would notice. The longest text passed in this file is "2.25." and 155 digits, 160
// characters.
std::string obj2txt(const ASN1_OBJECT* o, int no_name) {
  char buf[256];
  const int n = OBJ_obj2txt(buf, sizeof(buf), o, no_name);
  EXPECT_GE(n, 0);
  return buf;
}

// Wraps raw content octets in a stack record with no names, nid 0 and no ownership flags. The
// record borrows the vector's bytes, so the vector must outlive it and must not be resized, and
// the record needs no ASN1_OBJECT_free.
ASN1_OBJECT content(const std::vector<uint8_t>& bytes) {
  return ASN1_OBJECT{nullptr, nullptr, 0, static_cast<int>(bytes.size()), bytes.data(), 0};
}

// Tests share one process-wide object index and one error queue per thread. Each test starts with
// an empty queue and removes its additions at the end, but the id counter keeps rising, so tests
// must not expect fixed ids for new objects.
class ObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override { ERR_clear_error(); }
  void TearDown() override {
    OBJ_cleanup();
    ERR_clear_error();
  }
};

TEST_F(ObjectsTest, A2dEdgeCases) {
  struct Case {
    const char* text;
    std::vector<uint8_t> der;  // empty: must fail
    int reason;
  };
  // The first two numbers share one value, 40 * first + second, and each value is written in 7-bit
  // groups with 0x80 on all but the last. So 1.2 is 42 = 0x2a, 840 = 6 * 128 + 72 is 86 48, and
  // 2.999 is 1079 = 8 * 128 + 55, or 88 37. Under 0 and 1 the second number must stay below 40. An
  // empty arc between two separators counts as 0, so "1..2" starts with 0x28, while a single
  // trailing separator adds nothing.
  const Case cases[] = {
      {"1.2.840.113549", {0x2a, 0x86, 0x48, 0x86, 0xf7, 0x0d}, 0},
      {"2.40", {0x78}, 0},
      {"2.999.3", {0x88, 0x37, 0x03}, 0},
      {"1 2 3", {0x2a, 0x03}, 0},
      {"1.2.", {0x2a}, 0},
      {"1.2..", {0x2a, 0x00}, 0},
      {"1..2", {0x28, 0x02}, 0},
      {"1.2.4294967296", {0x2a, 0x90, 0x80, 0x80, 0x80, 0x00}, 0},
      {"1.2.4294967299", {0x2a, 0x90, 0x80, 0x80, 0x80, 0x03}, 0},
      {"1.40", {}, ASN1_R_SECOND_NUMBER_TOO_LARGE},
      {"0.99999999999999999999999", {}, ASN1_R_SECOND_NUMBER_TOO_LARGE},
      {"3.1", {}, ASN1_R_FIRST_NUM_TOO_LARGE},
      {"x.1", {}, ASN1_R_FIRST_NUM_TOO_LARGE},
      {"1", {}, ASN1_R_MISSING_SECOND_NUMBER},
      {"1.", {}, ASN1_R_MISSING_SECOND_NUMBER},  // found by the a2d fuzz target: failed silently
      {"2 ", {}, ASN1_R_MISSING_SECOND_NUMBER},
      {"1,2", {}, ASN1_R_INVALID_SEPARATOR},
      {"1.2.x", {}, ASN1_R_INVALID_DIGIT},
      {"1.2.-3", {}, ASN1_R_INVALID_DIGIT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const int n = a2d_ASN1_OBJECT(nullptr, 0, c.text, -1);
    if (c.der.empty()) {
      // Refusal is a return of 0, the same value that empty text gives, so only the queued reason
      // tells the two apart.
      EXPECT_EQ(0, n);
      EXPECT_EQ(c.reason, first_reason());
      continue;
    }
    EXPECT_EQ(c.der, a2d(c.text));
    EXPECT_EQ(0u, ERR_peek_error());
  }
  // Empty text is not an error; an explicit length stops early; a short buffer fails.
  EXPECT_EQ(0, a2d_ASN1_OBJECT(nullptr, 0, "", -1));
  EXPECT_EQ(0u, ERR_peek_error());
  // Only "1.2" is read, which is the single byte 0x2a.
  EXPECT_EQ(1, a2d_ASN1_OBJECT(nullptr, 0, "1.2.3", 3));
  // 1.2.840 needs three bytes (2a 86 48), one more than this buffer has.
  unsigned char small[2];
  EXPECT_EQ(0, a2d_ASN1_OBJECT(small, sizeof(small), "1.2.840", -1));
  EXPECT_EQ(ASN1_R_BUFFER_TOO_SMALL, first_reason());
}

// The second text puts 2^64 - 1 next to 2^64, so both sides of the switch to big numbers are
// covered within one identifier. Comparing the text after a full round trip catches a lost or
// rounded digit that a length check would miss.
TEST_F(ObjectsTest, BigArcsRoundTripExactly) {
  // Arcs past 64 bits take the big-number path both ways.
  const std::string texts[] = {
      "2.25.329800735698586629295641978511506172918",
      "1.3.18446744073709551615.18446744073709551616",
      "2.18446744073709551696",  // first arc past 64 bits
  };
  for (const std::string& t : texts) {
    const std::vector<uint8_t> der = a2d(t);
    ASSERT_FALSE(der.empty()) << t;
    const ASN1_OBJECT o = content(der);
    EXPECT_EQ(t, obj2txt(&o, 1));
  }
}

// Arcs are bounded to 512 bits both ways, so that both conversions stay linear: a million-digit
// arc is refused at once instead of taking minutes.
TEST_F(ObjectsTest, HugeArcsAreRefused) {
  // 2^512 - 1 and 2^512 (Python: 2**512 - 1, 2**512); the first arc's bound includes its 80.
  const std::string max =
      "13407807929942597099574024998205846127479365820592393377723561443721764030073546976801874298"
      "166903427690031858186486050853753882811946569946433649006084095";
  // Differs from max in the last digit only, so the pair pins the bound to the exact value.
  const std::string over =
      "13407807929942597099574024998205846127479365820592393377723561443721764030073546976801874298"
      "166903427690031858186486050853753882811946569946433649006084096";
  const std::vector<uint8_t> der = a2d("2.25." + max);
  // 2.25 is 80 + 25 = 105 and takes one byte. The large arc takes 74, since 73 groups hold only
  // 511 bits.
  ASSERT_EQ(1u + 74u, der.size());  // 512 bits in 7-bit groups
  const ASN1_OBJECT o = content(der);
  EXPECT_EQ("2.25." + max, obj2txt(&o, 1));
  // 0x2a is 1.2, and 0x81 contributes the single top bit of the next arc. The 72 bytes of 0xff and
  // the closing 0x7f add 73 full groups, which makes 1 + 511 = 512 bits, all set.
  std::vector<uint8_t> bits512 = {0x2a, 0x81};  // 1 + 73 * 7 bits: prints
  bits512.insert(bits512.end(), 72, 0xff);
  bits512.push_back(0x7f);
  const ASN1_OBJECT b512 = content(bits512);
  char fits[200];
  EXPECT_GT(OBJ_obj2txt(fits, sizeof(fits), &b512, 1), 0);
  // Leading zeros are not significant digits.
  EXPECT_EQ(a2d("1.2.1"), a2d("1.2." + std::string(1000000, '0') + "1"));

  // The three arcs are one past the bound, one digit longer than the 155-digit maximum, and a
  // million digits. Each goes through the encoder, the object parser and OBJ_create, and
  // first_reason empties the queue in between, so every entry point must report the reason itself.
  for (const std::string& arc : {over, std::string(156, '1'), std::string(1000000, '7')}) {
    const std::string text = "1.2." + arc;
    EXPECT_EQ(0, a2d_ASN1_OBJECT(nullptr, 0, text.c_str(), -1)) << arc.size();
    EXPECT_EQ(ASN1_R_TOO_LONG, first_reason());
    EXPECT_EQ(nullptr, OBJ_txt2obj(text.c_str(), 1));
    EXPECT_EQ(ASN1_R_TOO_LONG, first_reason());
    EXPECT_EQ(0, OBJ_create(text.c_str(), "huge", "huge arc"));
    EXPECT_EQ(ASN1_R_TOO_LONG, first_reason());
  }

  // Content octets: a first group 0x82 (2 bits) and 73 more groups is 513 bits; then a million.
  for (const size_t full : {size_t{72}, size_t{1000000}}) {
    std::vector<uint8_t> big = {0x2a, 0x82};
    big.insert(big.end(), full, 0xff);
    big.push_back(0x7f);
    const ASN1_OBJECT b = content(big);
    char buf[64];
    // The failure value is -1 because 0 is already the answer for an object without content.
    EXPECT_EQ(-1, OBJ_obj2txt(buf, sizeof(buf), &b, 1)) << full;
    // first_reason would drop the library number, which matters here: printing reports under the
    // OBJ library, while the text refusals above use ASN1 reasons.
    const unsigned long e = ERR_get_error();
    EXPECT_EQ(ERR_LIB_OBJ, ERR_GET_LIB(e));
    EXPECT_EQ(OBJ_R_ARC_TOO_LARGE, ERR_GET_REASON(e));
    ERR_clear_error();
  }
}

TEST_F(ObjectsTest, Obj2txtForms) {
  const std::vector<uint8_t> rsa = {0x2a, 0x86, 0x48, 0x86, 0xf7, 0x0d, 0x01, 0x01, 0x01};
  const ASN1_OBJECT o = content(rsa);
  char buf[64];
  EXPECT_EQ(20, OBJ_obj2txt(buf, sizeof(buf), &o, 1));
  EXPECT_STREQ("1.2.840.113549.1.1.1", buf);
  // The record carries no name and no nid, so the long name must come from a lookup by content.
  EXPECT_EQ(13, OBJ_obj2txt(buf, sizeof(buf), &o, 0));
  EXPECT_STREQ("rsaEncryption", buf);

  // 0x50 is 80, the smallest value that belongs to first number 2, so 80 is subtracted and the
  // second number is 0.
  const std::vector<uint8_t> two0 = {0x50};
  const ASN1_OBJECT t = content(two0);
  EXPECT_EQ("2.0", obj2txt(&t, 1));

  // Truncation keeps the full length and always terminates.
  const std::vector<uint8_t> ansi = {0x2a, 0x86, 0x48};
  const ASN1_OBJECT a = content(ansi);
  // The filler shows which bytes were written: a size of 5 allows four characters and the
  // terminator, and buf[5] must still be 'Z'.
  memset(buf, 'Z', sizeof(buf));
  EXPECT_EQ(7, OBJ_obj2txt(buf, 5, &a, 1));
  EXPECT_STREQ("1.2.", buf);
  EXPECT_EQ('Z', buf[5]);
  // A null buffer with size 0 only measures, so a caller can size its buffer from the result plus
  // one for the terminator.
  EXPECT_EQ(7, OBJ_obj2txt(nullptr, 0, &a, 1));
  buf[0] = 'Z';
  // With room for one byte, only the terminator fits.
  EXPECT_EQ(7, OBJ_obj2txt(buf, 1, &a, 1));
  EXPECT_EQ('\0', buf[0]);
  // Names are truncated the same way.
  EXPECT_EQ(13, OBJ_obj2txt(buf, 4, &o, 0));
  EXPECT_STREQ("rsa", buf);

  // A null object or null data gives an empty text.
  buf[0] = 'Z';
  EXPECT_EQ(0, OBJ_obj2txt(buf, sizeof(buf), nullptr, 0));
  EXPECT_EQ('\0', buf[0]);
}

TEST_F(ObjectsTest, Obj2txtTerminatesOnErrors) {
  // A last byte with 0x80 set: -1, and the buffer holds the terminated prefix decoded so far.
  const std::vector<uint8_t> bad = {0x2a, 0x03, 0x86};
  const ASN1_OBJECT o = content(bad);
  char buf[32];
  memset(buf, 'Z', sizeof(buf));
  EXPECT_EQ(-1, OBJ_obj2txt(buf, sizeof(buf), &o, 1));
  EXPECT_STREQ("1.2.3", buf);
  memset(buf, 'Z', sizeof(buf));
  // Size limit and error together: two characters and the terminator fit, and the result is still
  // -1.
  EXPECT_EQ(-1, OBJ_obj2txt(buf, 3, &o, 1));
  EXPECT_STREQ("1.", buf);
  // No arc is ever completed, so the prefix is empty, but the filler must still be replaced by a
  // terminator.
  const std::vector<uint8_t> only = {0x80};
  const ASN1_OBJECT p = content(only);
  buf[0] = 'Z';
  EXPECT_EQ(-1, OBJ_obj2txt(buf, sizeof(buf), &p, 1));
  EXPECT_EQ('\0', buf[0]);
}

TEST_F(ObjectsTest, DerEncodeDecode) {
  ASN1_OBJECT* cn = OBJ_nid2obj(NID_commonName);
  ASSERT_NE(nullptr, cn);
  unsigned char buf[16];
  unsigned char* p = buf;
  // A null output pointer only measures: tag 06, length 03 and the content 55 04 03, where 0x55 is
  // 2 * 40 + 5, give 5 bytes.
  EXPECT_EQ(5, i2d_ASN1_OBJECT(cn, nullptr));
  EXPECT_EQ(5, i2d_ASN1_OBJECT(cn, &p));
  // With a caller's buffer the pointer moves past the written bytes, so keep the start separately.
  EXPECT_EQ(buf + 5, p);
  EXPECT_EQ(0, memcmp(buf, "\x06\x03\x55\x04\x03", 5));
  EXPECT_EQ(0, i2d_ASN1_OBJECT(nullptr, &p));
  // A null *pp asks for a new buffer, returned at its start.
  unsigned char* alloc = nullptr;
  ASSERT_EQ(5, i2d_ASN1_OBJECT(cn, &alloc));
  ASSERT_NE(nullptr, alloc);
  EXPECT_EQ(0, memcmp(alloc, "\x06\x03\x55\x04\x03", 5));
  // The encoder allocated this buffer and the caller owns it.
  CRYPTO_free(alloc);

  const unsigned char* q = buf;
  ASN1_OBJECT* got = d2i_ASN1_OBJECT(nullptr, &q, 5);
  ASSERT_NE(nullptr, got);
  EXPECT_EQ(buf + 5, q);
  // The decoder fills in content only. The id and names stay unset until OBJ_obj2nid looks the
  // content up, so code must not read got->nid directly.
  EXPECT_EQ(0, got->nid);
  EXPECT_EQ(nullptr, got->sn);
  EXPECT_EQ(NID_commonName, OBJ_obj2nid(got));
  EXPECT_EQ(0, OBJ_cmp(got, cn));

  // Decoding into a reusable record replaces content, names and id.
  const ASN1_OBJECT* sha = OBJ_nid2obj(NID_sha1);
  ASN1_OBJECT* reuse = ASN1_OBJECT_create(NID_sha1, sha->data, sha->length, sha->sn, sha->ln);
  // Kept so that the return value can be compared with the record passed in, which must be reused
  // and not replaced. Stale SHA-1 names or id left in it would make later lookups answer for the
  // wrong object.
  ASN1_OBJECT* orig = reuse;  // a private copy that owns its record
  ASSERT_NE(nullptr, reuse);
  ASSERT_TRUE(reuse->flags & ASN1_OBJECT_OWNS_RECORD);
  q = buf;
  EXPECT_EQ(orig, d2i_ASN1_OBJECT(&reuse, &q, 5));
  EXPECT_EQ(0, reuse->nid);
  EXPECT_EQ(nullptr, reuse->sn);
  EXPECT_EQ(NID_commonName, OBJ_obj2nid(reuse));
  ASN1_OBJECT_free(reuse);

  // A shared record is never written: decoding "into" it yields a new record.
  ASN1_OBJECT* shared = OBJ_nid2obj(NID_sha1);
  q = buf;
  ASN1_OBJECT* fresh = d2i_ASN1_OBJECT(&shared, &q, 5);
  ASSERT_NE(nullptr, fresh);
  // The table entry is fetched again for the comparison, and the checks below confirm that its
  // name and id survived.
  EXPECT_NE(OBJ_nid2obj(NID_sha1), fresh);
  EXPECT_STREQ("SHA1", OBJ_nid2sn(NID_sha1));
  EXPECT_EQ(NID_sha1, OBJ_nid2obj(NID_sha1)->nid);
  ASN1_OBJECT_free(fresh);
  ASN1_OBJECT_free(got);

  // A record that owns itself but not its data: the borrowed bytes are neither written nor freed.
  static unsigned char borrowed[8] = {0x2b, 0x0e, 0x03, 0x02, 0x1a, 0, 0, 0};
  ASN1_OBJECT* rec = ASN1_OBJECT_new();
  ASSERT_NE(nullptr, rec);
  // Only the pointer is set, with no flag claiming the data, so neither the decoder nor
  // ASN1_OBJECT_free may release it.
  rec->data = borrowed;
  rec->length = static_cast<int>(sizeof(borrowed));
  q = buf;
  ASSERT_EQ(rec, d2i_ASN1_OBJECT(&rec, &q, 5));
  EXPECT_NE(borrowed, rec->data);
  EXPECT_EQ(0x2b, borrowed[0]);
  EXPECT_EQ(NID_commonName, OBJ_obj2nid(rec));
  ASN1_OBJECT_free(rec);
}

TEST_F(ObjectsTest, DecoderRejectsBadInput) {
  struct Case {
    std::vector<uint8_t> der;
    int reason;
  };
  // Header faults, a wrong tag and bad content have separate reasons. A leading 0x80 group adds
  // only zero bits, so accepting it would give one identifier several encodings. The 0x84 case
  // claims 4294967295 bytes, which must be refused without overflowing the length arithmetic.
  const Case cases[] = {
      {{}, ASN1_R_BAD_OBJECT_HEADER},
      {{0x06}, ASN1_R_BAD_OBJECT_HEADER},
      {{0x06, 0x05, 0x2a}, ASN1_R_BAD_OBJECT_HEADER},           // length past the input
      {{0x06, 0x80, 0x2a, 0x00, 0x00}, ASN1_R_BAD_OBJECT_HEADER},  // indefinite
      {{0x06, 0x84, 0xff, 0xff, 0xff, 0xff}, ASN1_R_BAD_OBJECT_HEADER},
      {{0x04, 0x01, 0x2a}, ASN1_R_EXPECTING_AN_OBJECT},
      {{0x06, 0x00}, ASN1_R_INVALID_OBJECT_ENCODING},           // empty content
      {{0x06, 0x02, 0x2a, 0x86}, ASN1_R_INVALID_OBJECT_ENCODING},  // last byte has 0x80
      {{0x06, 0x03, 0x2a, 0x80, 0x01}, ASN1_R_INVALID_OBJECT_ENCODING},  // non-minimal arc
      {{0x06, 0x02, 0x80, 0x01}, ASN1_R_INVALID_OBJECT_ENCODING},  // non-minimal first arc
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.der));
    const unsigned char* p = c.der.data();
    // On failure the caller's pointer must stay where it was, so that the input can be tried as
    // something else.
    const unsigned char* start = p;
    EXPECT_EQ(nullptr, d2i_ASN1_OBJECT(nullptr, &p, static_cast<long>(c.der.size())));
    EXPECT_EQ(start, p);
    EXPECT_EQ(c.reason, first_reason());
  }
  // An implicitly tagged identifier (class ignored) and long-form lengths are accepted.
  const std::vector<uint8_t> ok = {0x86, 0x81, 0x01, 0x2a};
  const unsigned char* p = ok.data();
  ASN1_OBJECT* o = d2i_ASN1_OBJECT(nullptr, &p, static_cast<long>(ok.size()));
  ASSERT_NE(nullptr, o);
  EXPECT_EQ(NID_member_body, OBJ_obj2nid(o));
  ASN1_OBJECT_free(o);
  // Two encodings of one identifier no longer both decode.
  const std::vector<uint8_t> padded = {0x80, 0x2a};
  p = padded.data();
  // c2i takes the content octets alone, without tag and length, so the whole input is passed as
  // length 2.
  EXPECT_EQ(nullptr, c2i_ASN1_OBJECT(nullptr, &p, 2));
  EXPECT_EQ(ASN1_R_INVALID_OBJECT_ENCODING, first_reason());
}

TEST_F(ObjectsTest, LookupsByIdNameAndText) {
  // Id 0 is a real entry and not null, although 0 is also what the lookups return for "not found".
  ASN1_OBJECT* undef = OBJ_nid2obj(0);
  ASSERT_NE(nullptr, undef);
  EXPECT_STREQ("UNDEF", undef->sn);
  EXPECT_STREQ("undefined", undef->ln);

  // Null comes with an error for ids such as 102 and 118 but silently for 780, so callers cannot
  // rely on a queued error. The 780 check also needs additions from earlier tests to be gone,
  // which TearDown sees to.
  EXPECT_EQ(nullptr, OBJ_nid2obj(102));
  const unsigned long e = ERR_get_error();
  EXPECT_EQ(ERR_LIB_OBJ, ERR_GET_LIB(e));
  EXPECT_EQ(OBJ_F_OBJ_NID2OBJ, ERR_GET_FUNC(e));
  EXPECT_EQ(OBJ_R_UNKNOWN_NID, ERR_GET_REASON(e));
  EXPECT_EQ(nullptr, OBJ_nid2sn(118));
  // Reading the error also removes it, which leaves the queue empty for the check after the next
  // lookup.
  EXPECT_EQ(OBJ_F_OBJ_NID2SN, ERR_GET_FUNC(ERR_get_error()));
  EXPECT_EQ(nullptr, OBJ_nid2obj(780));
  EXPECT_EQ(0u, ERR_peek_error());

  EXPECT_EQ(NID_commonName, OBJ_sn2nid("CN"));
  EXPECT_EQ(NID_commonName, OBJ_ln2nid("commonName"));
  EXPECT_EQ(0, OBJ_sn2nid("cn"));  // byte-wise, case-sensitive
  // The lookup compares bytes, so this spelling is the key and must match the table exactly.
  EXPECT_EQ(NID_issuing_distribution_point, OBJ_ln2nid("X509v3 Issuing Distrubution Point"));
  EXPECT_EQ(NID_sha1WithRSAEncryption, OBJ_txt2nid("1.2.840.113549.1.1.5"));
  EXPECT_EQ(NID_sha256, OBJ_txt2nid("SHA256"));
  EXPECT_EQ(NID_sha256, OBJ_txt2nid("sha256"));
  // Well-formed but unknown text gives 0.
  EXPECT_EQ(0, OBJ_txt2nid("1.2.3.4.5.6.7"));
  EXPECT_STREQ("md5-sha1", OBJ_nid2ln(NID_md5_sha1));

  ASN1_OBJECT* cn = OBJ_txt2obj("CN", 0);
  EXPECT_EQ(OBJ_nid2obj(NID_commonName), cn);  // the shared database object
  ASN1_OBJECT_free(cn);                         // harmless on shared objects
  EXPECT_EQ(NID_commonName, OBJ_nid2obj(NID_commonName)->nid);

  // With the second argument 1, names are not tried, so "CN" is parsed as numbers and fails at its
  // first character.
  EXPECT_EQ(nullptr, OBJ_txt2obj("CN", 1));
  EXPECT_EQ(ASN1_R_FIRST_NUM_TOO_LARGE, first_reason());

  // Dotted text builds a new record with nid 0 even for a known identifier, and the caller must
  // free it, unlike the shared object above.
  ASN1_OBJECT* dotted = OBJ_txt2obj("2.5.4.3", 1);
  ASSERT_NE(nullptr, dotted);
  EXPECT_EQ(0, dotted->nid);
  EXPECT_EQ(NID_commonName, OBJ_obj2nid(dotted));
  EXPECT_EQ("2.5.4.3", obj2txt(dotted, 1));
  EXPECT_EQ("commonName", obj2txt(dotted, 0));
  ASN1_OBJECT_free(dotted);
}

TEST_F(ObjectsTest, CreateAddAndCleanup) {
  // An argument of 0 reads the next id without reserving it, which is why the following OBJ_create
  // gets the same number.
  const int first = OBJ_new_nid(0);
  // A lower bound only, since tests run earlier in the process may have used up ids.
  EXPECT_GE(first, 780);
  const int nid = OBJ_create("1.2.3.4", "tst", "test object");
  EXPECT_EQ(first, nid);
  EXPECT_EQ(nid + 1, OBJ_create("1.2.3.5", "tst2", "test object two"));
  EXPECT_EQ(nid, OBJ_sn2nid("tst"));
  EXPECT_EQ(nid, OBJ_ln2nid("test object"));
  EXPECT_EQ(nid, OBJ_txt2nid("1.2.3.4"));
  EXPECT_STREQ("tst", OBJ_nid2sn(nid));
  EXPECT_EQ("test object", obj2txt(OBJ_nid2obj(nid), 0));
  EXPECT_EQ(0, OBJ_create("1.x", "bad", "bad"));
  EXPECT_EQ(ASN1_R_INVALID_DIGIT, first_reason());

  // An addition shadows a built-in short name.
  const int shadow = OBJ_create("1.2.3.6", "CN", "my common name");
  // Only the key that clashes is taken over: the new object has another long name, so "commonName"
  // still leads to the built-in entry.
  EXPECT_EQ(shadow, OBJ_sn2nid("CN"));
  EXPECT_EQ(NID_commonName, OBJ_ln2nid("commonName"));

  OBJ_cleanup();
  EXPECT_EQ(0, OBJ_sn2nid("tst"));
  EXPECT_EQ(0, OBJ_txt2nid("1.2.3.4"));
  // Clean-up removes the shadowing entry, and the built-in short name answers again.
  EXPECT_EQ(NID_commonName, OBJ_sn2nid("CN"));
  EXPECT_EQ(nullptr, OBJ_nid2obj(nid));
  // Ids are never reused.
  EXPECT_EQ(shadow + 1, OBJ_create("1.2.3.4", "tst", "test object"));
}

TEST_F(ObjectsTest, AddingBuiltinOrCallerObjectsKeepsThemIntact) {
  // Adding a shared built-in object enters a private copy: cleanup must not touch the table.
  EXPECT_EQ(NID_sha1, OBJ_add_object(OBJ_nid2obj(NID_sha1)));
  OBJ_cleanup();
  ASN1_OBJECT* sha1 = OBJ_nid2obj(NID_sha1);
  ASSERT_NE(nullptr, sha1);
  EXPECT_EQ(NID_sha1, sha1->nid);
  EXPECT_EQ(0, sha1->flags);
  EXPECT_EQ(NID_sha1, OBJ_txt2nid("1.3.14.3.2.26"));

  // An object the caller owns (no record bit) is entered as it is and left to the caller.
  static const unsigned char kData[] = {0x2a, 0x03, 0x07};
  // The argument 1 reserves one id for this record. Flags of 0 say that the library owns neither
  // the record nor its data or names.
  ASN1_OBJECT mine{"mine", "my object", OBJ_new_nid(1), 3, kData, 0};
  const int nid = mine.nid;
  EXPECT_EQ(nid, OBJ_add_object(&mine));
  // The index holds this very pointer and no copy, so the record must stay alive and unchanged
  // while it is registered.
  EXPECT_EQ(&mine, OBJ_nid2obj(nid));
  // Needed inside the test: TearDown runs after mine has gone out of scope, when the index would
  // hold a dangling pointer.
  OBJ_cleanup();
  EXPECT_EQ(nid, mine.nid);
  EXPECT_STREQ("mine", mine.sn);
}

TEST_F(ObjectsTest, DupCmpCreate) {
  static const unsigned char kData[] = {0x2a, 0x03};
  ASN1_OBJECT* o = ASN1_OBJECT_create(1234, kData, 2, "s", "l");
  ASSERT_NE(nullptr, o);
  EXPECT_EQ(0x0d, o->flags);
  // The constructor copies the content, so the caller's bytes need not outlive the object.
  EXPECT_NE(kData, o->data);
  ASN1_OBJECT* d = OBJ_dup(o);
  ASSERT_NE(nullptr, d);
  EXPECT_NE(o, d);
  EXPECT_EQ(0, OBJ_cmp(o, d));
  EXPECT_STREQ("l", d->ln);
  EXPECT_EQ(1234, d->nid);
  ASN1_OBJECT* sha = OBJ_nid2obj(NID_sha1);
  // A shared object is returned as it is, while the owned one above was copied. Either result can
  // be passed to ASN1_OBJECT_free.
  EXPECT_EQ(sha, OBJ_dup(sha));
  // o is both shorter (2 bytes against 5) and lower in its first byte (0x2a against 0x2b), so the
  // sign is the same whichever is compared first, and it must flip when the arguments are swapped.
  EXPECT_LT(OBJ_cmp(o, sha), 0);
  EXPECT_GT(OBJ_cmp(sha, o), 0);
  // Copy and original are freed separately, so they must share no owned memory.
  ASN1_OBJECT_free(d);
  ASN1_OBJECT_free(o);
  ASN1_OBJECT_free(nullptr);
  ASN1_OBJECT* fresh = ASN1_OBJECT_new();
  ASSERT_NE(nullptr, fresh);
  EXPECT_EQ(ASN1_OBJECT_OWNS_RECORD, fresh->flags);
  // A new record has no content yet and cannot be encoded, which is reported as length 0.
  EXPECT_EQ(0, i2d_ASN1_OBJECT(fresh, nullptr));
  ASN1_OBJECT_free(fresh);
}

TEST_F(ObjectsTest, I2aWritesText) {
  BIO* b = BIO_new(BIO_s_mem());
  ASSERT_NE(nullptr, b);
  EXPECT_EQ(4, i2a_ASN1_OBJECT(b, nullptr));
  EXPECT_EQ(10, i2a_ASN1_OBJECT(b, OBJ_nid2obj(NID_commonName)));
  // Longer than 79 characters: redone in an allocated buffer.
  std::string text = "1.2";
  while (text.size() < 120) text += ".123456";
  // The loop adds 7 characters at a time to the initial 3 and stops at 122, well past the fixed
  // buffer.
  ASN1_OBJECT* big = OBJ_txt2obj(text.c_str(), 1);
  ASSERT_NE(nullptr, big);
  EXPECT_EQ(static_cast<int>(text.size()), i2a_ASN1_OBJECT(b, big));
  const std::vector<uint8_t> bad = {0x80};
  const ASN1_OBJECT inv = content(bad);
  // Content that cannot be printed still writes a marker of 9 characters, so the result is
  // positive and does not signal the failure.
  EXPECT_EQ(9, i2a_ASN1_OBJECT(b, &inv));
  char out[512] = {};
  // The memory BIO gathers all four writes, 4 + 10 + 122 + 9 = 145 bytes, so one read checks their
  // text and order together.
  const int n = BIO_read(b, out, sizeof(out) - 1);
  EXPECT_EQ("NULLcommonName" + text + "<INVALID>", std::string(out, static_cast<size_t>(n)));
  ASN1_OBJECT_free(big);
  BIO_free(b);
}

TEST_F(ObjectsTest, CreateObjectsFromLines) {
  struct Case {
    const char* text;
    int created;
    const char* sn;  // of the last line's object, null when it has none
    const char* ln;
  };
  const Case cases[] = {
      {"1.2.3.100 s100 long name one\n", 1, "s100", "long name one"},
      {"1.2.3.101 s101\n1.2.3.102\n", 2, nullptr, nullptr},
      // A final line without a line feed keeps its last character.
      {"1.2.3.103 s103 ln103", 1, "s103", "ln103"},
      {"1.2.3.104\ts104\t  spaced   long  name\n", 1, "s104", "spaced   long  name"},
      {"# comment\n1.2.3.105 s105\n", 0, nullptr, nullptr},
      {"abc\n", 0, nullptr, nullptr},
      {"1.2.3.106 a b\n1.x y\n1.2.3.107 c\n", 1, "a", "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    BIO* b = BIO_new_mem_buf(const_cast<char*>(c.text), -1);
    ASSERT_NE(nullptr, b);
    // Ids are handed out in sequence, so the last object is before + created - 1; with two lines
    // created that is before + 1.
    const int before = OBJ_new_nid(0);
    EXPECT_EQ(c.created, OBJ_create_objects(b));
    BIO_free(b);
    // A stopping line may leave an error queued; the count is what this test checks, so the queue
    // is emptied for the next case.
    ERR_clear_error();
    if (c.created == 0) continue;
    const ASN1_OBJECT* last = OBJ_nid2obj(before + c.created - 1);
    ASSERT_NE(nullptr, last);
    // A line with only an identifier leaves both names null, not empty, so code that prints them
    // must check first.
    if (c.sn == nullptr) {
      EXPECT_EQ(nullptr, last->sn);
    } else {
      EXPECT_STREQ(c.sn, last->sn);
    }
    if (c.ln == nullptr) {
      EXPECT_EQ(nullptr, last->ln);
    } else {
      EXPECT_STREQ(c.ln, last->ln);
    }
  }
}

TEST_F(ObjectsTest, ErrorTextsAreRegistered) {
  // Must come before the lookups below, which read the registered texts.
  ERR_load_OBJ_strings();
  // Packing zeros for function and reason selects the library's own text.
  EXPECT_STREQ("object identifier routines",
               ERR_lib_error_string(ERR_PACK(ERR_LIB_OBJ, 0, 0)));
  EXPECT_STREQ("unknown nid",
               ERR_reason_error_string(ERR_PACK(ERR_LIB_OBJ, 0, OBJ_R_UNKNOWN_NID)));
  EXPECT_STREQ("malloc failure",
               ERR_reason_error_string(ERR_PACK(ERR_LIB_OBJ, 0, OBJ_R_MALLOC_FAILURE)));
  const int funcs[] = {OBJ_F_OBJ_ADD_OBJECT, OBJ_F_OBJ_CREATE,   OBJ_F_OBJ_DUP,
                       OBJ_F_OBJ_NAME_NEW_INDEX, OBJ_F_OBJ_NID2LN, OBJ_F_OBJ_NID2OBJ,
                       OBJ_F_OBJ_NID2SN};
  // These need only be registered; the exact text is compared for one of them below.
  for (int f : funcs)
    EXPECT_NE(nullptr, ERR_func_error_string(ERR_PACK(ERR_LIB_OBJ, f, 0))) << f;
  EXPECT_STREQ("OBJ_nid2obj", ERR_func_error_string(ERR_PACK(ERR_LIB_OBJ, OBJ_F_OBJ_NID2OBJ, 0)));
}

}  // namespace
