// crypto/rc2/rc2.cpp: RC2 (RFC 2268): the key expansion with effective key bits, the block
// functions on four 16-bit words, and the ECB, CBC, CFB64 and OFB64 modes.
// Blocks are little-endian: bytes 0..3 and 4..7 form the two words of RC2_encrypt's array.
#include <orvane/rc2.h>

#include "crypto/internal/block64_modes.h"
#include "crypto/internal/mem.h"

namespace ov::rc2 {
namespace {

constexpr uint8_t kPiTable[256] = {
#include "crypto/rc2/rc2_pitable.inc"
};

// The shift happens in int and the cast drops what passes bit 15: 0x8001 rotated by 1 is 0x10002 |
// 1, cut to 0x0003. Shifts here stay within 1 to 5.
inline uint16_t rol16(uint16_t v, int s) {
  return static_cast<uint16_t>((v << s) | (v >> (16 - s)));
}
inline uint16_t ror16(uint16_t v, int s) {
  return static_cast<uint16_t>((v >> s) | (v << (16 - s)));
}

constexpr int kShift[4] = {1, 2, 3, 5};

// Each mix uses four key words, so the 5 + 6 + 5 rounds consume all 64 in order; mash picks words
// by data and leaves j alone.
void encrypt_words(uint16_t r[4], const RC2_INT* k) {
  int j = 0;
  auto mix = [&]() {
    for (int i = 0; i < 4; ++i) {
      const uint16_t a = r[(i + 3) & 3], b = r[(i + 2) & 3], c = r[(i + 1) & 3];
      // The two masked terms share no set bits, so their sum selects: b where a has a 1, c where
      // it has a 0. Words are updated in place, so later ones in the round see the new values.
      r[i] = static_cast<uint16_t>(r[i] + k[j++] + (a & b) + (~a & c));
      r[i] = rol16(r[i], kShift[i]);
    }
  };
  auto mash = [&]() {
    // The low six bits of the preceding word keep the index within the 64 key words.
    for (int i = 0; i < 4; ++i) r[i] = static_cast<uint16_t>(r[i] + k[r[(i + 3) & 3] & 63]);
  };
  for (int n = 0; n < 5; ++n) mix();
  mash();
  for (int n = 0; n < 6; ++n) mix();
  mash();
  for (int n = 0; n < 5; ++n) mix();
}

// Undoes encrypt_words step by step: key words from 63 down, words from r[3] to r[0], rotation
// before subtraction. With that order, a, b and c hold just what they held when the word was
// encrypted; going upwards would subtract the wrong values.
void decrypt_words(uint16_t r[4], const RC2_INT* k) {
  int j = 63;
  auto rmix = [&]() {
    for (int i = 3; i >= 0; --i) {
      r[i] = ror16(r[i], kShift[i]);
      const uint16_t a = r[(i + 3) & 3], b = r[(i + 2) & 3], c = r[(i + 1) & 3];
      r[i] = static_cast<uint16_t>(r[i] - k[j--] - (a & b) - (~a & c));
    }
  };
  auto rmash = [&]() {
    for (int i = 3; i >= 0; --i) r[i] = static_cast<uint16_t>(r[i] - k[r[(i + 3) & 3] & 63]);
  };
  for (int n = 0; n < 5; ++n) rmix();
  rmash();
  for (int n = 0; n < 6; ++n) rmix();
  rmash();
  for (int n = 0; n < 5; ++n) rmix();
}

// Works in place on 8 bytes, low byte first: 0x34, 0x12 load as 0x1234.
void crypt_bytes(uint8_t* b, const RC2_KEY* key, bool enc) {
  uint16_t r[4];
  for (int i = 0; i < 4; ++i) r[i] = static_cast<uint16_t>(b[2 * i] | (b[2 * i + 1] << 8));
  if (enc) {
    encrypt_words(r, key->data);
  } else {
    decrypt_words(r, key->data);
  }
  for (int i = 0; i < 4; ++i) {
    b[2 * i] = static_cast<uint8_t>(r[i]);
    b[2 * i + 1] = static_cast<uint8_t>(r[i] >> 8);
  }
}

}  // namespace
}  // namespace ov::rc2

using namespace ov::rc2;

// Key bytes past 128 are ignored, and a bits value outside 1 to 1024 means 1024. The key is first
// stretched to 128 bytes, then cut to the effective bits, then packed into 64 words.
extern "C" OV_API void RC2_set_key(RC2_KEY* key, int len, const unsigned char* data, int bits) {
  ov::SecretArray<128> l;
  if (len > 128) len = 128;
  if (bits <= 0 || bits > 1024) bits = 1024;
  // An empty key expands as a single zero byte rather than reading before the buffer.
  if (len <= 0 || data == nullptr) {
    len = 1;
  } else {
    std::memcpy(l.data(), data, static_cast<size_t>(len));
  }
  for (int i = len; i < 128; ++i) l[i] = kPiTable[(l[i - 1] + l[i - len]) & 0xff];
  // Reduce to the effective key bits: T8 bytes, the top one masked to the remaining bits.
  const int t8 = (bits + 7) / 8;
  // Keeps the bits left over in the top byte: 63 bits give t8 = 8 and a mask of 0x7f, while 40
  // bits give t8 = 5 and 0xff.
  const unsigned tm = 0xffu >> (7 & -bits);
  l[128 - t8] = kPiTable[l[128 - t8] & tm];
  // Must run downwards, since each byte is built from ones above it. The last t8 bytes therefore
  // determine the whole schedule: for 40 bits, l[123..127] produce l[122] down to l[0]. At 1024
  // bits the loop does not run.
  for (int i = 127 - t8; i >= 0; --i) l[i] = kPiTable[l[i + 1] ^ l[i + t8]];
  for (int i = 0; i < 64; ++i) key->data[i] = RC2_INT{l[2 * i]} | (RC2_INT{l[2 * i + 1]} << 8);
}

// Each array element carries 32 bits, low word first. Where unsigned long is wider, its upper bits
// are ignored on input and zero on output.
extern "C" OV_API void RC2_encrypt(unsigned long* d, RC2_KEY* key) {
  uint16_t r[4] = {static_cast<uint16_t>(d[0]), static_cast<uint16_t>(d[0] >> 16),
                   static_cast<uint16_t>(d[1]), static_cast<uint16_t>(d[1] >> 16)};
  encrypt_words(r, key->data);
  d[0] = r[0] | (static_cast<unsigned long>(r[1]) << 16);
  d[1] = r[2] | (static_cast<unsigned long>(r[3]) << 16);
}

extern "C" OV_API void RC2_decrypt(unsigned long* d, RC2_KEY* key) {
  uint16_t r[4] = {static_cast<uint16_t>(d[0]), static_cast<uint16_t>(d[0] >> 16),
                   static_cast<uint16_t>(d[1]), static_cast<uint16_t>(d[1] >> 16)};
  decrypt_words(r, key->data);
  d[0] = r[0] | (static_cast<unsigned long>(r[1]) << 16);
  d[1] = r[2] | (static_cast<unsigned long>(r[3]) << 16);
}

extern "C" OV_API void RC2_ecb_encrypt(const unsigned char* in, unsigned char* out, RC2_KEY* key,
                                       int enc) {
  // Working on a local copy lets in and out overlap.
  uint8_t b[8];
  std::memcpy(b, in, 8);
  crypt_bytes(b, key, enc != 0);
  std::memcpy(out, b, 8);
}

extern "C" OV_API void RC2_cbc_encrypt(const unsigned char* in, unsigned char* out, long length,
                                       RC2_KEY* ks, unsigned char* iv, int enc) {
  // CBC needs both directions of the cipher, hence two callbacks, each transforming a block in
  // place.
  ov::block64::cbc(
      in, out, length, iv, enc != 0, [ks](uint8_t* b) { crypt_bytes(b, ks, true); },
      [ks](uint8_t* b) { crypt_bytes(b, ks, false); });
}

extern "C" OV_API void RC2_cfb64_encrypt(const unsigned char* in, unsigned char* out, long length,
                                         RC2_KEY* schedule, unsigned char* ivec, int* num,
                                         int enc) {
  // Decryption also runs the block cipher forwards, because CFB only XORs its output with the
  // data; enc affects the feedback, not the callback.
  ov::block64::cfb64(in, out, length, ivec, num, enc != 0,
                     [schedule](uint8_t* b) { crypt_bytes(b, schedule, true); });
}

// There is no enc argument: the keystream does not depend on the data, so the same call encrypts
// and decrypts.
extern "C" OV_API void RC2_ofb64_encrypt(const unsigned char* in, unsigned char* out, long length,
                                         RC2_KEY* schedule, unsigned char* ivec, int* num) {
  ov::block64::ofb64(in, out, length, ivec, num,
                     [schedule](uint8_t* b) { crypt_bytes(b, schedule, true); });
}
