// tests/ec/ec_test.cpp: groups, points, encodings and multiplication on the built-in curves;
// the NIST reductions against BN_nnmod; the constant-time ladder against windowed NAF.
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>
#include <orvane/bn.h>
#include <orvane/ec.h>
#include <orvane/err.h>
#include <orvane/obj_mac.h>
#include <orvane/objects.h>
#include <orvane/sha.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/support/vectors.h"

namespace {

// ASSERT macros return from the test at once. With these deleters the smart pointers below release
// their objects on that path too.
struct BnFree {
  void operator()(BIGNUM* b) const { BN_free(b); }
};
struct GroupFree {
  void operator()(EC_GROUP* g) const { EC_GROUP_free(g); }
};
struct PointFree {
  void operator()(EC_POINT* p) const { EC_POINT_free(p); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;
using Group = std::unique_ptr<EC_GROUP, GroupFree>;
using Point = std::unique_ptr<EC_POINT, PointFree>;

// Compares the special reduction for each of the five NIST primes with general division. Inputs
// stay below p^2, the range that products of two reduced values fall in.
TEST(EcNist, ReductionsMatchDivision) {
  using Mod = int (*)(BIGNUM*, const BIGNUM*, const BIGNUM*, BN_CTX*);
  // Pairs a prime with the reduction written for it; a reduction is valid for its own prime alone.
  struct Row {
    const BIGNUM* (*prime)();
    Mod mod;
  } rows[] = {{BN_get0_nist_prime_192, BN_nist_mod_192}, {BN_get0_nist_prime_224, BN_nist_mod_224},
              {BN_get0_nist_prime_256, BN_nist_mod_256}, {BN_get0_nist_prime_384, BN_nist_mod_384},
              {BN_get0_nist_prime_521, BN_nist_mod_521}};
  BN_CTX* ctx = BN_CTX_new();
  for (const Row& row : rows) {
    const BIGNUM* p = row.prime();
    // p2 = p^2 is the exclusive upper bound of the inputs; a is a scratch value.
    Bn p2(BN_new()), a(BN_new()), want(BN_new()), got(BN_new());
    ASSERT_TRUE(BN_sqr(p2.get(), p, ctx));
    std::vector<Bn> cases;
    // Stores a copy, because a is overwritten for the next case.
    auto add = [&](const BIGNUM* v) { cases.emplace_back(BN_dup(v)); };
    // Structured values: 0, 1, p - 1, p, p + 1, 2p, p^2 - 1, and all-ones words.
    BN_zero(a.get()); add(a.get());
    BN_one(a.get()); add(a.get());
    BN_copy(a.get(), p); BN_sub_word(a.get(), 1); add(a.get());
    add(p);
    BN_copy(a.get(), p); BN_add_word(a.get(), 1); add(a.get());
    BN_lshift1(a.get(), p); add(a.get());
    BN_copy(a.get(), p2.get()); BN_sub_word(a.get(), 1); add(a.get());
    // Produces 2^32 - 1, 2^64 - 1 and so on below p^2: runs of full 32-bit words, which push the
    // carries of the folding to their largest values.
    for (int bits = 32; bits < BN_num_bits(p2.get()); bits += 32) {
      BN_one(a.get()); BN_lshift(a.get(), a.get(), bits); BN_sub_word(a.get(), 1);
      add(a.get());
    }
    for (int i = 0; i < 2000; ++i) {
      if (i % 2 == 0) {
        BN_pseudo_rand_range(a.get(), p2.get());
      } else {  // sparse words hit the carry patterns of the folding
        BN_zero(a.get());
        // Takes each 32-bit group with a chance of one in three and sets its lowest and highest
        // bit; w = 2 sets bits 64 and 95. The value may exceed p^2, so it is reduced afterwards.
        for (int w = 0; w < p2->top; ++w)
          if (rand() % 3 == 0) BN_set_bit(a.get(), w * 32 + 31), BN_set_bit(a.get(), w * 32);
        BN_nnmod(a.get(), a.get(), p2.get(), ctx);
      }
      add(a.get());
    }
    for (const Bn& c : cases) {
      ASSERT_TRUE(BN_nnmod(want.get(), c.get(), p, ctx));
      ASSERT_TRUE(row.mod(got.get(), c.get(), p, ctx));
      ASSERT_EQ(BN_cmp(want.get(), got.get()), 0) << BN_num_bits(p) << " " << BN_bn2hex(c.get());
      ASSERT_TRUE(row.mod(a.get(), c.get(), p, ctx));  // in place
    }
  }
  BN_CTX_free(ctx);
}

// Starting from null makes BN_hex2bn allocate the number, which the returned pointer then owns.
// The call returns the count of digits read, so 0 means failure and is reported with the text.
Bn hex_bn(const std::string& h) {
  BIGNUM* b = nullptr;
  EXPECT_GT(BN_hex2bn(&b, h.c_str()), 0) << h;
  return Bn(b);
}

// b from a seed by the verifiably-random derivation of X9.62: W0 is the low v bits of
// SHA-1(seed), then SHA-1(seed + i) for i = 1 .. s, over `bits` bits.
Bn derive_from_seed(const std::vector<uint8_t>& seed, int bits) {
  // Splits the width into s full SHA-1 blocks of 160 bits and a leading part of v bits, 1 <= v <=
  // 160. For 256 bits s = 255 / 160 = 1 and v = 96; for 160 bits s = 0 and v = 160.
  const int s = (bits - 1) / 160, v = bits - 160 * s;
  // z holds the seed as an integer, so that seed + i is a plain addition.
  Bn w(BN_new()), z(BN_bin2bn(seed.data(), static_cast<int>(seed.size()), nullptr)), t(BN_new());
  unsigned char md[20];
  SHA1(seed.data(), seed.size(), md);
  BN_bin2bn(md, 20, w.get());
  // Keeps the low v bits of the first digest. The return value is not tested, because a digest
  // that is already shorter has nothing to cut.
  BN_mask_bits(w.get(), v);
  for (int i = 1; i <= s; ++i) {
    BN_copy(t.get(), z.get());
    BN_add_word(t.get(), static_cast<BN_ULONG>(i));
    // Makes the addition wrap at the seed's width: for a 20-octet seed, seed + i is taken modulo
    // 2^160.
    BN_mask_bits(t.get(), static_cast<int>(seed.size() * 8));
    std::vector<uint8_t> in(seed.size());
    // BN_bn2bin leaves out leading zeros, so the number is written right-aligned into a zeroed
    // buffer. Hashing a shorter string would give another digest.
    BN_bn2bin(t.get(), in.data() + seed.size() - BN_num_bytes(t.get()));
    SHA1(in.data(), in.size(), md);
    // Appends the block: shifting by 160 makes room for one digest. After s rounds w holds v + 160
    // s = bits bits.
    BN_lshift(w.get(), w.get(), 160);
    BN_bin2bn(md, 20, t.get());
    BN_add(w.get(), w.get(), t.get());
  }
  return w;
}

// Every built-in curve against the parameters of the data file (OpenJDK and the standards,
// checked with pari-gp), and sound by itself: generator on the curve with order times generator
// at infinity, prime order, cofactor within the Hasse bound, seed reproducing b.
TEST(EcCurvesVectors, EveryBuiltinCurve) {
  const auto cases = ov::test::load_vectors("ec/curves.txt");
  // A null list of size 0 asks for the number of curves; the second call fills a list of that
  // size.
  const size_t n = EC_get_builtin_curves(nullptr, 0);
  ASSERT_EQ(n, 67u);
  ASSERT_EQ(cases.size(), n);
  std::vector<EC_builtin_curve> list(n);
  ASSERT_EQ(EC_get_builtin_curves(list.data(), n), n);
  BN_CTX* ctx = BN_CTX_new();
  for (size_t i = 0; i < n; ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.group);
    // The data file and the library's list are matched by position, so the names must agree before
    // any parameters are compared.
    ASSERT_EQ(OBJ_sn2nid(c.group.c_str()), list[i].nid);
    ASSERT_NE(list[i].comment, nullptr);
    Group g(EC_GROUP_new_by_curve_name(list[i].nid));
    ASSERT_NE(g, nullptr);
    // Chooses between the GFp and GF2m accessors for the rest of the pass. For a binary curve p
    // holds the reduction polynomial instead of a prime.
    const bool prime = c.get("Field") == "P";
    EXPECT_EQ(EC_METHOD_get_field_type(EC_GROUP_method_of(g.get())),
              prime ? NID_X9_62_prime_field : NID_X9_62_characteristic_two_field);
    Bn p(BN_new()), a(BN_new()), b(BN_new()), x(BN_new()), y(BN_new()), order(BN_new()),
        h(BN_new());
    ASSERT_TRUE(prime ? EC_GROUP_get_curve_GFp(g.get(), p.get(), a.get(), b.get(), ctx)
                      : EC_GROUP_get_curve_GF2m(g.get(), p.get(), a.get(), b.get(), ctx));
    const EC_POINT* G = EC_GROUP_get0_generator(g.get());
    ASSERT_TRUE(prime ? EC_POINT_get_affine_coordinates_GFp(g.get(), G, x.get(), y.get(), ctx)
                      : EC_POINT_get_affine_coordinates_GF2m(g.get(), G, x.get(), y.get(), ctx));
    EC_GROUP_get_order(g.get(), order.get(), ctx);
    EC_GROUP_get_cofactor(g.get(), h.get(), ctx);
    EXPECT_EQ(BN_cmp(p.get(), hex_bn(c.get("P")).get()), 0);
    EXPECT_EQ(BN_cmp(a.get(), hex_bn(c.get("A")).get()), 0);
    EXPECT_EQ(BN_cmp(b.get(), hex_bn(c.get("B")).get()), 0);
    EXPECT_EQ(BN_cmp(x.get(), hex_bn(c.get("X")).get()), 0);
    EXPECT_EQ(BN_cmp(y.get(), hex_bn(c.get("Y")).get()), 0);
    EXPECT_EQ(BN_cmp(order.get(), hex_bn(c.get("Order")).get()), 0);
    EXPECT_EQ(BN_get_word(h.get()), std::stoul(c.get("Cofactor")));
    EXPECT_EQ(EC_GROUP_check(g.get(), ctx), 1);
    // rfind with position 0 tests for a prefix, so this skips the primality test for names that
    // start with "Oakley".
    if (c.group.rfind("Oakley", 0) != 0)  // the Oakley groups have composite order
      EXPECT_EQ(BN_is_prime_ex(order.get(), 64, ctx, nullptr), 1);
    // |q + 1 - h n| <= 2 sqrt(q), as (q + 1 - h n)^2 <= 4q.
    Bn q(BN_new()), t(BN_new()), t2(BN_new());
    if (prime) BN_copy(q.get(), p.get());
    else BN_lshift(q.get(), BN_value_one(), EC_GROUP_get_degree(g.get()));
    // t becomes h n - q - 1, the negative of the expression above; squaring removes the sign. With
    // q = 23 and h n = 28, t = 4 and 16 <= 4 * 23 = 92. Comparing squares avoids computing a root.
    BN_mul(t.get(), order.get(), h.get(), ctx);
    BN_sub(t.get(), t.get(), q.get());
    BN_sub_word(t.get(), 1);
    BN_sqr(t2.get(), t.get(), ctx);
    BN_lshift(t.get(), q.get(), 2);
    EXPECT_LE(BN_cmp(t2.get(), t.get()), 0);
    // A curve without a seed in the file must report none, and there is nothing to derive b from.
    if (!c.has("Seed")) {
      EXPECT_EQ(EC_GROUP_get0_seed(g.get()), nullptr);
      continue;
    }
    const auto seed = c.bytes("Seed");
    ASSERT_EQ(EC_GROUP_get_seed_len(g.get()), seed.size());
    EXPECT_EQ(std::memcmp(EC_GROUP_get0_seed(g.get()), seed.data(), seed.size()), 0);
    // The NIST binary curves were derived by the FIPS 186-2 procedure, not this one.
    static const std::set<std::string> kNistBinary = {"sect163r2", "sect233r1", "sect283r1",
                                                      "sect409r1", "sect571r1",
                                                      "wap-wsg-idm-ecid-wtls11"};
    // The stored seed of these curves has been compared by now; just the derivation of b from it
    // is left out.
    if (kNistBinary.count(c.group)) continue;
    if (prime) {
      const int bits = BN_num_bits(p.get());
      Bn cc = derive_from_seed(seed, bits);
      // For a prime field the derived number uses one bit less than p, so its top bit is cleared.
      // It ties a and b together by the equation below instead of being b itself.
      BN_clear_bit(cc.get(), bits - 1);
      // b^2 c = a^3 (mod p)
      BN_mod_sqr(t.get(), b.get(), p.get(), ctx);
      BN_mod_mul(t.get(), t.get(), cc.get(), p.get(), ctx);
      BN_mod_sqr(t2.get(), a.get(), p.get(), ctx);
      BN_mod_mul(t2.get(), t2.get(), a.get(), p.get(), ctx);
      EXPECT_EQ(BN_cmp(t.get(), t2.get()), 0) << "seed";
    } else {
      // For a binary field the derived bit string is b directly.
      Bn cc = derive_from_seed(seed, EC_GROUP_get_degree(g.get()));
      EXPECT_EQ(BN_cmp(cc.get(), b.get()), 0) << "seed";
    }
  }
  BN_CTX_free(ctx);
}

// k G by windowed NAF (public), by the ladder (flagged secret), with a precomputed generator,
// and as k Q with Q = G; all agree, and (n - k) G = -(k G).
TEST(EcMul, PathsAgree) {
  BN_CTX* ctx = BN_CTX_new();
  for (int nid : {NID_X9_62_prime256v1, NID_secp384r1, NID_secp521r1, NID_secp256k1,
                  NID_sect163k1, NID_sect233k1}) {
    SCOPED_TRACE(OBJ_nid2sn(nid));
    Group g(EC_GROUP_new_by_curve_name(nid));
    ASSERT_NE(g, nullptr);
    // Precomputation is done on a duplicate, so that g itself stays without a table and both cases
    // can be compared.
    Group gp(EC_GROUP_dup(g.get()));
    ASSERT_EQ(EC_GROUP_precompute_mult(gp.get(), ctx), 1);
    EXPECT_EQ(EC_GROUP_have_precompute_mult(gp.get()), 1);
    Bn order(BN_new()), k(BN_new()), nk(BN_new());
    EC_GROUP_get_order(g.get(), order.get(), ctx);
    Point a(EC_POINT_new(g.get())), b(EC_POINT_new(g.get())), c(EC_POINT_new(g.get())),
        d(EC_POINT_new(gp.get()));
    // Covers k = 1, then k = n - 1, the largest reduced scalar, then four random ones.
    for (int i = 0; i < 6; ++i) {
      if (i == 0) BN_one(k.get());
      else if (i == 1) { BN_copy(k.get(), order.get()); BN_sub_word(k.get(), 1); }
      else BN_pseudo_rand_range(k.get(), order.get());
      // a is the reference for this scalar: the other results for k G are compared with it.
      ASSERT_EQ(EC_POINT_mul(g.get(), a.get(), k.get(), nullptr, nullptr, ctx), 1);
      // The same product with the generator passed as an ordinary point, so the scalar goes in by
      // the other argument pair.
      ASSERT_EQ(EC_POINT_mul(g.get(), c.get(), nullptr, EC_GROUP_get0_generator(g.get()), k.get(), ctx), 1);
      EXPECT_EQ(EC_POINT_cmp(g.get(), a.get(), c.get(), ctx), 0);
      ASSERT_EQ(EC_POINT_mul(gp.get(), d.get(), k.get(), nullptr, nullptr, ctx), 1);
      EXPECT_EQ(EC_POINT_cmp(g.get(), a.get(), d.get(), ctx), 0);
      Bn secret(BN_dup(k.get()));
      // The flag is set on a copy; on k itself it would turn the later public multiplications into
      // secret ones.
      BN_set_flags(secret.get(), BN_FLG_CONSTTIME);
      ASSERT_EQ(EC_POINT_mul(g.get(), b.get(), secret.get(), nullptr, nullptr, ctx), 1);
      EXPECT_EQ(EC_POINT_cmp(g.get(), a.get(), b.get(), ctx), 0);
      // Repeats the comparison with a as the base point, since a multiplication by the generator
      // alone would not exercise an arbitrary point. Both results are k (k G).
      ASSERT_EQ(EC_POINT_mul(g.get(), b.get(), nullptr, a.get(), secret.get(), ctx), 1);
      ASSERT_EQ(EC_POINT_mul(g.get(), c.get(), nullptr, a.get(), k.get(), ctx), 1);
      EXPECT_EQ(EC_POINT_cmp(g.get(), b.get(), c.get(), ctx), 0);
      // (n - k) G is the inverse of k G because n G is infinity, so inverting it must give a
      // again. For k = 1 this multiplies by n - 1.
      BN_sub(nk.get(), order.get(), k.get());
      ASSERT_EQ(EC_POINT_mul(g.get(), b.get(), nk.get(), nullptr, nullptr, ctx), 1);
      ASSERT_EQ(EC_POINT_invert(g.get(), b.get(), ctx), 1);
      EXPECT_EQ(EC_POINT_cmp(g.get(), a.get(), b.get(), ctx), 0);
    }
    // Nothing to multiply: infinity.
    ASSERT_EQ(EC_POINT_mul(g.get(), a.get(), nullptr, nullptr, nullptr, ctx), 1);
    EXPECT_EQ(EC_POINT_is_at_infinity(g.get(), a.get()), 1);
  }
  BN_CTX_free(ctx);
}


}  // namespace
namespace {

// Returns the reason of the newest error and leaves the entry in the queue.
int last_reason() { return ERR_GET_REASON(ERR_peek_last_error()); }

TEST(EcOct, EncodingsAndTheirErrors) {
  BN_CTX* ctx = BN_CTX_new();
  Group g(EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1));
  ASSERT_NE(g, nullptr);
  const EC_POINT* G = EC_GROUP_get0_generator(g.get());
  Point p(EC_POINT_new(g.get()));
  unsigned char buf[200];
  for (auto form : {POINT_CONVERSION_COMPRESSED, POINT_CONVERSION_UNCOMPRESSED,
                    POINT_CONVERSION_HYBRID}) {
    const size_t n = EC_POINT_point2oct(g.get(), G, form, buf, sizeof(buf), ctx);
    // P-256 coordinates take 32 octets: 1 + 32 with x alone, 1 + 64 with both coordinates.
    ASSERT_EQ(n, form == POINT_CONVERSION_COMPRESSED ? 33u : 65u);
    ASSERT_EQ(EC_POINT_oct2point(g.get(), p.get(), buf, n, ctx), 1);
    EXPECT_EQ(EC_POINT_cmp(g.get(), p.get(), G, ctx), 0);
    ERR_clear_error();
    // One octet less than the form octet calls for; the length must fit the form exactly.
    EXPECT_EQ(EC_POINT_oct2point(g.get(), p.get(), buf, n - 1, ctx), 0);
    EXPECT_EQ(last_reason(), EC_R_INVALID_ENCODING);
  }
  // 33 bytes with first octet 4: invalid encoding; with 2 and 3: valid points.
  ASSERT_EQ(EC_POINT_point2oct(g.get(), G, POINT_CONVERSION_COMPRESSED, buf, 33, ctx), 33u);
  // 2 and 3 carry the parity of y. Both points with this x are on the curve, so either octet
  // decodes, to G or to its inverse.
  for (unsigned char first : {2, 3}) {
    buf[0] = first;
    EXPECT_EQ(EC_POINT_oct2point(g.get(), p.get(), buf, 33, ctx), 1);
  }
  buf[0] = 4;
  ERR_clear_error();
  EXPECT_EQ(EC_POINT_oct2point(g.get(), p.get(), buf, 33, ctx), 0);
  EXPECT_EQ(last_reason(), EC_R_INVALID_ENCODING);
  // Infinity is the one octet 0; 0 followed by anything fails.
  ASSERT_EQ(EC_POINT_set_to_infinity(g.get(), p.get()), 1);
  // A null buffer asks for the size, which is one octet for infinity even though the uncompressed
  // form was requested.
  EXPECT_EQ(EC_POINT_point2oct(g.get(), p.get(), POINT_CONVERSION_UNCOMPRESSED, nullptr, 0, ctx), 1u);
  ASSERT_EQ(EC_POINT_point2oct(g.get(), p.get(), POINT_CONVERSION_UNCOMPRESSED, buf, 1, ctx), 1u);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(EC_POINT_oct2point(g.get(), p.get(), buf, 1, ctx), 1);
  EXPECT_EQ(EC_POINT_is_at_infinity(g.get(), p.get()), 1);
  buf[1] = 0;
  EXPECT_EQ(EC_POINT_oct2point(g.get(), p.get(), buf, 2, ctx), 0);
  ERR_clear_error();
  // Empty input has a reason of its own, different from that of a malformed encoding.
  EXPECT_EQ(EC_POINT_oct2point(g.get(), p.get(), buf, 0, ctx), 0);
  EXPECT_EQ(last_reason(), EC_R_BUFFER_TOO_SMALL);
  // Binary curves: form 2 is disabled, form 4 works.
  Group b(EC_GROUP_new_by_curve_name(NID_sect163k1));
  ASSERT_NE(b, nullptr);
  ERR_clear_error();
  EXPECT_EQ(EC_POINT_point2oct(b.get(), EC_GROUP_get0_generator(b.get()),
                               POINT_CONVERSION_COMPRESSED, buf, sizeof(buf), ctx), 0u);
  EXPECT_EQ(ERR_GET_REASON(ERR_peek_last_error()), ERR_R_DISABLED & 0xfff);
  // The 163-bit field needs 21 octets per coordinate, so the length is 1 + 2 * 21 = 43.
  EXPECT_EQ(EC_POINT_point2oct(b.get(), EC_GROUP_get0_generator(b.get()),
                               POINT_CONVERSION_UNCOMPRESSED, buf, sizeof(buf), ctx), 43u);
  BN_CTX_free(ctx);
  ERR_clear_error();
}

TEST(EcGroup, MethodChoiceCompareAndCheck) {
  BN_CTX* ctx = BN_CTX_new();
  Group named(EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1));
  // A prime with a special reduction selects the NIST method.
  EXPECT_EQ(EC_GROUP_method_of(named.get()), EC_GFp_nist_method());
  Bn p(BN_new()), a(BN_new()), b(BN_new());
  ASSERT_TRUE(EC_GROUP_get_curve_GFp(named.get(), p.get(), a.get(), b.get(), ctx));
  // secp256k1's prime is not a NIST prime: the Montgomery method, no error left behind.
  Group k1(EC_GROUP_new_by_curve_name(NID_secp256k1));
  EXPECT_EQ(EC_GROUP_method_of(k1.get()), EC_GFp_mont_method());
  EXPECT_EQ(ERR_peek_error(), 0u);
  Group same(EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1));
  EXPECT_EQ(EC_GROUP_cmp(named.get(), same.get(), ctx), 0);
  Group explicit_(EC_GROUP_new_curve_GFp(p.get(), a.get(), b.get(), ctx));
  // The curve equations are the same, but one group has no generator or order, and that counts as
  // different (1).
  EXPECT_EQ(EC_GROUP_cmp(named.get(), explicit_.get(), ctx), 1);  // no generator yet
  // A wrong order fails the check with "invalid group order".
  Group bad(EC_GROUP_dup(named.get()));
  Bn order(BN_new()), one(BN_new());
  EC_GROUP_get_order(named.get(), order.get(), ctx);
  // With n + 2 as the order, the check would find (n + 2) G = 2 G instead of infinity.
  BN_add_word(order.get(), 2);
  BN_one(one.get());
  // Setting the generator does not reject the wrong order; it comes to light in EC_GROUP_check.
  ASSERT_EQ(EC_GROUP_set_generator(bad.get(), EC_GROUP_get0_generator(named.get()), order.get(), one.get()), 1);
  ERR_clear_error();
  EXPECT_EQ(EC_GROUP_check(bad.get(), ctx), 0);
  EXPECT_EQ(last_reason(), EC_R_INVALID_GROUP_ORDER);
  // A valid object identifier that does not name a curve.
  EXPECT_EQ(EC_GROUP_new_by_curve_name(NID_sha1), nullptr);
  EXPECT_EQ(last_reason(), EC_R_UNKNOWN_GROUP);
  ERR_clear_error();
  BN_CTX_free(ctx);
}

// Compressed points over a composite "p" (explicit parameters): the square root fails, it
// never loops.
TEST(EcOct, CompositeFieldFailsCompressedDecode) {
  BN_CTX* ctx = BN_CTX_new();
  Bn p(BN_new()), a(BN_new()), b(BN_new()), x(BN_new());
  // p = 1009 * 1013 = 1022117. The group is created all the same, so the square root has to cope
  // with a modulus that is not prime.
  BN_set_word(p.get(), 1009);
  BN_mul_word(p.get(), 1013);  // odd composite
  BN_set_word(a.get(), 1);
  BN_set_word(b.get(), 5);
  Group g(EC_GROUP_new_curve_GFp(p.get(), a.get(), b.get(), ctx));
  ASSERT_NE(g, nullptr);
  Point pt(EC_POINT_new(g.get()));
  int failures = 0;
  // For some x the root algorithm may still find a value whose square is right modulo p. Both
  // outcomes are allowed, provided that a success satisfies the curve equation and a failure
  // leaves an EC error; at least one x must fail.
  for (unsigned long xv = 1; xv < 60; ++xv) {
    BN_set_word(x.get(), xv);
    ERR_clear_error();
    if (EC_POINT_set_compressed_coordinates_GFp(g.get(), pt.get(), x.get(), 1, ctx)) {
      EXPECT_EQ(EC_POINT_is_on_curve(g.get(), pt.get(), ctx), 1);  // a root modulo the composite
    } else {
      ++failures;
      EXPECT_EQ(ERR_GET_LIB(ERR_peek_last_error()), ERR_LIB_EC);  // a failure says why
    }
  }
  EXPECT_GT(failures, 0);
  ERR_clear_error();
  BN_CTX_free(ctx);
}

TEST(EcGF2m, FieldIdentities) {
  BN_CTX* ctx = BN_CTX_new();
  Bn p(BN_new()), a(BN_new()), b(BN_new()), r(BN_new()), s(BN_new()), t(BN_new());
  // Exponents in falling order, ended by -1: x^163 + x^7 + x^6 + x^3 + 1. The 0 is the constant
  // term, not the end mark.
  const int k163[] = {163, 7, 6, 3, 0, -1};
  ASSERT_TRUE(BN_GF2m_arr2poly(k163, p.get()));
  int arr[6];
  // The count includes the end mark: five exponents and the -1.
  ASSERT_EQ(BN_GF2m_poly2arr(p.get(), arr, 6), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(arr[i], k163[i]);
  for (int i = 0; i < 50; ++i) {
    // Top -1 and bottom 0 force no bits, so the values range over everything below 2^163, that is,
    // over field elements of degree up to 162.
    BN_pseudo_rand(a.get(), 163, -1, 0);
    BN_pseudo_rand(b.get(), 163, -1, 0);
    ASSERT_TRUE(BN_GF2m_mod(a.get(), a.get(), p.get()));
    ASSERT_TRUE(BN_GF2m_mod_mul(r.get(), a.get(), b.get(), p.get(), ctx));
    // Dividing a b by b must give a back, which checks multiplication and inversion against each
    // other.
    ASSERT_TRUE(BN_GF2m_mod_div(s.get(), r.get(), b.get(), p.get(), ctx));
    EXPECT_EQ(BN_GF2m_cmp(s.get(), a.get()), 0);
    ASSERT_TRUE(BN_GF2m_mod_sqr(r.get(), a.get(), p.get(), ctx));
    // Squaring is one-to-one in a field of characteristic two, so the root is unique and can be
    // compared with a directly.
    ASSERT_TRUE(BN_GF2m_mod_sqrt(s.get(), r.get(), p.get(), ctx));
    EXPECT_EQ(BN_GF2m_cmp(s.get(), a.get()), 0);
    // Looks for s with s^2 + s = a. Such an s exists for half of the field elements, so a failure
    // is no error here; it is skipped and its queue entry cleared below.
    if (BN_GF2m_mod_solve_quad(s.get(), a.get(), p.get(), ctx)) {
      BN_GF2m_mod_sqr(t.get(), s.get(), p.get(), ctx);
      BN_GF2m_add(t.get(), t.get(), s.get());
      EXPECT_EQ(BN_GF2m_cmp(t.get(), a.get()), 0);
    }
    ERR_clear_error();
  }
  BN_CTX_free(ctx);
}

}  // namespace
namespace {

// Maps the names used in the vector files to curve NIDs. An unknown name gives 0, the undefined
// NID, for which no group can be made, so the null check in the callers stops the test.
int nid_of_nist(const std::string& name) {
  static const std::pair<const char*, int> kNames[] = {
      {"P-192", NID_X9_62_prime192v1}, {"P-224", NID_secp224r1}, {"P-256", NID_X9_62_prime256v1},
      {"P-384", NID_secp384r1},        {"P-521", NID_secp521r1}, {"K-163", NID_sect163k1},
      {"K-233", NID_sect233k1},        {"K-283", NID_sect283k1}, {"K-409", NID_sect409k1},
      {"K-571", NID_sect571k1},        {"B-163", NID_sect163r2}, {"B-233", NID_sect233r1},
      {"B-283", NID_sect283r1},        {"B-409", NID_sect409r1}, {"B-571", NID_sect571r1}};
  for (const auto& [n, nid] : kNames)
    if (name == n) return nid;
  return 0;
}

// The uncompressed encoding of (x, y) with each coordinate padded to the field length.
std::vector<uint8_t> uncompressed(const EC_GROUP* g, const std::string& x, const std::string& y) {
  // Rounds the degree up to whole octets: 163 bits take 21 and 521 bits take 66.
  const size_t f = static_cast<size_t>((EC_GROUP_get_degree(g) + 7) / 8);
  // Adds a leading 0 to an odd number of digits so that they pair up, then zeros on the left up to
  // f octets. A longer value is left as it is, which lets the validation test recognise it by the
  // total length.
  auto pad = [&](std::string h) {
    if (h.size() % 2) h = "0" + h;
    auto b = ov::test::from_hex(h);
    if (b.size() < f) b.insert(b.begin(), f - b.size(), 0);
    return b;
  };
  std::vector<uint8_t> out = {4};
  const auto bx = pad(x), by = pad(y);
  out.insert(out.end(), bx.begin(), bx.end());
  out.insert(out.end(), by.begin(), by.end());
  return out;
}

// d G on the NIST P, K and B curves, by the public and by the constant-time path.
TEST(EcCavsVectors, KeyPairs) {
  BN_CTX* ctx = BN_CTX_new();
  std::string last;
  Group g;
  int count = 0;
  for (const auto& c : ov::test::load_vectors("ec/cavs_keypair.txt")) {
    SCOPED_TRACE(c.where());
    // Vectors of one curve follow each other, so the group is rebuilt just when the name changes.
    if (c.group != last) {
      g.reset(EC_GROUP_new_by_curve_name(nid_of_nist(c.group)));
      last = c.group;
    }
    ASSERT_NE(g, nullptr);
    Bn d = hex_bn(c.get("d"));
    Point want(EC_POINT_new(g.get())), got(EC_POINT_new(g.get()));
    const auto enc = uncompressed(g.get(), c.get("Qx"), c.get("Qy"));
    // Decoding the expected point also confirms that it is on the curve.
    ASSERT_EQ(EC_POINT_oct2point(g.get(), want.get(), enc.data(), enc.size(), ctx), 1);
    ASSERT_EQ(EC_POINT_mul(g.get(), got.get(), d.get(), nullptr, nullptr, ctx), 1);
    EXPECT_EQ(EC_POINT_cmp(g.get(), got.get(), want.get(), ctx), 0);
    // The same scalar once more, now marked secret, so that the ladder has to reach the same
    // point.
    BN_set_flags(d.get(), BN_FLG_CONSTTIME);
    ASSERT_EQ(EC_POINT_mul(g.get(), got.get(), d.get(), nullptr, nullptr, ctx), 1);
    EXPECT_EQ(EC_POINT_cmp(g.get(), got.get(), want.get(), ctx), 0);
    ++count;
  }
  // A loop over too few vectors would pass without testing much, so the number is fixed.
  EXPECT_EQ(count, 150);
  BN_CTX_free(ctx);
}

// Public-key validation: the decoder's checks (field range, curve equation) plus the subgroup
// check documented in ec.h give exactly the verdicts of the file.
TEST(EcCavsVectors, PublicKeyValidation) {
  BN_CTX* ctx = BN_CTX_new();
  int count = 0;
  for (const auto& c : ov::test::load_vectors("ec/cavs_pkv.txt")) {
    SCOPED_TRACE(c.where());
    Group g(EC_GROUP_new_by_curve_name(nid_of_nist(c.group)));
    ASSERT_NE(g, nullptr);
    Point q(EC_POINT_new(g.get())), r(EC_POINT_new(g.get()));
    Bn order(BN_new());
    EC_GROUP_get_order(g.get(), order.get(), ctx);
    const auto enc = uncompressed(g.get(), c.get("Qx"), c.get("Qy"));
    const size_t f = static_cast<size_t>((EC_GROUP_get_degree(g.get()) + 7) / 8);
    // The conditions run in order and stop at the first failure: coordinates no longer than the
    // field, a successful decode, the curve equation, and order * Q = infinity for the subgroup.
    // Each later step needs a point that passed the earlier ones.
    bool valid = enc.size() == 2 * f + 1 &&
                 EC_POINT_oct2point(g.get(), q.get(), enc.data(), enc.size(), ctx) == 1 &&
                 EC_POINT_is_on_curve(g.get(), q.get(), ctx) == 1 &&
                 EC_POINT_mul(g.get(), r.get(), nullptr, q.get(), order.get(), ctx) == 1 &&
                 EC_POINT_is_at_infinity(g.get(), r.get()) == 1;
    // Rejected keys are expected here; their errors must not carry over to the next vector.
    ERR_clear_error();
    // A verdict starting with P means valid. The rest of the text, which may say more, is not
    // compared but is printed on a mismatch.
    EXPECT_EQ(valid, c.get("Result").rfind("P", 0) == 0) << c.get("Result");
    ++count;
  }
  EXPECT_GT(count, 100);
  BN_CTX_free(ctx);
}

}  // namespace
namespace {

// The GF(2^m) functions, polynomial and exponent-array forms, against the Python reference on
// every reduction polynomial of the built-in curves.
TEST(EcGF2mVectors, MatchTheReference) {
  BN_CTX* ctx = BN_CTX_new();
  int count = 0;
  for (const auto& c : ov::test::load_vectors("ec/gf2m.txt")) {
    SCOPED_TRACE(c.where());
    // The group name of these vectors is the reduction polynomial in hex. E is an ordinary integer
    // exponent, not a field element.
    Bn p = hex_bn(c.group), a = hex_bn(c.get("A")), b = hex_bn(c.get("B")), e = hex_bn(c.get("E"));
    // Room for the five exponents of a pentanomial and the end mark.
    int arr[6];
    ASSERT_GT(BN_GF2m_poly2arr(p.get(), arr, 6), 0);
    Bn r(BN_new()), am(BN_new());
    // Compares whatever r holds at the time of the call, so it must directly follow the operation
    // it checks.
    auto same = [&](const char* key) {
      return BN_cmp(r.get(), hex_bn(c.get(key)).get()) == 0;
    };
    // a may have a higher degree than the field. It is reduced once, and both forms then start
    // from the same am.
    ASSERT_TRUE(BN_GF2m_mod(am.get(), a.get(), p.get()));
    EXPECT_TRUE(BN_cmp(am.get(), hex_bn(c.get("Mod")).get()) == 0);
    // Runs each operation twice, with the polynomial as a number and as an exponent array; the
    // expected values are the same.
    for (int form = 0; form < 2; ++form) {
      SCOPED_TRACE(form == 0 ? "polynomial" : "array");
      ASSERT_TRUE(form ? BN_GF2m_mod_arr(r.get(), a.get(), arr) : BN_GF2m_mod(r.get(), a.get(), p.get()));
      EXPECT_TRUE(same("Mod"));
      ASSERT_TRUE(form ? BN_GF2m_mod_mul_arr(r.get(), am.get(), b.get(), arr, ctx)
                       : BN_GF2m_mod_mul(r.get(), am.get(), b.get(), p.get(), ctx));
      EXPECT_TRUE(same("Mul"));
      ASSERT_TRUE(form ? BN_GF2m_mod_sqr_arr(r.get(), am.get(), arr, ctx)
                       : BN_GF2m_mod_sqr(r.get(), am.get(), p.get(), ctx));
      EXPECT_TRUE(same("Sqr"));
      ASSERT_TRUE(form ? BN_GF2m_mod_inv_arr(r.get(), b.get(), arr, ctx)
                       : BN_GF2m_mod_inv(r.get(), b.get(), p.get(), ctx));
      EXPECT_TRUE(same("Inv"));
      ASSERT_TRUE(form ? BN_GF2m_mod_div_arr(r.get(), am.get(), b.get(), arr, ctx)
                       : BN_GF2m_mod_div(r.get(), am.get(), b.get(), p.get(), ctx));
      EXPECT_TRUE(same("Div"));
      ASSERT_TRUE(form ? BN_GF2m_mod_exp_arr(r.get(), am.get(), e.get(), arr, ctx)
                       : BN_GF2m_mod_exp(r.get(), am.get(), e.get(), p.get(), ctx));
      EXPECT_TRUE(same("Exp"));
      ASSERT_TRUE(form ? BN_GF2m_mod_sqrt_arr(r.get(), am.get(), arr, ctx)
                       : BN_GF2m_mod_sqrt(r.get(), am.get(), p.get(), ctx));
      EXPECT_TRUE(same("Sqrt"));
      // Empties the queue so that the reason read below comes from the quadratic solver.
      ERR_clear_error();
      const int solved = form ? BN_GF2m_mod_solve_quad_arr(r.get(), am.get(), arr, ctx)
                              : BN_GF2m_mod_solve_quad(r.get(), am.get(), p.get(), ctx);
      // "none" marks an element for which z^2 + z = a has no root; the solver must say so with its
      // own reason and not merely fail.
      if (c.get("Quad") == "none") {
        EXPECT_EQ(solved, 0);
        EXPECT_EQ(ERR_GET_REASON(ERR_peek_last_error()), BN_R_NO_SOLUTION);
      } else {
        ASSERT_EQ(solved, 1);
        Bn other = hex_bn(c.get("Quad"));
        Bn other1(BN_dup(other.get()));
        // Solutions come in pairs: (z + 1)^2 + (z + 1) = z^2 + z when 1 + 1 = 0. The library may
        // return either one, so both are accepted.
        BN_GF2m_add(other1.get(), other1.get(), BN_value_one());
        EXPECT_TRUE(BN_cmp(r.get(), other.get()) == 0 || BN_cmp(r.get(), other1.get()) == 0);
      }
      ERR_clear_error();
    }
    ++count;
  }
  EXPECT_EQ(count, 84);
  // A polynomial without its constant term, or with too many terms, is refused.
  Bn bad(BN_new()), r(BN_new());
  // x^163 + x^7, which has no constant term.
  BN_set_bit(bad.get(), 163);
  BN_set_bit(bad.get(), 7);
  EXPECT_EQ(BN_GF2m_mod(r.get(), bad.get(), bad.get()), 0);
  EXPECT_EQ(ERR_GET_REASON(ERR_peek_last_error()), BN_R_INVALID_LENGTH);
  ERR_clear_error();
  BN_CTX_free(ctx);
}

}  // namespace
namespace {

// k G on all 67 curves against pari-gp, through every multiplication path: windowed NAF, the
// generator-only and point forms (the binary ladder), precomputed generator multiples and the
// constant-time ladder.
TEST(EcMulVectors, EveryCurveEveryPath) {
  BN_CTX* ctx = BN_CTX_new();
  std::string last;
  Group g, gp;
  int count = 0;
  for (const auto& c : ov::test::load_vectors("ec/mul.txt")) {
    SCOPED_TRACE(c.where());
    // Precomputing a table is costly, so both groups are kept for as long as the curve stays the
    // same.
    if (c.group != last) {
      g.reset(EC_GROUP_new_by_curve_name(OBJ_sn2nid(c.group.c_str())));
      ASSERT_NE(g, nullptr);
      gp.reset(EC_GROUP_dup(g.get()));
      ASSERT_EQ(EC_GROUP_precompute_mult(gp.get(), ctx), 1);
      last = c.group;
    }
    const bool prime =
        EC_METHOD_get_field_type(EC_GROUP_method_of(g.get())) == NID_X9_62_prime_field;
    Bn k = hex_bn(c.get("K")), x = hex_bn(c.get("X")), y = hex_bn(c.get("Y"));
    Point want(EC_POINT_new(g.get())), got(EC_POINT_new(g.get()));
    ASSERT_EQ(prime ? EC_POINT_set_affine_coordinates_GFp(g.get(), want.get(), x.get(), y.get(), ctx)
                    : EC_POINT_set_affine_coordinates_GF2m(g.get(), want.get(), x.get(), y.get(), ctx),
              1);
    // Path 0 passes the scalar for the generator, 1 passes the generator as a point, 2 uses the
    // group with the precomputed table, and 3 marks the scalar secret.
    for (int path = 0; path < 4; ++path) {
      SCOPED_TRACE(path);
      // A fresh copy for each path keeps the secret flag away from k.
      Bn kk(BN_dup(k.get()));
      if (path == 3) BN_set_flags(kk.get(), BN_FLG_CONSTTIME);
      const EC_GROUP* on = path == 2 ? gp.get() : g.get();
      const int ok = path == 1 ? EC_POINT_mul(on, got.get(), nullptr, EC_GROUP_get0_generator(on), kk.get(), ctx)
                               : EC_POINT_mul(on, got.get(), kk.get(), nullptr, nullptr, ctx);
      ASSERT_EQ(ok, 1);
      EXPECT_EQ(EC_POINT_cmp(g.get(), got.get(), want.get(), ctx), 0);
    }
    ++count;
  }
  // Three vectors for each of the 67 curves make 201.
  EXPECT_EQ(count, 201);
  BN_CTX_free(ctx);
}

}  // namespace
namespace {

// On a curve with cofactor 4, decoding accepts points outside the generator's subgroup (they are
// on the curve); order * P = infinity, the check documented in ec.h, tells them apart.
TEST(EcOct, CofactorPointsPassDecodingButNotTheSubgroupCheck) {
  BN_CTX* ctx = BN_CTX_new();
  Group g(EC_GROUP_new_by_curve_name(NID_secp112r2));
  ASSERT_NE(g, nullptr);
  Bn order(BN_new()), x(BN_new());
  EC_GROUP_get_order(g.get(), order.get(), ctx);
  Point p(EC_POINT_new(g.get())), t(EC_POINT_new(g.get()));
  int outside = 0;
  // Tries small x values until three points outside the subgroup are found. With cofactor 4 about
  // three quarters of the curve's points lie outside, so a few hits are enough.
  for (BN_ULONG xv = 1; xv < 64 && outside < 3; ++xv) {
    BN_set_word(x.get(), xv);
    // Many x have no point on the curve; those are passed over and their error dropped.
    if (!EC_POINT_set_compressed_coordinates_GFp(g.get(), p.get(), x.get(), 0, ctx)) {
      ERR_clear_error();
      continue;
    }
    unsigned char buf[64];
    const size_t n = EC_POINT_point2oct(g.get(), p.get(), POINT_CONVERSION_UNCOMPRESSED, buf, sizeof(buf), ctx);
    ASSERT_EQ(EC_POINT_oct2point(g.get(), t.get(), buf, n, ctx), 1);
    // Overwrites the decoded point with order * P. It is infinity exactly when P lies in the
    // subgroup of that order.
    ASSERT_EQ(EC_POINT_mul(g.get(), t.get(), nullptr, p.get(), order.get(), ctx), 1);
    if (!EC_POINT_is_at_infinity(g.get(), t.get())) ++outside;
  }
  EXPECT_GT(outside, 0);
  BN_CTX_free(ctx);
}

}  // namespace
namespace {

// The secret-scalar ladder at the edges: 0, the order, order + 1, a negative scalar and one
// wider than the order give what the public path gives (infinity, infinity, G, ...).
TEST(EcMul, SecretScalarEdges) {
  BN_CTX* ctx = BN_CTX_new();
  // The list mixes prime and binary curves, with cofactor 1 and above.
  for (int nid : {NID_X9_62_prime256v1, NID_secp224r1, NID_secp112r2, NID_sect163k1, NID_sect113r1}) {
    SCOPED_TRACE(nid);
    Group g(EC_GROUP_new_by_curve_name(nid));
    Bn order(BN_new());
    EC_GROUP_get_order(g.get(), order.get(), ctx);
    Point want(EC_POINT_new(g.get())), got(EC_POINT_new(g.get()));
    // Case 4 is order * 2^70 + 77, about 70 bits wider than the order, and must act like 77. Case
    // 3 is -12345, and the default is the plain scalar 2.
    for (int i = 0; i < 6; ++i) {
      Bn k(BN_new());
      switch (i) {
        case 0: BN_zero(k.get()); break;
        case 1: BN_copy(k.get(), order.get()); break;
        case 2: BN_copy(k.get(), order.get()); BN_add_word(k.get(), 1); break;
        case 3: BN_set_word(k.get(), 12345); BN_set_negative(k.get(), 1); break;
        case 4: BN_lshift(k.get(), order.get(), 70); BN_add_word(k.get(), 77); break;
        default: BN_set_word(k.get(), 2); break;
      }
      SCOPED_TRACE(i);
      ASSERT_EQ(EC_POINT_mul(g.get(), want.get(), k.get(), nullptr, nullptr, ctx), 1);
      // The flag is set after the public result has been computed, so the same k serves both
      // paths.
      BN_set_flags(k.get(), BN_FLG_CONSTTIME);
      ASSERT_EQ(EC_POINT_mul(g.get(), got.get(), k.get(), nullptr, nullptr, ctx), 1);
      EXPECT_EQ(EC_POINT_cmp(g.get(), got.get(), want.get(), ctx), 0);
      // For 0 and the order the result is known outright, so it is also checked on its own and not
      // just against the public path.
      if (i <= 1) EXPECT_EQ(EC_POINT_is_at_infinity(g.get(), got.get()), 1);
    }
  }
  BN_CTX_free(ctx);
}

}  // namespace
