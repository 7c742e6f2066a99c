// crypto/des/des_cfb_ofb.cpp: the feedback modes of DES and triple DES: byte-granular CFB64 and
// OFB64 with a caller-held position, and the n-bit forms DES_cfb_encrypt, DES_ede3_cfb_encrypt
// and DES_ofb_encrypt. All run the block cipher forwards only.
#include <cstring>

#include "crypto/des/des_local.h"

namespace ov::des {
namespace {

struct Single {
  const DES_key_schedule* ks;
  void operator()(uint32_t& l, uint32_t& r) const { crypt_block(l, r, ks, true); }
};
struct Triple {
  const DES_key_schedule *ks1, *ks2, *ks3;
  void operator()(uint32_t& l, uint32_t& r) const { crypt3_block(l, r, ks1, ks2, ks3, true); }
};

// The block function on an 8-byte register in place, as the shared CFB64/OFB64 loops take it.
template <typename Cipher>
auto on_bytes(const Cipher& c) {
  return [c](uint8_t* b) {
    uint32_t l, r;
    load_block(b, l, r);
    c(l, r);
    store_block(l, r, b);
  };
}

inline uint64_t load64(const uint8_t* p, size_t n) {
  uint64_t v = 0;
  for (size_t i = 0; i < 8; ++i) v = (v << 8) | (i < n ? p[i] : 0);
  return v;
}
inline void store64(uint64_t v, uint8_t* p, size_t n) {
  for (size_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(v >> (56 - 8 * i));
}
inline uint64_t shift_in(uint64_t reg, uint64_t bits, int numbits) {
  if (numbits == 64) return bits;
  return (reg << numbits) | (bits >> (64 - numbits));
}

// n-bit CFB in units of (numbits + 7) / 8 bytes; the register shifts left by numbits and takes
// the leading numbits of each ciphertext unit. A trailing part shorter than a unit is ignored.
template <typename Cipher>
void cfb_bits(const Cipher& c, const uint8_t* in, uint8_t* out, int numbits, long length,
              uint8_t* ivec, bool enc) {
  if (numbits <= 0 || numbits > 64) return;
  const size_t unit = static_cast<size_t>(numbits + 7) / 8;
  uint64_t reg = load64(ivec, 8);
  for (long l = length; l >= static_cast<long>(unit); l -= static_cast<long>(unit)) {
    uint32_t kl = static_cast<uint32_t>(reg >> 32), kr = static_cast<uint32_t>(reg);
    c(kl, kr);
    const uint64_t ks = (uint64_t{kl} << 32) | kr;
    const uint64_t x = load64(in, unit);
    const uint64_t y = x ^ ks;
    store64(y, out, unit);
    reg = shift_in(reg, enc ? y : x, numbits);
    in += unit;
    out += unit;
  }
  store64(reg, ivec, 8);
}

}  // namespace
}  // namespace ov::des

using namespace ov::des;

extern "C" OV_API void DES_cfb64_encrypt(const unsigned char* in, unsigned char* out, long length,
                                         DES_key_schedule* schedule, DES_cblock* ivec, int* num,
                                         int enc) {
  ov::block64::cfb64(in, out, length, *ivec, num, enc != 0, on_bytes(Single{schedule}));
}

extern "C" OV_API void DES_ofb64_encrypt(const unsigned char* in, unsigned char* out, long length,
                                         DES_key_schedule* schedule, DES_cblock* ivec, int* num) {
  ov::block64::ofb64(in, out, length, *ivec, num, on_bytes(Single{schedule}));
}

extern "C" OV_API void DES_ede3_cfb64_encrypt(const unsigned char* in, unsigned char* out,
                                              long length, DES_key_schedule* ks1,
                                              DES_key_schedule* ks2, DES_key_schedule* ks3,
                                              DES_cblock* ivec, int* num, int enc) {
  ov::block64::cfb64(in, out, length, *ivec, num, enc != 0, on_bytes(Triple{ks1, ks2, ks3}));
}

extern "C" OV_API void DES_ede3_ofb64_encrypt(const unsigned char* in, unsigned char* out,
                                              long length, DES_key_schedule* ks1,
                                              DES_key_schedule* ks2, DES_key_schedule* ks3,
                                              DES_cblock* ivec, int* num) {
  ov::block64::ofb64(in, out, length, *ivec, num, on_bytes(Triple{ks1, ks2, ks3}));
}

extern "C" OV_API void DES_cfb_encrypt(const unsigned char* in, unsigned char* out, int numbits,
                                       long length, DES_key_schedule* schedule, DES_cblock* ivec,
                                       int enc) {
  cfb_bits(Single{schedule}, in, out, numbits, length, *ivec, enc != 0);
}

extern "C" OV_API void DES_ede3_cfb_encrypt(const unsigned char* in, unsigned char* out,
                                            int numbits, long length, DES_key_schedule* ks1,
                                            DES_key_schedule* ks2, DES_key_schedule* ks3,
                                            DES_cblock* ivec, int enc) {
  cfb_bits(Triple{ks1, ks2, ks3}, in, out, numbits, length, *ivec, enc != 0);
}

// n-bit OFB: the register shifts left by numbits and takes the leading numbits of each
// keystream block.
extern "C" OV_API void DES_ofb_encrypt(const unsigned char* in, unsigned char* out, int numbits,
                                       long length, DES_key_schedule* schedule,
                                       DES_cblock* ivec) {
  if (numbits <= 0 || numbits > 64) return;
  const size_t unit = static_cast<size_t>(numbits + 7) / 8;
  uint64_t reg = load64(*ivec, 8);
  for (long l = length; l >= static_cast<long>(unit); l -= static_cast<long>(unit)) {
    uint32_t kl = static_cast<uint32_t>(reg >> 32), kr = static_cast<uint32_t>(reg);
    crypt_block(kl, kr, schedule, true);
    const uint64_t ks = (uint64_t{kl} << 32) | kr;
    store64(load64(in, unit) ^ ks, out, unit);
    reg = shift_in(reg, ks, numbits);
    in += unit;
    out += unit;
  }
  store64(reg, *ivec, 8);
}
