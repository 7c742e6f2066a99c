// tests/bn/oracle_test.cpp: BN_mul, BN_sqr, BN_div, the public-exponent powers,
// BN_mod_mul_montgomery and generated primes on operands of 1 to 8192 bits (random words, all-ones words, runs of
// zero words, powers of two and their neighbours, both signs), with outputs aliasing inputs,
// checked against Python integers by tests/bn/check_arith.py. CTest runs this suite a second
// time with the portable 64-bit kernels forced.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "tests/bn/bn_helpers.h"
#include "tests/support/temp_file.h"
#include "tests/support/vectors.h"

namespace ov::test {
namespace {

class Operands {
 public:
  explicit Operands(uint64_t seed) : rng_(seed) {}

  // A length from 1 to max_bits, often at a limb boundary (+-1 word) so that odd and even word
  // counts and the Karatsuba split points all come up.
  int bits(int max_bits) {
    if (rng_() % 3 == 0) {
      const int limbs = 1 + static_cast<int>(rng_() % static_cast<unsigned>(max_bits / 64));
      return 64 * limbs - 32 + 32 * static_cast<int>(rng_() % 2);
    }
    return 1 + static_cast<int>(rng_() % static_cast<unsigned>(max_bits));
  }

  // A number of exactly `nbits` bits in one of the shapes, with a random sign when asked.
  BnPtr make(int nbits, bool allow_neg) {
    BnPtr r = bn_new();
    const int words = (nbits + 31) / 32;
    const int shape = static_cast<int>(rng_() % 6);
    for (int i = words - 1; i >= 0; --i) {
      uint32_t w = static_cast<uint32_t>(rng_());
      if (shape == 1) w = 0xffffffffu;                               // all ones
      if (shape == 2 && rng_() % 3 != 0) w = rng_() % 2 ? 0 : ~0u;   // runs of 0 and 1 words
      if (shape == 3) w = 0;                                          // 2^k
      EXPECT_TRUE(BN_lshift(r.get(), r.get(), 32));
      EXPECT_TRUE(BN_add_word(r.get(), w));
    }
    BN_mask_bits(r.get(), nbits);
    BN_set_bit(r.get(), nbits - 1);
    if (shape == 4) EXPECT_TRUE(BN_add_word(r.get(), 1));  // 2^k-ish + 1
    if (shape == 5 && BN_num_bits(r.get()) > 1) EXPECT_TRUE(BN_sub_word(r.get(), 1));
    if (allow_neg && rng_() % 2) BN_set_negative(r.get(), 1);
    return r;
  }

  uint32_t next() { return static_cast<uint32_t>(rng_()); }

 private:
  std::mt19937_64 rng_;
};

std::string hex(const BIGNUM* a) { return bn_text(a); }

class Lines {
 public:
  explicit Lines(const std::string& path) : out_(path) {}
  template <typename... T>
  void add(const char* op, const T*... v) {
    out_ << op;
    ((out_ << ' ' << hex(v)), ...);
    out_ << '\n';
  }
  void close() { out_.close(); }

 private:
  std::ofstream out_;
};

// A copy, for the aliasing forms that overwrite an operand.
BnPtr dup(const BIGNUM* a) { return BnPtr(BN_dup(a)); }

TEST(BnOracle, ArithmeticMatchesPythonIntegers) {
  TempFile file({}, "ov_bn_oracle_");
  Lines lines(file.path());
  Operands gen(0x5eed);
  CtxPtr ctx(BN_CTX_new());
  BnPtr r = bn_new(), q = bn_new();
  for (int i = 0; i < 600; ++i) {
    BnPtr a = gen.make(gen.bits(8192), true);
    // b near a's length half the time, so balanced and unbalanced products both come up.
    BnPtr b = gen.make(gen.next() % 2 ? BN_num_bits(a.get()) : gen.bits(8192), true);
    const int alias = i % 4;
    BnPtr x = dup(a.get());
    switch (alias) {
      case 0: ASSERT_TRUE(BN_mul(r.get(), a.get(), b.get(), ctx.get())); break;
      case 1: ASSERT_TRUE(BN_mul(x.get(), x.get(), b.get(), ctx.get())); BN_copy(r.get(), x.get()); break;
      case 2: ASSERT_TRUE(BN_mul(x.get(), b.get(), x.get(), ctx.get())); BN_copy(r.get(), x.get()); break;
      default:
        ASSERT_TRUE(BN_mul(x.get(), x.get(), x.get(), ctx.get()));
        lines.add("mul", a.get(), a.get(), x.get());
        ASSERT_TRUE(bn_well_formed(x.get()));
        continue;
    }
    ASSERT_TRUE(bn_well_formed(r.get()));
    lines.add("mul", a.get(), b.get(), r.get());

    BnPtr s = dup(a.get());
    ASSERT_TRUE(alias % 2 ? BN_sqr(s.get(), s.get(), ctx.get()) : BN_sqr(s.get(), a.get(), ctx.get()));
    ASSERT_TRUE(bn_well_formed(s.get()));
    lines.add("sqr", a.get(), s.get());
  }

  // Division: a < b, one-word divisors, divisor lengths at multiples of 32 and 64 bits, shapes
  // whose quotient estimates need correcting (all-ones dividends over 2^k + 1 divisors), and
  // outputs aliasing either input.
  for (int i = 0; i < 800; ++i) {
    const int nb = i % 8 == 0 ? 1 + static_cast<int>(gen.next() % 32) : gen.bits(4096);
    BnPtr b = gen.make(nb, true);
    const int na = i % 10 == 1 ? (nb > 1 ? nb - 1 : 1) : nb + static_cast<int>(gen.next() % 4200);
    BnPtr a = gen.make(na, true);
    switch (i % 4) {
      case 0:
        ASSERT_TRUE(BN_div(q.get(), r.get(), a.get(), b.get(), ctx.get()));
        break;
      case 1: {  // quotient over the dividend, remainder over the divisor
        BnPtr x = dup(a.get()), y = dup(b.get());
        ASSERT_TRUE(BN_div(x.get(), y.get(), x.get(), y.get(), ctx.get()));
        BN_copy(q.get(), x.get());
        BN_copy(r.get(), y.get());
        break;
      }
      case 2: {  // remainder over the dividend, quotient over the divisor
        BnPtr x = dup(a.get()), y = dup(b.get());
        ASSERT_TRUE(BN_div(y.get(), x.get(), x.get(), y.get(), ctx.get()));
        BN_copy(q.get(), y.get());
        BN_copy(r.get(), x.get());
        break;
      }
      default: {  // each output alone
        ASSERT_TRUE(BN_div(q.get(), nullptr, a.get(), b.get(), ctx.get()));
        ASSERT_TRUE(BN_div(nullptr, r.get(), a.get(), b.get(), ctx.get()));
        break;
      }
    }
    ASSERT_TRUE(bn_well_formed(q.get()));
    ASSERT_TRUE(bn_well_formed(r.get()));
    lines.add("div", a.get(), b.get(), q.get(), r.get());
  }

  // Dividends whose quotient estimate survives the two-limb check one too large, so that the
  // step subtracts too much and adds the divisor back (found by simulating the long division
  // on 64-bit limbs over limbs 0, 1, 2^63 +- 1 and all ones).
  static const char* const kAddBack[][2] = {
      {"7FFFFFFFFFFFFFFF7FFFFFFFFFFFFFFF00000000000000000000000000000001",
       "800000000000000080000000000000000000000000000001"},
      {"7FFFFFFFFFFFFFFF80000000000000008000000000000000FFFFFFFFFFFFFFFF",
       "FFFFFFFFFFFFFFFF00000000000000017FFFFFFFFFFFFFFF"},
      {"FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF8000000000000000FFFFFFFFFFFFFFFF",
       "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF8000000000000001"},
  };
  for (const auto& c : kAddBack) {
    for (int signs = 0; signs < 4; ++signs) {
      BnPtr a = bn_hex(c[0]), b = bn_hex(c[1]);
      BN_set_negative(a.get(), signs & 1);
      BN_set_negative(b.get(), signs >> 1);
      ASSERT_TRUE(BN_div(q.get(), r.get(), a.get(), b.get(), ctx.get()));
      lines.add("div", a.get(), b.get(), q.get(), r.get());
    }
  }

  // Public-exponent powers (the RSA public exponents, short and full-length ones) and the
  // two-base form, modulo odd moduli of every shape; Montgomery products of reduced operands.
  for (int i = 0; i < 120; ++i) {
    BnPtr m = gen.make(gen.bits(i < 100 ? 2112 : 4160), false);
    BN_set_bit(m.get(), 0);
    if (BN_is_one(m.get())) BN_set_bit(m.get(), 1);
    BnPtr a = gen.make(1 + static_cast<int>(gen.next() % static_cast<unsigned>(BN_num_bits(m.get()) + 64)), true);
    BnPtr p = bn_new();
    switch (i % 4) {
      case 0: BN_set_word(p.get(), 65537); break;
      case 1: BN_set_word(p.get(), 3); break;
      case 2: p = gen.make(1 + static_cast<int>(gen.next() % 200), false); break;
      default: p = gen.make(BN_num_bits(m.get()), false); break;
    }
    ASSERT_TRUE(BN_mod_exp_mont(r.get(), a.get(), p.get(), m.get(), ctx.get(), nullptr));
    lines.add("exp", a.get(), p.get(), m.get(), r.get());
    BnPtr x = dup(a.get());  // the result over the base
    ASSERT_TRUE(BN_mod_exp(x.get(), x.get(), p.get(), m.get(), ctx.get()));
    lines.add("exp", a.get(), p.get(), m.get(), x.get());

    BnPtr a2 = gen.make(BN_num_bits(m.get()), false);
    BnPtr p2 = gen.make(1 + static_cast<int>(gen.next() % 300), false);
    BnPtr a1 = bn_new();
    ASSERT_TRUE(BN_nnmod(a1.get(), a.get(), m.get(), ctx.get()));
    ASSERT_TRUE(BN_mod_exp2_mont(r.get(), a1.get(), p.get(), a2.get(), p2.get(), m.get(), ctx.get(), nullptr));
    lines.add("exp2", a1.get(), p.get(), a2.get(), p2.get(), m.get(), r.get());

    BnPtr b = gen.make(BN_num_bits(m.get()), false);
    ASSERT_TRUE(BN_nnmod(b.get(), b.get(), m.get(), ctx.get()));
    BN_MONT_CTX* mc = BN_MONT_CTX_new();
    ASSERT_TRUE(BN_MONT_CTX_set(mc, m.get(), ctx.get()));
    ASSERT_TRUE(BN_mod_mul_montgomery(r.get(), a1.get(), b.get(), mc, ctx.get()));
    lines.add("montmul", a1.get(), b.get(), m.get(), r.get());
    BnPtr y = dup(b.get());  // squaring in place
    ASSERT_TRUE(BN_mod_mul_montgomery(y.get(), y.get(), y.get(), mc, ctx.get()));
    lines.add("montmul", b.get(), b.get(), m.get(), y.get());
    BN_MONT_CTX_free(mc);
  }
  // Generated primes (the sieve walks on from one random start across candidates): the length,
  // the two top bits and primality (of (p - 1) / 2 as well for safe primes).
  for (auto [bits, safe] : {std::pair{512, 0}, std::pair{768, 0}, std::pair{1024, 0}, std::pair{256, 1}}) {
    BnPtr p = bn_new(), nb = bn_new(), sf = bn_new(), one = bn_new();
    ASSERT_EQ(BN_generate_prime_ex(p.get(), bits, safe, nullptr, nullptr, nullptr), 1);
    BN_set_word(nb.get(), static_cast<BN_ULONG>(bits));
    BN_set_word(sf.get(), static_cast<BN_ULONG>(safe));
    BN_one(one.get());
    lines.add("prime", p.get(), nb.get(), sf.get(), one.get());
  }
  lines.close();

  std::string out;
  const int rc = run_command("python3 " OV_SOURCE_DIR "/tests/bn/check_arith.py " + file.path() + " 2>&1", &out);
  EXPECT_EQ(rc, 0) << out;
  std::printf("%s", out.c_str());
}

}  // namespace
}  // namespace ov::test
