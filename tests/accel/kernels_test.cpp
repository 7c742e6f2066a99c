// tests/accel/kernels_test.cpp: every kernel chosen at run time against its portable twin. A
// child process runs one family's cases with one path forced through the selection switches
// and writes every output to a transcript; the parent compares it with the transcript of the
// portable path, record by record. A path this processor lacks is reported skipped by name.
// A new kernel family adds a case writer to kFamilies and a row per path to kPaths.
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>
#include <orvane/aes.h>
#include <orvane/bn.h>
#include <orvane/ec.h>
#include <orvane/evp.h>
#include <orvane/obj_mac.h>
#include <orvane/rc4.h>
#include <orvane/sha.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "tests/support/vectors.h"

namespace {

// ---- transcripts: a sequence of (case name, output bytes) records ----

struct Record {
  std::string name;
  std::vector<uint8_t> data;
};

class Transcript {
 public:
  explicit Transcript(const char* path) : out_(path, std::ios::binary) {}
  void add(const std::string& name, const uint8_t* p, size_t n) {
    put(name.data(), name.size());
    put(p, n);
  }
  void add(const std::string& name, const std::vector<uint8_t>& v) {
    add(name, v.data(), v.size());
  }
  bool ok() const { return out_.good(); }

 private:
  void put(const void* p, size_t n) {
    const uint64_t len = n;
    out_.write(reinterpret_cast<const char*>(&len), sizeof len);
    out_.write(static_cast<const char*>(p), static_cast<std::streamsize>(n));
  }
  std::ofstream out_;
};

std::vector<Record> read_transcript(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<Record> records;
  auto get = [&in](std::string& s) {
    uint64_t len = 0;
    if (!in.read(reinterpret_cast<char*>(&len), sizeof len)) return false;
    s.resize(len);
    return static_cast<bool>(in.read(s.data(), static_cast<std::streamsize>(len)));
  };
  std::string name, data;
  while (get(name) && get(data)) records.push_back({name, {data.begin(), data.end()}});
  return records;
}

// The same pseudo-random bytes in every child, whatever path it runs.
class Bytes {
 public:
  explicit Bytes(uint64_t seed) : rng_(seed) {}
  std::vector<uint8_t> get(size_t n) {
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = static_cast<uint8_t>(rng_());
    return v;
  }
  size_t below(size_t n) { return static_cast<size_t>(rng_() % n); }

 private:
  std::mt19937_64 rng_;
};

std::string hex(const uint8_t* p, size_t n) {
  return ov::test::to_hex(std::span<const uint8_t>(p, n));
}

// Where a kernel reads and writes: separate aligned buffers, both misaligned, or in place.
enum class Layout { kAligned, kUnaligned, kInPlace };
constexpr Layout kLayouts[] = {Layout::kAligned, Layout::kUnaligned, Layout::kInPlace};
const char* layout_name(Layout l) {
  return l == Layout::kAligned ? "aligned" : l == Layout::kUnaligned ? "unaligned" : "in-place";
}

// Runs f(in, out) over a copy of msg placed as the layout says; returns the output.
std::vector<uint8_t> run_laid_out(Layout layout, const std::vector<uint8_t>& msg,
                                  const std::function<void(const uint8_t*, uint8_t*)>& f) {
  alignas(64) static uint8_t in_buf[65536 + 128], out_buf[65536 + 128];
  const size_t n = msg.size();
  uint8_t* in = in_buf + (layout == Layout::kUnaligned ? 1 : 0);
  uint8_t* out = layout == Layout::kInPlace ? in : out_buf + (layout == Layout::kUnaligned ? 3 : 0);
  if (n > 0) std::memcpy(in, msg.data(), n);
  f(in, out);
  return {out, out + n};
}

// ---- AES: every mode with a run-of-blocks kernel, every key size, the key schedules ----

// Block counts at every step of the kernels (8 blocks for AES-NI, 16 and 32 for VAES on 256-
// and 512-bit registers, and two steps of each) and one off either side.
std::vector<size_t> aes_lengths(Bytes& rnd, bool whole_blocks) {
  std::vector<size_t> lens;
  for (size_t step : {1, 8, 16, 24, 32, 48, 64, 96, 128, 256}) {
    for (size_t blocks : {step - 1, step, step + 1}) {
      if (whole_blocks) {
        lens.push_back(16 * blocks);
        continue;
      }
      for (size_t bytes : {16 * blocks, 16 * blocks + 1, 16 * blocks + 15}) lens.push_back(bytes);
    }
  }
  for (int i = 0; i < 4; ++i)
    lens.push_back(whole_blocks ? 16 * rnd.below(4097) : rnd.below(65537));
  lens.push_back(65536);
  return lens;
}

struct AesKeys {
  int bits;
  std::vector<uint8_t> raw;
  AES_KEY enc, dec;
};

void aes_ecb_cases(Transcript& t, Bytes& rnd, const AesKeys& k) {
  // Runs of blocks reach the ECB kernels only through the EVP ciphers.
  const EVP_CIPHER* cipher = k.bits == 128   ? EVP_aes_128_ecb()
                             : k.bits == 192 ? EVP_aes_192_ecb()
                                             : EVP_aes_256_ecb();
  const auto lens = aes_lengths(rnd, true);
  for (size_t i = 0; i < lens.size(); ++i) {
    const auto msg = rnd.get(lens[i]);
    const Layout layout = kLayouts[i % 3];
    for (int enc : {1, 0}) {
      const auto out = run_laid_out(layout, msg, [&](const uint8_t* in, uint8_t* o) {
        EVP_CIPHER_CTX ctx;
        EVP_CIPHER_CTX_init(&ctx);
        ASSERT_EQ(EVP_CipherInit_ex(&ctx, cipher, nullptr, k.raw.data(), nullptr, enc), 1);
        EVP_CIPHER_CTX_set_padding(&ctx, 0);
        int outl = 0;
        ASSERT_EQ(EVP_CipherUpdate(&ctx, o, &outl, in, static_cast<int>(msg.size())), 1);
        EVP_CIPHER_CTX_cleanup(&ctx);
      });
      t.add("ecb-" + std::to_string(k.bits) + (enc ? "-enc" : "-dec") +
                " len=" + std::to_string(msg.size()) + " " + layout_name(layout),
            out);
    }
  }
  uint8_t block[16];
  const auto one = rnd.get(16);
  AES_ecb_encrypt(one.data(), block, &k.enc, AES_ENCRYPT);
  t.add("ecb-block-enc-" + std::to_string(k.bits), block, 16);
  AES_ecb_encrypt(one.data(), block, &k.dec, AES_DECRYPT);
  t.add("ecb-block-dec-" + std::to_string(k.bits), block, 16);
}

// One call of a feedback mode over msg; the output followed by the register and position.
using FeedbackCall =
    std::function<void(const uint8_t* in, uint8_t* out, size_t n, uint8_t* iv, int* num)>;

// Lengths at the batch edges and long random ones, each from a fresh IV; with `pieces`, also a
// stream cut in random pieces, so that runs start inside a block.
void feedback_cases(Transcript& t, Bytes& rnd, const std::string& mode, bool whole_blocks,
                    bool pieces, const FeedbackCall& call) {
  const auto lens = aes_lengths(rnd, whole_blocks);
  for (size_t i = 0; i < lens.size(); ++i) {
    const auto msg = rnd.get(lens[i]);
    auto iv = rnd.get(16);
    const Layout layout = kLayouts[i % 3];
    int num = 0;
    auto out = run_laid_out(layout, msg, [&](const uint8_t* in, uint8_t* o) {
      call(in, o, msg.size(), iv.data(), &num);
    });
    out.insert(out.end(), iv.begin(), iv.end());
    out.push_back(static_cast<uint8_t>(num));
    t.add(mode + " len=" + std::to_string(msg.size()) + " " + layout_name(layout), out);
  }
  if (!pieces) return;
  const auto msg = rnd.get(20000);
  auto iv = rnd.get(16);
  int num = 0;
  std::vector<uint8_t> out(msg.size());
  for (size_t pos = 0; pos < msg.size();) {
    const size_t n = std::min(msg.size() - pos, rnd.below(700));
    call(msg.data() + pos, out.data() + pos, n, iv.data(), &num);
    pos += n;
  }
  out.insert(out.end(), iv.begin(), iv.end());
  t.add(mode + " pieces", out);
}

// CTR from a counter block, in one call; the output, then the counter, then the position.
std::vector<uint8_t> ctr_once(const AES_KEY& key, std::vector<uint8_t> ctr, const uint8_t* in,
                              uint8_t* out, size_t n) {
  uint8_t ecount[16] = {};
  unsigned int num = 0;
  AES_ctr128_encrypt(in, out, n, &key, ctr.data(), ecount, &num);
  ctr.push_back(static_cast<uint8_t>(num));
  return ctr;
}

void aes_ctr_cases(Transcript& t, Bytes& rnd, const AesKeys& k) {
  const std::string name = "ctr-" + std::to_string(k.bits);
  // Counters whose low byte takes every value, under a prefix with no carry further up, with
  // the low 32 bits one byte short of a carry, the low 64 bits likewise, and all 128 bits
  // (the wrap to zero). Each run covers a little over two steps of the widest kernel.
  const size_t len = 16 * 70 + 3;
  for (int kind = 0; kind < 4; ++kind) {
    auto ctr = rnd.get(16);
    if (kind == 0) ctr[14] = 0x10;
    if (kind >= 1) std::memset(ctr.data() + 12, 0xff, 3);
    if (kind >= 2) std::memset(ctr.data() + 8, 0xff, 7);
    if (kind >= 3) std::memset(ctr.data(), 0xff, 15);
    for (int low = 0; low < 256; ++low) {
      ctr[15] = static_cast<uint8_t>(low);
      const auto msg = rnd.get(len);
      std::vector<uint8_t> state;
      auto out = run_laid_out(kLayouts[low % 3], msg, [&](const uint8_t* in, uint8_t* o) {
        state = ctr_once(k.enc, ctr, in, o, len);
      });
      out.insert(out.end(), state.begin(), state.end());
      t.add(name + " ctr=" + hex(ctr.data(), 16) + " len=" + std::to_string(len), out);
    }
  }
  // The counter of the field report: blocks past the first carry of the low byte differed.
  auto ctr = ov::test::from_hex("22c0571a073476a0eb8dd383ffffffdd");
  const auto msg = rnd.get(4066);
  std::vector<uint8_t> out(msg.size());
  auto state = ctr_once(k.enc, ctr, msg.data(), out.data(), msg.size());
  out.insert(out.end(), state.begin(), state.end());
  t.add(name + " ctr=" + hex(ctr.data(), 16) + " len=4066", out);
  feedback_cases(t, rnd, name, false, true,
                 [&](const uint8_t* in, uint8_t* o, size_t n, uint8_t* iv, int* num) {
                   static uint8_t ecount[16];
                   if (*num == 0) std::memset(ecount, 0, 16);
                   unsigned int u = static_cast<unsigned int>(*num);
                   AES_ctr128_encrypt(in, o, n, &k.enc, iv, ecount, &u);
                   *num = static_cast<int>(u);
                 });
}

// The rounds and the round-key words of a schedule, for the transcript.
std::vector<uint8_t> schedule_bytes(const AES_KEY& k) {
  const auto* p = reinterpret_cast<const uint8_t*>(k.rd_key);
  std::vector<uint8_t> v(p, p + 16 * (k.rounds + 1));
  v.push_back(static_cast<uint8_t>(k.rounds));
  return v;
}

// Both schedules of every key size, for keys of all zeros, all ones and random ones.
void aes_schedule_cases(Transcript& t, Bytes& rnd) {
  for (int bits : {128, 192, 256}) {
    const size_t n = static_cast<size_t>(bits / 8);
    for (int i = 0; i < 66; ++i) {
      const auto raw = i == 0   ? std::vector<uint8_t>(n, 0)
                       : i == 1 ? std::vector<uint8_t>(n, 0xff)
                                : rnd.get(n);
      AES_KEY enc, dec;
      ASSERT_EQ(AES_set_encrypt_key(raw.data(), bits, &enc), 0);
      ASSERT_EQ(AES_set_decrypt_key(raw.data(), bits, &dec), 0);
      const std::string name = "key-" + std::to_string(bits) + " " + hex(raw.data(), n);
      t.add(name + " encrypt", schedule_bytes(enc));
      t.add(name + " decrypt", schedule_bytes(dec));
    }
  }
}

void aes_cases(Transcript& t) {
  Bytes rnd(0x0a0e5);
  aes_schedule_cases(t, rnd);
  for (int bits : {128, 192, 256}) {
    AesKeys k{bits, rnd.get(static_cast<size_t>(bits / 8)), {}, {}};
    ASSERT_EQ(AES_set_encrypt_key(k.raw.data(), bits, &k.enc), 0);
    ASSERT_EQ(AES_set_decrypt_key(k.raw.data(), bits, &k.dec), 0);
    const std::string b = std::to_string(bits);
    aes_ecb_cases(t, rnd, k);
    for (int enc : {AES_ENCRYPT, AES_DECRYPT}) {
      const std::string dir = enc == AES_ENCRYPT ? "-enc" : "-dec";
      // A partial last block is a whole block for CBC: no pieces.
      feedback_cases(t, rnd, "cbc-" + b + dir, false, false,
                     [&](const uint8_t* in, uint8_t* o, size_t n, uint8_t* iv, int*) {
                       AES_cbc_encrypt(in, o, n, enc == AES_ENCRYPT ? &k.enc : &k.dec, iv, enc);
                     });
      feedback_cases(t, rnd, "cfb128-" + b + dir, false, true,
                     [&](const uint8_t* in, uint8_t* o, size_t n, uint8_t* iv, int* num) {
                       AES_cfb128_encrypt(in, o, n, &k.enc, iv, num, enc);
                     });
      feedback_cases(t, rnd, "ige-" + b + dir, true, false,
                     [&](const uint8_t* in, uint8_t* o, size_t n, uint8_t* iv, int*) {
                       // IGE takes two blocks of IV; the second is fixed per call.
                       uint8_t iv2[32];
                       std::memcpy(iv2, iv, 16);
                       std::memset(iv2 + 16, 0x5c, 16);
                       AES_ige_encrypt(in, o, n, enc == AES_ENCRYPT ? &k.enc : &k.dec, iv2, enc);
                       std::memcpy(iv, iv2, 16);
                     });
    }
    feedback_cases(t, rnd, "ofb-" + b, false, true,
                   [&](const uint8_t* in, uint8_t* o, size_t n, uint8_t* iv, int* num) {
                     AES_ofb128_encrypt(in, o, n, &k.enc, iv, num);
                   });
    aes_ctr_cases(t, rnd, k);
  }
}

// ---- SHA-1, SHA-224/256, SHA-384/512 ----

template <class Ctx>
struct Sha {
  const char* name;
  size_t block;
  int (*init)(Ctx*);
  int (*update)(Ctx*, const void*, size_t);
  int (*final)(unsigned char*, Ctx*);
  size_t digest;
};

template <class Ctx>
void sha_cases(Transcript& t, const Sha<Ctx>& h) {
  Bytes rnd(0x5a5a);
  const size_t b = h.block;
  std::vector<size_t> lens = {0, b - 9, b - 8, 2 * b - 9, 2 * b - 8};
  for (size_t blocks : {1, 2, 3, 4, 5, 8, 16, 17, 64})
    for (size_t n : {blocks * b - 1, blocks * b, blocks * b + 1}) lens.push_back(n);
  for (int i = 0; i < 4; ++i) lens.push_back(rnd.below(65537));
  lens.push_back(65536);
  for (size_t i = 0; i < lens.size(); ++i) {
    const auto msg = rnd.get(lens[i]);
    // One call from a misaligned copy, then the same message in random pieces (the buffered
    // block goes through the packed-word entry).
    std::vector<uint8_t> shifted(msg.size() + 8);
    const size_t off = 1 + i % 7;
    if (!msg.empty()) std::memcpy(shifted.data() + off, msg.data(), msg.size());
    Ctx c;
    uint8_t md[2][64];
    h.init(&c);
    h.update(&c, shifted.data() + off, msg.size());
    h.final(md[0], &c);
    h.init(&c);
    for (size_t pos = 0; pos < msg.size();) {
      const size_t n = std::min(msg.size() - pos, rnd.below(3 * b));
      h.update(&c, msg.data() + pos, n);
      pos += n;
    }
    h.final(md[1], &c);
    std::vector<uint8_t> out(md[0], md[0] + h.digest);
    out.insert(out.end(), md[1], md[1] + h.digest);
    t.add(std::string(h.name) + " len=" + std::to_string(msg.size()), out);
  }
}

void sha1_cases(Transcript& t) {
  sha_cases<SHA_CTX>(t, {"sha1", 64, SHA1_Init, SHA1_Update, SHA1_Final, 20});
}
void sha256_cases(Transcript& t) {
  sha_cases<SHA256_CTX>(t, {"sha224", 64, SHA224_Init, SHA224_Update, SHA224_Final, 28});
  sha_cases<SHA256_CTX>(t, {"sha256", 64, SHA256_Init, SHA256_Update, SHA256_Final, 32});
}
void sha512_cases(Transcript& t) {
  sha_cases<SHA512_CTX>(t, {"sha384", 128, SHA384_Init, SHA384_Update, SHA384_Final, 48});
  sha_cases<SHA512_CTX>(t, {"sha512", 128, SHA512_Init, SHA512_Update, SHA512_Final, 64});
}

// ---- RC4: the byte-wide key form (capability bit 28) against the word-wide one ----

void rc4_cases(Transcript& t) {
  Bytes rnd(0x4c4);
  bool reported = false;
  for (size_t key_len : {1, 5, 16, 32, 256}) {
    const auto key = rnd.get(key_len);
    for (size_t len : {0, 1, 7, 8, 9, 1023, 1024, 1025, 4099, 65536}) {
      RC4_KEY k;
      RC4_set_key(&k, static_cast<int>(key_len), key.data());
      if (!reported) {
        std::fprintf(stderr, "ov-dispatch: rc4=%s\n",
                     k.data[64] == 0xffffffffu ? "bytes" : "words");
        reported = true;
      }
      const auto msg = rnd.get(len);
      auto out = run_laid_out(kLayouts[len % 3], msg,
                              [&](const uint8_t* in, uint8_t* o) { RC4(&k, len, in, o); });
      // Then pieces on both sides of the long-run switch from the state reached.
      for (size_t piece : {3, 1500, 1, 1024, 999}) {
        const auto more = rnd.get(piece);
        std::vector<uint8_t> o(piece);
        RC4(&k, piece, more.data(), o.data());
        out.insert(out.end(), o.begin(), o.end());
      }
      out.push_back(static_cast<uint8_t>(k.x));
      out.push_back(static_cast<uint8_t>(k.y));
      t.add("rc4 key=" + std::to_string(key_len) + " len=" + std::to_string(len), out);
    }
  }
}

// ---- GF(2^m): carry-less word products (pclmulqdq against masked shifts) ----

// Products of n-word polynomials for every n up to past the kernel's limit, random and boundary
// operands (zero, one, all ones, the top bit alone), taken modulo x^D + x + 1 with D above the
// product's degree so that nothing is reduced; then products reduced by the widest curve field.
void gf2m_cases(Transcript& t) {
  Bytes rnd(0x6f2);
  BN_CTX* ctx = BN_CTX_new();
  BIGNUM* a = BN_new();
  BIGNUM* b = BN_new();
  BIGNUM* r = BN_new();
  auto put = [&](const std::string& name) {
    std::vector<uint8_t> out(static_cast<size_t>(BN_num_bytes(r)) + 1);
    out.resize(static_cast<size_t>(BN_bn2bin(r, out.data())));
    t.add(name, out);
  };
  auto fill = [&](BIGNUM* x, int words, int kind) {
    std::vector<uint8_t> v = rnd.get(4 * static_cast<size_t>(words));
    if (kind == 1) std::fill(v.begin(), v.end(), 0xff);
    if (kind == 2) {
      std::fill(v.begin(), v.end(), 0);
      if (!v.empty()) v[0] = 0x80;
    }
    if (kind == 3) {
      std::fill(v.begin(), v.end(), 0);
      if (!v.empty()) v.back() = 1;
    }
    BN_bin2bn(v.data(), static_cast<int>(v.size()), x);
  };
  for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 15, 16, 17, 18, 19, 20, 33, 64, 79, 80, 81}) {
    const int arr[] = {64 * n + 1, 1, 0, -1};
    for (int kind = 0; kind < 6; ++kind) {
      fill(a, n, kind < 4 ? kind : 0);
      fill(b, n, kind == 5 ? 1 : 0);
      BN_GF2m_mod_mul_arr(r, a, b, arr, ctx);
      put("gf2m mul n=" + std::to_string(n) + " kind=" + std::to_string(kind));
    }
  }
  const int k571[] = {571, 10, 5, 2, 0, -1};
  for (int i = 0; i < 200; ++i) {
    fill(a, 18, i % 7 == 0 ? 1 : 0);
    fill(b, 18, 0);
    BN_GF2m_mod_mul_arr(r, a, b, k571, ctx);
    put("gf2m mod 571 #" + std::to_string(i));
  }
  BN_free(a);
  BN_free(b);
  BN_free(r);
  BN_CTX_free(ctx);
}

// ---- Montgomery: the 64-bit row kernels behind the constant-time exponentiation ----

// Secret-exponent powers modulo odd moduli of every even word count up to 130 words (the 64-bit
// kernels take whole limbs) and a few odd ones, with random and boundary operands: moduli of the
// form 2^k - 1 and 2^(k-1) + 1, bases 0, 1, m - 1 and random, exponents m - 2 and random.
void bn_mont64_cases(Transcript& t) {
  Bytes rnd(0xb17);
  BN_CTX* ctx = BN_CTX_new();
  BIGNUM* m = BN_new();
  BIGNUM* a = BN_new();
  BIGNUM* p = BN_new();
  BIGNUM* r = BN_new();
  auto random_bn = [&](BIGNUM* x, int words) {
    std::vector<uint8_t> v = rnd.get(4 * static_cast<size_t>(words));
    BN_bin2bn(v.data(), static_cast<int>(v.size()), x);
  };
  for (int words = 1; words <= 130; words += (words < 20 ? 1 : 7)) {
    for (int shape = 0; shape < 3; ++shape) {
      if (shape == 0) {
        random_bn(m, words);
        BN_set_bit(m, 32 * words - 1);
      } else {
        BN_zero(m);
        BN_set_bit(m, 32 * words - 1);
        if (shape == 1) BN_sub_word(m, 1), BN_lshift1(m, m), BN_add_word(m, 1);  // 2^k - 1
      }
      BN_set_bit(m, 0);
      for (int base = 0; base < 4; ++base) {
        if (base == 0) BN_zero(a);
        if (base == 1) BN_one(a);
        if (base == 2) BN_sub(a, m, BN_value_one());
        if (base == 3) random_bn(a, words), BN_nnmod(a, a, m, ctx);
        // Short exponents beyond 20 words: every multiplication runs the kernel at the full
        // modulus width whatever the exponent's length.
        random_bn(p, words <= 20 ? words : 3);
        if (base == 1 && words <= 20) BN_sub(p, m, BN_value_one()), BN_sub_word(p, 1);
        BN_set_flags(p, BN_FLG_CONSTTIME);
        BN_mod_exp_mont_consttime(r, a, p, m, ctx, nullptr);
        std::vector<uint8_t> out(static_cast<size_t>(BN_num_bytes(r)) + 1);
        out.resize(static_cast<size_t>(BN_bn2bin(r, out.data())));
        t.add("mont words=" + std::to_string(words) + " shape=" + std::to_string(shape) +
                  " base=" + std::to_string(base),
              out);
      }
    }
  }
  BN_free(m);
  BN_free(a);
  BN_free(p);
  BN_free(r);
  BN_CTX_free(ctx);
}

// ---- 64-bit limb products and division: the kernels behind BN_mul, BN_sqr and BN_div ----

// Products, squares and quotients at word counts across both Karatsuba thresholds and their
// recursive splits, on random words, all-ones words
// (a carry across every limb), zero words between non-zero ends, and a single top bit.
void bn_words64_cases(Transcript& t) {
  Bytes rnd(0x64b);
  BN_CTX* ctx = BN_CTX_new();
  BIGNUM* a = BN_new();
  BIGNUM* b = BN_new();
  BIGNUM* r = BN_new();
  BIGNUM* q = BN_new();
  auto fill = [&](BIGNUM* x, int words, int shape) {
    std::vector<uint8_t> v = rnd.get(4 * static_cast<size_t>(words));
    if (shape == 1) std::fill(v.begin(), v.end(), 0xff);
    if (shape == 2 && words > 2) std::fill(v.begin() + 4, v.end() - 4, 0);
    if (shape == 3) std::fill(v.begin(), v.end(), 0), v[0] = 0x80;
    v[0] |= 1;
    BN_bin2bn(v.data(), static_cast<int>(v.size()), x);
  };
  auto put = [&](const std::string& name, const BIGNUM* x) {
    std::vector<uint8_t> out(static_cast<size_t>(BN_num_bytes(x)) + 1);
    out.resize(static_cast<size_t>(BN_bn2bin(x, out.data())));
    t.add(name, out);
  };
  // Every count to 100 words and from 185 to 200 (the product and square thresholds are 80 and
  // 192 words, and their halves), then a few long ones.
  std::vector<int> counts;
  for (int w = 1; w <= 100; ++w) counts.push_back(w);
  for (int w = 185; w <= 200; ++w) counts.push_back(w);
  for (int w : {257, 385, 520}) counts.push_back(w);
  for (int words : counts) {
    for (int shape = 0; shape < 4; ++shape) {
      const std::string tag = " words=" + std::to_string(words) + " shape=" + std::to_string(shape);
      fill(a, words, shape);
      fill(b, words > 1 ? words - (shape & 1) : 1, (shape + 1) % 4);
      BN_mul(r, a, b, ctx);
      put("mul" + tag, r);
      BN_sqr(r, a, ctx);
      put("sqr" + tag, r);
      fill(b, 1 + words / 2, shape);  // a 3/2-length dividend over the divisor
      BN_mul(r, a, b, ctx);
      BN_add(r, r, a);
      BN_div(q, r, r, b, ctx);
      put("div q" + tag, q);
      put("div r" + tag, r);
    }
  }
  BN_free(a);
  BN_free(b);
  BN_free(r);
  BN_free(q);
  BN_CTX_free(ctx);
}

// ---- NIST curves: the 64-bit field kernels (mulx/adx against the portable build) ----

// Through EC_POINT_mul on P-256, P-384 and P-521: public and secret scalars (random, 0, 1,
// n - 1, n, all-ones and alternating words, 2^bits - 1) times G, a random point, and raw
// coordinate pairs fed to the field code unchecked (0, 1, p - 1, p - 2, all-ones limbs reduced,
// single high bits, random), then u G + v P sums.
void ec_nistz_cases(Transcript& t) {
  Bytes rnd(0xec9);
  BN_CTX* ctx = BN_CTX_new();
  for (int nid : {NID_X9_62_prime256v1, NID_secp384r1, NID_secp521r1}) {
    EC_GROUP* g = EC_GROUP_new_by_curve_name(nid);
    BIGNUM *n = BN_new(), *p = BN_new(), *k = BN_new(), *x = BN_new(), *y = BN_new();
    EC_GROUP_get_order(g, n, ctx);
    EC_GROUP_get_curve_GFp(g, p, nullptr, nullptr, ctx);
    const int bits = BN_num_bits(p);
    EC_POINT *q = EC_POINT_new(g), *r = EC_POINT_new(g);
    auto put = [&](const std::string& name) {
      std::vector<uint8_t> out(200);
      out.resize(EC_POINT_point2oct(g, r, POINT_CONVERSION_UNCOMPRESSED, out.data(), out.size(),
                                    ctx));
      t.add(std::to_string(nid) + " " + name, out);
    };
    auto set_value = [&](BIGNUM* v, int kind, const BIGNUM* mod) {
      const int words = (bits + 31) / 32;
      std::vector<uint8_t> b = rnd.get(4 * static_cast<size_t>(words));
      if (kind == 1) std::fill(b.begin(), b.end(), 0xff);
      if (kind == 2)
        for (size_t i = 0; i < b.size(); ++i) b[i] = (i / 8) % 2 ? 0xff : 0;
      BN_bin2bn(b.data(), static_cast<int>(b.size()), v);
      if (kind == 3) BN_zero(v);
      if (kind == 4) BN_one(v);
      if (kind >= 5) BN_copy(v, mod), BN_sub_word(v, static_cast<BN_ULONG>(kind - 4));
      if (kind == 8) BN_zero(v), BN_set_bit(v, bits - 1);
      if (kind == 9) BN_zero(v), BN_set_bit(v, bits - 1), BN_sub_word(v, 1);
      BN_nnmod(v, v, mod, ctx);
    };
    for (int i = 0; i < 40; ++i) {
      set_value(k, i % 10, n);
      if (i == 10) BN_copy(k, n);
      if (i == 11) BN_zero(k), BN_set_bit(k, bits), BN_sub_word(k, 1);
      const std::string tag = " k#" + std::to_string(i);
      EC_POINT_mul(g, r, k, nullptr, nullptr, ctx);
      put("kG" + tag);
      if (i == 0) EC_POINT_copy(q, r);
      EC_POINT_mul(g, r, nullptr, q, k, ctx);
      put("kQ" + tag);
      EC_POINT_mul(g, r, k, q, n, ctx);
      put("kG+nQ" + tag);
      BIGNUM* ks = BN_dup(k);
      BN_set_flags(ks, BN_FLG_CONSTTIME);
      EC_POINT_mul(g, r, ks, nullptr, nullptr, ctx);
      put("kG secret" + tag);
      EC_POINT_mul(g, r, nullptr, q, ks, ctx);
      put("kQ secret" + tag);
      BN_free(ks);
    }
    for (int xi = 0; xi < 10; ++xi) {
      for (int yi = 0; yi < 10; ++yi) {
        set_value(x, xi, p);
        set_value(y, yi, p);
        EC_POINT_set_affine_coordinates_GFp(g, q, x, y, ctx);
        set_value(k, (xi + yi) % 10, n);
        const std::string tag = " x#" + std::to_string(xi) + " y#" + std::to_string(yi);
        EC_POINT_mul(g, r, nullptr, q, k, ctx);
        put("raw kQ" + tag);
        EC_POINT_mul(g, r, k, q, k, ctx);
        put("raw kG+kQ" + tag);
      }
    }
    EC_POINT_free(q);
    EC_POINT_free(r);
    BN_free(n), BN_free(p), BN_free(k), BN_free(x), BN_free(y);
    EC_GROUP_free(g);
  }
  BN_CTX_free(ctx);
}

// ---- families and paths ----

// The least use of each family that makes it choose its path.
void aes_probe() {
  AES_KEY k;
  const uint8_t key[16] = {};
  AES_set_encrypt_key(key, 128, &k);
}
void sha1_probe() {
  uint8_t md[20];
  SHA1(reinterpret_cast<const uint8_t*>("abc"), 3, md);
}

struct FamilyRow {
  const char* name;
  const char* reference;      // the path every other one is compared with
  const char* reference_env;  // the switch that forces it
  void (*write)(Transcript&);
  void (*probe)();  // null where no test needs one yet
};

constexpr FamilyRow kFamilies[] = {
    {"aes", "portable", "ORVANE_CIPHER_PORTABLE=1", aes_cases, aes_probe},
    {"sha1", "portable", "ORVANE_DIGEST_PORTABLE=1", sha1_cases, sha1_probe},
    {"sha256", "portable", "ORVANE_DIGEST_PORTABLE=1", sha256_cases, nullptr},
    {"sha512", "portable", "ORVANE_DIGEST_PORTABLE=1", sha512_cases, nullptr},
    {"rc4", "words", "ORVANE_ia32cap=0", rc4_cases, nullptr},
    {"gf2m", "portable", "ORVANE_GF2M_PORTABLE=1", gf2m_cases, nullptr},
    {"bn_mont64", "portable", "ORVANE_BN_PORTABLE=1", bn_mont64_cases, nullptr},
    {"bn_words64", "portable", "ORVANE_BN_PORTABLE=1", bn_words64_cases, nullptr},
    {"ec_nistz", "portable", "ORVANE_EC_PORTABLE=1", ec_nistz_cases, nullptr},
};

struct PathRow {
  const char* family;
  const char* path;
  const char* env;  // the switch that forces this path; empty for a family's best path
};

constexpr PathRow kPaths[] = {
    {"aes", "vaes512", ""},
    {"aes", "vaes256", "ORVANE_CIPHER_NO_AVX512=1"},
    {"aes", "aesni", "ORVANE_CIPHER_NO_VAES=1"},
    {"sha1", "shani", ""},
    {"sha256", "shani", ""},
    {"sha512", "avx2", ""},
    {"sha512", "bmi2", "ORVANE_DIGEST_NO_AVX2=1"},
    {"rc4", "bytes", "ORVANE_ia32cap=0x10000000"},
    {"gf2m", "pclmul", ""},
    {"bn_mont64", "adx", ""},
    {"bn_words64", "adx", ""},
    {"ec_nistz", "adx", ""},
};

const FamilyRow& family(const std::string& name) {
  for (const auto& f : kFamilies)
    if (name == f.name) return f;
  ADD_FAILURE() << "no family " << name;
  return kFamilies[0];
}

// Every switch the children must not inherit from the parent's environment.
constexpr const char* kSwitches[] = {"ORVANE_CIPHER_PORTABLE",  "ORVANE_CIPHER_NO_VAES",
                                     "ORVANE_CIPHER_NO_AVX512", "ORVANE_DIGEST_PORTABLE",
                                     "ORVANE_DIGEST_NO_AVX2",   "ORVANE_GF2M_PORTABLE",
                                     "ORVANE_BN_PORTABLE",      "ORVANE_EC_PORTABLE",
                                     "ORVANE_ia32cap"};

struct ChildRun {
  std::string chosen;      // the path the child reported for the family
  std::string transcript;  // file
  bool ok = false;
};

const std::string& scratch_dir() {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/ov_accel_XXXXXX";
    return std::string(mkdtemp(tmpl) != nullptr ? tmpl : "/tmp");
  }();
  return dir;
}

// Runs the child test for a family with the given switches (or, with probe, only the family's
// choice and no transcript); results cached per process.
const ChildRun& run_child(const std::string& fam, const std::string& env, bool probe = false) {
  static std::map<std::string, ChildRun> cache;
  const std::string key = fam + "|" + env + (probe ? "|probe" : "");
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  ChildRun& run = cache[key];
  if (!probe)
    run.transcript = scratch_dir() + "/" + fam + "-" + std::to_string(cache.size()) + ".bin";
  std::string cmd = "env";
  for (const char* s : kSwitches) cmd += std::string(" -u ") + s;
  char self[4096] = {};
  if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return run;
  cmd += " ORVANE_DISPATCH_REPORT=1 OV_ACCEL_FAMILY=" + fam + " OV_ACCEL_OUT='" + run.transcript +
         "' " + env + " " + self +
         " --gtest_also_run_disabled_tests --gtest_filter=AccelChild.DISABLED_WriteTranscript 2>&1";
  std::string out;
  const int rc = ov::test::run_command(cmd, &out);
  const std::string tag = "ov-dispatch: " + fam + "=";
  if (const size_t at = out.find(tag); at != std::string::npos) {
    const size_t from = at + tag.size();
    run.chosen = out.substr(from, out.find('\n', from) - from);
  }
  run.ok = rc == 0;
  if (!run.ok) ADD_FAILURE() << "child for " << fam << " with '" << env << "' failed:\n" << out;
  return run;
}

void PrintTo(const PathRow& row, std::ostream* os) { *os << row.family << "/" << row.path; }

class AccelPaths : public ::testing::TestWithParam<PathRow> {};

TEST_P(AccelPaths, MatchesThePortablePath) {
  const PathRow& row = GetParam();
  const FamilyRow& fam = family(row.family);
  const ChildRun& ref = run_child(fam.name, fam.reference_env);
  ASSERT_TRUE(ref.ok);
  ASSERT_EQ(ref.chosen, fam.reference) << "the reference switch of " << fam.name << " did not hold";
  const ChildRun& run = run_child(row.family, row.env);
  ASSERT_TRUE(run.ok);
  if (run.chosen != row.path) {
    GTEST_SKIP() << "path " << row.family << "/" << row.path
                 << " not offered by this processor (the family chose " << run.chosen << ")";
  }
  const auto want = read_transcript(ref.transcript);
  const auto got = read_transcript(run.transcript);
  ASSERT_GT(want.size(), 10u);
  ASSERT_EQ(got.size(), want.size()) << "transcripts of different length";
  size_t failures = 0;
  for (size_t i = 0; i < want.size(); ++i) {
    ASSERT_EQ(got[i].name, want[i].name);
    if (got[i].data == want[i].data) continue;
    size_t at = 0;
    while (at < got[i].data.size() && at < want[i].data.size() &&
           got[i].data[at] == want[i].data[at])
      ++at;
    if (++failures <= 8) {
      ADD_FAILURE() << row.family << "/" << row.path << ": " << want[i].name
                    << " differs from byte " << at << " (block " << at / 16 << ")";
    }
  }
  EXPECT_EQ(failures, 0u) << "cases that differ, of " << want.size();
  if (failures == 0) {
    std::printf("[ accel    ] %s/%s matched %s on %zu cases\n", row.family, row.path, fam.reference,
                want.size());
  }
}

// How the families read their switches and the capability word: a switch caps only its own
// family, of several switches the most restrictive wins, an empty value counts as unset, and an
// ORVANE_ia32cap without SSE2 (bit 26) leaves every vector path out while one with it changes
// nothing.
TEST(AccelSelection, SwitchesAndCapabilityWord) {
  auto chosen = [](const char* fam, const char* env) {
    const ChildRun& run = run_child(fam, env, true);
    EXPECT_TRUE(run.ok) << fam << " with " << env;
    return run.chosen;
  };
  const std::string best_aes = chosen("aes", ""), best_sha1 = chosen("sha1", "");
  struct Case {
    const char* family;
    const char* env;
    std::string want;
  };
  const Case cases[] = {
      {"aes", "ORVANE_CIPHER_NO_AVX512=1 ORVANE_CIPHER_PORTABLE=1", "portable"},
      {"aes", "ORVANE_CIPHER_PORTABLE=1 ORVANE_CIPHER_NO_VAES=1", "portable"},
      {"aes", "ORVANE_CIPHER_PORTABLE=", best_aes},
      {"aes", "ORVANE_DIGEST_PORTABLE=1", best_aes},
      {"aes", "ORVANE_ia32cap=0", "portable"},
      {"aes", "ORVANE_ia32cap=0x04000000", best_aes},
      {"sha1", "ORVANE_CIPHER_PORTABLE=1 ORVANE_DIGEST_NO_AVX2=1", best_sha1},
      {"sha1", "ORVANE_ia32cap=0", "portable"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(chosen(c.family, c.env), c.want) << c.family << " with " << c.env;
  std::printf("[ accel    ] best paths here: aes=%s sha1=%s\n", best_aes.c_str(),
              best_sha1.c_str());
}

INSTANTIATE_TEST_SUITE_P(Kernels, AccelPaths, ::testing::ValuesIn(kPaths),
                         [](const ::testing::TestParamInfo<PathRow>& info) {
                           return std::string(info.param.family) + "_" + info.param.path;
                         });

// The child side: writes the transcript of the family named in OV_ACCEL_FAMILY. Disabled, so
// that it runs only when the parent asks for it.
TEST(AccelChild, DISABLED_WriteTranscript) {
  const char* fam = std::getenv("OV_ACCEL_FAMILY");
  const char* out = std::getenv("OV_ACCEL_OUT");
  ASSERT_NE(fam, nullptr);
  ASSERT_NE(out, nullptr);
  if (*out == '\0') {
    ASSERT_NE(family(fam).probe, nullptr) << fam;
    family(fam).probe();
    return;
  }
  Transcript t(out);
  family(fam).write(t);
  ASSERT_TRUE(t.ok());
}

}  // namespace
