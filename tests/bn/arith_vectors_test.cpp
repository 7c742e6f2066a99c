// tests/bn/arith_vectors_test.cpp: the arithmetic against Python's integers (tests/data/bn/*.txt,
// made by tests/data/bn/gen_vectors.py): sums, products and squares at every multiplication
// path, truncating division (plain and constant-time), shifts and one-word operations.
#include <gtest/gtest.h>

#include "tests/bn/bn_helpers.h"
#include "tests/support/vectors.h"

namespace ov::test {
namespace {

// Checks bignum arithmetic by replaying rows of precomputed results: each row's operands are
// parsed from hex, run through the operation, and the result is compared as canonical hex text.
// Many calls are then repeated with the output aliasing an input, on freshly parsed copies because
// such a call destroys its operand. The tests that multiply, square or divide share the fixture's
// one pool across their rows, so temporaries from one row are available to the next.
class BnVectors : public ::testing::Test {
 protected:
  CtxPtr ctx{BN_CTX_new()};
};

TEST_F(BnVectors, SumAndDifference) {
  for (const auto& c : load_vectors("bn/sum.txt")) {
    SCOPED_TRACE(c.where());
    auto a = bn_hex(c.get("A")), b = bn_hex(c.get("B")), r = bn_new();
    ASSERT_TRUE(BN_add(r.get(), a.get(), b.get()));
    EXPECT_EQ(bn_text(r.get()), c.get("Sum"));
    EXPECT_TRUE(bn_well_formed(r.get()));
    // The result record still holds the sum, so the subtraction must replace its sign and length
    // as well as its words.
    ASSERT_TRUE(BN_sub(r.get(), a.get(), b.get()));
    EXPECT_EQ(bn_text(r.get()), c.get("Diff"));
    EXPECT_TRUE(bn_well_formed(r.get()));
    // In place: the result is the first operand, then the second.
    auto a2 = bn_hex(c.get("A"));
    ASSERT_TRUE(BN_add(a2.get(), a2.get(), b.get()));
    EXPECT_EQ(bn_text(a2.get()), c.get("Sum"));
    auto b2 = bn_hex(c.get("B"));
    // Subtraction is not commutative, so writing over the subtrahend is a separate case from
    // writing over the first operand.
    ASSERT_TRUE(BN_sub(b2.get(), a.get(), b2.get()));
    EXPECT_EQ(bn_text(b2.get()), c.get("Diff"));
  }
}

TEST_F(BnVectors, Product) {
  for (const auto& c : load_vectors("bn/product.txt", "Product")) {
    SCOPED_TRACE(c.where());
    auto a = bn_hex(c.get("A")), b = bn_hex(c.get("B")), r = bn_new();
    ASSERT_TRUE(BN_mul(r.get(), a.get(), b.get(), ctx.get()));
    EXPECT_EQ(bn_text(r.get()), c.get("Product"));
    EXPECT_TRUE(bn_well_formed(r.get()));
    // Swapping the operands puts the longer one on the other side when their lengths differ; the
    // product must not change.
    ASSERT_TRUE(BN_mul(r.get(), b.get(), a.get(), ctx.get()));
    EXPECT_EQ(bn_text(r.get()), c.get("Product"));
    auto a2 = bn_hex(c.get("A"));
    ASSERT_TRUE(BN_mul(a2.get(), a2.get(), b.get(), ctx.get()));
    EXPECT_EQ(bn_text(a2.get()), c.get("Product"));
    // The exported Comba kernels on their own.
    if ((a->top == 4 && b->top == 4) || (a->top == 8 && b->top == 8)) {
      // Sixteen words hold an 8 by 8 word product; the 4-word kernel fills just the first eight.
      BN_ULONG out[16];
      (a->top == 4 ? bn_mul_comba4 : bn_mul_comba8)(out, a->d, b->d);
      // The kernels see only magnitudes, so the sign is the XOR of the operand signs.
      // BN_FLG_STATIC_DATA marks the stack array as words the record does not own.
      BIGNUM view = {out, 2 * a->top, 2 * a->top, a->neg ^ b->neg, BN_FLG_STATIC_DATA};
      // The view starts at full double length, but the product may be a word shorter; without the
      // trim its top word could be zero.
      bn_correct_top(&view);
      EXPECT_EQ(bn_text(&view), c.get("Product"));
    }
  }
}

TEST_F(BnVectors, Square) {
  for (const auto& c : load_vectors("bn/product.txt", "Square")) {
    SCOPED_TRACE(c.where());
    auto a = bn_hex(c.get("A")), r = bn_new();
    ASSERT_TRUE(BN_sqr(r.get(), a.get(), ctx.get()));
    EXPECT_EQ(bn_text(r.get()), c.get("Square"));
    EXPECT_TRUE(bn_well_formed(r.get()));
    // The square has 2n words, or 2n - 1 when the top word of a is below 65536.
    EXPECT_EQ(r->top, 2 * a->top - (a->d[a->top - 1] < 0x10000 ? 1 : 0));
    ASSERT_TRUE(BN_mul(r.get(), a.get(), a.get(), ctx.get()));
    EXPECT_EQ(bn_text(r.get()), c.get("Square"));
    ASSERT_TRUE(BN_sqr(a.get(), a.get(), ctx.get()));
    EXPECT_EQ(bn_text(a.get()), c.get("Square"));
    // The in-place square above overwrote a, so the kernel check needs its operand parsed again.
    auto a2 = bn_hex(c.get("A"));
    if (a2->top == 4 || a2->top == 8) {
      BN_ULONG out[16];
      (a2->top == 4 ? bn_sqr_comba4 : bn_sqr_comba8)(out, a2->d);
      BIGNUM view = {out, 2 * a2->top, 2 * a2->top, 0, BN_FLG_STATIC_DATA};
      bn_correct_top(&view);
      EXPECT_EQ(bn_text(&view), c.get("Square"));
    }
  }
}

TEST_F(BnVectors, Quotient) {
  for (const auto& c : load_vectors("bn/quotient.txt")) {
    SCOPED_TRACE(c.where());
    for (bool consttime : {false, true}) {
      SCOPED_TRACE(consttime ? "constant-time" : "plain");
      auto a = bn_hex(c.get("A")), b = bn_hex(c.get("B")), q = bn_new(), r = bn_new();
      // Flagging the dividend alone asks for the constant-time path. The expected values are the
      // same in both rounds.
      if (consttime) BN_set_flags(a.get(), BN_FLG_CONSTTIME);
      ASSERT_TRUE(BN_div(q.get(), r.get(), a.get(), b.get(), ctx.get()));
      EXPECT_EQ(bn_text(q.get()), c.get("Quotient"));
      EXPECT_EQ(bn_text(r.get()), c.get("Remainder"));
      EXPECT_TRUE(bn_well_formed(q.get()));
      EXPECT_TRUE(bn_well_formed(r.get()));
      // Either output may be null, and either may be an input.
      ASSERT_TRUE(BN_div(nullptr, r.get(), a.get(), b.get(), ctx.get()));
      EXPECT_EQ(bn_text(r.get()), c.get("Remainder"));
      ASSERT_TRUE(BN_div(q.get(), nullptr, a.get(), b.get(), ctx.get()));
      EXPECT_EQ(bn_text(q.get()), c.get("Quotient"));
      auto a2 = bn_hex(c.get("A")), b2 = bn_hex(c.get("B"));
      // The quotient lands on the dividend and the remainder on the divisor in one call, so
      // neither input may be overwritten while it is still needed.
      ASSERT_TRUE(BN_div(a2.get(), b2.get(), a2.get(), b2.get(), ctx.get()));
      EXPECT_EQ(bn_text(a2.get()), c.get("Quotient"));
      EXPECT_EQ(bn_text(b2.get()), c.get("Remainder"));
    }
  }
}

TEST_F(BnVectors, Shift) {
  for (const auto& c : load_vectors("bn/shift.txt")) {
    SCOPED_TRACE(c.where());
    const int n = std::stoi(c.get("N"));
    auto a = bn_hex(c.get("A")), r = bn_new();
    ASSERT_TRUE(BN_lshift(r.get(), a.get(), n));
    EXPECT_EQ(bn_text(r.get()), c.get("LShift"));
    EXPECT_TRUE(bn_well_formed(r.get()));
    ASSERT_TRUE(BN_rshift(r.get(), a.get(), n));
    EXPECT_EQ(bn_text(r.get()), c.get("RShift"));
    EXPECT_TRUE(bn_well_formed(r.get()));
    auto in_place = bn_hex(c.get("A"));
    ASSERT_TRUE(BN_lshift(in_place.get(), in_place.get(), n));
    EXPECT_EQ(bn_text(in_place.get()), c.get("LShift"));
    ASSERT_TRUE(BN_rshift(in_place.get(), in_place.get(), n));
    // The left shift adds n zero bits at the bottom and the right shift drops exactly those, so A
    // returns with its sign.
    EXPECT_EQ(bn_text(in_place.get()), bn_text(a.get()));
    if (n == 1) {
      ASSERT_TRUE(BN_lshift1(r.get(), a.get()));
      EXPECT_EQ(bn_text(r.get()), c.get("LShift"));
      ASSERT_TRUE(BN_rshift1(r.get(), a.get()));
      EXPECT_EQ(bn_text(r.get()), c.get("RShift"));
      auto one = bn_hex(c.get("A"));
      ASSERT_TRUE(BN_lshift1(one.get(), one.get()));
      ASSERT_TRUE(BN_rshift1(one.get(), one.get()));
      EXPECT_EQ(bn_text(one.get()), bn_text(a.get()));
    }
  }
}

TEST_F(BnVectors, WordOperations) {
  for (const auto& c : load_vectors("bn/word.txt")) {
    SCOPED_TRACE(c.where());
    // The word is hex text and must fit in BN_ULONG, since the cast would drop higher bits
    // unnoticed.
    const auto w = static_cast<BN_ULONG>(std::stoul(c.get("W"), nullptr, 16));
    auto a = bn_hex(c.get("A"));
    // The word operations work in place, so t is parsed anew before each one while a stays intact
    // for BN_mod_word.
    auto t = bn_hex(c.get("A"));
    ASSERT_TRUE(BN_add_word(t.get(), w));
    EXPECT_EQ(bn_text(t.get()), c.get("Sum"));
    EXPECT_TRUE(bn_well_formed(t.get()));
    t = bn_hex(c.get("A"));
    ASSERT_TRUE(BN_sub_word(t.get(), w));
    EXPECT_EQ(bn_text(t.get()), c.get("Diff"));
    EXPECT_TRUE(bn_well_formed(t.get()));
    t = bn_hex(c.get("A"));
    ASSERT_TRUE(BN_mul_word(t.get(), w));
    EXPECT_EQ(bn_text(t.get()), c.get("Prod"));
    EXPECT_TRUE(bn_well_formed(t.get()));
    const auto rem = static_cast<BN_ULONG>(std::stoul(c.get("Rem"), nullptr, 16));
    EXPECT_EQ(BN_mod_word(a.get(), w), rem);
    t = bn_hex(c.get("A"));
    // One call gives two results: the remainder is returned and the quotient replaces t. It must
    // agree with BN_mod_word.
    EXPECT_EQ(BN_div_word(t.get(), w), rem);
    EXPECT_EQ(bn_text(t.get()), c.get("Quot"));
    EXPECT_TRUE(bn_well_formed(t.get()));
  }
}

}  // namespace
}  // namespace ov::test
