// tests/bn/mont64_test.cpp: the fixed-width Montgomery kernels behind BN_mod_exp_mont_consttime
// (64-bit limbs for even word counts, with the BMI2/ADX row primitive where the processor has
// it, the portable one otherwise or with ORVANE_BN_PORTABLE set; 32-bit words for odd counts)
// against plain multiplication and division, at every modulus length from 1 to 130 words and
// the boundary operands 0, 1, N - 1 and 2^k +- small. CTest runs this suite twice, once with
// the portable kernels forced, so each path meets the same oracle.
#include <gtest/gtest.h>

#include <cpuid.h>

#include <cstdlib>
#include <random>

#include "tests/bn/bn_helpers.h"

namespace ov::test {
namespace {

bool processor_has_adx() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid_count(7, 0, &a, &b, &c, &d) == 0) return false;
  return (b & (1u << 8)) != 0 && (b & (1u << 19)) != 0;
}

BnPtr from_words(std::mt19937& rng, int words, int kind) {
  BnPtr r = bn_new();
  for (int i = 0; i < words; ++i) {
    uint32_t w = rng();
    if (kind == 1) w = 0xffffffffu;                       // all ones
    if (kind == 2) w = i == words - 1 ? 0x80000000u : 0;  // 2^k ...
    EXPECT_TRUE(BN_lshift(r.get(), r.get(), 32));
    EXPECT_TRUE(BN_add_word(r.get(), w));
  }
  if (kind == 2) EXPECT_TRUE(BN_add_word(r.get(), rng() % 64));  // ... + small
  if (kind == 3) EXPECT_TRUE(BN_sub_word(r.get(), 1 + rng() % 64));  // 2^32w - small
  return r;
}

TEST(BnMont64, KernelsMatchPlainArithmeticAtEveryLength) {
  const bool forced = std::getenv("ORVANE_BN_PORTABLE") != nullptr;
  const bool adx = processor_has_adx() && !forced;
  std::printf("64-bit row primitive: %s%s\n", adx ? "BMI2/ADX" : "portable",
              processor_has_adx() ? (forced ? " (BMI2/ADX forced off)" : "")
                                  : " (BMI2/ADX skipped: this processor lacks it)");
  CtxPtr ctx(BN_CTX_new());
  std::mt19937 rng(99);
  auto r = bn_new(), want = bn_new(), e = bn_new();
  for (int words = 1; words <= 130; ++words) {
    SCOPED_TRACE(testing::Message() << words << " words");
    {
      // Random, all ones, 2^k + small and 2^32w - small moduli, one per length in turn.
      BnPtr m = from_words(rng, words, words % 4);
      if (!BN_is_odd(m.get())) ASSERT_TRUE(BN_add_word(m.get(), 1));
      if (BN_num_bits(m.get()) > 32 * words) ASSERT_TRUE(BN_sub_word(m.get(), 2));
      if (BN_is_one(m.get())) continue;
      // Operands: 0, 1, N - 1, random, 2^k + small (reduced), all ones (reduced), the last two
      // on alternate lengths.
      for (int op = 0; op < 5; ++op) {
        BnPtr a = bn_new();
        if (op == 1) ASSERT_TRUE(BN_one(a.get()));
        if (op == 2) ASSERT_TRUE(BN_sub(a.get(), m.get(), BN_value_one()));
        if (op >= 3) {
          a = from_words(rng, words, op == 3 ? 0 : (words & 1) ? 2 : 1);
          ASSERT_TRUE(BN_nnmod(a.get(), a.get(), m.get(), ctx.get()));
        }
        // a^3 (one squaring, one multiplication) and a^e for a random 32-bit e.
        for (int x = 0; x < 2; ++x) {
          ASSERT_TRUE(BN_set_word(e.get(), x == 0 ? 3 : (rng() | 0x80000000u)));
          ASSERT_EQ(BN_mod_exp_mont_consttime(r.get(), a.get(), e.get(), m.get(), ctx.get(), nullptr), 1);
          ASSERT_EQ(BN_mod_exp_simple(want.get(), a.get(), e.get(), m.get(), ctx.get()), 1);
          ASSERT_EQ(BN_cmp(r.get(), want.get()), 0) << "modulus " << bn_text(m.get()) << " operand "
                                                    << bn_text(a.get()) << " exponent " << bn_text(e.get());
        }
      }
    }
  }
}

}  // namespace
}  // namespace ov::test
