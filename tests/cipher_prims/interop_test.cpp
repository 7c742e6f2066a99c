// tests/cipher_prims/interop_test.cpp: differential tests over random keys, IVs and lengths
// against independent implementations: pycryptodome (through oracle.py) for AES, DES, triple
// DES, RC2, RC4, Blowfish and CAST5, and libgcrypt (linked into this test) for IDEA.
#include <gtest/gtest.h>
#if defined(OV_HAVE_GCRYPT)
#include <gcrypt.h>
#endif
#include <orvane/aes.h>
#include <orvane/blowfish.h>
#include <orvane/cast.h>
#include <orvane/des.h>
#include <orvane/evp.h>
#include <orvane/idea.h>
#include <orvane/rc2.h>
#include <orvane/rc4.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/cipher_prims/prims_util.h"
#include "tests/support/vectors.h"

using ov::test::from_hex;
using ov::test::to_hex;
using namespace ov::test::prims;

namespace {

// A case is a plain record of algorithm, mode, key, IV, plaintext and one extra number, and the
// same record drives both sides of a comparison. The request method turns it into a text line for
// the oracle, while ours runs the library on it, checks its own round trip and returns the
// ciphertext. The first test builds the whole list of cases, sends it in one batch and then
// compares replies by position, so requests and cases must stay in the same order. The IDEA test
// bypasses the record and calls libgcrypt in process. Fixed generator seeds let a failing case
// come up again on the next run.
struct Case {
  std::string alg, mode;
  std::vector<uint8_t> key, iv, data;
  int param = 0;
  std::string request() const {
    auto h = [](const std::vector<uint8_t>& v) { return v.empty() ? std::string("-") : to_hex(v); };
    return alg + " " + mode + " " + h(key) + " " + h(iv) + " " + h(data) + " " +
           std::to_string(param);
  }
};

// Our encryption of a case, and a check that decryption gives the plaintext back.
std::vector<uint8_t> ours(const Case& c) {
  // Both buffers have exactly the plaintext's length, so a mode that added padding would write
  // past the end.
  std::vector<uint8_t> out(c.data.size()), back(c.data.size());
  // The chaining modes update the IV in place, so decryption needs its own copy that still holds
  // the starting value.
  auto iv = c.iv, iv2 = c.iv;
  const long n = static_cast<long>(c.data.size());
  int num = 0, num2 = 0;
  // These are exact matches: "cfb8" does not set cfb, so the full-block and one-byte feedback
  // forms stay apart.
  const bool cbc = c.mode == "cbc", cfb = c.mode == "cfb", ofb = c.mode == "ofb";
  if (c.alg == "aes") {
    AES_KEY ek, dk;
    const int bits = static_cast<int>(c.key.size() * 8);
    AES_set_encrypt_key(c.key.data(), bits, &ek);
    // Only CBC and the two IGE forms decrypt with dk. CTR, CFB and OFB run the forward cipher in
    // both directions, so their decrypting calls take ek again.
    AES_set_decrypt_key(c.key.data(), bits, &dk);
    const size_t len = c.data.size();
    if (c.mode == "ecb") {
      // Runs of ECB blocks exist only through EVP, which hands them to the kernels in one call.
      const EVP_CIPHER* ciph = bits == 128   ? EVP_aes_128_ecb()
                               : bits == 192 ? EVP_aes_192_ecb()
                                             : EVP_aes_256_ecb();
      // Fatal assertions need a function returning void, which this lambda is and ours is not. A
      // fatal failure here leaves the lambda only, and the comparisons further down still run.
      auto evp = [&](const uint8_t* src, uint8_t* dst, int enc) {
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        int outl = 0;
        ASSERT_TRUE(EVP_CipherInit_ex(ctx, ciph, nullptr, c.key.data(), nullptr, enc));
        // Without padding the output is as long as the input, so the update call alone is expected
        // to deliver every block and no final call follows.
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        ASSERT_TRUE(EVP_CipherUpdate(ctx, dst, &outl, src, static_cast<int>(len)));
        EXPECT_EQ(static_cast<size_t>(outl), len);
        EVP_CIPHER_CTX_free(ctx);
      };
      evp(c.data.data(), out.data(), 1);
      evp(out.data(), back.data(), 0);
    } else if (cbc) {
      AES_cbc_encrypt(c.data.data(), out.data(), len, &ek, iv.data(), AES_ENCRYPT);
      AES_cbc_encrypt(out.data(), back.data(), len, &dk, iv2.data(), AES_DECRYPT);
    } else if (c.mode == "ctr") {
      // Decrypting CTR is the same operation from the same start, so the second pass gets its own
      // keystream block, offset and unadvanced counter.
      uint8_t e1[16], e2[16];
      unsigned n1 = 0, n2 = 0;
      AES_ctr128_encrypt(c.data.data(), out.data(), len, &ek, iv.data(), e1, &n1);
      AES_ctr128_encrypt(out.data(), back.data(), len, &ek, iv2.data(), e2, &n2);
    } else if (c.mode == "cfb8") {
      AES_cfb8_encrypt(c.data.data(), out.data(), len, &ek, iv.data(), &num, AES_ENCRYPT);
      AES_cfb8_encrypt(out.data(), back.data(), len, &ek, iv2.data(), &num2, AES_DECRYPT);
    } else if (cfb) {
      AES_cfb128_encrypt(c.data.data(), out.data(), len, &ek, iv.data(), &num, AES_ENCRYPT);
      AES_cfb128_encrypt(out.data(), back.data(), len, &ek, iv2.data(), &num2, AES_DECRYPT);
    } else if (ofb) {
      AES_ofb128_encrypt(c.data.data(), out.data(), len, &ek, iv.data(), &num);
      AES_ofb128_encrypt(out.data(), back.data(), len, &ek, iv2.data(), &num2);
    } else if (c.mode == "ige") {
      AES_ige_encrypt(c.data.data(), out.data(), len, &ek, iv.data(), AES_ENCRYPT);
      AES_ige_encrypt(out.data(), back.data(), len, &dk, iv2.data(), AES_DECRYPT);
    } else {
      // Both directions get the same iv buffer here, so the round trip holds only if encryption
      // leaves it unchanged.
      AES_bi_ige_encrypt(c.data.data(), out.data(), len, &ek, nullptr, iv.data(), AES_ENCRYPT);
      AES_bi_ige_encrypt(out.data(), back.data(), len, &dk, nullptr, iv.data(), AES_DECRYPT);
    }
  } else if (c.alg == "des" || c.alg == "des3") {
    DES_key_schedule k[3];
    for (int i = 0; i < 3; ++i) {
      // Offsets into the key are 0, 0, 0 for single DES, 0, 8, 16 for a 24-byte key and 0, 8, 0
      // for a 16-byte key, where the first part serves again as the third. A plain 8 * i would
      // read beyond the shorter keys.
      const size_t off = c.alg == "des" ? 0 : (c.key.size() == 16 && i == 2 ? 0 : 8 * i);
      // Random key bytes seldom have the odd parity DES keys carry, so the variant that does not
      // check for it is used.
      DES_set_key_unchecked(cbk(c.key.data() + off), &k[i]);
    }
    auto* v = cbk(iv.data());
    auto* v2 = cbk(iv2.data());
    if (c.alg == "des") {
      if (cbc) {
        DES_ncbc_encrypt(c.data.data(), out.data(), n, &k[0], v, DES_ENCRYPT);
        DES_ncbc_encrypt(out.data(), back.data(), n, &k[0], v2, DES_DECRYPT);
      } else if (c.mode == "cfb8") {
        DES_cfb_encrypt(c.data.data(), out.data(), 8, n, &k[0], v, DES_ENCRYPT);
        DES_cfb_encrypt(out.data(), back.data(), 8, n, &k[0], v2, DES_DECRYPT);
      } else if (cfb) {
        DES_cfb64_encrypt(c.data.data(), out.data(), n, &k[0], v, &num, DES_ENCRYPT);
        DES_cfb64_encrypt(out.data(), back.data(), n, &k[0], v2, &num2, DES_DECRYPT);
      } else {
        DES_ofb64_encrypt(c.data.data(), out.data(), n, &k[0], v, &num);
        DES_ofb64_encrypt(out.data(), back.data(), n, &k[0], v2, &num2);
      }
    } else if (cbc) {
      DES_ede3_cbc_encrypt(c.data.data(), out.data(), n, &k[0], &k[1], &k[2], v, DES_ENCRYPT);
      DES_ede3_cbc_encrypt(out.data(), back.data(), n, &k[0], &k[1], &k[2], v2, DES_DECRYPT);
    } else if (c.mode == "cfb8") {
      DES_ede3_cfb_encrypt(c.data.data(), out.data(), 8, n, &k[0], &k[1], &k[2], v, DES_ENCRYPT);
      DES_ede3_cfb_encrypt(out.data(), back.data(), 8, n, &k[0], &k[1], &k[2], v2, DES_DECRYPT);
    } else if (cfb) {
      DES_ede3_cfb64_encrypt(c.data.data(), out.data(), n, &k[0], &k[1], &k[2], v, &num, 1);
      DES_ede3_cfb64_encrypt(out.data(), back.data(), n, &k[0], &k[1], &k[2], v2, &num2, 0);
    } else {
      DES_ede3_ofb64_encrypt(c.data.data(), out.data(), n, &k[0], &k[1], &k[2], v, &num);
      DES_ede3_ofb64_encrypt(out.data(), back.data(), n, &k[0], &k[1], &k[2], v2, &num2);
    }
  } else if (c.alg == "rc4") {
    // RC4 state moves on with every byte, so decryption starts from a second, freshly keyed state.
    RC4_KEY k1, k2;
    RC4_set_key(&k1, static_cast<int>(c.key.size()), c.key.data());
    RC4_set_key(&k2, static_cast<int>(c.key.size()), c.key.data());
    RC4(&k1, c.data.size(), c.data.data(), out.data());
    RC4(&k2, out.size(), out.data(), back.data());
  } else {
    // The 64-bit ciphers with CBC, CFB64 and OFB64.
    RC2_KEY rc2;
    BF_KEY bf;
    CAST_KEY cast;
    const int kl = static_cast<int>(c.key.size());
    // Just one of the three schedules is filled. The lambda below branches on the same names, so
    // it never touches the other two.
    if (c.alg == "rc2") RC2_set_key(&rc2, kl, c.key.data(), c.param);
    if (c.alg == "bf") BF_set_key(&bf, kl, c.key.data());
    if (c.alg == "cast") CAST_set_key(&cast, kl, c.key.data());
    // The caller builds these ciphers with cbc, cfb or ofb only, so one branch fires per call.
    // Another mode name would leave the output as zeros. OFB takes no direction, because both
    // passes XOR the same keystream.
    auto run = [&](const uint8_t* in, uint8_t* o, uint8_t* ivp, int* nm, int enc) {
      if (c.alg == "rc2") {
        if (cbc) RC2_cbc_encrypt(in, o, n, &rc2, ivp, enc);
        if (cfb) RC2_cfb64_encrypt(in, o, n, &rc2, ivp, nm, enc);
        if (ofb) RC2_ofb64_encrypt(in, o, n, &rc2, ivp, nm);
      } else if (c.alg == "bf") {
        if (cbc) BF_cbc_encrypt(in, o, n, &bf, ivp, enc);
        if (cfb) BF_cfb64_encrypt(in, o, n, &bf, ivp, nm, enc);
        if (ofb) BF_ofb64_encrypt(in, o, n, &bf, ivp, nm);
      } else {
        if (cbc) CAST_cbc_encrypt(in, o, n, &cast, ivp, enc);
        if (cfb) CAST_cfb64_encrypt(in, o, n, &cast, ivp, nm, enc);
        if (ofb) CAST_ofb64_encrypt(in, o, n, &cast, ivp, nm);
      }
    };
    run(c.data.data(), out.data(), iv.data(), &num, 1);
    run(out.data(), back.data(), iv2.data(), &num2, 0);
  }
  // The request text in the message holds key, IV and data, enough to replay the failure by hand.
  EXPECT_EQ(to_hex(back), to_hex(c.data)) << "round trip " << c.request();
  return out;
}

}  // namespace

TEST(CiphersInterop, PycryptodomeRandomKeysAndLengths) {
  std::mt19937 g(2024);
  std::vector<Case> cases;
  auto add = [&](const std::string& alg, const std::string& mode, size_t klen, size_t ivlen,
                 size_t block, int param = 0) {
    // AES also gets long messages: whole steps of the wide kernels (16 and 32 blocks) with
    // tails, and for CTR counters whose last byte carries inside a step.
    const int n = alg == "aes" ? 9 : 6;
    for (int i = 0; i < n; ++i) {
      // Braced initialisers are evaluated left to right, so the key's draw from the generator
      // comes before the IV's.
      Case c{alg, mode, random_bytes(klen, g()), random_bytes(ivlen, g()), {}, param};
      // The first six lengths lie in 0 to 299, the further three for AES in 256 to 1455.
      size_t len = i < 6 ? g() % 300 : 256 + g() % 1200;
      // These modes take whole blocks only: 299 becomes 288 with 16-byte blocks and 296 with
      // 8-byte ones, and anything shorter than a block becomes empty.
      if (mode == "cbc" || mode == "ecb" || mode == "ige" || mode == "bige") len -= len % block;
      if ((mode == "ige" || mode == "bige") && len == 0) len = block;  // null data would abort
      c.data = random_bytes(len, g());
      cases.push_back(c);
    }
  };
  for (size_t kl : {16, 24, 32}) {
    for (const char* m : {"ecb", "cbc", "cfb", "cfb8", "ofb", "ctr", "ige", "bige"}) {
      // The search matches both "ige" and "bige", and the first letter then separates them: 32 IV
      // bytes for the former, 64 for the latter. The rest get 16, even ECB, where ours ignores
      // them.
      add("aes", m, kl, std::string(m).find("ige") != std::string::npos ? (m[0] == 'b' ? 64 : 32) : 16, 16);
    }
  }
  for (const char* m : {"cbc", "cfb", "cfb8", "ofb"}) {
    add("des", m, 8, 8, 8);
    add("des3", m, 24, 8, 8);
    add("des3", m, 16, 8, 8);
  }
  for (const char* m : {"cbc", "cfb", "ofb"}) {
    // Key lengths run from 1 to 128 bytes here, 4 to 56 for Blowfish and 5 to 16 for CAST5. The
    // last argument, 40 to 1024, is the effective key size in bits. They are drawn once per call,
    // so its six cases share them.
    add("rc2", m, 1 + g() % 128, 8, 8, 40 + static_cast<int>(g() % 985));
    add("bf", m, 4 + g() % 53, 8, 8);
    add("cast", m, 5 + g() % 12, 8, 8);
  }
  for (size_t kl : {5, 13, 16, 256}) add("rc4", "x", kl, 0, 1);
  // Counters whose low byte carries inside a step of the wide CTR kernels while the first lane
  // of the step before did not: from block 35 on 512-bit registers (a field report), from
  // block 17 on 256-bit ones.
  for (const char* ctr :
       {"22c0571a073476a0eb8dd383ffffffdd", "22c0571a073476a0eb8dd383ffffffef"}) {
    // 0xdd + 35 and 0xef + 17 both make 0x100, and the carry runs through the three ff bytes to
    // turn 83 into 84. The 4066 bytes are 254 whole blocks and a 2-byte tail.
    cases.push_back(
        {"aes", "ctr", random_bytes(16, g()), from_hex(ctr), random_bytes(4066, g()), 0});
  }

  std::vector<std::string> req, rep;
  for (const auto& c : cases) req.push_back(c.request());
  if (!run_oracle(req, &rep)) {
    // A missing oracle is tolerated on a developer's machine but fails in CI, where a skip could
    // go unnoticed.
    if (ov::test::in_ci()) FAIL() << "pycryptodome oracle unavailable";
    GTEST_SKIP() << "pycryptodome oracle unavailable";
  }
  // This must be fatal, since the loop indexes the replies by case number.
  ASSERT_EQ(rep.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(to_hex(ours(cases[i])), rep[i]) << cases[i].request();
  }
}

TEST(CiphersInterop, LibgcryptIdea) {
#if !defined(OV_HAVE_GCRYPT)
  if (ov::test::in_ci()) FAIL() << "libgcrypt (libgcrypt20-dev) missing in CI";
  GTEST_SKIP() << "libgcrypt not installed";
#else
  // libgcrypt wants this call before its other functions, as it also initialises the library. The
  // null argument asks for no minimum version.
  ASSERT_NE(gcry_check_version(nullptr), nullptr);
  std::mt19937 g(99);
  for (int i = 0; i < 40; ++i) {
    const auto key = random_bytes(16, g()), iv = random_bytes(8, g());
    const int mode = i % 3;  // CBC, CFB64, OFB64
    size_t len = g() % 200;
    // CBC runs without padding, so 199 is cut to 192, while the stream modes keep odd lengths.
    if (mode == 0) len -= len % 8;
    const auto data = random_bytes(len, g());
    gcry_cipher_hd_t h;
    const int gm = mode == 0 ? GCRY_CIPHER_MODE_CBC : mode == 1 ? GCRY_CIPHER_MODE_CFB
                                                                 : GCRY_CIPHER_MODE_OFB;
    if (gcry_cipher_open(&h, GCRY_CIPHER_IDEA, gm, 0) != 0) GTEST_SKIP() << "libgcrypt lacks IDEA";
    ASSERT_EQ(gcry_cipher_setkey(h, key.data(), 16), 0u);
    ASSERT_EQ(gcry_cipher_setiv(h, iv.data(), 8), 0u);
    std::vector<uint8_t> want(len);
    // With no data the vectors may hand out null pointers, so the call is skipped and the expected
    // output stays empty.
    if (len > 0) ASSERT_EQ(gcry_cipher_encrypt(h, want.data(), len, data.data(), len), 0u);
    gcry_cipher_close(h);

    IDEA_KEY_SCHEDULE ek, dk;
    idea_set_encrypt_key(key.data(), &ek);
    // The decryption schedule is derived from the encryption one, so ek must be set first. Only
    // CBC uses it.
    idea_set_decrypt_key(&ek, &dk);
    std::vector<uint8_t> out(len), back(len);
    auto v1 = iv, v2 = iv;
    int n1 = 0, n2 = 0;
    const long l = static_cast<long>(len);
    if (mode == 0) {
      idea_cbc_encrypt(data.data(), out.data(), l, &ek, v1.data(), IDEA_ENCRYPT);
      idea_cbc_encrypt(out.data(), back.data(), l, &dk, v2.data(), IDEA_DECRYPT);
    } else if (mode == 1) {
      idea_cfb64_encrypt(data.data(), out.data(), l, &ek, v1.data(), &n1, IDEA_ENCRYPT);
      idea_cfb64_encrypt(out.data(), back.data(), l, &ek, v2.data(), &n2, IDEA_DECRYPT);
    } else {
      idea_ofb64_encrypt(data.data(), out.data(), l, &ek, v1.data(), &n1);
      idea_ofb64_encrypt(out.data(), back.data(), l, &ek, v2.data(), &n2);
    }
    // Agreement with libgcrypt and the round trip are checked separately, which shows whether
    // encryption or decryption went wrong.
    EXPECT_EQ(to_hex(out), to_hex(want)) << i;
    EXPECT_EQ(back, data) << i;
  }
#endif
}
