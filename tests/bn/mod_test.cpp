// tests/bn/mod_test.cpp: the modular layer's contracts that vectors do not reach: error paths,
// the constant-time refusals, prime generation at every small size (exact length, primality,
// congruences, callback order), square roots modulo composites, random ranges, blinding
// refresh, Montgomery caching and the reciprocal division.
#include <gtest/gtest.h>

#include <orvane/crypto.h>

#include <utility>
#include <vector>

#include "tests/bn/bn_helpers.h"

namespace ov::test {
namespace {

// Exercises the big-number modular functions at their edges: tests build hand-picked or random
// operands, call the library, then check the return value, the reason on the error queue or an
// arithmetic identity. The fixture gives each test its own BN_CTX and an empty error queue, so a
// reason left by an earlier test cannot satisfy last_reason(). Output numbers such as r are reused
// from call to call, so a result has to be checked before the next call overwrites it. Raw
// pointers handed out by the library are freed by hand.
class BnMod : public ::testing::Test {
 protected:
  void SetUp() override { ERR_clear_error(); }
  CtxPtr ctx{BN_CTX_new()};
};

TEST_F(BnMod, EvenModulusAndConstTimeRefusals) {
  auto a = bn_hex("1234567"), p = bn_hex("10001"), m = bn_hex("FFFFFFFFFFFE"), r = bn_new();
  using Fn = int (*)(BIGNUM*, const BIGNUM*, const BIGNUM*, const BIGNUM*, BN_CTX*, BN_MONT_CTX*);
  // Both functions share one signature, so a single loop covers them. The null last argument
  // supplies no Montgomery context, which leaves the setup for m to the function itself.
  for (Fn f : {Fn{BN_mod_exp_mont}, Fn{BN_mod_exp_mont_consttime}}) {
    EXPECT_EQ(f(r.get(), a.get(), p.get(), m.get(), ctx.get(), nullptr), 0);
    EXPECT_EQ(last_reason(), BN_R_CALLED_WITH_EVEN_MODULUS);
  }
  EXPECT_EQ(BN_mod_exp_mont_word(r.get(), 3, p.get(), m.get(), ctx.get(), nullptr), 0);
  EXPECT_EQ(last_reason(), BN_R_CALLED_WITH_EVEN_MODULUS);
  EXPECT_EQ(BN_mod_exp2_mont(r.get(), a.get(), p.get(), a.get(), p.get(), m.get(), ctx.get(),
                             nullptr), 0);
  EXPECT_EQ(last_reason(), BN_R_CALLED_WITH_EVEN_MODULUS);
  BN_MONT_CTX* mont = BN_MONT_CTX_new();
  EXPECT_EQ(BN_MONT_CTX_set(mont, m.get(), ctx.get()), 0);
  EXPECT_EQ(last_reason(), BN_R_CALLED_WITH_EVEN_MODULUS);
  BN_MONT_CTX_free(mont);
  // The dispatcher takes the reciprocal for the same arguments.
  EXPECT_EQ(BN_mod_exp(r.get(), a.get(), p.get(), m.get(), ctx.get()), 1);

  // The flag stays on p for the rest of the test, so the ordinary calls that use p have to come
  // before this line.
  BN_set_flags(p.get(), BN_FLG_CONSTTIME);
  // With an odd modulus the word variant cannot fail for evenness, so its -1 below can come only
  // from the flagged exponent.
  auto odd = bn_hex("FFFFFFFFFFFF");
  // Refusals return -1, unlike the 0 of the even-modulus errors. Since -1 passes a plain truth
  // test, the checks compare exact values.
  EXPECT_EQ(BN_exp(r.get(), a.get(), p.get(), ctx.get()), -1);
  EXPECT_EQ(last_reason(), ERR_GET_REASON(ERR_R_SHOULD_NOT_HAVE_BEEN_CALLED));
  EXPECT_EQ(BN_mod_exp_recp(r.get(), a.get(), p.get(), m.get(), ctx.get()), -1);
  EXPECT_EQ(BN_mod_exp_simple(r.get(), a.get(), p.get(), m.get(), ctx.get()), -1);
  EXPECT_EQ(BN_mod_exp_mont_word(r.get(), 3, p.get(), odd.get(), ctx.get(), nullptr), -1);
  EXPECT_EQ(last_reason(), ERR_GET_REASON(ERR_R_SHOULD_NOT_HAVE_BEEN_CALLED));
}

TEST_F(BnMod, PlainPower) {
  auto a = bn_hex("-3"), p = bn_hex("41"), r = bn_new();
  ASSERT_EQ(BN_exp(r.get(), a.get(), p.get(), ctx.get()), 1);
  // (-3)^65 = -(3^65), from Python: format(3**65, "X")
  EXPECT_EQ(bn_text(r.get()), "-82047E0EAE6B9676A56C7C3703");
  auto z = bn_hex("0");
  // A zero exponent gives 1 even for a negative base, and the old negative value in r must not
  // leave its sign behind.
  ASSERT_EQ(BN_exp(r.get(), a.get(), z.get(), ctx.get()), 1);
  EXPECT_EQ(bn_text(r.get()), "1");
}

TEST_F(BnMod, QuickShiftNeedsReducedOperand) {
  // 0x1FF is 511, above the modulus 255. The quick shift does not reduce its operand first, so it
  // has to reject this one.
  auto a = bn_hex("1FF"), m = bn_hex("FF"), r = bn_new();
  EXPECT_EQ(BN_mod_lshift_quick(r.get(), a.get(), 3, m.get()), 0);
  EXPECT_EQ(last_reason(), BN_R_INPUT_NOT_REDUCED);
  auto b = bn_hex("FE");
  ASSERT_EQ(BN_mod_lshift_quick(r.get(), b.get(), 100, m.get()), 1);
  // This call overwrites its own operand b, so the quick result in r must be computed first.
  ASSERT_EQ(BN_mod_lshift(b.get(), b.get(), 100, m.get(), ctx.get()), 1);
  EXPECT_EQ(BN_cmp(r.get(), b.get()), 0);
  // 0xFE * 2^100 mod 0xFF = -2^100 mod 255 = 255 - 2^(100 mod 8) = 255 - 16
  EXPECT_EQ(bn_text(r.get()), "EF");
  auto neg = bn_hex("-5"), mod7 = bn_hex("7");
  // Division that truncates toward zero leaves -5 as the remainder of -5 by 7; the non-negative
  // form adds 7 and gives 2.
  ASSERT_EQ(BN_nnmod(r.get(), neg.get(), mod7.get(), ctx.get()), 1);
  EXPECT_EQ(bn_text(r.get()), "2");
}

// Small requests return primes of exactly the requested length (the sieve used to reject the
// table primes themselves and overshoot to 16 bits).
TEST_F(BnMod, GeneratesPrimesOfEverySmallLength) {
  for (int bits = 2; bits <= 40; ++bits) {
    SCOPED_TRACE(bits);
    for (int k = 0; k < 4; ++k) {
      auto p = bn_new();
      ASSERT_EQ(BN_generate_prime_ex(p.get(), bits, 0, nullptr, nullptr, nullptr), 1);
      EXPECT_EQ(BN_num_bits(p.get()), bits);
      EXPECT_EQ(BN_is_prime_fasttest_ex(p.get(), 20, ctx.get(), 1, nullptr), 1);
      // Safe primes start at 3 bits: 5 gives q = 2 and 7 gives q = 3, while the 2-bit primes 2 and
      // 3 both halve to 1, which is not prime.
      if (bits >= 3) {
        ASSERT_EQ(BN_generate_prime_ex(p.get(), bits, 1, nullptr, nullptr, nullptr), 1);
        EXPECT_EQ(BN_num_bits(p.get()), bits);
        auto q = bn_new();
        // p is odd here, so dropping the low bit gives (p - 1) / 2, the number that must also be
        // prime.
        ASSERT_TRUE(BN_rshift1(q.get(), p.get()));
        EXPECT_EQ(BN_is_prime_fasttest_ex(p.get(), 20, ctx.get(), 1, nullptr), 1);
        EXPECT_EQ(BN_is_prime_fasttest_ex(q.get(), 20, ctx.get(), 1, nullptr), 1);
      }
    }
  }
  auto p = bn_new();
  // No prime has fewer than two bits, so these lengths must be refused instead of searched
  // forever.
  for (int bits : {-1, 0, 1}) {
    EXPECT_EQ(BN_generate_prime_ex(p.get(), bits, 0, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(last_reason(), BN_R_BITS_TOO_SMALL);
  }
  EXPECT_EQ(BN_generate_prime(nullptr, 1, 0, nullptr, nullptr, nullptr, nullptr), nullptr);
  ERR_clear_error();
}

TEST_F(BnMod, GeneratesPrimesWithCongruence) {
  // The remainder has to leave room for safe primes: p = 24k + 23 gives (p - 1) / 2 = 12k + 11,
  // which is divisible by neither 2 nor 3. A 10-bit example is 719, with 359 as its half.
  auto add = bn_hex("18"), rem = bn_hex("17"), p = bn_new(), t = bn_new();  // 24, 23
  for (int bits : {10, 64, 256}) {
    SCOPED_TRACE(bits);
    for (int safe = 0; safe < 2; ++safe) {
      ASSERT_EQ(BN_generate_prime_ex(p.get(), bits, safe, add.get(), rem.get(), nullptr), 1);
      EXPECT_EQ(BN_num_bits(p.get()), bits);
      EXPECT_EQ(BN_mod_word(p.get(), 24), 23u);
      EXPECT_EQ(BN_is_prime_fasttest_ex(p.get(), 20, ctx.get(), 1, nullptr), 1);
      if (safe) {
        ASSERT_TRUE(BN_rshift1(t.get(), p.get()));
        EXPECT_EQ(BN_is_prime_fasttest_ex(t.get(), 20, ctx.get(), 1, nullptr), 1);
      }
    }
  }
}

// Keeps the callback arguments in order of arrival, since the test reasons about positions in the
// sequence.
struct CallbackLog {
  std::vector<std::pair<int, int>> calls;
};
// Finds its log through cb->arg, so the log must outlive the generation. The return value 1 lets
// the work go on; 0 would stop it.
int record(int a, int b, BN_GENCB* cb) {
  static_cast<CallbackLog*>(cb->arg)->calls.emplace_back(a, b);
  return 1;
}

TEST_F(BnMod, PrimeGenerationCallbacksAndRounds) {
  // Lengths 549 and 550 sit on either side of a step in the default round count, from 6 down to 5.
  for (auto [bits, rounds] : {std::pair{512, 6}, std::pair{549, 6}, std::pair{550, 5}}) {
    CallbackLog log;
    BN_GENCB cb;
    BN_GENCB_set(&cb, record, &log);
    auto p = bn_new();
    ASSERT_EQ(BN_generate_prime_ex(p.get(), bits, 0, nullptr, nullptr, &cb), 1);
    ASSERT_FALSE(log.calls.empty());
    // Candidates are announced as (0, 0), (0, 1), ...; the last one passes every round.
    int candidates = 0;
    // Ends up as the index of the last (0, n) entry; whatever follows it belongs to the accepted
    // candidate.
    size_t last = 0;
    for (size_t i = 0; i < log.calls.size(); ++i) {
      if (log.calls[i].first == 0) {
        EXPECT_EQ(log.calls[i].second, candidates++);
        last = i;
      }
    }
    // For example, (0, 0), (0, 1), (1, 0) ... (1, 5) has 8 entries with last = 1, so 8 - 1 - 1 = 6
    // rounds. The assertion also keeps the indexing in the next loop within the log.
    ASSERT_EQ(log.calls.size() - last - 1, static_cast<size_t>(rounds)) << bits;
    for (int i = 0; i < rounds; ++i) EXPECT_EQ(log.calls[last + 1 + i], std::pair(1, i));
  }
  // A callback that stops the test makes it an error.
  BN_GENCB stop;
  BN_GENCB_set(&stop, [](int, int, BN_GENCB*) { return 0; }, nullptr);
  auto p = bn_hex("FFFFFFFB");  // prime
  // The number is prime, so -1 shows the stop itself and cannot be mistaken for a composite
  // verdict of 0.
  EXPECT_EQ(BN_is_prime_fasttest_ex(p.get(), 3, ctx.get(), 1, &stop), -1);
  BN_GENCB bad{};
  // An unknown callback version counts as a request to stop, whereas having no callback at all
  // means carry on.
  bad.ver = 3;
  EXPECT_EQ(BN_GENCB_call(&bad, 0, 0), 0);
  EXPECT_EQ(BN_GENCB_call(nullptr, 0, 0), 1);
}

// Tonelli-Shanks on a composite modulus ends with an error instead of looping.
TEST_F(BnMod, SquareRootModuloCompositeTerminates) {
  for (const char* p_hex : {"2B9", "231", "D6E5F1", "10000000000000001"}) {  // 697, 561, ...
    auto p = bn_hex(p_hex), a = bn_new(), sq = bn_new();
    for (BN_ULONG v = 2; v < 60; ++v) {
      // Every v is below the smallest modulus, 561, so it is already reduced and the squared root
      // can be compared with it directly.
      ASSERT_TRUE(BN_set_word(a.get(), v));
      // A null first argument makes the function allocate the root, which the caller then owns.
      BIGNUM* r = BN_mod_sqrt(nullptr, a.get(), p.get(), ctx.get());
      if (r != nullptr) {
        // A returned root is a root.
        ASSERT_TRUE(BN_mod_sqr(sq.get(), r, p.get(), ctx.get()));
        EXPECT_EQ(BN_cmp(sq.get(), a.get()), 0) << p_hex << " " << v;
        BN_free(r);
      }
      ERR_clear_error();
    }
  }
  auto a = bn_hex("5"), even = bn_hex("C");
  EXPECT_EQ(BN_mod_sqrt(nullptr, a.get(), even.get(), ctx.get()), nullptr);
  EXPECT_EQ(last_reason(), BN_R_P_IS_NOT_PRIME);
}

TEST_F(BnMod, RandomNumbers) {
  auto r = bn_new(), range = bn_hex("1");
  // Zero is the only number below 1, so this draw has a fixed result.
  ASSERT_EQ(BN_rand_range(r.get(), range.get()), 1);
  EXPECT_TRUE(BN_is_zero(r.get()));
  auto zero = bn_hex("0"), neg = bn_hex("-5");
  EXPECT_EQ(BN_rand_range(r.get(), zero.get()), 0);
  EXPECT_EQ(last_reason(), BN_R_INVALID_RANGE);
  EXPECT_EQ(BN_pseudo_rand_range(r.get(), neg.get()), 0);
  EXPECT_EQ(last_reason(), BN_R_INVALID_RANGE);
  // Both range shapes (second and third top bits clear, or not): always below the range.
  for (const char* hex : {"100000001", "1FFFFFFFF", "3", "80", "C0"}) {
    auto rg = bn_hex(hex);
    // One draw proves little: for the range 3, two random bits without rejection would give 3
    // about one time in four.
    for (int i = 0; i < 200; ++i) {
      ASSERT_EQ(BN_rand_range(r.get(), rg.get()), 1);
      EXPECT_LT(BN_cmp(r.get(), rg.get()), 0);
      EXPECT_FALSE(r->neg);
    }
  }
  for (int bits = 1; bits <= 70; ++bits) {
    for (int top = -1; top <= 1; ++top) {
      // The top argument sets how many leading bits are forced: -1 none, 0 the highest, 1 the
      // highest two. The last argument, 1, forces an odd number.
      ASSERT_EQ(BN_rand(r.get(), bits, top, 1), 1);
      EXPECT_LE(BN_num_bits(r.get()), bits);
      EXPECT_TRUE(BN_is_odd(r.get()));
      if (top >= 0) EXPECT_EQ(BN_num_bits(r.get()), bits);
      // With bits = 8 and top = 1, bits 7 and 6 are both set, so the value is at least 0xC0. A
      // one-bit number has no second bit to check.
      if (top == 1 && bits > 1) EXPECT_TRUE(BN_is_bit_set(r.get(), bits - 2));
      ASSERT_EQ(BN_bntest_rand(r.get(), bits, top, 0), 1);
      EXPECT_LE(BN_num_bits(r.get()), bits);
    }
  }
  ASSERT_EQ(BN_rand(r.get(), 0, 0, 0), 1);
  EXPECT_TRUE(BN_is_zero(r.get()));
}

TEST_F(BnMod, BlindingRefreshAndSquaring) {
  auto n = bn_hex("C5A0A1C3E7F1B9D3A5B7C9E1F3D5B7A9"), e = bn_hex("10001");
  BN_BLINDING* b = BN_BLINDING_create_param(nullptr, e.get(), n.get(), ctx.get(), nullptr, nullptr);
  ASSERT_NE(b, nullptr);
  // A = r^e and Ai = r^-1 for a random r, so A * Ai^e = 1.
  auto prod = bn_new(), prev = bn_new(), sq = bn_new();
  // Reads b when called, so each call tests the current pair. Squaring both factors keeps the
  // identity, since A^2 * (Ai^2)^e = (A * Ai^e)^2 = 1.
  auto factor_ok = [&] {
    return BN_mod_exp(prod.get(), b->Ai, e.get(), n.get(), ctx.get()) &&
           BN_mod_mul(prod.get(), prod.get(), b->A, n.get(), ctx.get()) && BN_is_one(prod.get());
  };
  EXPECT_TRUE(factor_ok());
  auto x = bn_hex("123456789");
  for (int use = 1; use <= 32; ++use) {
    // A is saved before the pair of calls because one convert and invert together advance it by
    // one step.
    ASSERT_TRUE(BN_copy(prev.get(), b->A));
    ASSERT_EQ(BN_BLINDING_convert(x.get(), b, ctx.get()), 1);
    // No private-key operation runs between the two calls, so x becomes x * r^(e-1) instead of
    // returning to its old value, and it is not compared.
    ASSERT_EQ(BN_BLINDING_invert(x.get(), b, ctx.get()), 1);
    ASSERT_TRUE(BN_mod_mul(sq.get(), prev.get(), prev.get(), n.get(), ctx.get()));
    // Uses 1..31 square A; the 32nd draws a new one (it knows e).
    if (use < 32) EXPECT_EQ(BN_cmp(b->A, sq.get()), 0) << use;
    else EXPECT_NE(BN_cmp(b->A, sq.get()), 0);
    EXPECT_TRUE(factor_ok()) << use;
  }
  EXPECT_EQ(b->counter, BN_BLINDING_COUNTER);
  BN_BLINDING_set_thread_id(b, 77);
  EXPECT_EQ(BN_BLINDING_get_thread_id(b), 77u);
  BN_BLINDING_set_flags(b, BN_BLINDING_NO_UPDATE);
  EXPECT_EQ(BN_BLINDING_get_flags(b), static_cast<unsigned long>(BN_BLINDING_NO_UPDATE));
  BN_BLINDING_free(b);
  // Without e, the 32nd use squares A as well.
  auto a = bn_hex("3"), ai = bn_new();
  ASSERT_NE(BN_mod_inverse(ai.get(), a.get(), n.get(), ctx.get()), nullptr);
  b = BN_BLINDING_new(a.get(), ai.get(), n.get());
  ASSERT_NE(b, nullptr);
  for (int use = 0; use < 32; ++use) ASSERT_EQ(BN_BLINDING_update(b, ctx.get()), 1);
  // Each update squares A, so 3 becomes 9, then 81 = 3^(2^2), and after 32 updates 3^(2^32). The
  // exponent is built as 1 shifted left by 32.
  auto want = bn_hex("3"), p = bn_new();
  ASSERT_TRUE(BN_set_word(p.get(), 1));
  ASSERT_TRUE(BN_lshift(p.get(), p.get(), 32));
  ASSERT_TRUE(BN_mod_exp(want.get(), want.get(), p.get(), n.get(), ctx.get()));
  EXPECT_EQ(BN_cmp(b->A, want.get()), 0);
  BN_BLINDING_free(b);
  // A zeroed structure on the stack has no factors to work with; it owns nothing, so it is not
  // freed.
  BN_BLINDING empty{};
  EXPECT_EQ(BN_BLINDING_update(&empty, ctx.get()), 0);
  EXPECT_EQ(last_reason(), BN_R_NOT_INITIALIZED);
  EXPECT_EQ(BN_BLINDING_convert_ex(x.get(), nullptr, &empty, ctx.get()), 0);
  EXPECT_EQ(last_reason(), BN_R_NOT_INITIALIZED);
}

TEST_F(BnMod, MontgomeryAndReciprocal) {
  auto m = bn_hex("F123456789ABCDEF0123456789ABCDEF0123456789ABCDEF01"), a = bn_new(),
       b = bn_new(), r = bn_new(), want = bn_new(), q = bn_new(), q2 = bn_new();
  BN_MONT_CTX* cached = nullptr;
  BN_MONT_CTX* mont = BN_MONT_CTX_set_locked(&cached, CRYPTO_LOCK_BN, m.get(), ctx.get());
  ASSERT_NE(mont, nullptr);
  // The second call must return the cached context, not build another. mont and cached are
  // therefore the same object, and only cached is freed at the end.
  EXPECT_EQ(BN_MONT_CTX_set_locked(&cached, CRYPTO_LOCK_BN, m.get(), ctx.get()), mont);
  BN_MONT_CTX* copy = BN_MONT_CTX_copy(BN_MONT_CTX_new(), mont);
  ASSERT_NE(copy, nullptr);
  BN_RECP_CTX* recp = BN_RECP_CTX_new();
  ASSERT_EQ(BN_RECP_CTX_set(recp, m.get(), ctx.get()), 1);
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(BN_rand_range(a.get(), m.get()));
    ASSERT_TRUE(BN_rand_range(b.get(), m.get()));
    ASSERT_TRUE(BN_to_montgomery(r.get(), a.get(), copy, ctx.get()));
    // r holds a * R and b is left unconverted, so the R^-1 in this product cancels the R and
    // yields a * b directly. With m = 5, R = 8, a = 2, b = 4: 2 * 8 mod 5 = 1, then 1 * 4 * 2 mod
    // 5 = 3, which is 8 mod 5. Converting with copy and multiplying with mont shows that both hold
    // the same parameters.
    ASSERT_TRUE(BN_mod_mul_montgomery(r.get(), r.get(), b.get(), mont, ctx.get()));
    ASSERT_TRUE(BN_mod_mul(want.get(), a.get(), b.get(), m.get(), ctx.get()));
    EXPECT_EQ(BN_cmp(r.get(), want.get()), 0);
    ASSERT_TRUE(BN_mod_mul_reciprocal(r.get(), a.get(), b.get(), recp, ctx.get()));
    EXPECT_EQ(BN_cmp(r.get(), want.get()), 0);
    // A dividend of any length, negative too.
    ASSERT_TRUE(BN_mul(a.get(), a.get(), b.get(), ctx.get()));
    // The second multiplication makes the dividend a * b^2, up to three times as long as m and so
    // beyond a product of two reduced numbers.
    ASSERT_TRUE(BN_mul(a.get(), a.get(), b.get(), ctx.get()));
    BN_set_negative(a.get(), i & 1);
    ASSERT_EQ(BN_div_recp(q.get(), r.get(), a.get(), recp, ctx.get()), 1);
    ASSERT_TRUE(BN_div(q2.get(), want.get(), a.get(), m.get(), ctx.get()));
    EXPECT_EQ(BN_cmp(q.get(), q2.get()), 0);
    EXPECT_EQ(BN_cmp(r.get(), want.get()), 0);
  }
  BN_RECP_CTX_free(recp);
  BN_MONT_CTX_free(copy);
  BN_MONT_CTX_free(cached);
}

}  // namespace
}  // namespace ov::test
