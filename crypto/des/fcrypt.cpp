// crypto/des/fcrypt.cpp: the traditional Unix crypt(3) hash, DES_fcrypt and DES_crypt.
// Two salt characters pick which of the first 12 expansion bits trade places with bits 24..35;
// the key is the password's first 8 bytes shifted left by one; 25 encryptions of zero give 64
// bits, written as 11 characters of the crypt alphabet after the salt.
#include <cstring>

#include <orvane/crypto.h>

#include "crypto/des/des_local.h"

namespace ov::des {
namespace {

constexpr char kAlphabet[] = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// The 6-bit value of a salt character. Every byte value maps to 0..63: characters outside the
// alphabet count as '.', so no byte can index past a table.
uint32_t salt_value(uint8_t c) {
  if (c >= 'a' && c <= 'z') return c - 'a' + 38u;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 12u;
  if (c >= '.' && c <= '9') return c - '.';
  return 0;
}

// One round with the salt's expansion swap: bits of groups 1 and 2 trade with those of groups 5
// and 6 where the salt has a one (masks m_t and m_u, in the group positions of t and u).
inline uint32_t f_salted(uint32_t r, const uint32_t* k, uint32_t m_u, uint32_t m_t) {
  uint32_t u = r;
  uint32_t t = std::rotr(r, 4);
  uint32_t x = (u ^ (u >> 16)) & m_u;
  u ^= x | (x << 16);
  x = (t ^ (t >> 16)) & m_t;
  t ^= x | (x << 16);
  u ^= k[0];
  t ^= k[1];
  return kSP[7][u & 0x3f] ^ kSP[5][(u >> 8) & 0x3f] ^ kSP[3][(u >> 16) & 0x3f] ^
         kSP[1][(u >> 24) & 0x3f] ^ kSP[6][t & 0x3f] ^ kSP[4][(t >> 8) & 0x3f] ^
         kSP[2][(t >> 16) & 0x3f] ^ kSP[0][(t >> 24) & 0x3f];
}

}  // namespace

void fcrypt_body(uint32_t out[2], const DES_key_schedule* ks, uint32_t salt) {
  // Expansion bit e (0-based, e < 12) trades with e + 24. Bits 0..5 are group 1 (t, bits 29..24)
  // against group 5 (t, bits 13..8); bits 6..11 are group 2 (u) against group 6 (u).
  uint32_t m_t = 0, m_u = 0;
  for (int e = 0; e < 6; ++e) {
    if ((salt >> e) & 1) m_t |= 1u << (13 - e);
    if ((salt >> (e + 6)) & 1) m_u |= 1u << (13 - e);
  }
  const uint32_t* k = &ks->ks[0].deslong[0];
  uint32_t l = 0, r = 0;  // IP of the zero block is zero
  for (int j = 0; j < 25; ++j) {
    for (int i = 0; i < 32; i += 4) {
      l ^= f_salted(r, k + i, m_u, m_t);
      r ^= f_salted(l, k + i + 2, m_u, m_t);
    }
    const uint32_t t = l;
    l = r;
    r = t;
  }
  fp(l, r);
  out[0] = l;
  out[1] = r;
}

}  // namespace ov::des

extern "C" OV_API char* DES_fcrypt(const char* buf, const char* salt, char* ret) {
  using namespace ov::des;
  // A missing salt character (a short or empty salt) counts as 'A'.
  const char s0 = salt[0] == '\0' ? 'A' : salt[0];
  const char s1 = (salt[0] == '\0' || salt[1] == '\0') ? 'A' : salt[1];
  ret[0] = s0;
  ret[1] = s1;
  const uint32_t sv = salt_value(static_cast<uint8_t>(s0)) |
                      (salt_value(static_cast<uint8_t>(s1)) << 6);
  DES_cblock key = {};
  // The password ends at its terminator even when shorter than 8 bytes.
  for (int i = 0; i < 8 && buf[i] != '\0'; ++i) key[i] = static_cast<unsigned char>(buf[i] << 1);
  DES_key_schedule ks;
  DES_set_key_unchecked(&key, &ks);
  uint32_t out[2];
  fcrypt_body(out, &ks, sv);
  ORVANE_cleanse(&ks, sizeof(ks));
  ORVANE_cleanse(key, sizeof(key));
  const uint64_t v = (uint64_t{out[0]} << 32) | out[1];
  for (int i = 0; i < 11; ++i) {
    // 66 bits: the 64-bit result followed by two zero bits, six at a time.
    const int shift = 58 - 6 * i;
    const uint32_t six = shift >= 0 ? static_cast<uint32_t>(v >> shift) & 0x3f
                                     : static_cast<uint32_t>(v << -shift) & 0x3f;
    ret[2 + i] = kAlphabet[six];
  }
  ret[13] = '\0';
  return ret;
}

extern "C" OV_API char* DES_crypt(const char* buf, const char* salt) {
  static char buff[14];
  return DES_fcrypt(buf, salt, buff);
}
