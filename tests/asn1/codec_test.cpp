// tests/asn1/codec_test.cpp: the header functions, the content octets of INTEGER and BIT STRING,
// and the engine's edge cases and error paths (X.690 rules, malformed and hostile input).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <orvane/bio.h>
#include <orvane/evp.h>

#include "tests/asn1/asn1_test_util.h"
#include "tests/asn1/test_structs.h"
#include "tests/support/vectors.h"

namespace ov::test {
namespace {

// Checks the ASN.1 codec from single headers up to whole templates, streams and the old-style
// helpers, mostly by decoding hex literals, comparing fields and encoding back to the same hex.
// Failures are read from the library's error queue, which outlives a single call: queued() empties
// it, while last_reason() just peeks at the newest entry. The guard here clears the queue on entry
// and exit, so entries left by one test cannot satisfy or disturb another. Decoded values belong
// to the test and are released through their item, unless a failing decode has already done so.
struct ErrGuard {
  ErrGuard() { ERR_load_ASN1_strings(); ERR_clear_error(); }
  ~ErrGuard() { ERR_clear_error(); }
};

// ---- Headers ----

TEST(Asn1Header, GetObjectCases) {
  struct Case {
    const char* hex;
    long max_adjust;  // added to the input length (negative: fewer bytes available)
    // Result bits: 0x20 constructed, 0x01 indefinite length, 0x80 error. They combine, so 30 80
    // gives 0x21.
    int ret;
    int tag;
    int aclass;
    long len;
    int hdr;  // bytes consumed, or -1 when the call fails outright
  };
  // Worked rows: 1f 81 00 00 is the long tag form, 1 * 128 + 0 = tag 128, then length 0, four
  // header bytes in all. In df 81 48 02 the tag is 128 + 72 = 200 and the class 0xc0. The second
  // row has 8 input bytes less 1, which is exactly its 6 header bytes and 1 content byte, so it
  // must still pass.
  const Case cases[] = {
      {"1f810000", 0, 0x00, 128, 0, 0, 4},
      {"3084000000010000", -1, 0x20, 16, 0, 1, 6},
      {"30800000", 0, 0x21, 16, 0, 0, 2},
      {"0405610000", -2, 0x80, 4, 0, 5, 2},  // content not all there: "too long", outputs set
      {"a1030201ff", 0, 0x20, 1, 0x80, 3, 2},
      {"5f1f00", 0, 0x00, 31, 0x40, 0, 3},
      {"df8148020102", 0, 0x00, 200, 0xc0, 2, 4},
      {"3085000000000100", 0, 0x80, 0, 0, 0, -1},       // five length bytes
      {"3084800000000000", 0, 0x80, 0, 0, 0, -1},       // length above 0x7fffffff
      {"1fffffffff7f00", 0, 0x80, 0, 0, 0, -1},        // tag beyond 31 bits
      {"1f81", 0, 0x80, 0, 0, 0, -1},                  // identifier cut off
      {"30", 0, 0x80, 0, 0, 0, -1},                    // no length byte
      {"3082", 0, 0x80, 0, 0, 0, -1},                  // length bytes cut off
      {"0480", 0, 0x80, 0, 0, 0, -1},                  // indefinite primitive (X.690 8.1.3.2)
  };
  ErrGuard eg;
  for (const auto& c : cases) {
    const auto in = from_hex(c.hex);
    const unsigned char* p = in.data();
    long len = -1;
    int tag = -1, aclass = -1;
    const long max = static_cast<long>(in.size()) + c.max_adjust;
    const int r = ASN1_get_object(&p, &len, &tag, &aclass, max);
    EXPECT_EQ(r, c.ret) << c.hex;
    // After an outright failure the outputs are not compared, just the result and the reason.
    if (c.hdr < 0) {
      EXPECT_EQ(last_reason(), ASN1_R_HEADER_TOO_LONG) << c.hex;
      continue;
    }
    EXPECT_EQ(tag, c.tag) << c.hex;
    EXPECT_EQ(aclass, c.aclass) << c.hex;
    EXPECT_EQ(len, c.len) << c.hex;
    EXPECT_EQ(p - in.data(), c.hdr) << c.hex;
    // Here 0x80 comes with a parsed header: the cursor has moved and tag, class and length are
    // set, but the content does not fit in max. The reason is what separates this from a broken
    // header, which returns the same 0x80.
    if (c.ret & 0x80) EXPECT_EQ(last_reason(), ASN1_R_TOO_LONG) << c.hex;
    ERR_clear_error();
  }
  const unsigned char* p = nullptr;
  long len;
  int tag, aclass;
  unsigned char one = 0x30;
  // The pointer is valid and a byte is there, so it is the limit of 0 that makes the call fail.
  p = &one;
  EXPECT_EQ(ASN1_get_object(&p, &len, &tag, &aclass, 0), 0x80);  // max 0
}

TEST(Asn1Header, ObjectSizeAndPutObject) {
  // The first argument 2 means constructed with indefinite length: 1 tag byte + 1 length byte + 10
  // content + 2 end octets = 14. With a definite length of 200 the length field takes two bytes: 1
  // + 2 + 200 = 203.
  EXPECT_EQ(ASN1_object_size(2, 10, 16), 14);
  EXPECT_EQ(ASN1_object_size(1, 200, 16), 203);
  EXPECT_EQ(ASN1_object_size(0, 127, 2), 129);
  EXPECT_EQ(ASN1_object_size(0, 128, 2), 131);
  // Tag 200 needs three identifier bytes (the 1f form plus two base-128 digits), and the zero
  // length one more.
  EXPECT_EQ(ASN1_object_size(0, 0, 200), 4);
  EXPECT_EQ(ASN1_object_size(0, 0x1000000, 4), 0x1000000 + 6);
  EXPECT_EQ(ASN1_object_size(0, -1, 4), -1);
  // The header would add 6 bytes, and 0x7ffffffc + 6 exceeds the largest int, so the result must
  // be -1 and not a wrapped sum.
  EXPECT_EQ(ASN1_object_size(0, 0x7ffffffc, 4), -1);  // does not fit an int

  struct Put {
    int constructed, length, tag, aclass;
    const char* hex;
  };
  const Put puts[] = {
      {0, 5, 4, 0, "0405"},
      {1, 300, 200, V_ASN1_CONTEXT_SPECIFIC, "bf814882012c"},
      {2, 0, 16, 0, "3080"},
      {0, 0x1000000, 30, V_ASN1_PRIVATE, "de8401000000"},
      {1, 127, 31, V_ASN1_APPLICATION, "7f1f7f"},
  };
  for (const auto& c : puts) {
    // ASN1_put_object is told no buffer size, so the buffer must be large enough beforehand. The
    // longest headers in the table are 6 bytes.
    unsigned char buf[16];
    unsigned char* p = buf;
    ASN1_put_object(&p, c.constructed, c.length, c.tag, c.aclass);
    EXPECT_EQ(to_hex(std::vector<uint8_t>(buf, p)), c.hex);
    const int body = c.constructed == 2 ? 0 : c.length;
    // Ties the two functions together: the total size less the body, and less the two end octets
    // of the indefinite form, must equal the header bytes just written. For length 300 and tag 200
    // that is 306 - 300 = 6.
    EXPECT_EQ(ASN1_object_size(c.constructed, body, c.tag) - body - (c.constructed == 2 ? 2 : 0),
              p - buf)
        << c.hex;
  }
  // Filled with ones first, so that the zeros found afterwards must have been written by the call.
  unsigned char eoc[2] = {1, 1};
  unsigned char* q = eoc;
  EXPECT_EQ(ASN1_put_eoc(&q), 2);
  EXPECT_EQ(eoc[0] | eoc[1], 0);
}

TEST(Asn1Header, CheckInfiniteEnd) {
  const unsigned char data[] = {0, 0, 5};
  const unsigned char* p = data;
  // With no bytes left the value counts as ended. One byte cannot hold the two-byte marker, so it
  // gives 0. With three bytes the marker 00 00 is found and the cursor steps over it, which leaves
  // the 5 for the last call.
  EXPECT_EQ(ASN1_const_check_infinite_end(&p, 0), 1);
  EXPECT_EQ(ASN1_const_check_infinite_end(&p, 1), 0);
  EXPECT_EQ(ASN1_const_check_infinite_end(&p, 3), 1);
  EXPECT_EQ(p, data + 2);
  EXPECT_EQ(ASN1_const_check_infinite_end(&p, 1), 0);
}

// ---- INTEGER and BIT STRING content octets ----

TEST(Asn1Content, IntegerTable) {
  struct Case {
    int64_t v;
    const char* content;
  };
  // Minimal two's complement, chosen around the sign bit: 128 is 80 with its top bit set, so it
  // gets a leading 00, while -128 fits in 80 alone. For -129 the magnitude 81 becomes 7f, which
  // would read as positive, so ff goes in front. The negative powers of 256 test the carry through
  // zero bytes: 01 00 becomes ff 00.
  const Case cases[] = {{0, "00"},     {127, "7f"},   {128, "0080"},  {-1, "ff"},
                        {-128, "80"},  {-129, "ff7f"}, {-256, "ff00"}, {256, "0100"},
                        {-32768, "8000"}, {-65536, "ff0000"}, {0x7fffffffffffLL, "7fffffffffff"}};
  for (const auto& c : cases) {
    ASN1_INTEGER* a = make_int(c.v);
    unsigned char buf[16];
    unsigned char* p = buf;
    // A null output just measures; the second call writes and advances p, so the range from buf to
    // p is exactly what was produced.
    EXPECT_EQ(i2c_ASN1_INTEGER(a, nullptr), static_cast<int>(std::strlen(c.content) / 2));
    i2c_ASN1_INTEGER(a, &p);
    EXPECT_EQ(to_hex(std::vector<uint8_t>(buf, p)), c.content) << c.v;
    const auto in = from_hex(c.content);
    const unsigned char* q = in.data();
    ASN1_INTEGER* d = c2i_ASN1_INTEGER(nullptr, &q, static_cast<long>(in.size()));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(int_value(d), c.v) << c.content;
    // The cursor must end right behind the content, since a caller goes on parsing from there.
    EXPECT_EQ(q, in.data() + in.size());
    ASN1_STRING_free(a);
    ASN1_STRING_free(d);
  }
  // Zero held with no magnitude bytes is written as one zero byte.
  ASN1_INTEGER* z = ASN1_STRING_type_new(V_ASN1_INTEGER);
  ASN1_STRING_set(z, "", 0);
  unsigned char buf[4];
  unsigned char* p = buf;
  EXPECT_EQ(i2c_ASN1_INTEGER(z, &p), 1);
  EXPECT_EQ(buf[0], 0);
  // A negative zero has no two's complement: written as zero, never read out of bounds.
  z->type = V_ASN1_NEG_INTEGER;
  // The length is passed explicitly because the content starts with a zero byte and could not be
  // measured as a C string.
  ASN1_STRING_set(z, "\0\0", 2);
  p = buf;
  EXPECT_EQ(i2c_ASN1_INTEGER(z, &p), 2);
  EXPECT_EQ(to_hex(std::vector<uint8_t>(buf, p)), "0000");
  ASN1_STRING_free(z);
  // Non-minimal input keeps the further leading zeros.
  const unsigned char nm[] = {0, 0, 1};
  const unsigned char* q = nm;
  ASN1_INTEGER* d = c2i_ASN1_INTEGER(nullptr, &q, 3);
  // Just one leading zero is removed as a sign byte: 00 00 01 becomes the magnitude 00 01.
  EXPECT_EQ(to_hex(str_bytes(d)), "0001");
  EXPECT_EQ(d->type, V_ASN1_INTEGER);
  // Reuse of a caller's value.
  const unsigned char neg[] = {0xff, 0x00};
  q = neg;
  // Given &d, the decoder refills the same object and returns it, so there is one value to free at
  // the end. The octets ff 00 are -256: the sign goes into the type and the magnitude becomes 01
  // 00.
  EXPECT_EQ(c2i_ASN1_INTEGER(&d, &q, 2), d);
  EXPECT_EQ(d->type, V_ASN1_NEG_INTEGER);
  EXPECT_EQ(to_hex(str_bytes(d)), "0100");
  ASN1_STRING_free(d);
}

TEST(Asn1Content, BitString) {
  ErrGuard eg;
  // No count of unused bits is set on this value, so the encoder derives it: the trailing 00 byte
  // is dropped, and 80 ends in seven zero bits, which gives 07 80.
  ASN1_BIT_STRING* a = make_str(V_ASN1_BIT_STRING, {0x80, 0x00});
  unsigned char buf[8];
  unsigned char* p = buf;
  EXPECT_EQ(i2c_ASN1_BIT_STRING(a, &p), 2);
  EXPECT_EQ(to_hex(std::vector<uint8_t>(buf, p)), "0780");
  // When all bits are zero no content byte remains, and just the leading octet with the unused-bit
  // count 0 is written.
  ASN1_STRING_set(a, "\0\0", 2);
  p = buf;
  EXPECT_EQ(i2c_ASN1_BIT_STRING(a, &p), 1);
  EXPECT_EQ(buf[0], 0);

  // The first octet says that one bit of the last byte is unused, so the decoder clears the low
  // bit of ff and stores fe.
  const unsigned char c[] = {0x01, 0xff};
  const unsigned char* q = c;
  ASN1_BIT_STRING* d = c2i_ASN1_BIT_STRING(&a, &q, 2);
  ASSERT_EQ(d, a);
  EXPECT_EQ(to_hex(str_bytes(d)), "fe");
  // The decoded count is kept in the low bits of flags, and the BITS_LEFT flag marks it as
  // present. Both must be there for the received count to be kept.
  EXPECT_EQ(d->flags & 0x0f, ASN1_STRING_FLAG_BITS_LEFT | 1);
  p = buf;
  EXPECT_EQ(i2c_ASN1_BIT_STRING(d, &p), 2);
  EXPECT_EQ(to_hex(std::vector<uint8_t>(buf, p)), "01fe");
  q = c;
  // Even an empty BIT STRING needs its unused-bits octet, so zero content bytes are an error.
  EXPECT_EQ(c2i_ASN1_BIT_STRING(nullptr, &q, 0), nullptr);
  EXPECT_EQ(last_reason(), ASN1_R_STRING_TOO_SHORT);
  ASN1_STRING_free(a);
}

// ---- Engine edge cases ----

TEST(Asn1Engine, ConstructedOctetString) {
  ErrGuard eg;
  // 24 80 opens a constructed string of indefinite length. Its pieces 41 42 and 43 are joined into
  // one value, and 00 00 closes it.
  const auto ok = from_hex("248004024142040143" "0000");
  auto* s = static_cast<ASN1_OCTET_STRING*>(decode(ok, ASN1_OCTET_STRING_it()));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(to_hex(str_bytes(s)), "414243");
  // One byte behind the content is a terminator that length does not count.
  EXPECT_EQ(s->data[s->length], 0);
  // The pieces are not remembered: the encoding is a single primitive string with a definite
  // length.
  EXPECT_EQ(to_hex(encode(s, ASN1_OCTET_STRING_it())), "0403414243");
  ASN1_OCTET_STRING_free(s);

  struct Bad {
    const char* hex;
    int reason;
  };
  // In order: a constructed piece inside a constructed string, an indefinite length that is not
  // closed, end octets inside a definite length, and a piece that announces one byte with none
  // left.
  const Bad bad[] = {
      {"2480040241422402040100000000", ASN1_R_NESTED_ASN1_STRING},
      {"248004024142040143", ASN1_R_MISSING_EOC},
      {"2406040141" "0000" "00", ASN1_R_UNEXPECTED_EOC},
      {"2480040241420401", ASN1_R_TOO_LONG},
  };
  for (const auto& b : bad) {
    EXPECT_EQ(decode(from_hex(b.hex), ASN1_OCTET_STRING_it()), nullptr) << b.hex;
    EXPECT_TRUE(queued(ERR_LIB_ASN1, b.reason)) << b.hex;
  }
}

TEST(Asn1Engine, SequenceErrorsNameTheField) {
  ErrGuard eg;
  // The SEQUENCE holds one INTEGER and then ends, so the second field, b, is absent although it is
  // required.
  EXPECT_EQ(decode(from_hex("3003020101"), TINNER_it()), nullptr);
  const char* data = nullptr;
  int flags = 0;
  unsigned long e = 0, last = 0;
  const char* last_data = nullptr;
  bool field_missing = false;
  // The queue is walked by hand because queued() would discard the text attached to the entries.
  // The text counts just when the flags say it is a string.
  while ((e = ERR_get_error_line_data(nullptr, nullptr, &data, &flags)) != 0) {
    if (ERR_GET_REASON(e) == ASN1_R_FIELD_MISSING) {
      field_missing = true;
      last_data = (flags & ERR_DATA_STRING) ? data : nullptr;
    }
    last = e;
  }
  (void)last;
  EXPECT_TRUE(field_missing);
  ASSERT_NE(last_data, nullptr);
  EXPECT_STREQ(last_data, "Field=b, Type=TINNER");

  EXPECT_EQ(decode(from_hex("30070201010400" "0500"), TINNER_it()), nullptr);
  // queued() empties the queue, so each decode in this list is judged by its own errors and not by
  // those of the case before.
  EXPECT_TRUE(queued(ERR_LIB_ASN1, ASN1_R_SEQUENCE_LENGTH_MISMATCH));
  // The fields are right but the outer tag is 31, a SET. The next input has the tag of a SEQUENCE
  // without the constructed bit, 10 for 30.
  EXPECT_EQ(decode(from_hex("3106020101040100"), TINNER_it()), nullptr);
  EXPECT_TRUE(queued(ERR_LIB_ASN1, ASN1_R_WRONG_TAG));
  EXPECT_EQ(decode(from_hex("1006020101040100"), TINNER_it()), nullptr);
  EXPECT_TRUE(queued(ERR_LIB_ASN1, ASN1_R_SEQUENCE_NOT_CONSTRUCTED));
  // The length is indefinite and both fields are present, but the closing 00 00 is not.
  EXPECT_EQ(decode(from_hex("3080020101040100"), TINNER_it()), nullptr);
  EXPECT_TRUE(queued(ERR_LIB_ASN1, ASN1_R_MISSING_EOC));
  EXPECT_EQ(decode(from_hex("300500000201010400"), TINNER_it()), nullptr);
  EXPECT_TRUE(queued(ERR_LIB_ASN1, ASN1_R_UNEXPECTED_EOC));
  // [0] EXPLICIT must be constructed and used up exactly.
  EXPECT_EQ(decode(from_hex("3008800302010a0c0061"), TREC_it()), nullptr);
  EXPECT_TRUE(queued(ERR_LIB_ASN1, ASN1_R_EXPLICIT_TAG_NOT_CONSTRUCTED));
  // The wrapper a0 04 covers the three-byte INTEGER and one byte more, so the inner value does not
  // use up the announced length.
  EXPECT_EQ(decode(from_hex("300ea00402010a000c01610201003100"), TREC_it()), nullptr);
  EXPECT_TRUE(queued(ERR_LIB_ASN1, ASN1_R_EXPLICIT_LENGTH_MISMATCH));
}

TEST(Asn1Engine, DefaultBooleanAndLongItems) {
  ErrGuard eg;
  auto* r = reinterpret_cast<TREC*>(ASN1_item_new(TREC_it()));
  ASN1_STRING_set(r->name, "a", 1);
  EXPECT_EQ(r->flag, 0);
  // An absent LONG is marked by this value inside the field itself, so count has to be set before
  // the record can show the encoding of a number.
  EXPECT_EQ(r->count, 0x7fffffff);  // LONG starts absent
  r->count = 0;
  EXPECT_EQ(to_hex(encode(r, TREC_it())), "30080c01610201003100");  // FALSE is the DEFAULT
  // A set flag differs from the default, so the field appears as 01 01 ff and the outer length
  // grows by three, from 8 to 11.
  r->flag = 255;
  EXPECT_EQ(to_hex(encode(r, TREC_it())), "300b0101ff0c01610201003100");
  ASN1_item_free(reinterpret_cast<ASN1_VALUE*>(r), TREC_it());

  struct LongCase {
    int32_t v;
    const char* der;
  };
  const LongCase longs[] = {{0, "020100"},       {-1, "0201ff"},     {-128, "020180"},
                            {-129, "0202ff7f"},  {128, "02020080"},  {255, "020200ff"},
                            {INT32_MIN, "020480000000"}, {0x7ffffffe, "02047ffffffe"}};
  for (const auto& c : longs) {
    // A LONG lives in the pointer variable itself and not behind it: its four bytes are written
    // straight into slot, which starts as null so the rest is zero. Nothing is allocated for it,
    // so nothing is freed.
    ASN1_VALUE* slot = nullptr;
    *reinterpret_cast<int32_t*>(&slot) = c.v;
    unsigned char* out = nullptr;
    const int n = ASN1_item_i2d(slot, &out, LONG_it());
    ASSERT_GT(n, 0);
    EXPECT_EQ(to_hex(std::vector<uint8_t>(out, out + n)), c.der);
    CRYPTO_free(out);
    const auto in = from_hex(c.der);
    const unsigned char* p = in.data();
    ASN1_VALUE* back = nullptr;
    // The _ex_ form reports success as a number. ASN1_item_d2i reports it by a non-null result,
    // which cannot serve here because a decoded 0 leaves the slot null.
    ASSERT_EQ(ASN1_item_ex_d2i(&back, &p, static_cast<long>(in.size()), LONG_it(), -1, 0, 0,
                               nullptr),
              1);
    EXPECT_EQ(*reinterpret_cast<int32_t*>(&back), c.v);
  }
  struct LongBad {
    const ASN1_ITEM* (*it)();
    const char* der;
  };
  // The first input has a fifth byte and exceeds 32 bits. The other two would fit, but each equals
  // the value its item uses for "absent" (0x7fffffff for LONG, 0 for ZLONG), so a decoded number
  // could not be told from a missing field.
  const LongBad bad[] = {{LONG_it, "02050100000000"}, {LONG_it, "02047fffffff"},
                         {ZLONG_it, "020100"}};
  for (const auto& b : bad) {
    const auto in = from_hex(b.der);
    const unsigned char* p = in.data();
    ASN1_VALUE* back = nullptr;
    EXPECT_EQ(ASN1_item_ex_d2i(&back, &p, static_cast<long>(in.size()), b.it(), -1, 0, 0, nullptr),
              0);
    EXPECT_TRUE(queued(ERR_LIB_ASN1, ASN1_R_INTEGER_TOO_LARGE_FOR_LONG)) << b.der;
  }
  ASN1_VALUE* zero = nullptr;
  EXPECT_EQ(ASN1_item_i2d(zero, nullptr, ZLONG_it()), 0);  // ZLONG 0 is omitted
}

TEST(Asn1Engine, SetOfSortsAndSetOrderRewritesTheStack) {
  auto* r = reinterpret_cast<TREC*>(ASN1_item_new(TREC_it()));
  ASN1_STRING_set(r->name, "a", 1);
  r->count = 0;
  // The stack takes over the integers, and freeing the record releases them with it. They are
  // pushed in the wrong order on purpose.
  sk_push(r->ids, make_int(128));
  sk_push(r->ids, make_int(5));
  // The elements are ordered by their encodings: 02 01 05 comes before 02 02 00 80 because the
  // length byte 01 is below 02.
  EXPECT_EQ(to_hex(encode(r, TREC_it())), "300f0c01610201003107020105" "02020080");
  EXPECT_EQ(int_value(static_cast<ASN1_INTEGER*>(sk_value(r->ids, 0))), 128);  // SET OF: kept
  ASN1_item_free(reinterpret_cast<ASN1_VALUE*>(r), TREC_it());

  auto* o = reinterpret_cast<TORDER*>(ASN1_item_new(TORDER_it()));
  sk_push(o->ints, make_int(128));
  sk_push(o->ints, make_int(5));
  EXPECT_EQ(to_hex(encode(o, TORDER_it())), "3009310702010502020080");
  // For this template the sorted order is also written back, so the 5 pushed second is now at
  // index 0.
  EXPECT_EQ(int_value(static_cast<ASN1_INTEGER*>(sk_value(o->ints, 0))), 5);
  ASN1_item_free(reinterpret_cast<ASN1_VALUE*>(o), TORDER_it());
}

TEST(Asn1Engine, ReusedChoiceReleasesTheOldAlternative) {
  // inner first, then a string into the same record, then an integer, then inner again.
  const char* inputs[] = {"a10930070201630402dead", "801075736572406578616d706c652e636f6d",
                          "0201fb", "a10930070201630402dead"};
  // The expected selector after each round. The last round returns to the first alternative, so a
  // value left over from an earlier round would show up.
  const int types[] = {2, 1, 0, 2};
  TALT* v = nullptr;
  for (int i = 0; i < 4; ++i) {
    const auto in = from_hex(inputs[i]);
    const unsigned char* p = in.data();
    // The first call allocates because v is null; the later ones get the same record back. The
    // decoder must then release the old alternative before storing a new one of another type.
    ASSERT_NE(ASN1_item_d2i(reinterpret_cast<ASN1_VALUE**>(&v), &p, static_cast<long>(in.size()),
                            TALT_it()),
              nullptr);
    EXPECT_EQ(v->type, types[i]);
    EXPECT_EQ(to_hex(encode(v, TALT_it())), inputs[i]);
  }
  ASN1_item_free(reinterpret_cast<ASN1_VALUE*>(v), TALT_it());
}

TEST(Asn1Engine, ReusedDefinedByReleasesTheOldField) {
  // The selector comes first in the SEQUENCE: 2 picks a SEQUENCE OF INTEGER, 1 a UTF8String, and 9
  // matches no entry and falls to the default ANY, here holding a BOOLEAN. Every round changes the
  // type of the stored value, so the old one has to be freed as what it was, not as what the new
  // selector names.
  const char* inputs[] = {"300f020102300a0201010201020202012c", "300a0201010c05636166c3a9",
                          "30060201090101ff", "300f020102300a0201010201020202012c"};
  TBYINT* v = nullptr;
  for (const char* hex : inputs) {
    const auto in = from_hex(hex);
    const unsigned char* p = in.data();
    ASSERT_NE(ASN1_item_d2i(reinterpret_cast<ASN1_VALUE**>(&v), &p, static_cast<long>(in.size()),
                            TBYINT_it()),
              nullptr)
        << hex;
    EXPECT_EQ(to_hex(encode(v, TBYINT_it())), hex);
  }
  ASN1_item_free(reinterpret_cast<ASN1_VALUE*>(v), TBYINT_it());
}

// An INTEGER selector is read by value: redundant leading zeros (which each decode drops one of)
// never change the branch, so the codec's own output always decodes again.
TEST(Asn1Engine, DefinedByIntegerSelectsByValue) {
  // Six content bytes 0...01 select branch 1 (UTF8String), not the default ANY.
  EXPECT_EQ(decode(from_hex("300b020600000000000102012a"), TBYINT_it()), nullptr);
  ERR_clear_error();
  const auto in = from_hex("300b02060000000000010c0141");
  auto* v = static_cast<TBYINT*>(decode(in, TBYINT_it()));
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(ASN1_STRING_type(static_cast<ASN1_STRING*>(v->value)), V_ASN1_UTF8STRING);
  // Each round drops one zero; the branch and the value stay.
  std::vector<uint8_t> der = encode(v, TBYINT_it());
  ASN1_item_free(reinterpret_cast<ASN1_VALUE*>(v), TBYINT_it());
  EXPECT_EQ(to_hex(der), "300a020500000000010c0141");
  // Five content bytes shrink to one in four rounds. The remaining two show that the minimal form
  // 01 no longer changes.
  for (int round = 0; round < 6; ++round) {
    auto* w = static_cast<TBYINT*>(decode(der, TBYINT_it()));
    ASSERT_NE(w, nullptr) << round;
    der = encode(w, TBYINT_it());
    ASN1_item_free(reinterpret_cast<ASN1_VALUE*>(w), TBYINT_it());
  }
  EXPECT_EQ(to_hex(der), "30060201010c0141");
}

// The selector's value picks the field, whatever redundant zeros its encoding carries: kind 2
// written as 00 00 02 still selects the SEQUENCE OF INTEGER. (Found by the template fuzz target:
// the over-long form once chose the default ANY, and the re-encoding, one zero shorter, then
// selected the SEQUENCE OF and no longer decoded.)
TEST(Asn1Engine, IntegerSelectorIsItsValue) {
  // kind 2 with two and with nine redundant zero bytes, then SEQUENCE OF INTEGER { 5 }.
  for (const char* hex : {"300a02030000023003020105", "3011020a000000000000000000023003020105"}) {
    SCOPED_TRACE(hex);
    auto* v = static_cast<TBYINT*>(decode(from_hex(hex), TBYINT_it()));
    ASSERT_NE(v, nullptr);
    ASSERT_NE(v->value, nullptr);
    // The cast holds just for the SEQUENCE OF branch, where the value is a stack. Its one element
    // is the INTEGER 5.
    EXPECT_EQ(sk_num(static_cast<PTR_STACK*>(v->value)), 1);
    ASN1_item_free(reinterpret_cast<ASN1_VALUE*>(v), TBYINT_it());
  }
}

// Puts a constructed header in front of body. Class and tag number are cut out of the tag byte, so
// the number must be below 31. Six bytes then hold any header: one identifier byte, one length
// prefix and up to four length bytes.
std::vector<uint8_t> wrap(uint8_t tag, const std::vector<uint8_t>& body) {
  std::vector<uint8_t> out(6);
  unsigned char* p = out.data();
  ASN1_put_object(&p, 1, static_cast<int>(body.size()), tag & 0x1f, tag & 0xc0);
  out.resize(static_cast<size_t>(p - out.data()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// Nest values: SEQUENCE { [0] SEQUENCE { [0] ... } }, levels SEQUENCEs deep.
std::vector<uint8_t> nest(int levels) {
  // Built from the inside out: the innermost SEQUENCE is empty, and each step adds one [0] and one
  // SEQUENCE. nest(2) is 30 04 a0 02 30 00.
  std::vector<uint8_t> v = {0x30, 0x00};
  for (int i = 1; i < levels; ++i) v = wrap(0x30, wrap(0xa0, v));
  return v;
}

TEST(Asn1Engine, NestingIsLimited) {
  ErrGuard eg;
  // Depth 25 must pass and 31 must fail. The exact limit between them is not fixed by this test.
  auto* ok = static_cast<TNEST*>(decode(nest(25), TNEST_it()));
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(encode(ok, TNEST_it()), nest(25));
  ASN1_item_free(reinterpret_cast<ASN1_VALUE*>(ok), TNEST_it());
  EXPECT_EQ(decode(nest(31), TNEST_it()), nullptr);
  EXPECT_TRUE(queued(ERR_LIB_ASN1, ASN1_R_NESTED_TOO_DEEP));
  // Far deeper than any stack would take, as a value and as indefinite lengths inside ANY.
  EXPECT_EQ(decode(nest(20000), TNEST_it()), nullptr);
  EXPECT_TRUE(queued(ERR_LIB_ASN1, ASN1_R_NESTED_TOO_DEEP));
  std::vector<uint8_t> indef;
  for (int i = 0; i < 100000; ++i) indef.insert(indef.end(), {0x30, 0x80});
  for (int i = 0; i < 100000; ++i) indef.insert(indef.end(), {0x00, 0x00});
  auto* any = static_cast<ASN1_TYPE*>(decode(indef, ASN1_ANY_it()));
  ASSERT_NE(any, nullptr);  // found by counting, without recursion
  EXPECT_EQ(any->type, V_ASN1_SEQUENCE);
  // An ANY that holds a SEQUENCE keeps the complete encoding, with the outer header and the end
  // octets.
  EXPECT_EQ(static_cast<size_t>(any->value.sequence->length), indef.size());
  ASN1_TYPE_free(any);
  // Taking away the last 00 00 leaves the outermost level open.
  indef.resize(indef.size() - 2);
  EXPECT_EQ(decode(indef, ASN1_ANY_it()), nullptr);
  EXPECT_TRUE(queued(ERR_LIB_ASN1, ASN1_R_MISSING_EOC));
}

TEST(Asn1Engine, FailedDecodeClearsTheSlot) {
  TINNER* v = nullptr;
  auto in = from_hex("3007020101040201ff");
  const unsigned char* p = in.data();
  ASSERT_NE(ASN1_item_d2i(reinterpret_cast<ASN1_VALUE**>(&v), &p, 9, TINNER_it()), nullptr);
  in = from_hex("3007020101040301ff");  // content runs past the end
  // The cursor must be set anew: the first decode moved it, and the assignment may have replaced
  // the buffer.
  p = in.data();
  EXPECT_EQ(ASN1_item_d2i(reinterpret_cast<ASN1_VALUE**>(&v), &p, 9, TINNER_it()), nullptr);
  // The failing decode has released the record that was passed in and cleared v, so the test must
  // not free it. The cursor stays at the start of the input.
  EXPECT_EQ(v, nullptr);
  EXPECT_EQ(p, in.data());
  ERR_clear_error();
}

TEST(Asn1Engine, AnyMstringAndNull) {
  ErrGuard eg;
  struct Any {
    const char* der;
    int type;
  };
  // The type follows the universal tag, also for a number without a type of its own, such as 200.
  // A tag of another class becomes V_ASN1_OTHER. The INTEGER ff 7f is negative, yet the outer type
  // stays V_ASN1_INTEGER.
  const Any anys[] = {{"0500", V_ASN1_NULL},        {"0101ff", V_ASN1_BOOLEAN},
                      {"06032a0304", V_ASN1_OBJECT}, {"a1030201ff", V_ASN1_OTHER},
                      {"3000", V_ASN1_SEQUENCE},    {"1f8148020102", 200},
                      {"0202ff7f", V_ASN1_INTEGER}, {"1e020041", V_ASN1_BMPSTRING}};
  for (const auto& a : anys) {
    auto* t = static_cast<ASN1_TYPE*>(decode(from_hex(a.der), ASN1_ANY_it()));
    ASSERT_NE(t, nullptr) << a.der;
    EXPECT_EQ(t->type, a.type) << a.der;
    EXPECT_EQ(to_hex(encode(t, ASN1_ANY_it())), a.der);
    ASN1_TYPE_free(t);
  }
  EXPECT_EQ(decode(from_hex("050100"), ASN1_NULL_it()), nullptr);
  EXPECT_TRUE(queued(ERR_LIB_ASN1, ASN1_R_NULL_IS_WRONG_LENGTH));
  EXPECT_EQ(decode(from_hex("01020000"), ASN1_ANY_it()), nullptr);
  EXPECT_TRUE(queued(ERR_LIB_ASN1, ASN1_R_BOOLEAN_IS_WRONG_LENGTH));
  // An OCTET STRING has a universal tag that this string choice does not allow. The next input has
  // a context tag, which gets a reason of its own.
  EXPECT_EQ(decode(from_hex("0403414243"), DIRECTORYSTRING_it()), nullptr);
  EXPECT_TRUE(queued(ERR_LIB_ASN1, ASN1_R_MSTRING_WRONG_TAG));
  EXPECT_EQ(decode(from_hex("8003414243"), DIRECTORYSTRING_it()), nullptr);
  EXPECT_TRUE(queued(ERR_LIB_ASN1, ASN1_R_MSTRING_NOT_UNIVERSAL));
  EXPECT_EQ(decode(from_hex("2000"), ASN1_ANY_it()), nullptr);  // tag 0 is the end marker
  EXPECT_TRUE(queued(ERR_LIB_ASN1, ASN1_R_UNEXPECTED_EOC));
  // A negative ENUMERATED in an MSTRING keeps its own tag on output.
  auto* en = static_cast<ASN1_STRING*>(decode(from_hex("0a01ff"), ASN1_PRINTABLE_it()));
  ASSERT_NE(en, nullptr);
  EXPECT_EQ(en->type, V_ASN1_NEG_ENUMERATED);
  EXPECT_EQ(to_hex(encode(en, ASN1_PRINTABLE_it())), "0a01ff");
  ASN1_STRING_free(en);
  auto* ds = static_cast<ASN1_STRING*>(decode(from_hex("1303414243"), DIRECTORYSTRING_it()));
  ASSERT_NE(ds, nullptr);
  EXPECT_EQ(ds->type, V_ASN1_PRINTABLESTRING);
  ASN1_STRING_free(ds);
  auto* n = static_cast<ASN1_NULL*>(decode(from_hex("0500"), ASN1_NULL_it()));
  // NULL has no content to store, so a decoded one is the marker pointer 1. It must not be
  // dereferenced and needs no free.
  EXPECT_EQ(reinterpret_cast<intptr_t>(n), 1);
  EXPECT_EQ(to_hex(encode(n, ASN1_NULL_it())), "0500");
  // ASN1_TYPE_get: a NULL reads as 5, a set value as its type.
  ASN1_TYPE* t = ASN1_TYPE_new();
  EXPECT_EQ(ASN1_TYPE_get(t), 0);
  ASN1_TYPE_set(t, V_ASN1_NULL, nullptr);
  EXPECT_EQ(ASN1_TYPE_get(t), V_ASN1_NULL);
  // The ANY takes over the string, and ASN1_TYPE_free releases it.
  ASN1_TYPE_set(t, V_ASN1_OCTET_STRING, make_str(V_ASN1_OCTET_STRING, {1}));
  EXPECT_EQ(ASN1_TYPE_get(t), V_ASN1_OCTET_STRING);
  EXPECT_EQ(to_hex(encode(t, ASN1_ANY_it())), "040101");
  ASN1_TYPE_free(t);
}

// ---- Hooks: reference count, cached encoding, events ----

struct TCACHED {
  // Keeps the bytes as received, with a flag that tells whether the fields have changed since.
  ASN1_CACHED_ENCODING enc;
  // Starts at 1 when the value is created; a free releases the value when this drops to zero.
  int refs;
  ASN1_INTEGER* a;
};
std::string g_events;
// Appends one digit per event, which works for the codes 0 to 9, and returns 1 so that the
// operation goes on.
int record_event(int event, ASN1_VALUE** pval, const ASN1_ITEM* it) {
  (void)pval;
  (void)it;
  g_events += static_cast<char>('0' + event);
  return 1;
}
// The engine reaches refs and enc through these offsets, and the two flags say that both are in
// use. The offsets and flags must match the struct.
const ASN1_ITEM_HOOKS kCachedHooks = {nullptr, ASN1_HOOK_REFCOUNT | ASN1_HOOK_CACHE_ENCODING,
                                      static_cast<int32_t>(offsetof(TCACHED, refs)),
                                      CRYPTO_LOCK_X509, record_event,
                                      static_cast<int32_t>(offsetof(TCACHED, enc))};
ASN1_SEQUENCE(TCACHED) = {
    ASN1_SIMPLE(TCACHED, a, ASN1_INTEGER),
} ASN1_SEQUENCE_END_HOOKS(TCACHED, &kCachedHooks)
ASN1_ITEM_LOCAL(TCACHED)

TEST(Asn1Engine, HooksCacheRefcountAndEvents) {
  g_events.clear();
  const auto ber = from_hex("308103020105");  // long-form length: not DER
  auto* v = static_cast<TCACHED*>(decode(ber, TCACHED_it()));
  ASSERT_NE(v, nullptr);
  // Creation reports 0 and 1, then decoding 4 and 5.
  EXPECT_EQ(g_events, "0145");
  EXPECT_EQ(v->refs, 1);
  EXPECT_EQ(v->enc.modified, 0);
  EXPECT_EQ(encode(v, TCACHED_it()), ber);  // the received bytes, unchanged
  // Marks the saved bytes as out of date, so the next encoding is built from the fields and the
  // long length form 81 03 becomes 03.
  v->enc.modified = 1;
  g_events.clear();
  EXPECT_EQ(to_hex(encode(v, TCACHED_it())), "3003020105");
  EXPECT_EQ(g_events, "6676");  // measured, written, measured again by encode()
  // A second reference: the first free below just lowers the count and reports no event, and the
  // second one releases the value and reports 2 and 3.
  CRYPTO_add(&v->refs, 1, CRYPTO_LOCK_X509);
  g_events.clear();
  ASN1_item_free(reinterpret_cast<ASN1_VALUE*>(v), TCACHED_it());
  EXPECT_EQ(g_events, "");  // one reference left
  ASN1_item_free(reinterpret_cast<ASN1_VALUE*>(v), TCACHED_it());
  EXPECT_EQ(g_events, "23");
}

// ---- Stream readers ----

struct Trickle {
  std::vector<uint8_t> data;
  size_t pos = 0;
  // The most bytes one read delivers. The default of 1 splits every header across reads.
  size_t chunk = 1;
  int reads_at_end = 0;  // reads issued once everything was delivered (a peer would block)
};
// Delivers the smallest of the space offered, the chunk size and what is left. At the end it
// returns 0 and counts the call, so a test can see whether the reader asked for more than it
// needed.
int trickle_read(BIO* b, char* buf, int len) {
  auto* t = static_cast<Trickle*>(b->ptr);
  if (t->pos >= t->data.size()) {
    ++t->reads_at_end;
    return 0;
  }
  size_t n = std::min({static_cast<size_t>(len), t->chunk, t->data.size() - t->pos});
  std::memcpy(buf, t->data.data() + t->pos, n);
  t->pos += n;
  return static_cast<int>(n);
}
int trickle_create(BIO* b) {
  // The BIO layer refuses to read from a BIO that is not marked as initialised.
  b->init = 1;
  return 1;
}
// The Trickle belongs to the test, so just the pointer is dropped.
int trickle_destroy(BIO* b) {
  b->ptr = nullptr;
  return 1;
}
BIO_METHOD_TABLE kTrickle = {BIO_TYPE_SOURCE_SINK | 99, "trickle", nullptr, trickle_read,
                             nullptr, nullptr, nullptr, trickle_create, trickle_destroy, nullptr};

// Decodes one value through a temporary BIO. The source outlives that BIO, so pos and reads_at_end
// can be checked afterwards. The caller owns the returned value.
void* read_stream(Trickle* t, const ASN1_ITEM* it = TREC_it()) {
  BIO* b = BIO_new(&kTrickle);
  b->ptr = t;
  void* v = ASN1_item_d2i_bio(it, b, nullptr);
  BIO_free(b);
  return v;
}

TEST(Asn1Stream, OneBytePerReadAndIndefinite) {
  ErrGuard eg;
  for (const auto& c : load_vectors("asn1/ber.txt")) {
    Trickle t;
    t.data = c.bytes("Ber");
    t.data.insert(t.data.end(), {0x30, 0x00});  // a following value stays in the stream
    auto* r = static_cast<TREC*>(read_stream(&t));
    ASSERT_NE(r, nullptr) << c.where();
    EXPECT_LE(t.pos, t.data.size());
    ASN1_item_free(reinterpret_cast<ASN1_VALUE*>(r), TREC_it());
  }
}

TEST(Asn1Stream, TruncatedAndHugeAnnouncements) {
  ErrGuard eg;
  Trickle t;
  // The header announces 11 content bytes, but 8 follow.
  t.data = from_hex("300b0101ff0c01610201");  // ends inside the content
  EXPECT_EQ(read_stream(&t), nullptr);
  EXPECT_TRUE(queued(ERR_LIB_ASN1, ASN1_R_NOT_ENOUGH_DATA));
  // A header announcing 2 GiB that never arrive fails once the stream ends.
  Trickle big;
  // The length 7fffffff is followed by five bytes. The large chunk delivers them at once, so the
  // failure has to come from the end of the stream.
  big.data = from_hex("30847fffffff0201000201");
  big.chunk = 1 << 20;
  EXPECT_EQ(read_stream(&big), nullptr);
  EXPECT_TRUE(queued(ERR_LIB_ASN1, ASN1_R_NOT_ENOUGH_DATA));
  // A value shorter than the read-ahead is complete without asking the stream for more.
  Trickle shortv;
  shortv.data = from_hex("0500");
  shortv.chunk = 64;
  EXPECT_EQ(reinterpret_cast<intptr_t>(read_stream(&shortv, ASN1_NULL_it())), 1);
  // The first read brings both bytes. A further read would wait on a live connection although the
  // value is already complete.
  EXPECT_EQ(shortv.reads_at_end, 0);
  Trickle empty;
  EXPECT_EQ(read_stream(&empty), nullptr);
  EXPECT_TRUE(queued(ERR_LIB_ASN1, ASN1_R_NOT_ENOUGH_DATA));
  Trickle deep;  // indefinite nesting beyond the limit
  // No end octets follow, so without the depth limit this input would fail for lack of data
  // instead. The reason shows that the limit acts first.
  for (int i = 0; i < 40; ++i) deep.data.insert(deep.data.end(), {0x30, 0x80});
  EXPECT_EQ(read_stream(&deep), nullptr);
  EXPECT_TRUE(queued(ERR_LIB_ASN1, ASN1_R_NESTED_TOO_DEEP));
}

TEST(Asn1Stream, WriteAndReadBackThroughMemory) {
  auto* r = reinterpret_cast<TREC*>(ASN1_item_new(TREC_it()));
  ASN1_STRING_set(r->name, "a", 1);
  r->count = 7;
  BIO* mem = BIO_new(BIO_s_mem());
  ASSERT_EQ(ASN1_item_i2d_bio(TREC_it(), mem, r), 1);
  // A null last argument asks for a new record, so the original and the copy are freed separately.
  auto* back = static_cast<TREC*>(ASN1_item_d2i_bio(TREC_it(), mem, nullptr));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->count, 7);
  ASN1_item_free(reinterpret_cast<ASN1_VALUE*>(back), TREC_it());
  ASN1_item_free(reinterpret_cast<ASN1_VALUE*>(r), TREC_it());
  BIO_free(mem);
}

// ---- Old-style helpers, packing, copies ----

TEST(Asn1Compat, OldStyleSetHelpers) {
  ErrGuard eg;
  PTR_STACK* sk = sk_new_null();
  sk_push(sk, make_int(128));
  sk_push(sk, make_int(5));
  // Lambdas without captures convert to plain function pointers. These three adapt the typed
  // INTEGER functions to the void pointer signatures of the generic helpers.
  i2d_of_void* i2d = [](void* v, unsigned char** out) {
    return i2d_ASN1_INTEGER(static_cast<ASN1_INTEGER*>(v), out);
  };
  d2i_of_void* d2i = [](void** v, const unsigned char** in, long len) -> void* {
    return d2i_ASN1_INTEGER(reinterpret_cast<ASN1_INTEGER**>(v), in, len);
  };
  void (*fr)(void*) = [](void* v) { ASN1_INTEGER_free(static_cast<ASN1_INTEGER*>(v)); };
  // A null out measures. The final 1 asks for the sorting of a SET, so 5 is written before 128
  // while the stack keeps its order.
  const int n = i2d_ASN1_SET(sk, nullptr, i2d, V_ASN1_SET, V_ASN1_UNIVERSAL, 1);
  std::vector<uint8_t> out(static_cast<size_t>(n));
  unsigned char* p = out.data();
  EXPECT_EQ(i2d_ASN1_SET(sk, &p, i2d, V_ASN1_SET, V_ASN1_UNIVERSAL, 1), n);
  EXPECT_EQ(to_hex(out), "310702010502020080");
  // A null *out asks for a new buffer holding exactly the encoding, as the item functions do.
  unsigned char* fresh = nullptr;
  EXPECT_EQ(i2d_ASN1_SET(sk, &fresh, i2d, V_ASN1_SET, V_ASN1_UNIVERSAL, 1), n);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(to_hex(std::vector<uint8_t>(fresh, fresh + n)), "310702010502020080");
  CRYPTO_free(fresh);
  const unsigned char* q = out.data();
  // The free function is passed along so that elements already decoded can be released if a later
  // one fails.
  PTR_STACK* back = d2i_ASN1_SET(nullptr, &q, n, d2i, fr, V_ASN1_SET, V_ASN1_UNIVERSAL);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(sk_num(back), 2);
  sk_pop_free(back, fr);
  const auto indef = from_hex("3180020105" "0000");
  q = indef.data();
  back = d2i_ASN1_SET(nullptr, &q, 7, d2i, fr, V_ASN1_SET, V_ASN1_UNIVERSAL);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(sk_num(back), 1);
  sk_pop_free(back, fr);

  struct Bad {
    const char* hex;
    int tag, aclass, reason;
  };
  // In order: the wrong tag, the wrong class, a length one byte beyond the input, and an element
  // that is not an INTEGER. The byte a1 differs from a SET in both class and tag, and the expected
  // reason is the class.
  const Bad bad[] = {{"3103020105", V_ASN1_SEQUENCE, 0, ASN1_R_BAD_TAG},
                     {"a103020105", V_ASN1_SET, 0, ASN1_R_BAD_CLASS},
                     {"3104020105", V_ASN1_SET, 0, ASN1_R_LENGTH_ERROR},
                     {"31050201050400", V_ASN1_SET, 0, ASN1_R_ERROR_PARSING_SET_ELEMENT}};
  for (const auto& b : bad) {
    const auto in = from_hex(b.hex);
    q = in.data();
    EXPECT_EQ(d2i_ASN1_SET(nullptr, &q, static_cast<long>(in.size()), d2i, fr, b.tag, b.aclass),
              nullptr)
        << b.hex;
    EXPECT_TRUE(queued(ERR_LIB_ASN1, b.reason)) << b.hex;
  }
  // The old-style packing of a SEQUENCE OF and copying through i2d/d2i.
  int plen = 0;
  // Without sorting the stack order shows: 128 comes before 5, which also confirms that the SET
  // encoding above left the stack alone. The returned buffer is the caller's to free.
  unsigned char* packed = ASN1_seq_pack(sk, i2d, nullptr, &plen);
  ASSERT_NE(packed, nullptr);
  EXPECT_EQ(to_hex(std::vector<uint8_t>(packed, packed + plen)), "300702020080020105");
  PTR_STACK* un = ASN1_seq_unpack(packed, plen, d2i, fr);
  ASSERT_NE(un, nullptr);
  EXPECT_EQ(int_value(static_cast<ASN1_INTEGER*>(sk_value(un, 0))), 128);
  sk_pop_free(un, fr);
  CRYPTO_free(packed);
  // The copy is made by encoding and decoding again, so it shares nothing with the element, which
  // stays in the stack.
  auto* copy = static_cast<ASN1_INTEGER*>(ASN1_dup(i2d, d2i, sk_value(sk, 0)));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(int_value(copy), 128);
  ASN1_OCTET_STRING* os = ASN1_pack_string(copy, i2d, nullptr);
  ASSERT_NE(os, nullptr);
  EXPECT_EQ(to_hex(str_bytes(os)), "02020080");
  auto* again = static_cast<ASN1_INTEGER*>(ASN1_unpack_string(os, d2i));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(int_value(again), 128);
  ASN1_INTEGER_free(again);
  ASN1_STRING_free(os);
  ASN1_INTEGER_free(copy);
  sk_pop_free(sk, fr);
}

TEST(Asn1Compat, PackDupAndDigest) {
  ErrGuard eg;
  auto* r = reinterpret_cast<TREC*>(ASN1_item_new(TREC_it()));
  ASN1_STRING_set(r->name, "a", 1);
  r->count = 0;
  ASN1_OCTET_STRING* packed = nullptr;
  // packed is null on entry, so the call creates the string and stores it there.
  ASSERT_NE(ASN1_item_pack(r, TREC_it(), &packed), nullptr);
  EXPECT_EQ(to_hex(str_bytes(packed)), "30080c01610201003100");
  auto* un = static_cast<TREC*>(ASN1_item_unpack(packed, TREC_it()));
  ASSERT_NE(un, nullptr);
  auto* dup = static_cast<TREC*>(ASN1_item_dup(TREC_it(), un));
  ASSERT_NE(dup, nullptr);
  EXPECT_EQ(encode(dup, TREC_it()), str_bytes(packed));
  unsigned char md[20];
  unsigned int mdlen = 0;
  ASSERT_EQ(ASN1_item_digest(TREC_it(), EVP_sha1(), dup, md, &mdlen), 1);
  unsigned char want[20];
  unsigned int wantlen = 0;
  // The digest of an item is the digest of its encoding, so hashing the packed bytes directly must
  // give the same 20 bytes.
  ASSERT_EQ(EVP_Digest(packed->data, static_cast<size_t>(packed->length), want, &wantlen,
                       EVP_sha1(), nullptr),
            1);
  EXPECT_EQ(mdlen, 20u);
  EXPECT_EQ(std::memcmp(md, want, 20), 0);
  // Now the string holds a NULL, which is not the expected SEQUENCE. The length 2 is given because
  // the second byte is zero.
  ASN1_STRING_set(packed, "\x05\x00", 2);
  EXPECT_EQ(ASN1_item_unpack(packed, TREC_it()), nullptr);
  EXPECT_TRUE(queued(ERR_LIB_ASN1, ASN1_R_DECODE_ERROR));
  ASN1_item_free(reinterpret_cast<ASN1_VALUE*>(dup), TREC_it());
  ASN1_item_free(reinterpret_cast<ASN1_VALUE*>(un), TREC_it());
  ASN1_item_free(reinterpret_cast<ASN1_VALUE*>(r), TREC_it());
  ASN1_STRING_free(packed);
}

TEST(Asn1Compat, StringBasics) {
  ASN1_STRING* s = ASN1_STRING_new();
  EXPECT_EQ(s->type, V_ASN1_OCTET_STRING);
  // A length of -1 means that the text is measured as a C string, here 5.
  EXPECT_EQ(ASN1_STRING_set(s, "hello", -1), 1);
  EXPECT_EQ(ASN1_STRING_length(s), 5);
  EXPECT_EQ(s->data[5], 0);
  ASN1_STRING* d = ASN1_STRING_dup(s);
  EXPECT_EQ(ASN1_STRING_cmp(s, d), 0);
  ASN1_STRING_set(d, "hellp", 5);
  // The lengths are equal, so the bytes decide: o is below p.
  EXPECT_LT(ASN1_STRING_cmp(s, d), 0);
  d->type = V_ASN1_UTF8STRING;
  // Same bytes again but another type, so the strings must still differ.
  ASN1_STRING_set(d, "hello", 5);
  EXPECT_NE(ASN1_STRING_cmp(s, d), 0);
  // With no data there is nothing to measure, so -1 fails.
  EXPECT_EQ(ASN1_STRING_set(d, nullptr, -1), 0);
  ASN1_STRING_free(s);
  ASN1_STRING_free(d);
}

TEST(Asn1Errors, EveryReasonHasText) {
  ERR_load_ASN1_strings();
  for (int r : {ASN1_R_HEADER_TOO_LONG, ASN1_R_NESTED_TOO_DEEP, ASN1_R_FIELD_MISSING,
                ASN1_R_ERROR_LOADING_SECTION}) {
    // The packed code has function 0 because the reason text is looked up by library and reason;
    // the function name below is found in the same way with reason 0.
    const char* t = ERR_reason_error_string(ERR_PACK(ERR_LIB_ASN1, 0, r));
    ASSERT_NE(t, nullptr) << r;
  }
  EXPECT_STREQ(ERR_reason_error_string(ERR_PACK(ERR_LIB_ASN1, 0, ASN1_R_TOO_LONG)), "too long");
  EXPECT_STREQ(ERR_func_error_string(ERR_PACK(ERR_LIB_ASN1, ASN1_F_ASN1_GET_OBJECT, 0)),
               "ASN1_get_object");
}

}  // namespace
}  // namespace ov::test
