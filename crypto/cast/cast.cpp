// crypto/cast/cast.cpp: CAST5 / CAST-128 (RFC 2144): the key schedule (masking and rotation
// subkeys from the four key-schedule S-boxes), the 12- or 16-round block functions on big-endian
// word pairs, and the ECB, CBC, CFB64 and OFB64 modes.
#include <orvane/cast.h>

#include <bit>
#include <cstring>

#include "crypto/internal/block64_modes.h"
#include "crypto/internal/mem.h"

namespace ov::cast {
namespace {

// The round functions index the first four boxes and the key schedule the last four, each by one
// byte of a 32-bit word.
constexpr uint32_t kS[8][256] = {
#include "crypto/cast/cast_sboxes.inc"
};

// data[2i] is the masking key and data[2i+1] the rotation of round i+1.
inline uint32_t f1(uint32_t d, uint32_t km, uint32_t kr) {
  // The three round functions differ in how the masking key enters (add, xor, subtract) and in the
  // order of the operations joining the four lookups. All of them rely on uint32_t arithmetic
  // wrapping modulo 2^32.
  const uint32_t i = std::rotl(km + d, static_cast<int>(kr));
  return ((kS[0][i >> 24] ^ kS[1][(i >> 16) & 0xff]) - kS[2][(i >> 8) & 0xff]) + kS[3][i & 0xff];
}
inline uint32_t f2(uint32_t d, uint32_t km, uint32_t kr) {
  // The masking key is xored in here, and the lookups are joined by subtract, add, xor.
  const uint32_t i = std::rotl(km ^ d, static_cast<int>(kr));
  return ((kS[0][i >> 24] - kS[1][(i >> 16) & 0xff]) + kS[2][(i >> 8) & 0xff]) ^ kS[3][i & 0xff];
}
inline uint32_t f3(uint32_t d, uint32_t km, uint32_t kr) {
  // The operands are not interchangeable: the data word is subtracted from the masking key.
  const uint32_t i = std::rotl(km - d, static_cast<int>(kr));
  return ((kS[0][i >> 24] + kS[1][(i >> 16) & 0xff]) ^ kS[2][(i >> 8) & 0xff]) - kS[3][i & 0xff];
}

// Round i (from 0) uses f1, f2, f3 for i mod 3 = 0, 1, 2; data[2i] is its masking key and
// data[2i+1] its rotation.
#define OV_CAST_ROUND(F, i)                                       \
  {                                                               \
    const uint32_t t = l ^ F(r, k->data[2 * (i)], k->data[2 * (i) + 1]); \
    l = r;                                                        \
    r = t;                                                        \
  }

// Runs rounds 0 to 11 in groups of three, then rounds 12 to 15 unless the key is short. Each round
// replaces only one half, so decrypt can undo it with the same round function and needs no inverse
// of it.
inline void encrypt(uint32_t& l, uint32_t& r, const CAST_KEY* k) {
  for (int i = 0; i < 12; i += 3) {
    OV_CAST_ROUND(f1, i)
    OV_CAST_ROUND(f2, i + 1)
    OV_CAST_ROUND(f3, i + 2)
  }
  // Round 12 falls on f1 again because 12 mod 3 is 0, so the last four rounds run f1, f2, f3, f1.
  if (!k->short_key) {
    OV_CAST_ROUND(f1, 12)
    OV_CAST_ROUND(f2, 13)
    OV_CAST_ROUND(f3, 14)
    OV_CAST_ROUND(f1, 15)
  }
  // Undoes the exchange made by the last round. This final swap is what lets decrypt start from
  // the output pair and use the same round step.
  const uint32_t t = l;
  l = r;
  r = t;
}

// The rounds of encrypt in reverse order, each with its own function and subkeys. short_key must
// have the value used for encryption, since it decides whether the walk starts at round 15 or at
// round 11.
inline void decrypt(uint32_t& l, uint32_t& r, const CAST_KEY* k) {
  if (!k->short_key) {
    OV_CAST_ROUND(f1, 15)
    OV_CAST_ROUND(f3, 14)
    OV_CAST_ROUND(f2, 13)
    OV_CAST_ROUND(f1, 12)
  }
  for (int i = 9; i >= 0; i -= 3) {
    OV_CAST_ROUND(f3, i + 2)
    OV_CAST_ROUND(f2, i + 1)
    OV_CAST_ROUND(f1, i)
  }
  const uint32_t t = l;
  l = r;
  r = t;
}

#undef OV_CAST_ROUND

// Transforms one 8-byte block in place. The block is two big-endian words whatever the host's byte
// order, and the byte-based modes below go through here.
inline void crypt_bytes(uint8_t* b, const CAST_KEY* k, bool enc) {
  uint32_t l = ov::bytes::load_be32(b), r = ov::bytes::load_be32(b + 4);
  if (enc) {
    encrypt(l, r, k);
  } else {
    decrypt(l, r, k);
  }
  ov::bytes::store_be32(b, l);
  ov::bytes::store_be32(b + 4, r);
}

// The 16 bytes x and z of RFC 2144 section 2.4, as four big-endian words each.
struct State {
  uint32_t x[4], z[4];
  // Byte 0 is the most significant byte of word 0. For i = 5 this takes word 1 shifted right by
  // 16, its second-highest byte.
  uint8_t xb(int i) const { return static_cast<uint8_t>(x[i / 4] >> (24 - 8 * (i % 4))); }
  uint8_t zb(int i) const { return static_cast<uint8_t>(z[i / 4] >> (24 - 8 * (i % 4))); }
};

const uint32_t* S5 = kS[4];
const uint32_t* S6 = kS[5];
const uint32_t* S7 = kS[6];
const uint32_t* S8 = kS[7];

// The four statements must stay in this order: z[1] reads bytes of the new z[0], z[2] those of
// z[1], and z[3] those of z[2]. No byte of z is read before it is written, so z may start
// uninitialised.
void x_to_z(State& s) {
  s.z[0] = s.x[0] ^ S5[s.xb(13)] ^ S6[s.xb(15)] ^ S7[s.xb(12)] ^ S8[s.xb(14)] ^ S7[s.xb(8)];
  s.z[1] = s.x[2] ^ S5[s.zb(0)] ^ S6[s.zb(2)] ^ S7[s.zb(1)] ^ S8[s.zb(3)] ^ S8[s.xb(10)];
  s.z[2] = s.x[3] ^ S5[s.zb(7)] ^ S6[s.zb(6)] ^ S7[s.zb(5)] ^ S8[s.zb(4)] ^ S5[s.xb(9)];
  s.z[3] = s.x[1] ^ S5[s.zb(10)] ^ S6[s.zb(9)] ^ S7[s.zb(11)] ^ S8[s.zb(8)] ^ S6[s.xb(11)];
}

// The same chained update in the other direction, with its own word order: x[0] starts from z[2],
// x[1] from z[0], x[2] from z[1] and x[3] from z[3].
void z_to_x(State& s) {
  s.x[0] = s.z[2] ^ S5[s.zb(5)] ^ S6[s.zb(7)] ^ S7[s.zb(4)] ^ S8[s.zb(6)] ^ S7[s.zb(0)];
  s.x[1] = s.z[0] ^ S5[s.xb(0)] ^ S6[s.xb(2)] ^ S7[s.xb(1)] ^ S8[s.xb(3)] ^ S8[s.zb(2)];
  s.x[2] = s.z[1] ^ S5[s.xb(7)] ^ S6[s.xb(6)] ^ S7[s.xb(5)] ^ S8[s.xb(4)] ^ S5[s.zb(1)];
  s.x[3] = s.z[3] ^ S5[s.xb(10)] ^ S6[s.xb(9)] ^ S7[s.xb(11)] ^ S8[s.xb(8)] ^ S6[s.zb(3)];
}

// Sixteen subkeys K1..K16 of one pass of the key schedule.
void generate(State& s, uint32_t k[16]) {
  // Each of the four state updates is followed by four subkeys drawn from the half just rewritten.
  // The updates overwrite the state, so neither they nor the groups between them can be reordered.
  x_to_z(s);
  k[0] = S5[s.zb(8)] ^ S6[s.zb(9)] ^ S7[s.zb(7)] ^ S8[s.zb(6)] ^ S5[s.zb(2)];
  k[1] = S5[s.zb(10)] ^ S6[s.zb(11)] ^ S7[s.zb(5)] ^ S8[s.zb(4)] ^ S6[s.zb(6)];
  k[2] = S5[s.zb(12)] ^ S6[s.zb(13)] ^ S7[s.zb(3)] ^ S8[s.zb(2)] ^ S7[s.zb(9)];
  k[3] = S5[s.zb(14)] ^ S6[s.zb(15)] ^ S7[s.zb(1)] ^ S8[s.zb(0)] ^ S8[s.zb(12)];
  z_to_x(s);
  k[4] = S5[s.xb(3)] ^ S6[s.xb(2)] ^ S7[s.xb(12)] ^ S8[s.xb(13)] ^ S5[s.xb(8)];
  k[5] = S5[s.xb(1)] ^ S6[s.xb(0)] ^ S7[s.xb(14)] ^ S8[s.xb(15)] ^ S6[s.xb(13)];
  k[6] = S5[s.xb(7)] ^ S6[s.xb(6)] ^ S7[s.xb(8)] ^ S8[s.xb(9)] ^ S7[s.xb(3)];
  k[7] = S5[s.xb(5)] ^ S6[s.xb(4)] ^ S7[s.xb(10)] ^ S8[s.xb(11)] ^ S8[s.xb(7)];
  x_to_z(s);
  k[8] = S5[s.zb(3)] ^ S6[s.zb(2)] ^ S7[s.zb(12)] ^ S8[s.zb(13)] ^ S5[s.zb(9)];
  k[9] = S5[s.zb(1)] ^ S6[s.zb(0)] ^ S7[s.zb(14)] ^ S8[s.zb(15)] ^ S6[s.zb(12)];
  k[10] = S5[s.zb(7)] ^ S6[s.zb(6)] ^ S7[s.zb(8)] ^ S8[s.zb(9)] ^ S7[s.zb(2)];
  k[11] = S5[s.zb(5)] ^ S6[s.zb(4)] ^ S7[s.zb(10)] ^ S8[s.zb(11)] ^ S8[s.zb(6)];
  z_to_x(s);
  k[12] = S5[s.xb(8)] ^ S6[s.xb(9)] ^ S7[s.xb(7)] ^ S8[s.xb(6)] ^ S5[s.xb(3)];
  k[13] = S5[s.xb(10)] ^ S6[s.xb(11)] ^ S7[s.xb(5)] ^ S8[s.xb(4)] ^ S6[s.xb(7)];
  k[14] = S5[s.xb(12)] ^ S6[s.xb(13)] ^ S7[s.xb(3)] ^ S8[s.xb(2)] ^ S7[s.xb(8)];
  k[15] = S5[s.xb(14)] ^ S6[s.xb(15)] ^ S7[s.xb(1)] ^ S8[s.xb(0)] ^ S8[s.xb(13)];
}

}  // namespace
}  // namespace ov::cast

using namespace ov::cast;

extern "C" OV_API void CAST_set_key(CAST_KEY* key, int len, const unsigned char* data) {
  // Longer keys are cut to 16 bytes; a negative length or a null pointer is handled as an empty
  // key.
  if (len > 16) len = 16;
  if (len < 0 || data == nullptr) len = 0;
  ov::SecretArray<16> x;
  if (len > 0) std::memcpy(x.data(), data, static_cast<size_t>(len));
  // Keys of up to 10 bytes (80 bits) use 12 rounds, longer ones 16. All 16 subkey pairs are
  // computed either way.
  key->short_key = len <= 10 ? 1 : 0;
  State s;
  for (int i = 0; i < 4; ++i) s.x[i] = ov::bytes::load_be32(x.data() + 4 * i);
  uint32_t km[16], kr[16];
  generate(s, km);
  // This pass continues from the state the first one left, so it yields different words;
  // restarting from x would repeat the masking keys.
  generate(s, kr);
  for (int i = 0; i < 16; ++i) {
    key->data[2 * i] = km[i];
    // Only the low five bits are kept, which gives a rotation of 0 to 31.
    key->data[2 * i + 1] = kr[i] & 0x1f;
  }
  // The state and both subkey arrays are derived from the key, so they are wiped before the stack
  // frame is given up.
  ORVANE_cleanse(&s, sizeof(s));
  ORVANE_cleanse(km, sizeof(km));
  ORVANE_cleanse(kr, sizeof(kr));
}

// Works on two words already in host order, so a caller with bytes has to do the big-endian
// conversion itself.
extern "C" OV_API void CAST_encrypt(CAST_LONG* data, const CAST_KEY* key) {
  encrypt(data[0], data[1], key);
}

extern "C" OV_API void CAST_decrypt(CAST_LONG* data, const CAST_KEY* key) {
  decrypt(data[0], data[1], key);
}

extern "C" OV_API void CAST_ecb_encrypt(const unsigned char* in, unsigned char* out,
                                        const CAST_KEY* key, int enc) {
  // Going through a local block lets in and out be the same buffer or overlap.
  uint8_t b[8];
  std::memcpy(b, in, 8);
  crypt_bytes(b, key, enc != 0);
  std::memcpy(out, b, 8);
}

extern "C" OV_API void CAST_cbc_encrypt(const unsigned char* in, unsigned char* out, long length,
                                        const CAST_KEY* ks, unsigned char* iv, int enc) {
  // Both directions are passed as word functions; enc selects between them, because CBC decryption
  // needs the inverse cipher.
  ov::block64::cbc_words<true>(
      in, out, length, iv, enc != 0, [ks](uint32_t& l, uint32_t& r) { encrypt(l, r, ks); },
      [ks](uint32_t& l, uint32_t& r) { decrypt(l, r, ks); });
}

extern "C" OV_API void CAST_cfb64_encrypt(const unsigned char* in, unsigned char* out,
                                          long length, const CAST_KEY* schedule,
                                          unsigned char* ivec, int* num, int enc) {
  // The block function encrypts even when enc is 0: CFB uses the cipher only to make the stream
  // that is xored with the data.
  ov::block64::cfb64(in, out, length, ivec, num, enc != 0,
                     [schedule](uint8_t* b) { crypt_bytes(b, schedule, true); });
}

extern "C" OV_API void CAST_ofb64_encrypt(const unsigned char* in, unsigned char* out,
                                          long length, const CAST_KEY* schedule,
                                          unsigned char* ivec, int* num) {
  // OFB also needs only the forward cipher. There is no enc argument because encrypting and
  // decrypting are the same xor.
  ov::block64::ofb64(in, out, length, ivec, num,
                     [schedule](uint8_t* b) { crypt_bytes(b, schedule, true); });
}
