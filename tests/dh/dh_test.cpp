// tests/dh/dh_test.cpp: Diffie-Hellman agreement against RFC 5114 and Python integers, the
// minimal-length secret, the parameter and public-value checks, parameter generation and the
// DER form of the parameters.
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>
#include <orvane/bn.h>
#include <orvane/dh.h>
#include <orvane/err.h>

#include <unistd.h>

#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/digest/rsp_files.h"
#include "tests/dsa/dsa_helpers.h"
#include "tests/support/err_queue.h"
#include "tests/support/vectors.h"

namespace {

using namespace ov::test;

class DhTest : public ErrQueueTest {};

// The length comes from DH_compute_key, so the hex covers just the bytes of the secret and none of
// the unused tail of the buffer.
std::string secret_hex(const unsigned char* s, int n) {
  return to_hex(std::vector<uint8_t>(s, s + n));
}

// Takes p over without copying it, so each caller passes a freshly made number and must not free
// it. q, length and both key values are left as DH_new set them.
DhPtr dh_with(BIGNUM* p, const std::string& g_hex) {
  DhPtr dh(DH_new());
  dh->p = p;
  dh->g = hex_bn(g_hex);
  return dh;
}

// RFC 5114 appendix A: the three groups with their subgroup order, a private and public value
// on each side and the shared secret.
TEST_F(DhTest, Rfc5114Vectors) {
  const std::string path = std::string(kDebianVectors) + "asymmetric/DH/RFC5114.txt";
  if (access(path.c_str(), R_OK) != 0) {
    if (in_ci()) FAIL() << "vector file missing in CI: " << path;
    GTEST_SKIP() << "python3-cryptography-vectors not installed";
  }
  // One case per group, its fields spread over several blank-separated blocks up to Result.
  std::map<std::string, std::string> f;
  int seen = 0;
  std::istringstream in(read_file(path));
  for (std::string line; std::getline(in, line);) {
    const size_t eq = line.find(" = ");
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    // The separator is three characters long: in "P = AB" it is found at 1, so the key is "P" and
    // the value starts at 4.
    f[key] = line.substr(eq + 3);
    if (key != "Result") continue;
    SCOPED_TRACE(f["P"].substr(0, 16));
    DhPtr dh(DH_new());
    dh->p = hex_bn(f["P"]);
    dh->q = hex_bn(f["Q"]);
    dh->g = hex_bn(f["G"]);
    // With the private value set beforehand, DH_generate_key keeps it and derives the public
    // value, which makes the result comparable with the file.
    dh->priv_key = hex_bn(f["XstatIUT"]);
    ASSERT_EQ(DH_generate_key(dh.get()), 1);
    EXPECT_EQ(bn_hex_text(dh->pub_key), bn_hex_text(Bn(hex_bn(f["YstatIUT"])).get()));
    Bn peer(hex_bn(f["YstatCAVS"]));
    // Starting from -1 proves that the call wrote the 0 expected below.
    int codes = -1;
    ASSERT_EQ(DH_check_pub_key(dh.get(), peer.get(), &codes), 1);
    EXPECT_EQ(codes, 0);
    std::vector<unsigned char> z(static_cast<size_t>(DH_size(dh.get())));
    const int n = DH_compute_key(z.data(), peer.get(), dh.get());
    ASSERT_GT(n, 0);
    Bn want(hex_bn(f["Z"]));
    EXPECT_EQ(n, BN_num_bytes(want.get()));
    EXPECT_EQ(bn_hex_text(Bn(BN_bin2bn(z.data(), n, nullptr)).get()), bn_hex_text(want.get()));
    ++seen;
    // Emptied so that no field of one group can stand in for a field missing from the next.
    f.clear();
  }
  // Without this count, a file that yielded no complete case would pass unnoticed.
  EXPECT_EQ(seen, 3);
}

// Python's pow computes both sides of an agreement over the 768-bit MODP group; keys are drawn
// until a secret with a zero top byte appears, which must come back one byte shorter.
TEST_F(DhTest, AgreementMatchesPythonAndDropsLeadingZeros) {
  OV_REQUIRE_TOOL("python3");
  DhPtr a = dh_with(get_rfc2409_prime_768(nullptr), "2");
  DhPtr b = dh_with(get_rfc2409_prime_768(nullptr), "2");
  ASSERT_EQ(DH_generate_key(a.get()), 1);
  // With no length and no q set, the private value is one bit shorter than the 768-bit p.
  EXPECT_EQ(BN_num_bits(a->priv_key), 767);
  // Shorter private values from here on, so that the search below stays quick.
  BN_clear_free(a->priv_key);
  // A null private value makes DH_generate_key draw a new one; left alone, the pointer would name
  // the number just freed.
  a->priv_key = nullptr;
  a->length = b->length = 160;
  ASSERT_EQ(DH_generate_key(a.get()), 1);
  const int size = DH_size(a.get());
  ASSERT_EQ(size, 96);
  std::vector<unsigned char> za(static_cast<size_t>(size)), zb(static_cast<size_t>(size));
  bool short_seen = false;
  std::string script = "p=0x" + bn_hex_text(a->p) + "\n";
  // About one secret in 256 has a zero top byte, so 6000 draws miss it with a chance of roughly 1
  // in 10^10. Side a keeps its key while b gets a new one on each pass.
  for (int i = 0; i < 6000 && !short_seen; ++i) {
    BN_clear_free(b->priv_key);
    b->priv_key = nullptr;
    ASSERT_EQ(DH_generate_key(b.get()), 1);
    const int na = DH_compute_key(za.data(), b->pub_key, a.get());
    const int nb = DH_compute_key(zb.data(), a->pub_key, b.get());
    ASSERT_EQ(na, nb);
    ASSERT_EQ(std::memcmp(za.data(), zb.data(), static_cast<size_t>(na)), 0);
    // Python checks the first three agreements and the short one, two assertions each, so the
    // script holds eight at most.
    if (i < 3 || na < size) {
      script += "assert pow(0x" + bn_hex_text(b->pub_key) + ", 0x" + bn_hex_text(a->priv_key) +
                ", p) == 0x" + secret_hex(za.data(), na) + "\n";
      script += "assert pow(2, 0x" + bn_hex_text(b->priv_key) + ", p) == 0x" +
                bn_hex_text(b->pub_key) + "\n";
    }
    if (na < size) {
      short_seen = true;
      // Zeros are stripped from the front, so a short secret must begin with a nonzero byte.
      EXPECT_NE(za[0], 0);
    }
  }
  EXPECT_TRUE(short_seen);
  const std::string path = ::testing::TempDir() + "dh_agree.py";
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs(script.c_str(), f);
  std::fclose(f);
  // A failed assertion makes Python exit with a nonzero status.
  EXPECT_EQ(run_command("python3 " + path), 0);
}

TEST_F(DhTest, ComputeKeyRefusals) {
  DhPtr dh = dh_with(get_rfc2409_prime_768(nullptr), "2");
  unsigned char out[128];
  Bn y(BN_new());
  BN_set_word(y.get(), 5);
  EXPECT_EQ(DH_compute_key(out, y.get(), dh.get()), -1);
  expect_error(ERR_LIB_DH, DH_F_COMPUTE_KEY, DH_R_NO_PRIVATE_VALUE);
  ASSERT_EQ(DH_generate_key(dh.get()), 1);
  Bn pm1(BN_dup(dh->p));
  BN_sub_word(pm1.get(), 1);
  Bn one(BN_new()), zero(BN_new());
  BN_one(one.get());
  BN_zero(zero.get());
  // The two calls report a bad value differently: DH_check_pub_key succeeds and puts the reason in
  // codes, while DH_compute_key returns -1 and queues an error.
  struct Case {
    const char* what;
    const BIGNUM* y;
    int codes;
  };
  for (const Case& c : {Case{"0", zero.get(), DH_CHECK_PUBKEY_TOO_SMALL},
                        Case{"1", one.get(), DH_CHECK_PUBKEY_TOO_SMALL},
                        Case{"p - 1", pm1.get(), DH_CHECK_PUBKEY_TOO_LARGE},
                        Case{"p", dh->p, DH_CHECK_PUBKEY_TOO_LARGE}}) {
    SCOPED_TRACE(c.what);
    int codes = -1;
    ASSERT_EQ(DH_check_pub_key(dh.get(), c.y, &codes), 1);
    EXPECT_EQ(codes, c.codes);
    EXPECT_EQ(DH_compute_key(out, c.y, dh.get()), -1);
    expect_error(ERR_LIB_DH, DH_F_COMPUTE_KEY, DH_R_INVALID_PUBKEY);
  }
  // Without q, p - 2 (order 2) is in range and passes, as for any safe-prime group.
  Bn pm2(BN_dup(dh->p));
  BN_sub_word(pm2.get(), 2);
  int codes = -1;
  ASSERT_EQ(DH_check_pub_key(dh.get(), pm2.get(), &codes), 1);
  EXPECT_EQ(codes, 0);
  DhPtr huge = dh_with(BN_new(), "2");
  // Builds 2^10001 + 1, an odd modulus of 10002 bits. Its secret could need 1251 bytes, far more
  // than out holds, so the refusal has to come before anything is written.
  BN_set_bit(huge->p, 10001);
  BN_set_bit(huge->p, 0);
  // Set so that the missing private value refused earlier cannot be the cause of this failure.
  huge->priv_key = hex_bn("1234");
  EXPECT_EQ(DH_compute_key(out, y.get(), huge.get()), -1);
  expect_error(ERR_LIB_DH, DH_F_COMPUTE_KEY, DH_R_MODULUS_TOO_LARGE);
}

// For generator 2 a suitable p leaves 11 modulo 24, and for 5 it leaves 3 or 7 modulo 10;
// generator 3 has no such test. Thus 11 passes with 2 but 23 does not, and 23 passes with 5 but
// 29, which leaves 9, does not.
TEST_F(DhTest, CheckCodes) {
  // A prime p is safe when (p - 1) / 2 is prime too: 23 gives 11, but 13 gives 6 and 29 gives 14.
  // The composite 15 is reported as not prime, without the safe-prime code.
  struct Case {
    const char* p;
    const char* g;
    int codes;
  };
  // Hex values: 0x17 = 23, 0x1D = 29, 0x0B = 11, 0x0F = 15, 0x0D = 13.
  for (const Case& c : {Case{"17", "5", 0}, Case{"1D", "5", DH_NOT_SUITABLE_GENERATOR | DH_CHECK_P_NOT_SAFE_PRIME},
                        Case{"17", "3", DH_UNABLE_TO_CHECK_GENERATOR},
                        Case{"0B", "2", 0}, Case{"17", "2", DH_NOT_SUITABLE_GENERATOR},
                        Case{"0F", "2", DH_NOT_SUITABLE_GENERATOR | DH_CHECK_P_NOT_PRIME},
                        Case{"0D", "5", DH_CHECK_P_NOT_SAFE_PRIME}}) {
    SCOPED_TRACE(std::string(c.p) + " " + c.g);
    DhPtr dh = dh_with(hex_bn(c.p), c.g);
    int codes = -1;
    ASSERT_EQ(DH_check(dh.get(), &codes), 1);
    EXPECT_EQ(codes, c.codes);
  }
}

TEST_F(DhTest, ParameterGeneration) {
  DhPtr dh(DH_new());
  EXPECT_EQ(DH_generate_parameters_ex(dh.get(), 128, 1, nullptr), 0);
  expect_error(ERR_LIB_DH, DH_F_DH_BUILTIN_GENPARAMS, DH_R_BAD_GENERATOR);
  // p must leave rem modulo mod. For 2 and 5 these remainders make the generator a non-square, so
  // it generates the whole group of a safe prime; for 3 the pair 2, 1 just says that p is odd.
  struct Case {
    int g;
    BN_ULONG mod, rem;
    int codes;
  };
  for (const Case& c : {Case{2, 24, 11, 0}, Case{5, 10, 3, 0},
                        Case{3, 2, 1, DH_UNABLE_TO_CHECK_GENERATOR}}) {
    SCOPED_TRACE(c.g);
    DhPtr d(DH_generate_parameters(256, c.g, nullptr, nullptr));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(BN_num_bits(d->p), 256);
    EXPECT_EQ(BN_mod_word(d->p, c.mod), c.rem);
    EXPECT_TRUE(BN_is_word(d->g, static_cast<BN_ULONG>(c.g)));
    int codes = -1;
    ASSERT_EQ(DH_check(d.get(), &codes), 1);
    EXPECT_EQ(codes, c.codes);
  }
}

TEST_F(DhTest, PrivateValueLength) {
  DhPtr dh = dh_with(get_rfc3526_prime_2048(nullptr), "2");
  dh->length = 224;
  ASSERT_EQ(DH_generate_key(dh.get()), 1);
  EXPECT_EQ(BN_num_bits(dh->priv_key), 224);
  // An existing private value is kept and its public value recomputed.
  Bn x(BN_dup(dh->priv_key));
  BN_free(dh->pub_key);
  dh->pub_key = nullptr;
  ASSERT_EQ(DH_generate_key(dh.get()), 1);
  EXPECT_EQ(BN_cmp(dh->priv_key, x.get()), 0);
}

// What the exponentiation override sees of its exponents.
int g_calls = 0;
int g_flagged = 0;
// Forwards to the built-in table rather than to the method of dh, which is this function again and
// would recurse without end. The exponent is p here, not the modulus.
int spy_exp(const DH* dh, BIGNUM* r, const BIGNUM* a, const BIGNUM* p, const BIGNUM* m,
            BN_CTX* ctx, BN_MONT_CTX* mont) {
  ++g_calls;
  if (BN_get_flags(p, BN_FLG_CONSTTIME)) ++g_flagged;
  return DH_Orvane()->bn_mod_exp(dh, r, a, p, m, ctx, mont);
}

TEST_F(DhTest, PrivateValueIsMarkedConstantTime) {
  // A copy, so the built-in table stays unchanged. It is declared outside the loop because each a
  // points to it until destroyed.
  DH_METHOD_TABLE spy = *DH_Orvane();
  spy.bn_mod_exp = spy_exp;
  for (bool ct : {true, false}) {
    SCOPED_TRACE(ct);
    DhPtr a = dh_with(get_rfc2409_prime_768(nullptr), "2");
    DhPtr b = dh_with(get_rfc2409_prime_768(nullptr), "2");
    DH_set_method(a.get(), &spy);
    if (!ct) a->flags |= DH_FLAG_NO_EXP_CONSTTIME;
    g_calls = g_flagged = 0;
    ASSERT_EQ(DH_generate_key(a.get()), 1);
    ASSERT_EQ(DH_generate_key(b.get()), 1);
    unsigned char za[96], zb[96];
    const int na = DH_compute_key(za, b->pub_key, a.get());
    ASSERT_EQ(na, DH_compute_key(zb, a->pub_key, b.get()));
    EXPECT_EQ(std::memcmp(za, zb, static_cast<size_t>(na)), 0);
    // One exponentiation makes the public value of a and one the secret; b uses the default method
    // and is not counted.
    EXPECT_EQ(g_calls, 2);
    EXPECT_EQ(g_flagged, ct ? 2 : 0);
  }
}

TEST_F(DhTest, ParametersDer) {
  DhPtr dh = dh_with(get_rfc2409_prime_768(nullptr), "2");
  for (int length : {0, 160}) {
    SCOPED_TRACE(length);
    dh->length = length;
    const int n = i2d_DHparams(dh.get(), nullptr);
    ASSERT_GT(n, 0);
    std::vector<unsigned char> der(static_cast<size_t>(n));
    // The encoder advances the pointer it is given, so it gets a copy and der.data() still marks
    // the start.
    unsigned char* w = der.data();
    ASSERT_EQ(i2d_DHparams(dh.get(), &w), n);
    const unsigned char* r = der.data();
    DhPtr back(d2i_DHparams(nullptr, &r, n));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(BN_cmp(back->p, dh->p), 0);
    EXPECT_EQ(BN_cmp(back->g, dh->g), 0);
    EXPECT_EQ(back->length, length);
    EXPECT_EQ(back->meth, DH_get_default_method());
    // The optional length is left out when 0: the INTEGER of 2 follows p directly at the end.
    if (length == 0) EXPECT_EQ(der[der.size() - 3], 0x02);
    // Every ninth prefix, the empty one included, must be refused, since the outer SEQUENCE
    // announces more bytes than are supplied.
    for (int cut = 0; cut < n; cut += 9) {
      const unsigned char* q = der.data();
      EXPECT_EQ(d2i_DHparams(nullptr, &q, cut), nullptr);
      ERR_clear_error();
    }
  }
}

int g_freed = 0;
void count_free(void*, void* ptr, CRYPTO_EX_SLOTS*, int, long, void*) {
  // The callback can also run for objects that never set this slot, so null pointers are not
  // counted.
  if (ptr != nullptr) ++g_freed;
}

TEST_F(DhTest, ReferencesAndApplicationData) {
  const int idx = DH_get_ex_new_index(0, nullptr, nullptr, nullptr, count_free);
  // Held as a raw pointer because the test drops both references itself: the first DH_free leaves
  // the object alive, the second destroys it and runs the callback.
  DH* d = DH_new();
  ASSERT_NE(d, nullptr);
  EXPECT_NE(d->flags & DH_FLAG_CACHE_MONT_P, 0);
  int marker = 0;
  ASSERT_EQ(DH_set_ex_data(d, idx, &marker), 1);
  EXPECT_EQ(DH_get_ex_data(d, idx), &marker);
  EXPECT_EQ(DH_up_ref(d), 1);
  g_freed = 0;
  DH_free(d);
  EXPECT_EQ(g_freed, 0);
  DH_free(d);
  EXPECT_EQ(g_freed, 1);
  EXPECT_STREQ(DH_Orvane()->name, "Orvane DH Method");
}

}  // namespace
