// crypto/aes/aes_core.cpp: the portable path: key expansion (FIPS 197 section 5.2 and the
// equivalent inverse cipher of section 5.3.5), block functions and runs of blocks; and the
// exported AES_set_encrypt_key, AES_set_decrypt_key, AES_encrypt, AES_decrypt and AES_options.
// The portable path is constant time: the state is kept as four column words, SubBytes runs
// the Boyar-Peralta S-box circuit on the eight bit planes of the 16 state bytes (a transpose in
// and out), and ShiftRows, MixColumns and the key schedule are plain word arithmetic. Nothing
// branches on or indexes by key or data.
#include <bit>
#include <cstring>

#include "crypto/aes/aes_local.h"
#include "crypto/internal/bytes.h"

namespace ov::aes {
namespace {

constexpr uint32_t kRcon[10] = {0x01000000, 0x02000000, 0x04000000, 0x08000000, 0x10000000,
                                0x20000000, 0x40000000, 0x80000000, 0x1b000000, 0x36000000};

// The S-box as a circuit over bit planes: q[i] holds bit i of every byte lane (Boyar and
// Peralta's 113-gate circuit). It agrees with the FIPS 197 table on all 256 inputs; the AES
// known-answer tests also run on this path.
inline void sbox_planes(uint32_t* q) {
  const uint32_t x0 = q[7], x1 = q[6], x2 = q[5], x3 = q[4], x4 = q[3], x5 = q[2], x6 = q[1],
                 x7 = q[0];
  const uint32_t y14 = x3 ^ x5, y13 = x0 ^ x6, y9 = x0 ^ x3, y8 = x0 ^ x5, t0 = x1 ^ x2;
  const uint32_t y1 = t0 ^ x7, y4 = y1 ^ x3, y12 = y13 ^ y14, y2 = y1 ^ x0, y5 = y1 ^ x6;
  const uint32_t y3 = y5 ^ y8, t1 = x4 ^ y12, y15 = t1 ^ x5, y20 = t1 ^ x1, y6 = y15 ^ x7;
  const uint32_t y10 = y15 ^ t0, y11 = y20 ^ y9, y7 = x7 ^ y11, y17 = y10 ^ y11;
  const uint32_t y19 = y10 ^ y8, y16 = t0 ^ y11, y21 = y13 ^ y16, y18 = x0 ^ y16;
  const uint32_t t2 = y12 & y15, t3 = y3 & y6, t4 = t3 ^ t2, t5 = y4 & x7, t6 = t5 ^ t2;
  const uint32_t t7 = y13 & y16, t8 = y5 & y1, t9 = t8 ^ t7, t10 = y2 & y7, t11 = t10 ^ t7;
  const uint32_t t12 = y9 & y11, t13 = y14 & y17, t14 = t13 ^ t12, t15 = y8 & y10;
  const uint32_t t16 = t15 ^ t12, t17 = t4 ^ t14, t18 = t6 ^ t16, t19 = t9 ^ t14;
  const uint32_t t20 = t11 ^ t16, t21 = t17 ^ y20, t22 = t18 ^ y19, t23 = t19 ^ y21;
  const uint32_t t24 = t20 ^ y18, t25 = t21 ^ t22, t26 = t21 & t23, t27 = t24 ^ t26;
  const uint32_t t28 = t25 & t27, t29 = t28 ^ t22, t30 = t23 ^ t24, t31 = t22 ^ t26;
  const uint32_t t32 = t31 & t30, t33 = t32 ^ t24, t34 = t23 ^ t33, t35 = t27 ^ t33;
  const uint32_t t36 = t24 & t35, t37 = t36 ^ t34, t38 = t27 ^ t36, t39 = t29 & t38;
  const uint32_t t40 = t25 ^ t39, t41 = t40 ^ t37, t42 = t29 ^ t33, t43 = t29 ^ t40;
  const uint32_t t44 = t33 ^ t37, t45 = t42 ^ t41;
  const uint32_t z0 = t44 & y15, z1 = t37 & y6, z2 = t33 & x7, z3 = t43 & y16, z4 = t40 & y1;
  const uint32_t z5 = t29 & y7, z6 = t42 & y11, z7 = t45 & y17, z8 = t41 & y10;
  const uint32_t z9 = t44 & y12, z10 = t37 & y3, z11 = t33 & y4, z12 = t43 & y13;
  const uint32_t z13 = t40 & y5, z14 = t29 & y2, z15 = t42 & y9, z16 = t45 & y14;
  const uint32_t z17 = t41 & y8;
  const uint32_t t46 = z15 ^ z16, t47 = z10 ^ z11, t48 = z5 ^ z13, t49 = z9 ^ z10;
  const uint32_t t50 = z2 ^ z12, t51 = z2 ^ z5, t52 = z7 ^ z8, t53 = z0 ^ z3, t54 = z6 ^ z7;
  const uint32_t t55 = z16 ^ z17, t56 = z12 ^ t48, t57 = t50 ^ t53, t58 = z4 ^ t46;
  const uint32_t t59 = z3 ^ t54, t60 = t46 ^ t57, t61 = z14 ^ t57, t62 = t52 ^ t58;
  const uint32_t t63 = t49 ^ t58, t64 = z4 ^ t59, t65 = t61 ^ t62, t66 = z1 ^ t63;
  const uint32_t s0 = t59 ^ t63, s6 = t56 ^ ~t62, s7 = t48 ^ ~t60, t67 = t64 ^ t65;
  const uint32_t s3 = t53 ^ t66, s4 = t51 ^ t66, s5 = t47 ^ t65, s1 = t64 ^ ~s3;
  const uint32_t s2 = t55 ^ ~t67;
  q[7] = s0;
  q[6] = s1;
  q[5] = s2;
  q[4] = s3;
  q[3] = s4;
  q[2] = s5;
  q[1] = s6;
  q[0] = s7;
}

// The inverse of the S-box's affine map, on planes: b_i = a_(i+2) ^ a_(i+5) ^ a_(i+7) ^ 05_i.
inline void inv_affine_planes(uint32_t* q) {
  const uint32_t q0 = q[0], q1 = q[1], q2 = q[2], q3 = q[3], q4 = q[4], q5 = q[5], q6 = q[6],
                 q7 = q[7];
  q[0] = ~(q2 ^ q5 ^ q7);
  q[1] = q3 ^ q6 ^ q0;
  q[2] = ~(q4 ^ q7 ^ q1);
  q[3] = q5 ^ q0 ^ q2;
  q[4] = q6 ^ q1 ^ q3;
  q[5] = q7 ^ q2 ^ q4;
  q[6] = q0 ^ q3 ^ q5;
  q[7] = q1 ^ q4 ^ q6;
}

// Transposes the 8x8 bit matrix of a word's bytes: bit j of byte i trades with bit i of byte j.
inline uint64_t transpose8(uint64_t x) {
  uint64_t t = (x ^ (x >> 7)) & 0x00aa00aa00aa00aaull;
  x ^= t ^ (t << 7);
  t = (x ^ (x >> 14)) & 0x0000cccc0000ccccull;
  x ^= t ^ (t << 14);
  t = (x ^ (x >> 28)) & 0x00000000f0f0f0f0ull;
  return x ^ t ^ (t << 28);
}

// Spreads the bytes of x and y alternately: x0 y0 x1 y1 x2 y2 x3 y3 (least significant first).
inline uint64_t spread_bytes(uint32_t x) {
  uint64_t v = x;
  v = (v | (v << 16)) & 0x0000ffff0000ffffull;
  return (v | (v << 8)) & 0x00ff00ff00ff00ffull;
}
inline uint64_t interleave_bytes(uint32_t x, uint32_t y) {
  return spread_bytes(x) | (spread_bytes(y) << 8);
}
inline uint32_t gather_bytes(uint64_t v) {
  v &= 0x00ff00ff00ff00ffull;
  v = (v | (v >> 8)) & 0x0000ffff0000ffffull;
  return static_cast<uint32_t>(v | (v >> 16));
}
inline void deinterleave_bytes(uint64_t v, uint32_t& x, uint32_t& y) {
  x = gather_bytes(v);
  y = gather_bytes(v >> 8);
}

// SubBytes (or InvSubBytes) of the 16 bytes held in four column words.
inline void sub_bytes(uint32_t* col, bool inverse) {
  const uint64_t a = transpose8(col[0] | (uint64_t{col[1]} << 32));
  const uint64_t b = transpose8(col[2] | (uint64_t{col[3]} << 32));
  // Plane i: byte i of a (bytes 0..7 of the state) and byte i of b (bytes 8..15) side by side.
  // Interleaving the bytes of a and b puts both halves of each plane in one 16-bit lane.
  const uint64_t lo = interleave_bytes(static_cast<uint32_t>(a), static_cast<uint32_t>(b));
  const uint64_t hi = interleave_bytes(static_cast<uint32_t>(a >> 32), static_cast<uint32_t>(b >> 32));
  uint32_t q[8];
#pragma GCC unroll 4
  for (int i = 0; i < 4; ++i) {
    q[i] = static_cast<uint32_t>(lo >> (16 * i)) & 0xffff;
    q[i + 4] = static_cast<uint32_t>(hi >> (16 * i)) & 0xffff;
  }
  if (inverse) {
    // InvSubBytes(x) = A^-1(S(A^-1(x))), since S = A o inversion and inversion is an involution.
    inv_affine_planes(q);
    sbox_planes(q);
    inv_affine_planes(q);
  } else {
    sbox_planes(q);
  }
  const uint64_t nlo = (q[0] & 0xffffull) | (uint64_t{q[1] & 0xffff} << 16) |
                       (uint64_t{q[2] & 0xffff} << 32) | (uint64_t{q[3] & 0xffff} << 48);
  const uint64_t nhi = (q[4] & 0xffffull) | (uint64_t{q[5] & 0xffff} << 16) |
                       (uint64_t{q[6] & 0xffff} << 32) | (uint64_t{q[7] & 0xffff} << 48);
  uint32_t a_lo, b_lo, a_hi, b_hi;
  deinterleave_bytes(nlo, a_lo, b_lo);
  deinterleave_bytes(nhi, a_hi, b_hi);
  const uint64_t ra = transpose8(a_lo | (uint64_t{a_hi} << 32));
  const uint64_t rb = transpose8(b_lo | (uint64_t{b_hi} << 32));
  col[0] = static_cast<uint32_t>(ra);
  col[1] = static_cast<uint32_t>(ra >> 32);
  col[2] = static_cast<uint32_t>(rb);
  col[3] = static_cast<uint32_t>(rb >> 32);
}

// Column words hold rows 0..3 in bytes 0..3 (least significant first).
inline void shift_rows(uint32_t* c, bool inverse) {
  uint32_t r[4];
  for (int i = 0; i < 4; ++i) {
    const int d = inverse ? 3 : 1;  // row 1 moves one column left, or right when inverting
    r[i] = (c[i] & 0xffu) | (c[(i + d) & 3] & 0xff00u) | (c[(i + 2) & 3] & 0xff0000u) |
           (c[(i + 4 - d) & 3] & 0xff000000u);
  }
  for (int i = 0; i < 4; ++i) c[i] = r[i];
}

inline uint32_t xtime4(uint32_t x) {
  return ((x & 0x7f7f7f7fu) << 1) ^ (((x >> 7) & 0x01010101u) * 0x1bu);
}

inline uint32_t mix_column(uint32_t w) {
  const uint32_t r8 = std::rotr(w, 8);
  return xtime4(w ^ r8) ^ r8 ^ std::rotr(w, 16) ^ std::rotr(w, 24);
}

// InvMixColumns = MixColumns after multiplying each column by 04.x^2 + 05.
inline uint32_t inv_mix_column(uint32_t w) {
  const uint32_t u = xtime4(xtime4(w ^ std::rotr(w, 16)));
  return mix_column(w ^ u);
}

// Round keys are FIPS 197 words (first byte most significant); columns keep it least.
inline void add_round_key(uint32_t* c, const uint32_t* rk) {
  for (int i = 0; i < 4; ++i) c[i] ^= __builtin_bswap32(rk[i]);
}

// InvMixColumns of one FIPS 197 round-key word (first byte most significant).
inline uint32_t inv_mix_word(uint32_t w) {
  return __builtin_bswap32(inv_mix_column(__builtin_bswap32(w)));
}

}  // namespace

uint32_t portable_sub_word(uint32_t w) {
  uint32_t c[4] = {w, 0, 0, 0};
  sub_bytes(c, false);
  return c[0];
}

// CT: fixed sequence of word operations for the given round count; leaks nothing else.
void portable_encrypt(const uint8_t* in, uint8_t* out, const AES_KEY* key) {
  uint32_t c[4];
  for (int i = 0; i < 4; ++i) c[i] = ov::bytes::load_le32(in + 4 * i);
  const uint32_t* rk = key->rd_key;
  add_round_key(c, rk);
  for (int r = 1; r < key->rounds; ++r) {
    sub_bytes(c, false);
    shift_rows(c, false);
    for (auto& w : c) w = mix_column(w);
    add_round_key(c, rk + 4 * r);
  }
  sub_bytes(c, false);
  shift_rows(c, false);
  add_round_key(c, rk + 4 * key->rounds);
  for (int i = 0; i < 4; ++i) ov::bytes::store_le32(out + 4 * i, c[i]);
}

// The equivalent inverse cipher over the AES_set_decrypt_key schedule.
// CT: as portable_encrypt.
void portable_decrypt(const uint8_t* in, uint8_t* out, const AES_KEY* key) {
  uint32_t c[4];
  for (int i = 0; i < 4; ++i) c[i] = ov::bytes::load_le32(in + 4 * i);
  const uint32_t* rk = key->rd_key;
  add_round_key(c, rk);
  for (int r = 1; r < key->rounds; ++r) {
    sub_bytes(c, true);
    shift_rows(c, true);
    for (auto& w : c) w = inv_mix_column(w);
    add_round_key(c, rk + 4 * r);
  }
  sub_bytes(c, true);
  shift_rows(c, true);
  add_round_key(c, rk + 4 * key->rounds);
  for (int i = 0; i < 4; ++i) ov::bytes::store_le32(out + 4 * i, c[i]);
}

void portable_expand_encrypt_key(const uint8_t* user, int bits, AES_KEY* key) {
  const int nk = bits / 32;
  key->rounds = nk + 6;
  const int total = 4 * (key->rounds + 1);
  uint32_t* w = key->rd_key;
  for (int i = 0; i < nk; ++i) w[i] = ov::bytes::load_be32(user + 4 * i);
  for (int i = nk; i < total; ++i) {
    uint32_t t = w[i - 1];
    if (i % nk == 0) {
      t = portable_sub_word(std::rotl(t, 8)) ^ kRcon[i / nk - 1];
    } else if (nk == 8 && i % nk == 4) {
      t = portable_sub_word(t);
    }
    w[i] = w[i - nk] ^ t;
  }
}

void portable_expand_decrypt_key(const uint8_t* user, int bits, AES_KEY* key) {
  portable_expand_encrypt_key(user, bits, key);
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
}

// Runs of blocks on the portable block functions, for the portable path's kernel table.

void portable_ecb(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                  bool encrypt) {
  for (size_t i = 0; i < blocks; ++i, in += 16, out += 16) {
    if (encrypt) {
      portable_encrypt(in, out, key);
    } else {
      portable_decrypt(in, out, key);
    }
  }
}

void portable_cbc_encrypt(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                          uint8_t* ivec) {
  for (size_t i = 0; i < blocks; ++i, in += 16, out += 16) {
    xor16(out, in, ivec);
    portable_encrypt(out, out, key);
    std::memcpy(ivec, out, 16);
  }
}

void portable_cbc_decrypt(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                          uint8_t* ivec) {
  uint8_t c[16], p[16];
  for (size_t i = 0; i < blocks; ++i, in += 16, out += 16) {
    std::memcpy(c, in, 16);  // in == out is allowed
    portable_decrypt(c, p, key);
    xor16(out, p, ivec);
    std::memcpy(ivec, c, 16);
  }
}

void portable_cfb128(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                     uint8_t* ivec, bool encrypt) {
  uint8_t ks[16], c[16];
  for (size_t i = 0; i < blocks; ++i, in += 16, out += 16) {
    portable_encrypt(ivec, ks, key);
    std::memcpy(c, in, 16);  // in == out is allowed
    xor16(out, c, ks);
    std::memcpy(ivec, encrypt ? out : c, 16);
  }
}

void portable_ofb128(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                     uint8_t* ivec) {
  for (size_t i = 0; i < blocks; ++i, in += 16, out += 16) {
    portable_encrypt(ivec, ivec, key);
    xor16(out, in, ivec);
  }
}

void portable_ctr(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                  uint8_t* ctr, uint8_t* last_ks) {
  uint64_t hi = 0, lo = 0;
  ctr_read(ctr, hi, lo);
  uint8_t block[16];
  for (size_t i = 0; i < blocks; ++i, in += 16, out += 16) {
    ctr_write(block, hi, lo);
    portable_encrypt(block, last_ks, key);
    xor16(out, in, last_ks);
    if (++lo == 0) ++hi;
  }
  ctr_write(ctr, hi, lo);
}

}  // namespace ov::aes

using namespace ov::aes;

extern "C" OV_API int AES_set_encrypt_key(const unsigned char* userKey, const int bits,
                                          AES_KEY* key) {
  if (userKey == nullptr || key == nullptr) return -1;
  if (bits != 128 && bits != 192 && bits != 256) return -2;
  kernels().expand_encrypt_key(userKey, bits, key);
  return 0;
}

extern "C" OV_API int AES_set_decrypt_key(const unsigned char* userKey, const int bits,
                                          AES_KEY* key) {
  if (userKey == nullptr || key == nullptr) return -1;
  if (bits != 128 && bits != 192 && bits != 256) return -2;
  kernels().expand_decrypt_key(userKey, bits, key);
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
