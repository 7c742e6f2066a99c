// crypto/aes/aes_core.cpp: AES key expansion (FIPS 197 section 5.2 and the equivalent inverse
// cipher of section 5.3.5), the portable table-driven block functions, and the exported
// AES_set_encrypt_key, AES_set_decrypt_key, AES_encrypt, AES_decrypt and AES_options.
// The portable tables are built at compile time from GF(2^8) arithmetic. Their reads depend on
// key and data (a cache-timing leak, stated in aes.h); the AES-NI path has no such reads, and
// the key schedules both paths share are expanded without secret-indexed tables there.
#include <array>
#include <bit>

#include "crypto/aes/aes_local.h"

namespace ov::aes {
namespace {

constexpr uint8_t xtime(uint8_t x) {
  return static_cast<uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1b : 0));
}
constexpr uint8_t gmul(uint8_t a, uint8_t b) {
  uint8_t r = 0;
  for (int i = 0; i < 8; ++i) {
    if (b & 1) r ^= a;
    a = xtime(a);
    b >>= 1;
  }
  return r;
}

constexpr std::array<uint8_t, 256> make_sbox() {
  // Inverses from exponent and logarithm tables of the generator 3; then the affine map.
  std::array<uint8_t, 256> exp{}, log{}, s{};
  uint8_t p = 1;
  for (int i = 0; i < 255; ++i) {
    exp[i] = p;
    log[p] = static_cast<uint8_t>(i);
    p = static_cast<uint8_t>(p ^ xtime(p));
  }
  for (int x = 0; x < 256; ++x) {
    uint8_t b = x == 0 ? 0 : exp[(255 - log[x]) % 255], r = 0x63;
    for (int i = 0; i < 5; ++i) {
      r ^= b;
      b = static_cast<uint8_t>((b << 1) | (b >> 7));
    }
    s[x] = r;
  }
  return s;
}
constexpr auto kSbox = make_sbox();

constexpr std::array<uint8_t, 256> make_inv_sbox() {
  std::array<uint8_t, 256> s{};
  for (int x = 0; x < 256; ++x) s[kSbox[x]] = static_cast<uint8_t>(x);
  return s;
}
constexpr auto kInvSbox = make_inv_sbox();

constexpr uint32_t word(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  return (uint32_t{a} << 24) | (uint32_t{b} << 16) | (uint32_t{c} << 8) | d;
}

constexpr std::array<uint32_t, 256> make_te() {
  std::array<uint32_t, 256> t{};
  for (int x = 0; x < 256; ++x) {
    const uint8_t s = kSbox[x];
    t[x] = word(gmul(s, 2), s, s, gmul(s, 3));
  }
  return t;
}
constexpr std::array<uint32_t, 256> make_td() {
  std::array<uint32_t, 256> t{};
  for (int x = 0; x < 256; ++x) {
    const uint8_t s = kInvSbox[x];
    t[x] = word(gmul(s, 14), gmul(s, 9), gmul(s, 13), gmul(s, 11));
  }
  return t;
}
alignas(64) constexpr auto kTe = make_te();
alignas(64) constexpr auto kTd = make_td();

static_assert(kSbox[0] == 0x63 && kSbox[0x53] == 0xed && kInvSbox[0x63] == 0);

inline uint32_t load_be(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
inline void store_be(uint32_t v, uint8_t* p) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

inline uint32_t te(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  return kTe[a >> 24] ^ std::rotr(kTe[(b >> 16) & 0xff], 8) ^ std::rotr(kTe[(c >> 8) & 0xff], 16) ^
         std::rotr(kTe[d & 0xff], 24);
}
inline uint32_t td(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  return kTd[a >> 24] ^ std::rotr(kTd[(b >> 16) & 0xff], 8) ^ std::rotr(kTd[(c >> 8) & 0xff], 16) ^
         std::rotr(kTd[d & 0xff], 24);
}
inline uint32_t last_e(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  return word(kSbox[a >> 24], kSbox[(b >> 16) & 0xff], kSbox[(c >> 8) & 0xff], kSbox[d & 0xff]);
}
inline uint32_t last_d(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  return word(kInvSbox[a >> 24], kInvSbox[(b >> 16) & 0xff], kInvSbox[(c >> 8) & 0xff],
              kInvSbox[d & 0xff]);
}

// InvMixColumns of one round-key word by arithmetic (no table reads).
inline uint8_t mul_ct(uint8_t a, uint8_t b) {
  uint8_t r = 0;
  for (int i = 0; i < 8; ++i) {
    r ^= static_cast<uint8_t>(-(b & 1) & a);
    a = static_cast<uint8_t>((a << 1) ^ (-(a >> 7) & 0x1b));
    b >>= 1;
  }
  return r;
}
inline uint32_t inv_mix_word(uint32_t w) {
  const uint8_t a = static_cast<uint8_t>(w >> 24), b = static_cast<uint8_t>(w >> 16),
                c = static_cast<uint8_t>(w >> 8), d = static_cast<uint8_t>(w);
  return word(mul_ct(a, 14) ^ mul_ct(b, 11) ^ mul_ct(c, 13) ^ mul_ct(d, 9),
              mul_ct(a, 9) ^ mul_ct(b, 14) ^ mul_ct(c, 11) ^ mul_ct(d, 13),
              mul_ct(a, 13) ^ mul_ct(b, 9) ^ mul_ct(c, 14) ^ mul_ct(d, 11),
              mul_ct(a, 11) ^ mul_ct(b, 13) ^ mul_ct(c, 9) ^ mul_ct(d, 14));
}

constexpr uint32_t kRcon[10] = {0x01000000, 0x02000000, 0x04000000, 0x08000000, 0x10000000,
                                0x20000000, 0x40000000, 0x80000000, 0x1b000000, 0x36000000};

}  // namespace

uint32_t portable_sub_word(uint32_t w) {
  return word(kSbox[w >> 24], kSbox[(w >> 16) & 0xff], kSbox[(w >> 8) & 0xff], kSbox[w & 0xff]);
}

void portable_encrypt(const uint8_t* in, uint8_t* out, const AES_KEY* key) {
  const uint32_t* rk = key->rd_key;
  uint32_t s0 = load_be(in) ^ rk[0], s1 = load_be(in + 4) ^ rk[1];
  uint32_t s2 = load_be(in + 8) ^ rk[2], s3 = load_be(in + 12) ^ rk[3];
  for (int r = 1; r < key->rounds; ++r) {
    rk += 4;
    const uint32_t t0 = te(s0, s1, s2, s3) ^ rk[0];
    const uint32_t t1 = te(s1, s2, s3, s0) ^ rk[1];
    const uint32_t t2 = te(s2, s3, s0, s1) ^ rk[2];
    const uint32_t t3 = te(s3, s0, s1, s2) ^ rk[3];
    s0 = t0;
    s1 = t1;
    s2 = t2;
    s3 = t3;
  }
  rk += 4;
  store_be(last_e(s0, s1, s2, s3) ^ rk[0], out);
  store_be(last_e(s1, s2, s3, s0) ^ rk[1], out + 4);
  store_be(last_e(s2, s3, s0, s1) ^ rk[2], out + 8);
  store_be(last_e(s3, s0, s1, s2) ^ rk[3], out + 12);
}

void portable_decrypt(const uint8_t* in, uint8_t* out, const AES_KEY* key) {
  const uint32_t* rk = key->rd_key;
  uint32_t s0 = load_be(in) ^ rk[0], s1 = load_be(in + 4) ^ rk[1];
  uint32_t s2 = load_be(in + 8) ^ rk[2], s3 = load_be(in + 12) ^ rk[3];
  for (int r = 1; r < key->rounds; ++r) {
    rk += 4;
    const uint32_t t0 = td(s0, s3, s2, s1) ^ rk[0];
    const uint32_t t1 = td(s1, s0, s3, s2) ^ rk[1];
    const uint32_t t2 = td(s2, s1, s0, s3) ^ rk[2];
    const uint32_t t3 = td(s3, s2, s1, s0) ^ rk[3];
    s0 = t0;
    s1 = t1;
    s2 = t2;
    s3 = t3;
  }
  rk += 4;
  store_be(last_d(s0, s3, s2, s1) ^ rk[0], out);
  store_be(last_d(s1, s0, s3, s2) ^ rk[1], out + 4);
  store_be(last_d(s2, s1, s0, s3) ^ rk[2], out + 8);
  store_be(last_d(s3, s2, s1, s0) ^ rk[3], out + 12);
}

}  // namespace ov::aes

using namespace ov::aes;

extern "C" OV_API int AES_set_encrypt_key(const unsigned char* userKey, const int bits,
                                          AES_KEY* key) {
  if (userKey == nullptr || key == nullptr) return -1;
  if (bits != 128 && bits != 192 && bits != 256) return -2;
  const int nk = bits / 32;
  key->rounds = nk + 6;
  const int total = 4 * (key->rounds + 1);
  uint32_t* w = key->rd_key;
  for (int i = 0; i < nk; ++i) w[i] = load_be(userKey + 4 * i);
  const bool ni = use_aesni();
  for (int i = nk; i < total; ++i) {
    uint32_t t = w[i - 1];
    if (i % nk == 0) {
      t = std::rotl(t, 8);
      t = (ni ? ni_sub_word(t) : portable_sub_word(t)) ^ kRcon[i / nk - 1];
    } else if (nk == 8 && i % nk == 4) {
      t = ni ? ni_sub_word(t) : portable_sub_word(t);
    }
    w[i] = w[i - nk] ^ t;
  }
  return 0;
}

extern "C" OV_API int AES_set_decrypt_key(const unsigned char* userKey, const int bits,
                                          AES_KEY* key) {
  const int status = AES_set_encrypt_key(userKey, bits, key);
  if (status < 0) return status;
  uint32_t* rk = key->rd_key;
  // Reverse the order of the round keys, then apply InvMixColumns to all but the first and last.
  for (int i = 0, j = 4 * key->rounds; i < j; i += 4, j -= 4) {
    for (int k = 0; k < 4; ++k) {
      const uint32_t t = rk[i + k];
      rk[i + k] = rk[j + k];
      rk[j + k] = t;
    }
  }
  for (int i = 4; i < 4 * key->rounds; ++i) rk[i] = inv_mix_word(rk[i]);
  return 0;
}

extern "C" OV_API void AES_encrypt(const unsigned char* in, unsigned char* out,
                                   const AES_KEY* key) {
  encrypt_block(in, out, key);
}

extern "C" OV_API void AES_decrypt(const unsigned char* in, unsigned char* out,
                                   const AES_KEY* key) {
  decrypt_block(in, out, key);
}

extern "C" OV_API const char* AES_options(void) { return "aes(partial)"; }
