// crypto/bf/bf.cpp: the Blowfish block cipher: key schedule from the digits of pi, the 16-round
// block functions on big-endian word pairs, and the ECB, CBC, CFB64 and OFB64 modes.
#include <orvane/blowfish.h>

#include <cstring>

#include "crypto/internal/block64_modes.h"

namespace ov::bf {
namespace {

// Expands a key into a BF_KEY and runs 64-bit blocks through it. BF_set_key must fill the schedule
// before any other function uses it. The word functions do the cipher work, crypt_bytes adapts
// them to byte buffers, and the chaining modes pass them as callbacks to the shared block64
// helpers.
constexpr BF_LONG kInit[BF_ROUNDS + 2 + 4 * 256] = {
#include "crypto/bf/bf_pi.inc"
};
// BF_set_key copies the table over the whole struct, so the sizes must match exactly.
static_assert(sizeof(kInit) == sizeof(BF_KEY));

// S is one flat array of four 256-entry tables, one for each byte of x. For x = 0x01020304 the
// entries are s[1], s[258], s[515] and s[772]. The additions wrap modulo 2^32.
inline BF_LONG f(const BF_KEY* k, BF_LONG x) {
  const BF_LONG* s = k->S;
  return ((s[x >> 24] + s[256 + ((x >> 16) & 0xff)]) ^ s[512 + ((x >> 8) & 0xff)]) +
         s[768 + (x & 0xff)];
}

// Each pass does two rounds with the halves in exchanged roles, so no swap is needed until the
// end.
inline void encrypt(BF_LONG& l, BF_LONG& r, const BF_KEY* k) {
  const BF_LONG* p = k->P;
  l ^= p[0];
  for (int i = 1; i <= BF_ROUNDS; i += 2) {
    r ^= f(k, l) ^ p[i];
    l ^= f(k, r) ^ p[i + 1];
  }
  r ^= p[BF_ROUNDS + 1];
  const BF_LONG t = l;
  l = r;
  r = t;
}

// Same structure with P taken from last to first. f needs no inverse, because XORing the same
// value again cancels it.
inline void decrypt(BF_LONG& l, BF_LONG& r, const BF_KEY* k) {
  const BF_LONG* p = k->P;
  l ^= p[BF_ROUNDS + 1];
  for (int i = BF_ROUNDS; i >= 1; i -= 2) {
    r ^= f(k, l) ^ p[i];
    l ^= f(k, r) ^ p[i - 1];
  }
  r ^= p[0];
  const BF_LONG t = l;
  l = r;
  r = t;
}

inline void crypt_bytes(uint8_t* b, const BF_KEY* k, bool enc) {
  BF_LONG l = ov::bytes::load_be32(b), r = ov::bytes::load_be32(b + 4);
  if (enc) {
    encrypt(l, r, k);
  } else {
    decrypt(l, r, k);
  }
  ov::bytes::store_be32(b, l);
  ov::bytes::store_be32(b + 4, r);
}

}  // namespace
}  // namespace ov::bf

using namespace ov::bf;

extern "C" OV_API void BF_set_key(BF_KEY* key, int len, const unsigned char* data) {
  std::memcpy(key, kInit, sizeof(BF_KEY));
  if (len > (BF_ROUNDS + 2) * 4) len = (BF_ROUNDS + 2) * 4;  // only 72 bytes count
  if (len > 0 && data != nullptr) {
    int k = 0;
    for (auto& p : key->P) {
      BF_LONG w = 0;
      // Key bytes are taken in big-endian order and repeat cyclically: a 5-byte key gives bytes
      // 0,1,2,3 for the first word and 4,0,1,2 for the second.
      for (int i = 0; i < 4; ++i) {
        w = (w << 8) | data[k];
        if (++k == len) k = 0;
      }
      p ^= w;
    }
  }
  // The pair is never reset: each output is the next input, and each encryption uses the entries
  // already replaced. The order of both loops is therefore part of the result, which takes 9 + 512
  // encryptions.
  BF_LONG l = 0, r = 0;
  for (int i = 0; i < BF_ROUNDS + 2; i += 2) {
    encrypt(l, r, key);
    key->P[i] = l;
    key->P[i + 1] = r;
  }
  for (int i = 0; i < 4 * 256; i += 2) {
    encrypt(l, r, key);
    key->S[i] = l;
    key->S[i + 1] = r;
  }
}

extern "C" OV_API void BF_encrypt(BF_LONG* data, const BF_KEY* key) {
  encrypt(data[0], data[1], key);
}

extern "C" OV_API void BF_decrypt(BF_LONG* data, const BF_KEY* key) {
  decrypt(data[0], data[1], key);
}

// Handles exactly one 8-byte block; the local copy lets in and out be the same buffer.
extern "C" OV_API void BF_ecb_encrypt(const unsigned char* in, unsigned char* out,
                                      const BF_KEY* key, int enc) {
  uint8_t b[8];
  std::memcpy(b, in, 8);
  crypt_bytes(b, key, enc != 0);
  std::memcpy(out, b, 8);
}

extern "C" OV_API void BF_cbc_encrypt(const unsigned char* in, unsigned char* out, long length,
                                      const BF_KEY* schedule, unsigned char* ivec, int enc) {
  ov::block64::cbc_words<true>(
      in, out, length, ivec, enc != 0,
      [schedule](uint32_t& l, uint32_t& r) { encrypt(l, r, schedule); },
      [schedule](uint32_t& l, uint32_t& r) { decrypt(l, r, schedule); });
}

extern "C" OV_API void BF_cfb64_encrypt(const unsigned char* in, unsigned char* out, long length,
                                        const BF_KEY* schedule, unsigned char* ivec, int* num,
                                        int enc) {
  // Both directions use the forward cipher, since CFB only XORs its output with the data; enc goes
  // to the helper alone.
  ov::block64::cfb64(in, out, length, ivec, num, enc != 0,
                     [schedule](uint8_t* b) { crypt_bytes(b, schedule, true); });
}

// There is no direction flag: XOR with the same keystream both encrypts and decrypts.
extern "C" OV_API void BF_ofb64_encrypt(const unsigned char* in, unsigned char* out, long length,
                                        const BF_KEY* schedule, unsigned char* ivec, int* num) {
  ov::block64::ofb64(in, out, length, ivec, num,
                     [schedule](uint8_t* b) { crypt_bytes(b, schedule, true); });
}

extern "C" OV_API const char* BF_options(void) { return "blowfish(idx)"; }
