// crypto/idea/idea.cpp: the IDEA block cipher: the encryption schedule (52 subkeys from 25-bit
// rotations of the key), the inverse schedule, the one block function serving both directions,
// and the ECB, CBC, CFB64 and OFB64 modes. Subkey rows 0..7 hold the six keys of each round,
// row 8 the four keys of the output transformation.
#include <orvane/idea.h>

#include <cstring>

#include "crypto/internal/block64_modes.h"
#include "crypto/internal/mem.h"

namespace ov::idea {
namespace {

// Multiplication modulo 65537 with 0 standing for 65536; a is below 65536 at every call (the
// data words are kept to 16 bits), b is a subkey. The product is zero only when an operand is
// zero (65536, that is -1: the result is 1 - the other). Otherwise lo - hi is the residue,
// plus one when it borrows: r >> 16 is then 0xffff, and subtracting it adds one modulo 2^16.
// Three dependent operations after the multiply: the serial modes wait on three of these
// per round.
inline uint32_t mul(uint32_t a, uint32_t b) {
  b &= 0xffff;
  const uint32_t p = a * b;
  if (p != 0) {
    const uint32_t r = (p & 0xffff) - (p >> 16);
    return (r - (r >> 16)) & 0xffff;
  }
  return (1 - a - b) & 0xffff;
}

// The multiplicative inverse modulo 65537 (0, that is 65536, is its own inverse).
uint32_t inverse(uint32_t x) {
  x &= 0xffff;
  if (x <= 1) return x;
  uint64_t r = 1, b = x, e = 65535;  // x^(p-2) mod p
  while (e != 0) {
    if (e & 1) r = (r * b) % 65537;
    b = (b * b) % 65537;
    e >>= 1;
  }
  return static_cast<uint32_t>(r) & 0xffff;
}

void crypt_words(uint32_t& d0, uint32_t& d1, const IDEA_KEY_SCHEDULE* ks) {
  uint32_t x1 = d0 >> 16, x2 = d0 & 0xffff, x3 = d1 >> 16, x4 = d1 & 0xffff;
  for (int r = 0; r < 8; ++r) {
    const IDEA_INT* z = ks->data[r];
    x1 = mul(x1, z[0]);
    x2 = (x2 + z[1]) & 0xffff;
    x3 = (x3 + z[2]) & 0xffff;
    x4 = mul(x4, z[3]);
    uint32_t t0 = mul(x1 ^ x3, z[4]);
    const uint32_t t1 = mul((t0 + (x2 ^ x4)) & 0xffff, z[5]);
    t0 = (t0 + t1) & 0xffff;
    x1 ^= t1;
    x4 ^= t0;
    const uint32_t t = x2 ^ t0;
    x2 = x3 ^ t1;
    x3 = t;
  }
  const IDEA_INT* z = ks->data[8];
  const uint32_t y1 = mul(x1, z[0]), y2 = (x3 + z[1]) & 0xffff, y3 = (x2 + z[2]) & 0xffff,
                 y4 = mul(x4, z[3]);
  d0 = (y1 << 16) | y2;
  d1 = (y3 << 16) | y4;
}

inline void crypt_bytes(uint8_t* b, const IDEA_KEY_SCHEDULE* ks) {
  uint32_t d0 = ov::bytes::load_be32(b), d1 = ov::bytes::load_be32(b + 4);
  crypt_words(d0, d1, ks);
  ov::bytes::store_be32(b, d0);
  ov::bytes::store_be32(b + 4, d1);
}

}  // namespace
}  // namespace ov::idea

using namespace ov::idea;

extern "C" OV_API const char* idea_options(void) { return "idea(int)"; }

extern "C" OV_API void idea_set_encrypt_key(const unsigned char* key, IDEA_KEY_SCHEDULE* ks) {
  // Eight 16-bit key words per group; each group rotates the 128-bit key left by 25 bits.
  uint16_t z[56];
  for (int i = 0; i < 8; ++i) z[i] = ov::bytes::load_be16(key + 2 * i);
  for (int i = 8; i < 56; ++i) {
    // Subkey i is bits 25 further along the key than subkey i - 8.
    const int base = i & ~7;
    const int j = i - base;
    const uint16_t a = z[base - 8 + ((j + 1) & 7)], b = z[base - 8 + ((j + 2) & 7)];
    z[i] = static_cast<uint16_t>((a << 9) | (b >> 7));
  }
  for (int i = 0; i < 52; ++i) ks->data[i / 6][i % 6] = z[i];
  ks->data[8][4] = ks->data[8][5] = 0;
  ORVANE_cleanse(z, sizeof(z));
}

extern "C" OV_API void idea_set_decrypt_key(const IDEA_KEY_SCHEDULE* ek, IDEA_KEY_SCHEDULE* dk) {
  // Written to a temporary so that ek == dk works.
  IDEA_KEY_SCHEDULE t;
  auto z = [ek](int i) -> uint32_t { return ek->data[i / 6][i % 6]; };  // i counts from 0
  for (int r = 0; r < 9; ++r) {
    const int e = 6 * (8 - r);  // first key of the matching encryption round (or output)
    const bool outer = (r == 0 || r == 8);
    t.data[r][0] = inverse(z(e));
    t.data[r][1] = (65536 - z(e + (outer ? 1 : 2))) & 0xffff;
    t.data[r][2] = (65536 - z(e + (outer ? 2 : 1))) & 0xffff;
    t.data[r][3] = inverse(z(e + 3));
    if (r < 8) {
      t.data[r][4] = z(e - 2);
      t.data[r][5] = z(e - 1);
    } else {
      t.data[r][4] = t.data[r][5] = 0;
    }
  }
  std::memcpy(dk, &t, sizeof(t));
  ORVANE_cleanse(&t, sizeof(t));
}

extern "C" OV_API void idea_encrypt(unsigned long* d, IDEA_KEY_SCHEDULE* ks) {
  uint32_t d0 = static_cast<uint32_t>(d[0]), d1 = static_cast<uint32_t>(d[1]);
  crypt_words(d0, d1, ks);
  d[0] = d0;
  d[1] = d1;
}

extern "C" OV_API void idea_ecb_encrypt(const unsigned char* in, unsigned char* out,
                                        IDEA_KEY_SCHEDULE* ks) {
  uint8_t b[8];
  std::memcpy(b, in, 8);
  crypt_bytes(b, ks);
  std::memcpy(out, b, 8);
}

extern "C" OV_API void idea_cbc_encrypt(const unsigned char* in, unsigned char* out, long length,
                                        IDEA_KEY_SCHEDULE* ks, unsigned char* iv, int enc) {
  // The schedule decides the direction of the block function; enc decides the chaining.
  auto f = [ks](uint32_t& l, uint32_t& r) { crypt_words(l, r, ks); };
  ov::block64::cbc_words<true>(in, out, length, iv, enc != 0, f, f);
}

extern "C" OV_API void idea_cfb64_encrypt(const unsigned char* in, unsigned char* out,
                                          long length, IDEA_KEY_SCHEDULE* ks, unsigned char* iv,
                                          int* num, int enc) {
  ov::block64::cfb64(in, out, length, iv, num, enc != 0, [ks](uint8_t* b) { crypt_bytes(b, ks); });
}

extern "C" OV_API void idea_ofb64_encrypt(const unsigned char* in, unsigned char* out,
                                          long length, IDEA_KEY_SCHEDULE* ks, unsigned char* iv,
                                          int* num) {
  ov::block64::ofb64(in, out, length, iv, num, [ks](uint8_t* b) { crypt_bytes(b, ks); });
}
