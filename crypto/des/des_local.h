// crypto/des/des_local.h: the DES core shared by the DES files: block load/store helpers, the
// initial and final permutations and the 16-round function on big-endian halves.
// Halves run rotated left by one bit between IP and FP so that each round's expansion is two
// rotations and eight table reads; the round keys are stored in the matching layout.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include <orvane/des.h>

#include "crypto/internal/block64_modes.h"

namespace ov::des {

// S-box j followed by P, output rotated left by one, for each 6-bit input.
using SpTable = std::array<std::array<uint32_t, 64>, 8>;
extern const SpTable kSP;

// Swaps the bits of a selected by m with those of b n places to the right.
inline void swap_move(uint32_t& a, uint32_t& b, int n, uint32_t m) {
  const uint32_t t = ((a >> n) ^ b) & m;
  b ^= t;
  a ^= t << n;
}

// Initial permutation of (l, r); the results are rotated left by one bit.
inline void ip(uint32_t& l, uint32_t& r) {
  swap_move(l, r, 4, 0x0f0f0f0fu);
  swap_move(l, r, 16, 0x0000ffffu);
  swap_move(r, l, 2, 0x33333333u);
  swap_move(r, l, 8, 0x00ff00ffu);
  r = std::rotl(r, 1);
  const uint32_t t = (l ^ r) & 0xaaaaaaaau;
  l ^= t;
  r ^= t;
  l = std::rotl(l, 1);
}

// Inverse of ip: takes rotated halves and returns the standard block halves.
inline void fp(uint32_t& l, uint32_t& r) {
  l = std::rotr(l, 1);
  const uint32_t t = (l ^ r) & 0xaaaaaaaau;
  l ^= t;
  r ^= t;
  r = std::rotr(r, 1);
  swap_move(r, l, 8, 0x00ff00ffu);
  swap_move(r, l, 2, 0x33333333u);
  swap_move(l, r, 16, 0x0000ffffu);
  swap_move(l, r, 4, 0x0f0f0f0fu);
}

inline uint32_t f(uint32_t r, const uint32_t* k) {
  const uint32_t u = r ^ k[0];
  const uint32_t t = std::rotr(r, 4) ^ k[1];
  // A balanced XOR tree: the round is latency-bound in the serial modes.
  return ((kSP[7][u & 0x3f] ^ kSP[5][(u >> 8) & 0x3f]) ^
          (kSP[3][(u >> 16) & 0x3f] ^ kSP[1][(u >> 24) & 0x3f])) ^
         ((kSP[6][t & 0x3f] ^ kSP[4][(t >> 8) & 0x3f]) ^
          (kSP[2][(t >> 16) & 0x3f] ^ kSP[0][(t >> 24) & 0x3f]));
}

// The 16 rounds on rotated halves, including the final exchange of halves.
inline void rounds(uint32_t& l, uint32_t& r, const DES_key_schedule* ks, bool enc) {
  const uint32_t* k = &ks->ks[0].deslong[0];
  if (enc) {
#pragma GCC unroll 8
    for (int i = 0; i < 32; i += 4) {
      l ^= f(r, k + i);
      r ^= f(l, k + i + 2);
    }
  } else {
#pragma GCC unroll 8
    for (int i = 30; i > 0; i -= 4) {
      l ^= f(r, k + i);
      r ^= f(l, k + i - 2);
    }
  }
  const uint32_t t = l;
  l = r;
  r = t;
}

// One DES operation on a big-endian block.
inline void crypt_block(uint32_t& l, uint32_t& r, const DES_key_schedule* ks, bool enc) {
  ip(l, r);
  rounds(l, r, ks, enc);
  fp(l, r);
}

// E(ks1) D(ks2) E(ks3) when enc, else the inverse, with one pair of permutations.
inline void crypt3_block(uint32_t& l, uint32_t& r, const DES_key_schedule* ks1,
                         const DES_key_schedule* ks2, const DES_key_schedule* ks3, bool enc) {
  ip(l, r);
  if (enc) {
    rounds(l, r, ks1, true);
    rounds(l, r, ks2, false);
    rounds(l, r, ks3, true);
  } else {
    rounds(l, r, ks3, false);
    rounds(l, r, ks2, true);
    rounds(l, r, ks1, false);
  }
  fp(l, r);
}

// Copies a block in and out of an 8-byte buffer of halves.
inline void load_block(const uint8_t* p, uint32_t& l, uint32_t& r) {
  l = bytes::load_be32(p);
  r = bytes::load_be32(p + 4);
}
inline void store_block(uint32_t l, uint32_t r, uint8_t* p) {
  bytes::store_be32(p, l);
  bytes::store_be32(p + 4, r);
}

// Builds the 16 round keys of an 8-byte key (parity bits ignored).
void set_key(const uint8_t* key, DES_key_schedule* ks);

// Loads the first n (0..8) bytes of p as a block zero-padded on the right.
void load_partial(const uint8_t* p, size_t n, uint32_t& l, uint32_t& r);
void store_partial(uint32_t l, uint32_t r, uint8_t* p, size_t n);

// The block at p in a run with `left` bytes remaining: a whole block, or the zero-padded tail
// when fewer than 8 bytes are left (the modes' last, short block).
inline void load_upto8(const uint8_t* p, long left, uint32_t& l, uint32_t& r) {
  if (left >= 8) {
    load_block(p, l, r);
  } else {
    load_partial(p, static_cast<size_t>(left), l, r);
  }
}
inline void store_upto8(uint32_t l, uint32_t r, uint8_t* p, long left) {
  if (left >= 8) {
    store_block(l, r, p);
  } else {
    store_partial(l, r, p, static_cast<size_t>(left));
  }
}

// The crypt(3) core: 25 DES encryptions of zero with the salt's expansion perturbation.
void fcrypt_body(uint32_t out[2], const DES_key_schedule* ks, uint32_t salt_mask);

// Shared CBC loop of DES_cbc_encrypt and DES_ncbc_encrypt.
void cbc(const uint8_t* in, uint8_t* out, long length, const DES_key_schedule* ks, uint8_t* iv,
         bool enc);
// Shared PCBC loop used by DES_pcbc_encrypt and the descriptor streams.
void pcbc(const uint8_t* in, uint8_t* out, long length, const DES_key_schedule* ks, uint8_t* iv,
          bool enc);

}  // namespace ov::des
