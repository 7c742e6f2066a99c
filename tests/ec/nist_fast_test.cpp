// tests/ec/nist_fast_test.cpp: the 64-bit arithmetic of P-256, P-384 and P-521. The field
// kernels (built here from their header) against BIGNUM arithmetic on random and structured
// elements; the scalar multiplications behind EC_POINT_mul and EC_POINTs_mul against the
// generic code (a group whose generator is held with Z != 1 takes it) and against pycryptodome.
// SPDX-License-Identifier: Apache-2.0
#define OV_NZ
#include "crypto/ec/ecp_nistz_impl.h"

#include <gtest/gtest.h>
#include <orvane/bn.h>
#include <orvane/crypto.h>
#include <orvane/ec.h>
#include <orvane/obj_mac.h>
#include <orvane/objects.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/support/vectors.h"

namespace ov::ec::nistz {
#include "crypto/ec/ecp_nistz_tables.inc"
}  // namespace ov::ec::nistz

namespace {

using ov::ec::nistz::u64;

// Owning handle for a BIGNUM, so early returns taken by the ASSERT macros still release the
// numbers held this way.
struct BnFree {
  void operator()(BIGNUM* b) const { BN_free(b); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;

// Renders a number for failure messages. The text is copied into the string before the library's
// buffer goes back through CRYPTO_free, and a null result shows as "?".
std::string hex(const BIGNUM* b) {
  char* h = BN_bn2hex(b);
  std::string out = h != nullptr ? h : "?";
  CRYPTO_free(h);
  return out;
}

// Builds a BIGNUM from N little-endian 64-bit limbs by way of a big-endian byte string. Byte i
// counts from the least significant end: i = 9 is bits 8 to 15 of v[1] and lands in be[8 * N -
// 10]. The value is taken as it stands, without reduction.
template <int N>
Bn bn_of(const u64* v) {
  unsigned char be[8 * N];
  for (int i = 0; i < 8 * N; ++i) be[8 * N - 1 - i] = static_cast<unsigned char>(v[i / 8] >> (8 * (i % 8)));
  return Bn(BN_bin2bn(be, 8 * N, nullptr));
}

// The reverse of bn_of. The number must fit in N limbs and its sign is not carried over. A failed
// ASSERT_LE leaves only this function, with r unwritten, so callers have to look for the fatal
// failure themselves.
template <int N>
void limbs_of(u64* r, const BIGNUM* b) {
  unsigned char be[8 * N] = {};
  const int len = BN_num_bytes(b);
  ASSERT_LE(len, 8 * N);
  // BN_bn2bin writes just the significant bytes, so they are right-aligned in the zeroed buffer.
  // With N = 4 and a one-byte value, the byte goes to be[31].
  BN_bn2bin(b, be + 8 * N - len);
  for (int i = 0; i < N; ++i) {
    r[i] = 0;
    for (int j = 0; j < 8; ++j) r[i] |= u64{be[8 * N - 1 - 8 * i - j]} << (8 * j);
  }
}

// The structured elements below p: small values, values next to p and to halves of p, powers
// of two (R mod p among them), limbs all ones or all zeros reduced below p.
template <int N>
std::vector<Bn> structured(const BIGNUM* p, BN_CTX* ctx) {
  std::vector<Bn> v;
  // Reduces b into [0, p) and takes ownership of it. The callers below can therefore pass values
  // at or above p, and must not free what they hand over.
  auto add = [&](BIGNUM* b) {
    BN_nnmod(b, b, p, ctx);
    v.emplace_back(b);
  };
  // s = 0 gives 0 and p - 1, and s = 3 gives 3 and p - 4.
  for (int s : {0, 1, 2, 3}) {
    BIGNUM* b = BN_new();
    BN_set_word(b, static_cast<BN_ULONG>(s));
    add(b);
    b = BN_dup(p);
    BN_sub_word(b, static_cast<BN_ULONG>(s + 1));
    add(b);
  }
  // p is odd, so the shift gives (p - 1) / 2 and adding one gives (p + 1) / 2, the two neighbours
  // of p / 2.
  for (int half : {0, 1}) {
    BIGNUM* b = BN_dup(p);
    BN_rshift1(b, b);
    if (half) BN_add_word(b, 1);
    add(b);
  }
  // k runs over 31, 63, 95 and so on to 64 N - 1, and d adds the next bit, so the powers sit on
  // both sides of each 32-bit and 64-bit boundary. For N = 4 the last one is 2^256, which add
  // turns into R mod p.
  for (int k = 31; k <= 64 * N; k += 32) {
    for (int d : {0, 1}) {
      BIGNUM* b = BN_new();
      BN_set_bit(b, k + d);
      add(b);
      b = BN_new();
      BN_set_bit(b, k + d);
      BN_sub_word(b, 1);  // all-ones limbs below bit k + d
      add(b);
    }
  }
  for (int j = 0; j < N; ++j) {  // p - 2^(64 j), and limbs alternating all ones and zero
    BIGNUM* b = BN_new();
    BN_set_bit(b, 64 * j);
    BN_sub(b, p, b);
    add(b);
    // For N = 4, j = 0 gives limbs 0, ones, 0, ones from the lowest up, and j = 1 the opposite
    // pattern. Larger j repeat these two; duplicates in the list do no harm.
    u64 alt[N];
    for (int i = 0; i < N; ++i) alt[i] = (i + j) % 2 ? ~u64{0} : 0;
    add(bn_of<N>(alt).release());
  }
  return v;
}

// Compares fe_mul, fe_add, fe_sub and fe_inv with BIGNUM arithmetic modulo C.p. It first runs the
// full square of structured and random values, then the given number of further random pairs, then
// the inverses. The seed is fixed for each N, so a failing pair comes back on the next run.
template <int N, const ov::ec::nistz::Curve<N>& C>
void field_against_bn(int randoms) {
  using namespace ov::ec::nistz;
  BN_CTX* ctx = BN_CTX_new();
  Bn p = bn_of<N>(C.p);
  Bn rinv(BN_new()), want(BN_new()), t(BN_new());
  // R = 2^(64 N). fe_mul is a Montgomery product, x y R^-1 mod p, so the expected value needs R^-1
  // as an extra factor.
  BN_set_bit(t.get(), 64 * N);
  ASSERT_NE(BN_mod_inverse(rinv.get(), t.get(), p.get(), ctx), nullptr);
  std::vector<Bn> vals = structured<N>(p.get(), ctx);
  const size_t n_struct = vals.size();
  std::mt19937_64 rng(0xec64 + N);
  for (int i = 0; i < 64; ++i) {
    u64 r[N];
    for (auto& w : r) w = rng();
    Bn b = bn_of<N>(r);
    BN_nnmod(b.get(), b.get(), p.get(), ctx);
    vals.push_back(std::move(b));
  }
  u64 a[N], b[N], got[N];
  int checked = 0;
  // Checks one pair, with x and y already in [0, p). The expected values are fully reduced, so a
  // kernel result that is merely congruent, such as p in place of 0, fails. The limbs are read as
  // plain numbers; add and sub need no factor of R because they give the same answer in either
  // form.
  auto check = [&](const BIGNUM* x, const BIGNUM* y) {
    limbs_of<N>(a, x);
    limbs_of<N>(b, y);
    fe_mul<N, C>(got, a, b);
    BN_mod_mul(want.get(), x, y, p.get(), ctx);
    BN_mod_mul(want.get(), want.get(), rinv.get(), p.get(), ctx);
    ASSERT_EQ(BN_cmp(bn_of<N>(got).get(), want.get()), 0) << "mul";
    fe_add<N, C>(got, a, b);
    BN_mod_add(want.get(), x, y, p.get(), ctx);
    ASSERT_EQ(BN_cmp(bn_of<N>(got).get(), want.get()), 0) << "add";
    fe_sub<N, C>(got, a, b);
    BN_mod_sub(want.get(), x, y, p.get(), ctx);
    ASSERT_EQ(BN_cmp(bn_of<N>(got).get(), want.get()), 0) << "sub";
    ++checked;
  };
  // Ordered pairs, each value with itself included, so both operand orders are tried. For P-256
  // there are 50 structured and 64 random values, which makes 114 * 114 = 12996 pairs.
  for (const Bn& x : vals)
    for (const Bn& y : vals) {
      SCOPED_TRACE(hex(x.get()) + " " + hex(y.get()));
      check(x.get(), y.get());
      // An ASSERT inside check returns from the lambda alone. Without this test the loops would
      // run on after a mismatch.
      if (testing::Test::HasFatalFailure()) return;
    }
  // Random pairs, half of them with a structured partner.
  for (int i = 0; i < randoms; ++i) {
    u64 r[N];
    for (auto& w : r) w = rng();
    Bn x = bn_of<N>(r);
    BN_nnmod(x.get(), x.get(), p.get(), ctx);
    for (auto& w : r) w = rng();
    // Even i walk through the structured values in turn: with 50 of them, i = 98 takes the last
    // and i = 100 starts over at the first. Odd i use the second random draw.
    Bn y = i % 2 ? bn_of<N>(r) : Bn(BN_dup(vals[i / 2 % n_struct].get()));
    BN_nnmod(y.get(), y.get(), p.get(), ctx);
    check(x.get(), y.get());
    if (testing::Test::HasFatalFailure()) return;
  }
  // The inverse: x inv(x) = 1 (R in Montgomery form), and inv(0) = 0.
  for (size_t i = 0; i < vals.size(); ++i) {
    // The value is read as a = x R, for which fe_inv gives x^-1 R, and the Montgomery product of
    // the two is R, held in C.one. For zero that product says nothing about the inverse, so b
    // itself is compared with a, whose limbs are zero.
    limbs_of<N>(a, vals[i].get());
    fe_inv<N, C>(b, a);
    fe_mul<N, C>(got, a, b);
    const bool zero = BN_is_zero(vals[i].get());
    EXPECT_EQ(std::memcmp(zero ? b : got, zero ? a : C.one, sizeof got), 0) << i;
  }
  // Holds only if the square of pairs ran in addition to the random ones, since the latter alone
  // bring checked to exactly randoms.
  EXPECT_GT(checked, randoms);
  BN_CTX_free(ctx);
}

TEST(NistFastField, AgainstBignum) {
  // The first argument is the limb count. P-521 takes nine limbs, so its R is 2^576, well above p,
  // while for the other two R is the power of two just above p.
  field_against_bn<4, ov::ec::nistz::kP256>(20000);
  field_against_bn<6, ov::ec::nistz::kP384>(20000);
  field_against_bn<9, ov::ec::nistz::kP521>(20000);
}

// The same over two million random pairs.
TEST(NistFastFieldSlow, MillionsAgainstBignum) {
  field_against_bn<4, ov::ec::nistz::kP256>(1000000);
  field_against_bn<6, ov::ec::nistz::kP384>(600000);
  field_against_bn<9, ov::ec::nistz::kP521>(400000);
}

// The order's arithmetic (the nonce inverse): k^-1 mod n from the kernels' Fermat inverse
// against BN_mod_inverse, for k = 1, 2, n - 1, n - 2, all-ones limbs reduced, random.
template <int N, const ov::ec::nistz::Curve<N>& O>
void order_inverse_against_bn() {
  using namespace ov::ec::nistz;
  BN_CTX* ctx = BN_CTX_new();
  Bn n = bn_of<N>(O.p);
  std::vector<Bn> ks = structured<N>(n.get(), ctx);
  std::mt19937_64 rng(0x0de7 + N);
  for (int i = 0; i < 200; ++i) {
    u64 r[N];
    for (auto& w : r) w = rng();
    ks.push_back(bn_of<N>(r));
    BN_nnmod(ks.back().get(), ks.back().get(), n.get(), ctx);
  }
  Bn want(BN_new());
  for (const Bn& k : ks) {
    // Zero has no inverse modulo n, and the structured list contains it.
    if (BN_is_zero(k.get())) continue;
    SCOPED_TRACE(hex(k.get()));
    u64 a[N], t[N], one[N] = {1};
    limbs_of<N>(a, k.get());
    // Into Montgomery form, inverted there, and back out: the product with O.rr (R^2 mod n) gives
    // k R, fe_inv gives k^-1 R, and the product with plain 1 removes the last R. The result is
    // then an ordinary number that can be compared with BN_mod_inverse.
    fe_mul<N, O>(t, a, O.rr);
    fe_inv<N, O>(t, t);
    fe_mul<N, O>(t, t, one);
    ASSERT_NE(BN_mod_inverse(want.get(), k.get(), n.get(), ctx), nullptr);
    EXPECT_EQ(BN_cmp(bn_of<N>(t).get(), want.get()), 0);
  }
  BN_CTX_free(ctx);
}

TEST(NistFastField, OrderInverse) {
  order_inverse_against_bn<4, ov::ec::nistz::kP256Order>();
  order_inverse_against_bn<6, ov::ec::nistz::kP384Order>();
  order_inverse_against_bn<9, ov::ec::nistz::kP521Order>();
}

// ---- scalar multiplication through the public API ----

struct GroupFree {
  void operator()(EC_GROUP* g) const { EC_GROUP_free(g); }
};
struct PointFree {
  void operator()(EC_POINT* p) const { EC_POINT_free(p); }
};
using Group = std::unique_ptr<EC_GROUP, GroupFree>;
using Point = std::unique_ptr<EC_POINT, PointFree>;

constexpr int kNids[] = {NID_X9_62_prime256v1, NID_secp384r1, NID_secp521r1};

// Uncompressed encoding, used as the common form for comparing points of different groups: it
// depends on the affine point, not on Z or the field representation. The buffer is ample, as a
// P-521 point needs 1 + 2 * 66 = 133 bytes. Infinity encodes as a single byte.
std::vector<uint8_t> encode(const EC_GROUP* g, const EC_POINT* p) {
  std::vector<uint8_t> out(200);
  out.resize(EC_POINT_point2oct(g, p, POINT_CONVERSION_UNCOMPRESSED, out.data(), out.size(),
                                nullptr));
  return out;
}

// The same curve with its generator held as (4x, 8y, 2): the generic code serves it.
Group generic_twin(const EC_GROUP* g, BN_CTX* ctx) {
  Group t(EC_GROUP_dup(g));
  Bn x(BN_new()), y(BN_new()), p(BN_new()), order(BN_new()), cof(BN_new()), two(BN_new());
  EC_GROUP_get_curve_GFp(g, p.get(), nullptr, nullptr, ctx);
  EC_POINT_get_affine_coordinates_GFp(g, EC_GROUP_get0_generator(g), x.get(), y.get(), ctx);
  BN_set_word(two.get(), 2);
  // cof serves as scratch for the factors 4 and 8 until the real cofactor is read into it further
  // down, so that read has to stay after both products. In Jacobian coordinates (X, Y, Z) stands
  // for (X / Z^2, Y / Z^3), so with Z = 2 the factors cancel and the point is still G.
  BN_set_word(cof.get(), 4);
  BN_mod_mul(x.get(), x.get(), cof.get(), p.get(), ctx);
  BN_set_word(cof.get(), 8);
  BN_mod_mul(y.get(), y.get(), cof.get(), p.get(), ctx);
  Point gj(EC_POINT_new(g));
  EC_POINT_set_Jprojective_coordinates_GFp(g, gj.get(), x.get(), y.get(), two.get(), ctx);
  EC_GROUP_get_order(g, order.get(), ctx);
  EC_GROUP_get_cofactor(g, cof.get(), ctx);
  EC_GROUP_set_generator(t.get(), gj.get(), order.get(), cof.get());
  return t;
}

// The same curve under the Montgomery method.
Group mont_twin(const EC_GROUP* g, BN_CTX* ctx) {
  Bn p(BN_new()), a(BN_new()), b(BN_new()), x(BN_new()), y(BN_new()), order(BN_new()),
      cof(BN_new());
  EC_GROUP_get_curve_GFp(g, p.get(), a.get(), b.get(), ctx);
  // The curve is rebuilt from plain p, a and b, and the generator passes through affine
  // coordinates, because the two methods may hold field elements differently.
  Group m(EC_GROUP_new(EC_GFp_mont_method()));
  EC_GROUP_set_curve_GFp(m.get(), p.get(), a.get(), b.get(), ctx);
  EC_POINT_get_affine_coordinates_GFp(g, EC_GROUP_get0_generator(g), x.get(), y.get(), ctx);
  Point gen(EC_POINT_new(m.get()));
  EC_POINT_set_affine_coordinates_GFp(m.get(), gen.get(), x.get(), y.get(), ctx);
  EC_GROUP_get_order(g, order.get(), ctx);
  EC_GROUP_get_cofactor(g, cof.get(), ctx);
  EC_GROUP_set_generator(m.get(), gen.get(), order.get(), cof.get());
  return m;
}

// A point of g moved to h (same curve, possibly another method).
Point move(const EC_GROUP* g, const EC_POINT* p, const EC_GROUP* h) {
  // The encoding carries the point between methods, infinity included. The check is an EXPECT
  // because an ASSERT cannot be used in a function that returns a value.
  const std::vector<uint8_t> enc = encode(g, p);
  Point q(EC_POINT_new(h));
  EXPECT_EQ(EC_POINT_oct2point(h, q.get(), enc.data(), enc.size(), nullptr), 1);
  return q;
}

// Every scalar pair, point and mode on three method forms: long under a sanitizer, so slow.
TEST(NistFastMulSlow, EqualsGenericCode) {
  BN_CTX* ctx = BN_CTX_new();
  std::mt19937_64 rng(0x5eed);
  for (int nid : kNids) {
    SCOPED_TRACE(OBJ_nid2sn(nid));
    Group fast(EC_GROUP_new_by_curve_name(nid));
    Group generic = generic_twin(fast.get(), ctx);
    Group mont = mont_twin(fast.get(), ctx);
    Bn n(BN_new());
    EC_GROUP_get_order(fast.get(), n.get(), ctx);
    const int bits = BN_num_bits(n.get());
    // Scalars: 0, 1, 2, n - 1, n, n + 1, 2^bits - 1, 2^(64 limbs) + 7 (past the kernels' width),
    // -5, random ones below n and of every length.
    std::vector<Bn> ks;
    for (int s : {0, 1, 2}) {
      ks.emplace_back(BN_new());
      BN_set_word(ks.back().get(), static_cast<BN_ULONG>(s));
    }
    for (int d : {-1, 0, 1}) {
      ks.emplace_back(BN_dup(n.get()));
      if (d < 0) BN_sub_word(ks.back().get(), 1);
      if (d > 0) BN_add_word(ks.back().get(), 1);
    }
    ks.emplace_back(BN_new());
    BN_set_bit(ks.back().get(), bits);
    BN_sub_word(ks.back().get(), 1);
    ks.emplace_back(BN_new());
    // Rounds the bit length up to whole limbs: 521 becomes 576, while 256 and 384 stay as they
    // are. The set bit is thus the first one beyond the N limbs.
    BN_set_bit(ks.back().get(), (bits + 63) / 64 * 64);
    BN_add_word(ks.back().get(), 7);
    ks.emplace_back(BN_new());
    BN_set_word(ks.back().get(), 5);
    BN_set_negative(ks.back().get(), 1);
    // Five scalars below n, then three whose length limit is drawn from 1 to bits. The values
    // themselves do not come from the fixed-seed rng, so the trace below is what identifies a
    // failing scalar.
    for (int i = 0; i < 8; ++i) {
      ks.emplace_back(BN_new());
      if (i < 5)
        BN_pseudo_rand_range(ks.back().get(), n.get());
      else
        BN_pseudo_rand(ks.back().get(), 1 + static_cast<int>(rng() % bits), -1, 0);
    }
    Point q(EC_POINT_new(fast.get()));
    ASSERT_EQ(EC_POINT_mul(fast.get(), q.get(), ks.back().get(), nullptr, nullptr, ctx), 1);
    Point inf(EC_POINT_new(fast.get()));
    EC_POINT_set_to_infinity(fast.get(), inf.get());
    const EC_POINT* points[] = {q.get(), EC_GROUP_get0_generator(fast.get()), inf.get()};
    for (size_t i = 0; i < ks.size(); ++i) {
      // Of the 17 scalars, every third serves as m: 0, n - 1, 2^bits - 1, two random ones below n
      // and one of random length.
      for (size_t j = 0; j < ks.size(); j += 3) {
        for (int pi = 0; pi < 3; ++pi) {
          for (int mode = 0; mode < 5; ++mode) {
            SCOPED_TRACE(testing::Message() << "k=" << hex(ks[i].get()) << " m="
                                            << hex(ks[j].get()) << " point=" << pi
                                            << " mode=" << mode);
            // m matters in mode 2 alone, so the other modes run just for j = 0. The secret modes
            // also skip the generator as the point. That leaves 28 cases for each k.
            if ((mode != 2 && j != 0) || (mode >= 3 && pi == 1)) continue;
            // 0: k G; 1: k P; 2: k G + m P; 3: k G secret; 4: k P secret.
            std::vector<uint8_t> enc[3];
            const EC_GROUP* gs[] = {fast.get(), generic.get(), mont.get()};
            for (int gi = 0; gi < 3; ++gi) {
              const EC_GROUP* g = gs[gi];
              Point p = move(fast.get(), points[pi], g);
              Point r(EC_POINT_new(g));
              // A fresh copy for each group, so the constant-time flag never sticks to ks[i],
              // which later modes use without it.
              Bn k(BN_dup(ks[i].get()));
              if (mode >= 3) BN_set_flags(k.get(), BN_FLG_CONSTTIME);
              int ok = 0;
              if (mode == 0 || mode == 3) ok = EC_POINT_mul(g, r.get(), k.get(), nullptr, nullptr, ctx);
              if (mode == 1 || mode == 4) ok = EC_POINT_mul(g, r.get(), nullptr, p.get(), k.get(), ctx);
              if (mode == 2) ok = EC_POINT_mul(g, r.get(), k.get(), p.get(), ks[j].get(), ctx);
              ASSERT_EQ(ok, 1) << gi;
              enc[gi] = encode(g, r.get());
            }
            // The generic group's result is the reference for both others.
            EXPECT_EQ(enc[0], enc[1]);
            EXPECT_EQ(enc[2], enc[1]);
          }
        }
      }
    }
  }
  BN_CTX_free(ctx);
}

// Parses a hex field; BN_hex2bn allocates the number because b starts as null.
Bn hex_bn(const std::string& h) {
  BIGNUM* b = nullptr;
  EXPECT_GT(BN_hex2bn(&b, h.c_str()), 0);
  return Bn(b);
}

TEST(NistFastMulVectors, Pycryptodome) {
  BN_CTX* ctx = BN_CTX_new();
  int count = 0;
  for (int nid : kNids) {
    Group g(EC_GROUP_new_by_curve_name(nid));
    for (const auto& c : ov::test::load_vectors("ec/nist_mul.txt", OBJ_nid2sn(nid))) {
      SCOPED_TRACE(c.where());
      Point q(EC_POINT_new(g.get())), r(EC_POINT_new(g.get()));
      ASSERT_EQ(EC_POINT_set_affine_coordinates_GFp(g.get(), q.get(), hex_bn(c.get("QX")).get(),
                                                    hex_bn(c.get("QY")).get(), ctx),
                1);
      Bn wx = hex_bn(c.get("X")), wy = hex_bn(c.get("Y"));
      // A case with K is a single multiplication K Q and runs twice, without and with the
      // constant-time flag. A case without K is U G + V Q and runs once, unflagged.
      for (int secret = 0; secret < 2; ++secret) {
        if (c.has("K")) {
          Bn k = hex_bn(c.get("K"));
          if (secret) BN_set_flags(k.get(), BN_FLG_CONSTTIME);
          ASSERT_EQ(EC_POINT_mul(g.get(), r.get(), nullptr, q.get(), k.get(), ctx), 1);
        } else {
          if (secret) continue;
          ASSERT_EQ(EC_POINT_mul(g.get(), r.get(), hex_bn(c.get("U")).get(), q.get(),
                                 hex_bn(c.get("V")).get(), ctx),
                    1);
        }
        // Expected coordinates (0, 0) stand for infinity, which has no affine coordinates to read
        // back. The pair is free for this use because (0, 0) lies on none of these curves.
        if (BN_is_zero(wx.get()) && BN_is_zero(wy.get())) {
          EXPECT_EQ(EC_POINT_is_at_infinity(g.get(), r.get()), 1);
          continue;
        }
        Bn x(BN_new()), y(BN_new());
        ASSERT_EQ(EC_POINT_get_affine_coordinates_GFp(g.get(), r.get(), x.get(), y.get(), ctx), 1);
        EXPECT_EQ(BN_cmp(x.get(), wx.get()), 0);
        EXPECT_EQ(BN_cmp(y.get(), wy.get()), 0);
      }
      ++count;
    }
  }
  // Counts vector cases over the three curves, not multiplications. It keeps a missing or
  // shortened vector list from passing unnoticed.
  EXPECT_EQ(count, 144);
  BN_CTX_free(ctx);
}

}  // namespace
