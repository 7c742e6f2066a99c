// tests/bn/lib_test.cpp: the BIGNUM record, bits, comparisons, growth limits, text and MPI edge
// cases and their errors, and the word kernels.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/bn/bn_helpers.h"
#include "tests/support/vectors.h"

namespace ov::test {
namespace {

// Pins down the edges of the bignum library by building small values, calling a function and
// checking its exact return value, text, word count or error reason. Most values come from bn_hex,
// which insists that the whole text is consumed, so the parser tests call the library's parsers
// directly. Results are read back through take, which also frees the library's string, and
// bn_well_formed checks the record where trimming or the sign could go wrong. The expected words
// and carries assume a 32-bit BN_ULONG.
TEST(BnText, EdgeCases) {
  struct Row {
    const char* hex_in;
    const char* bn2hex;
    const char* bn2dec;
    const char* mpi;
  };
  // Hex output comes in whole bytes, so F prints as 0F, yet zero is a single digit. The MPI form
  // is a four-byte big-endian length, then the magnitude with the sign in its top bit. 80 already
  // uses that bit, so it gains a zero byte and length 2; -80 becomes 80 80, while -1 fits in the
  // single byte 81.
  constexpr Row kRows[] = {
      {"F", "0F", "15", "000000010F"},
      {"0", "0", "0", "00000000"},
      {"-100", "-0100", "-256", "000000028100"},
      {"3B9ACA00", "3B9ACA00", "1000000000", "000000043B9ACA00"},
      {"80", "80", "128", "000000020080"},
      {"-1", "-01", "-1", "0000000181"},
      {"-80", "-80", "-128", "000000028080"},
  };
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.hex_in);
    auto a = bn_hex(r.hex_in);
    EXPECT_EQ(take(BN_bn2hex(a.get())), r.bn2hex);
    EXPECT_EQ(take(BN_bn2dec(a.get())), r.bn2dec);
    // With a null buffer BN_bn2mpi only reports the size, which allocates the vector for the
    // second call.
    std::vector<uint8_t> m(static_cast<size_t>(BN_bn2mpi(a.get(), nullptr)));
    BN_bn2mpi(a.get(), m.data());
    EXPECT_EQ(to_hex(m), to_hex(from_hex(r.mpi)));
  }
}

TEST(BnText, ParsersConsumeTheLongestRun) {
  struct Row {
    const char* in;
    bool hex;
    int consumed;
    const char* value;  // bn2dec of the result
  };
  // The count includes the minus sign, so "-1g" consumes 2. A sign with no digit after it consumes
  // nothing and creates no record, and "-0" consumes 2 but yields plain zero.
  constexpr Row kRows[] = {
      {"-1g", true, 2, "-1"},       {"ff ", true, 2, "255"},     {"", true, 0, nullptr},
      {"-", true, 0, nullptr},      {"g", true, 0, nullptr},     {"-0", true, 2, "0"},
      {"000123", false, 6, "123"},  {"-0", false, 2, "0"},       {"12a", false, 2, "12"},
      {"-", false, 0, nullptr},     {"1234567890123", false, 13, "1234567890123"},
      {"999999999", false, 9, "999999999"}, {"-1000000000", false, 11, "-1000000000"},
  };
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.in);
    BIGNUM* bn = nullptr;
    const int n = r.hex ? BN_hex2bn(&bn, r.in) : BN_dec2bn(&bn, r.in);
    EXPECT_EQ(n, r.consumed);
    // With a null target only the count comes back.
    EXPECT_EQ(r.hex ? BN_hex2bn(nullptr, r.in) : BN_dec2bn(nullptr, r.in), r.consumed);
    if (r.value == nullptr) {
      EXPECT_EQ(bn, nullptr);
      continue;
    }
    ASSERT_NE(bn, nullptr);
    BnPtr owned(bn);
    EXPECT_TRUE(bn_well_formed(bn));
    EXPECT_EQ(take(BN_bn2dec(bn)), r.value);
  }
  // An existing record is reused and reset first.
  auto a = bn_hex("-123456789ABCDEF0123");
  // The parser receives the address of p but must keep the same record, because a still owns it.
  // The old value is negative and three words long, so "42" also shows that the sign and upper
  // words are cleared.
  BIGNUM* p = a.get();
  EXPECT_EQ(BN_dec2bn(&p, "42"), 2);
  EXPECT_EQ(p, a.get());
  EXPECT_EQ(take(BN_bn2dec(a.get())), "42");
  EXPECT_EQ(BN_hex2bn(&p, "-a"), 2);
  EXPECT_EQ(take(BN_bn2dec(a.get())), "-10");
}

// Runs longer than the 0xffffff-word limit are refused before anything is sized from them.
TEST(BnText, OverlongDigitRunsAreRefused) {
  // Eight hex digits fill one 32-bit word, so this is the largest digit count that fits the limit;
  // the string is one digit longer. Decimal text of that length is refused too.
  const size_t limit = size_t{0xffffff} * 8;
  std::string s(limit + 1, '1');
  for (bool hex : {true, false}) {
    BIGNUM* bn = nullptr;
    EXPECT_EQ(hex ? BN_hex2bn(&bn, s.c_str()) : BN_dec2bn(&bn, s.c_str()), 0);
    EXPECT_EQ(bn, nullptr);
    EXPECT_EQ(last_reason(), BN_R_BIGNUM_TOO_LONG);
    // The limit also applies when only a count is asked for. Clearing the queue afterwards keeps
    // this round's errors out of the next round's check.
    EXPECT_EQ(hex ? BN_hex2bn(nullptr, s.c_str()) : BN_dec2bn(nullptr, s.c_str()), 0);
    ERR_clear_error();
  }
}

// bn2dec sizes its buffers from the bit length: powers of ten and their neighbours sit on the
// edges of that estimate.
TEST(BnText, DecimalAroundPowersOfTen) {
  for (int k = 1; k <= 400; ++k) {
    for (char fill : {'0', '9'}) {
      // The pair 10^k and 10^k - 1 differ by one in value and by one in printed length. For k = 1,
      // both 10 and 9 are four bits long but need two digits and one, so a size derived from bits
      // must cover the longer.
      const std::string s = fill == '0' ? "1" + std::string(static_cast<size_t>(k), '0')
                                        : std::string(static_cast<size_t>(k), '9');
      BIGNUM* bn = nullptr;
      ASSERT_EQ(BN_dec2bn(&bn, s.c_str()), static_cast<int>(s.size()));
      BnPtr owned(bn);
      EXPECT_EQ(take(BN_bn2dec(bn)), s);
      // The sign takes one more character from the same buffer estimate.
      BN_set_negative(bn, 1);
      EXPECT_EQ(take(BN_bn2dec(bn)), "-" + s);
    }
  }
}

TEST(BnText, PrintToStream) {
  FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  auto a = bn_hex("-1F"), z = bn_new();
  EXPECT_EQ(BN_print_fp(f, a.get()), 1);
  EXPECT_EQ(BN_print_fp(f, z.get()), 1);
  // A stream opened for update must be repositioned between writing and reading.
  std::rewind(f);
  char buf[16] = {};
  // Asking for one byte less than the buffer keeps a terminating zero. The count of 4 shows that
  // no newline or separator follows either number.
  ASSERT_EQ(std::fread(buf, 1, sizeof(buf) - 1, f), 4u);
  EXPECT_STREQ(buf, "-1F0");
  std::fclose(f);
}

TEST(BnMpi, MalformedInputFails) {
  const uint8_t short_in[] = {0, 0, 0};
  EXPECT_EQ(BN_mpi2bn(short_in, 3, nullptr), nullptr);
  EXPECT_EQ(last_reason(), BN_R_INVALID_LENGTH);
  // A negative length must be rejected before the pointer is read.
  EXPECT_EQ(BN_mpi2bn(nullptr, -1, nullptr), nullptr);
  EXPECT_EQ(last_reason(), BN_R_INVALID_LENGTH);
  const uint8_t wrong_len[] = {0, 0, 0, 2, 0x12};
  EXPECT_EQ(BN_mpi2bn(wrong_len, 5, nullptr), nullptr);
  EXPECT_EQ(last_reason(), BN_R_ENCODING_ERROR);
  // Adding the four header bytes to this length in 32 bits would wrap to 3, so the comparison with
  // the real size has to hold without wrapping.
  const uint8_t huge_len[] = {0xff, 0xff, 0xff, 0xff, 0x12};
  EXPECT_EQ(BN_mpi2bn(huge_len, 5, nullptr), nullptr);
  EXPECT_EQ(last_reason(), BN_R_ENCODING_ERROR);

  const uint8_t zero[] = {0, 0, 0, 0};
  BnPtr z(BN_mpi2bn(zero, 4, nullptr));
  ASSERT_NE(z, nullptr);
  EXPECT_TRUE(BN_is_zero(z.get()));
  // A lone sign bit is zero, and zero is never negative.
  const uint8_t neg_zero[] = {0, 0, 0, 2, 0x80, 0x00};
  BnPtr nz(BN_mpi2bn(neg_zero, 6, nullptr));
  ASSERT_NE(nz, nullptr);
  EXPECT_TRUE(BN_is_zero(nz.get()));
  EXPECT_TRUE(bn_well_formed(nz.get()));
}

TEST(BnBits, SetClearTestMask) {
  auto a = bn_hex("1");
  // A negative index makes both modifiers return 0 and leaves the value as it was.
  EXPECT_EQ(BN_set_bit(a.get(), -1), 0);
  EXPECT_EQ(BN_clear_bit(a.get(), -1), 0);
  EXPECT_EQ(BN_is_bit_set(a.get(), -1), 0);
  EXPECT_EQ(bn_text(a.get()), "1");

  // Bit 100 is bit 4 of word 3, so the record grows from one word to four.
  ASSERT_TRUE(BN_set_bit(a.get(), 100));  // grows, zero-filling the new words
  EXPECT_EQ(bn_text(a.get()), "10000000000000000000000001");
  EXPECT_EQ(BN_is_bit_set(a.get(), 100), 1);
  EXPECT_EQ(BN_is_bit_set(a.get(), 99), 0);
  EXPECT_EQ(BN_is_bit_set(a.get(), 5000), 0);
  // Beyond the top word, testing a bit simply gives 0, but clearing one counts as a failure.
  EXPECT_EQ(BN_clear_bit(a.get(), 5000), 0);
  ASSERT_TRUE(BN_clear_bit(a.get(), 100));
  EXPECT_EQ(a->top, 1);  // trimmed
  EXPECT_EQ(BN_num_bits(a.get()), 1);

  auto m = bn_hex("-123456789ABCDEF");
  EXPECT_EQ(BN_mask_bits(m.get(), -1), 0);
  EXPECT_EQ(BN_mask_bits(m.get(), 65), 0);  // beyond the current length (two words)
  ASSERT_TRUE(BN_mask_bits(m.get(), 64));     // exactly the current length keeps every bit
  EXPECT_EQ(bn_text(m.get()), "-123456789ABCDEF");
  // The masks build on one another in the same record. 36 bits keep nine hex digits, and the sign
  // survives as long as the value is not zero.
  ASSERT_TRUE(BN_mask_bits(m.get(), 36));
  EXPECT_EQ(bn_text(m.get()), "-789ABCDEF");
  ASSERT_TRUE(BN_mask_bits(m.get(), 32));
  EXPECT_EQ(bn_text(m.get()), "-89ABCDEF");
  // Masking 2^32 to 32 bits removes its only set word, so the zero word left below must be trimmed
  // as well.
  auto z = bn_hex("100000000");
  ASSERT_TRUE(BN_mask_bits(z.get(), 32));
  EXPECT_TRUE(bn_well_formed(z.get()));
  EXPECT_TRUE(BN_is_zero(z.get()));
  // Lengths at and around whole words: n up to words * 32 succeeds, one more fails.
  struct Mask {
    const char* hex;
    int n;
    int ok;
    const char* after;
  };
  // The limit counts words, not significant bits: 1FFFFFFFF has 33 bits in two words, so 63 and 64
  // succeed and 65 fails. Zero has no words and accepts only n = 0. Failed rows leave the value
  // unchanged.
  constexpr Mask kMasks[] = {
      {"0", 0, 1, "0"},
      {"0", 1, 0, "0"},
      {"FFFFFFFF", 32, 1, "FFFFFFFF"},
      {"FFFFFFFF", 33, 0, "FFFFFFFF"},
      {"1FFFFFFFF", 64, 1, "1FFFFFFFF"},
      {"1FFFFFFFF", 63, 1, "1FFFFFFFF"},
      {"1FFFFFFFF", 65, 0, "1FFFFFFFF"},
      {"1FFFFFFFF", 31, 1, "7FFFFFFF"},
      {"FFFFFFFFFFFFFFFFFFFFFFFF", 96, 1, "FFFFFFFFFFFFFFFFFFFFFFFF"},
      {"FFFFFFFFFFFFFFFFFFFFFFFF", 97, 0, "FFFFFFFFFFFFFFFFFFFFFFFF"},
      {"FFFFFFFFFFFFFFFFFFFFFFFF", 0, 1, "0"},
  };
  for (const Mask& c : kMasks) {
    auto v = bn_hex(c.hex);
    EXPECT_EQ(BN_mask_bits(v.get(), c.n), c.ok) << c.hex << " n=" << c.n;
    EXPECT_EQ(bn_text(v.get()), c.after) << c.hex << " n=" << c.n;
    EXPECT_TRUE(bn_well_formed(v.get()));
  }
}

TEST(BnLib, WordsBitsAndComparisons) {
  struct Bits {
    BN_ULONG w;
    int bits;
  };
  constexpr Bits kBits[] = {{0, 0}, {1, 1}, {2, 2}, {0xffff, 16}, {0x10000, 17}, {0x80000000, 32}};
  for (const Bits& b : kBits) EXPECT_EQ(BN_num_bits_word(b.w), b.bits) << b.w;

  auto big = bn_hex("100000000");
  // A value wider than one word reads as all ones, which a caller cannot tell from a genuine
  // 0xffffffff. The sign is ignored, as -7 shows below.
  EXPECT_EQ(BN_get_word(big.get()), 0xffffffffu);
  EXPECT_EQ(BN_num_bits(big.get()), 33);
  auto small = bn_hex("-7");
  EXPECT_EQ(BN_get_word(small.get()), 7u);

  EXPECT_EQ(BN_cmp(nullptr, nullptr), 0);
  // A null operand sorts after any number, and two nulls compare equal.
  EXPECT_EQ(BN_cmp(nullptr, small.get()), 1);
  EXPECT_EQ(BN_cmp(small.get(), nullptr), -1);
  EXPECT_EQ(BN_cmp(small.get(), big.get()), -1);
  EXPECT_EQ(BN_ucmp(small.get(), big.get()), -1);
  auto m8 = bn_hex("-8");
  // Signed order puts -8 below -7, while by magnitude 8 is above 7.
  EXPECT_EQ(BN_cmp(m8.get(), small.get()), -1);
  EXPECT_EQ(BN_ucmp(m8.get(), small.get()), 1);

  auto z = bn_new();
  BN_set_negative(z.get(), 1);
  EXPECT_EQ(z->neg, 0);

  EXPECT_STREQ(BN_options(), "bn(64,32)");
  EXPECT_TRUE(BN_is_one(BN_value_one()));
  EXPECT_TRUE(BN_get_flags(BN_value_one(), BN_FLG_STATIC_DATA));
}

TEST(BnLib, TuningParameters) {
  EXPECT_EQ(BN_get_params(0), 0);
  // Out-of-range settings are not stored as given: 40 is capped at 31, and after -1 the parameter
  // still reads 0.
  BN_set_params(5, 40, -1, 3);
  EXPECT_EQ(BN_get_params(0), 5);
  EXPECT_EQ(BN_get_params(1), 31);
  EXPECT_EQ(BN_get_params(2), 0);
  EXPECT_EQ(BN_get_params(3), 3);
  EXPECT_EQ(BN_get_params(4), 0);
  EXPECT_EQ(BN_get_params(-1), 0);
  // The settings belong to the process, not to an object, so they are put back to zero for
  // whatever runs next.
  BN_set_params(0, 0, 0, 0);
}

TEST(BnLib, GrowthLimitsAndStaticData) {
  auto a = bn_new();
  EXPECT_EQ(bn_expand2(a.get(), 0xffffff + 1), nullptr);
  EXPECT_EQ(last_reason(), BN_R_BIGNUM_TOO_LONG);
  // The bit form checks before it rounds up, so counts near INT_MAX cannot wrap.
  EXPECT_EQ(bn_expand(a.get(), 0x7fffffff), nullptr);
  EXPECT_EQ(last_reason(), BN_R_BIGNUM_TOO_LONG);
  // This is the smallest bit count for which adding 31 to round up to words would exceed INT_MAX.
  EXPECT_EQ(bn_expand(a.get(), 0x7fffffe1), nullptr);
  EXPECT_EQ(last_reason(), BN_R_BIGNUM_TOO_LONG);
  EXPECT_EQ(bn_expand(a.get(), 64), a.get());
  EXPECT_GE(a->dmax, 2);

  // The structure copy shares the constant's word array. Growing it must be refused, since those
  // words are not the record's to replace.
  BIGNUM view = *BN_value_one();
  EXPECT_EQ(bn_expand2(&view, 4), nullptr);
  EXPECT_EQ(last_reason(), BN_R_EXPAND_ON_STATIC_BIGNUM_DATA);
  EXPECT_EQ(BN_value_one()->d[0], 1u);
}

TEST(BnLib, LifeCycle) {
  BIGNUM embedded;
  BN_init(&embedded);
  ASSERT_TRUE(BN_set_word(&embedded, 77));
  BN_free(&embedded);
  // BN_free releases the words but leaves a record it did not allocate in place, marked as free,
  // so its fields can still be read here.
  EXPECT_EQ(embedded.d, nullptr);
  EXPECT_TRUE(embedded.flags & BN_FLG_FREE);

  auto a = bn_hex("123456789ABCDEF0"), b = bn_hex("-5");
  BN_ULONG words[2] = {9, 0};
  BIGNUM s = {words, 1, 2, 0, BN_FLG_STATIC_DATA};
  // The static-data flag travels with the words and the malloced flag stays with the record.
  // Otherwise freeing a would release the stack array or leave its own record behind.
  BN_swap(a.get(), &s);
  EXPECT_TRUE(BN_get_flags(a.get(), BN_FLG_STATIC_DATA));
  EXPECT_TRUE(BN_get_flags(a.get(), BN_FLG_MALLOCED));
  EXPECT_FALSE(BN_get_flags(&s, BN_FLG_STATIC_DATA));
  EXPECT_EQ(bn_text(a.get()), "9");
  EXPECT_EQ(bn_text(&s), "123456789ABCDEF0");
  // Swapping back returns the heap words to a, whose owner frees them; s has no owner that would.
  BN_swap(a.get(), &s);

  BnPtr c(BN_dup(b.get()));
  EXPECT_EQ(bn_text(c.get()), "-5");
  // The copy must replace the sign of -5 and grow c from one word to two.
  EXPECT_EQ(BN_copy(c.get(), a.get()), c.get());
  EXPECT_EQ(bn_text(c.get()), "123456789ABCDEF0");
  BN_clear(c.get());
  EXPECT_TRUE(BN_is_zero(c.get()));
  // Releasing the pointer first hands over ownership, so the record is not freed a second time at
  // the end of the scope.
  BN_clear_free(c.release());
  BN_free(nullptr);
  BN_clear_free(nullptr);
}

TEST(BnArith, ErrorsAndWordEdges) {
  CtxPtr ctx(BN_CTX_new());
  auto a = bn_hex("5"), b = bn_hex("-6"), r = bn_new(), zero = bn_new();
  // The unsigned forms look at magnitudes only: 5 - 6 is refused, 5 + 6 gives B, and 6 - 5 gives 1
  // although b is negative.
  EXPECT_EQ(BN_usub(r.get(), a.get(), b.get()), 0);
  EXPECT_EQ(last_reason(), BN_R_ARG2_LT_ARG3);
  ASSERT_TRUE(BN_uadd(r.get(), a.get(), b.get()));
  EXPECT_EQ(bn_text(r.get()), "B");
  ASSERT_TRUE(BN_usub(r.get(), b.get(), a.get()));
  EXPECT_EQ(bn_text(r.get()), "1");

  EXPECT_EQ(BN_div(r.get(), nullptr, a.get(), zero.get(), ctx.get()), 0);
  EXPECT_EQ(last_reason(), BN_R_DIV_BY_ZERO);
  // Division by a zero word reports failure as all ones, a value no valid remainder can take
  // because a remainder is below its divisor.
  EXPECT_EQ(BN_div_word(a.get(), 0), 0xffffffffu);
  EXPECT_EQ(BN_mod_word(a.get(), 0), 0xffffffffu);
  EXPECT_EQ(BN_mod_word(zero.get(), 7), 0u);
  EXPECT_EQ(BN_lshift(r.get(), a.get(), -1), 0);
  EXPECT_EQ(BN_rshift(r.get(), a.get(), -1), 0);
  // -5 + 7 and 5 - 7 cross zero.
  auto t = bn_hex("-5");
  ASSERT_TRUE(BN_add_word(t.get(), 7));
  EXPECT_EQ(bn_text(t.get()), "2");
  // Landing exactly on zero must leave no words and no sign.
  ASSERT_TRUE(BN_sub_word(t.get(), 2));
  EXPECT_TRUE(bn_well_formed(t.get()));
  EXPECT_TRUE(BN_is_zero(t.get()));
  // A negative dividend gives a negative remainder (truncating division).
  auto n = bn_hex("-7"), d = bn_hex("2"), q = bn_new();
  ASSERT_TRUE(BN_div(q.get(), r.get(), n.get(), d.get(), ctx.get()));
  EXPECT_EQ(bn_text(q.get()), "-3");
  EXPECT_EQ(bn_text(r.get()), "-1");
  ASSERT_TRUE(BN_mod(r.get(), n.get(), d.get(), nullptr));  // no pool given: one is made
  EXPECT_EQ(bn_text(r.get()), "-1");
}

TEST(BnKernels, WordContracts) {
  EXPECT_EQ(bn_div_words(0, 10, 3), 3u);
  EXPECT_EQ(bn_div_words(1, 0, 2), 0x80000000u);
  // The arguments are high word, low word and divisor. Here (2^63 - 1) / 2^31 gives 2^32 - 1, the
  // largest quotient that fits in one word; the high word being below the divisor guarantees the
  // fit.
  EXPECT_EQ(bn_div_words(0x7fffffff, 0xffffffff, 0x80000000), 0xffffffffu);
  EXPECT_EQ(bn_div_words(5, 5, 0), 0xffffffffu);

  BN_ULONG r[3] = {0xffffffff, 0xffffffff, 0};
  const BN_ULONG a[2] = {0xffffffff, 0xffffffff};
  // (2^64 - 1) + (2^64 - 1) * (2^32 - 1) = 2^96 - 2^32: words 0, ffffffff, carry ffffffff.
  EXPECT_EQ(bn_mul_add_words(r, a, 2, 0xffffffff), 0xffffffffu);
  EXPECT_EQ(r[0], 0u);
  EXPECT_EQ(r[1], 0xffffffffu);
  // This form overwrites r instead of adding to it: (2^64 - 1) * 2 leaves fffffffe in the low word
  // and carries 1.
  EXPECT_EQ(bn_mul_words(r, a, 2, 2), 1u);
  EXPECT_EQ(r[0], 0xfffffffeu);
  BN_ULONG sq[4];
  // Each word is squared on its own into two result words, without cross products: ffffffff
  // squared is fffffffe:00000001.
  bn_sqr_words(sq, a, 2);
  EXPECT_EQ(sq[0], 1u);
  EXPECT_EQ(sq[1], 0xfffffffeu);
  EXPECT_EQ(bn_add_words(r, a, a, 2), 1u);
  EXPECT_EQ(bn_sub_words(r, a, r, 2), 0u);  // (2^64 - 1) - (2^64 - 2)
  EXPECT_EQ(r[0], 1u);
  const BN_ULONG one[2] = {1, 0};
  EXPECT_EQ(bn_sub_words(r, one, a, 2), 1u);

  // Partial words: b longer by one word (dl < 0), then a longer (dl > 0).
  const BN_ULONG x[3] = {5, 0, 0};
  const BN_ULONG y[3] = {3, 1, 0};
  BN_ULONG out[3];
  // The last two arguments are the common word count and the length difference. The low words give
  // 5 - 3 = 2; the missing word of x counts as zero, so 0 - 1 gives ffffffff and a borrow.
  EXPECT_EQ(bn_sub_part_words(out, x, y, 1, -1), 1u);  // 5 - (1:3) borrows
  EXPECT_EQ(out[0], 2u);
  EXPECT_EQ(out[1], 0xffffffffu);
  EXPECT_EQ(bn_cmp_part_words(x, y, 1, -1), -1);
  EXPECT_EQ(bn_cmp_part_words(y, x, 1, 1), 1);
  // With no length difference only the common word is compared, and 5 beats 3. The calls above
  // turn on the extra word.
  EXPECT_EQ(bn_cmp_part_words(x, y, 1, 0), 1);
  // In the other direction 3 - 5 borrows, and the extra word of y absorbs it: 1 - 1 = 0, so no
  // borrow comes out.
  EXPECT_EQ(bn_sub_part_words(out, y, x, 1, 1), 0u);
  EXPECT_EQ(out[0], 0xfffffffeu);
  EXPECT_EQ(out[1], 0u);
  EXPECT_EQ(bn_cmp_words(x, y, 2), -1);
}

TEST(BnErr, EveryCodeHasAText) {
  // The texts must be registered before the lookups below can find them.
  ERR_load_BN_strings();
  // The loop needs a text for every number between the two named codes, so a gap in the numbering
  // would fail here.
  for (int r = BN_R_ARG2_LT_ARG3; r <= BN_R_INVALID_RANGE; ++r)
    EXPECT_NE(ERR_reason_error_string(ERR_PACK(ERR_LIB_BN, 0, r)), nullptr) << r;
  EXPECT_STREQ(ERR_func_error_string(ERR_PACK(ERR_LIB_BN, BN_F_BN_EXPAND_INTERNAL, 0)),
               "BN_EXPAND_INTERNAL");
  EXPECT_STREQ(ERR_reason_error_string(ERR_PACK(ERR_LIB_BN, 0, BN_R_DIV_BY_ZERO)), "div by zero");
}

}  // namespace
}  // namespace ov::test
