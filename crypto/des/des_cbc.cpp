// crypto/des/des_cbc.cpp: the chaining modes of single DES, triple DES and DESX: CBC (updating
// and non-updating), PCBC, DESX-CBC, triple-DES CBC and CBCM, and the CBC-MAC DES_cbc_cksum.
// A final partial block is zero-padded and written whole when encrypting; when decrypting the
// whole ciphertext block is read and only the partial number of bytes is written.
#include <cstring>

#include "crypto/des/des_local.h"

namespace ov::des {

void cbc(const uint8_t* in, uint8_t* out, long length, const DES_key_schedule* ks, uint8_t* iv,
         bool enc) {
  block64::cbc_words<true>(
      in, out, length, iv, enc, [ks](uint32_t& l, uint32_t& r) { crypt_block(l, r, ks, true); },
      [ks](uint32_t& l, uint32_t& r) { crypt_block(l, r, ks, false); });
}

void pcbc(const uint8_t* in, uint8_t* out, long length, const DES_key_schedule* ks, uint8_t* iv,
          bool enc) {
  uint32_t v0, v1;
  load_block(iv, v0, v1);
  for (long l = length; l > 0; l -= 8, in += 8, out += 8) {
    uint32_t a0, a1;
    if (enc) {
      load_upto8(in, l, a0, a1);
      uint32_t c0 = a0 ^ v0, c1 = a1 ^ v1;
      crypt_block(c0, c1, ks, true);
      store_block(c0, c1, out);
      v0 = a0 ^ c0;
      v1 = a1 ^ c1;
    } else {
      load_block(in, a0, a1);
      uint32_t p0 = a0, p1 = a1;
      crypt_block(p0, p1, ks, false);
      p0 ^= v0;
      p1 ^= v1;
      store_upto8(p0, p1, out, l);
      v0 = p0 ^ a0;
      v1 = p1 ^ a1;
    }
  }
  store_block(v0, v1, iv);
}

}  // namespace ov::des

using namespace ov::des;

extern "C" OV_API void DES_cbc_encrypt(const unsigned char* input, unsigned char* output,
                                       long length, DES_key_schedule* schedule, DES_cblock* ivec,
                                       int enc) {
  uint8_t iv[8];
  std::memcpy(iv, *ivec, 8);  // this form leaves the caller's IV as it was
  cbc(input, output, length, schedule, iv, enc != 0);
}

extern "C" OV_API void DES_ncbc_encrypt(const unsigned char* input, unsigned char* output,
                                        long length, DES_key_schedule* schedule, DES_cblock* ivec,
                                        int enc) {
  cbc(input, output, length, schedule, *ivec, enc != 0);
}

extern "C" OV_API void DES_pcbc_encrypt(const unsigned char* input, unsigned char* output,
                                        long length, DES_key_schedule* schedule, DES_cblock* ivec,
                                        int enc) {
  // The caller's IV is left unchanged; the encrypted descriptor streams rely on that.
  uint8_t iv[8];
  std::memcpy(iv, *ivec, 8);
  pcbc(input, output, length, schedule, iv, enc != 0);
}

extern "C" OV_API void DES_xcbc_encrypt(const unsigned char* input, unsigned char* output,
                                        long length, DES_key_schedule* schedule, DES_cblock* ivec,
                                        const_DES_cblock* inw, const_DES_cblock* outw, int enc) {
  uint32_t in0, in1, out0, out1, c0, c1;
  load_block(*inw, in0, in1);
  load_block(*outw, out0, out1);
  load_block(*ivec, c0, c1);
  const uint8_t* in = input;
  uint8_t* out = output;
  for (long l = length; l > 0; l -= 8, in += 8, out += 8) {
    uint32_t a0, a1;
    if (enc) {
      load_upto8(in, l, a0, a1);
      a0 ^= c0 ^ in0;
      a1 ^= c1 ^ in1;
      crypt_block(a0, a1, schedule, true);
      c0 = a0 ^ out0;
      c1 = a1 ^ out1;
      store_block(c0, c1, out);
    } else {
      load_block(in, a0, a1);
      uint32_t p0 = a0 ^ out0, p1 = a1 ^ out1;
      crypt_block(p0, p1, schedule, false);
      p0 ^= in0 ^ c0;
      p1 ^= in1 ^ c1;
      store_upto8(p0, p1, out, l);
      c0 = a0;
      c1 = a1;
    }
  }
  store_block(c0, c1, *ivec);
}

namespace {

using namespace ov::des;

// The 16 rounds of one key on four independent blocks, interleaved round by round: one block
// leaves the table reads of a round waiting on the previous round, four keep the load ports
// busy. The loop is unrolled only twice: fully unrolled, the three keys' rounds for four
// blocks no longer fit the decoded-instruction cache, and decoding becomes the limit (a fifth
// slower here). The final exchange of halves is left to the caller.
#define OV_DES4(op) op(0) op(1) op(2) op(3)
inline void rounds4_noswap(uint32_t (&l)[4], uint32_t (&r)[4], const DES_key_schedule* ks,
                           bool enc) {
  const uint32_t* k = &ks->ks[0].deslong[0];
  uint32_t l0 = l[0], l1 = l[1], l2 = l[2], l3 = l[3], r0 = r[0], r1 = r[1], r2 = r[2],
           r3 = r[3];
#define OV_HALF_L(i) l##i ^= f(r##i, kp);
#define OV_HALF_R(i) r##i ^= f(l##i, kq);
  if (enc) {
#pragma GCC unroll 2
    for (int i = 0; i < 32; i += 4) {
      const uint32_t* kp = k + i;
      const uint32_t* kq = k + i + 2;
      OV_DES4(OV_HALF_L)
      OV_DES4(OV_HALF_R)
    }
  } else {
#pragma GCC unroll 2
    for (int i = 30; i > 0; i -= 4) {
      const uint32_t* kp = k + i;
      const uint32_t* kq = k + i - 2;
      OV_DES4(OV_HALF_L)
      OV_DES4(OV_HALF_R)
    }
  }
#undef OV_HALF_L
#undef OV_HALF_R
  l[0] = l0, l[1] = l1, l[2] = l2, l[3] = l3;
  r[0] = r0, r[1] = r1, r[2] = r2, r[3] = r3;
}

// Triple-DES decryption (D(ks3), E(ks2), D(ks1)) of four blocks at once. Between the keys the
// halves are exchanged; doing that by swapping the roles of l and r saves the moves.
void decrypt3_x4(uint32_t (&l)[4], uint32_t (&r)[4], const DES_key_schedule* ks1,
                 const DES_key_schedule* ks2, const DES_key_schedule* ks3) {
  for (int i = 0; i < 4; ++i) ip(l[i], r[i]);
  rounds4_noswap(l, r, ks3, false);
  rounds4_noswap(r, l, ks2, true);
  rounds4_noswap(l, r, ks1, false);
  // Three exchanges in all: one remains after the role swaps.
  for (int i = 0; i < 4; ++i) {
    fp(r[i], l[i]);
    const uint32_t t = l[i];
    l[i] = r[i];
    r[i] = t;
  }
}
#undef OV_DES4

}  // namespace

extern "C" OV_API void DES_ede3_cbc_encrypt(const unsigned char* input, unsigned char* output,
                                            long length, DES_key_schedule* ks1,
                                            DES_key_schedule* ks2, DES_key_schedule* ks3,
                                            DES_cblock* ivec, int enc) {
  uint32_t c0, c1;
  load_block(*ivec, c0, c1);
  const uint8_t* in = input;
  uint8_t* out = output;
  long l = length;
  if (!enc) {
    // Decryption has no chain through the cipher: four blocks at a time. All four are read
    // before any is written, so in == out works.
    for (; l >= 32; l -= 32, in += 32, out += 32) {
      uint32_t x[4], y[4], a[4], b[4];
      for (int i = 0; i < 4; ++i) {
        load_block(in + 8 * i, a[i], b[i]);
        x[i] = a[i];
        y[i] = b[i];
      }
      decrypt3_x4(x, y, ks1, ks2, ks3);
      store_block(x[0] ^ c0, y[0] ^ c1, out);
      for (int i = 1; i < 4; ++i) store_block(x[i] ^ a[i - 1], y[i] ^ b[i - 1], out + 8 * i);
      c0 = a[3];
      c1 = b[3];
    }
  }
  for (; l > 0; l -= 8, in += 8, out += 8) {
    uint32_t a0, a1;
    if (enc) {
      load_upto8(in, l, a0, a1);
      c0 ^= a0;
      c1 ^= a1;
      crypt3_block(c0, c1, ks1, ks2, ks3, true);
      store_block(c0, c1, out);
    } else {
      load_block(in, a0, a1);
      uint32_t p0 = a0, p1 = a1;
      crypt3_block(p0, p1, ks1, ks2, ks3, false);
      p0 ^= c0;
      p1 ^= c1;
      store_upto8(p0, p1, out, l);
      c0 = a0;
      c1 = a1;
    }
  }
  store_block(c0, c1, *ivec);
}

// CBCM: ivec1 runs an OFB mask register under ks3; each block goes through E(ks1), D(ks2),
// E(ks1) with the mask XORed between the stages, chained CBC-style through ivec2.
extern "C" OV_API void DES_ede3_cbcm_encrypt(const unsigned char* in, unsigned char* out,
                                             long length, DES_key_schedule* ks1,
                                             DES_key_schedule* ks2, DES_key_schedule* ks3,
                                             DES_cblock* ivec1, DES_cblock* ivec2, int enc) {
  uint32_t m0, m1, c0, c1;
  load_block(*ivec1, m0, m1);
  load_block(*ivec2, c0, c1);
  for (long l = length; l > 0; l -= 8, in += 8, out += 8) {
    crypt_block(m0, m1, ks3, true);
    uint32_t a0, a1;
    if (enc) {
      load_upto8(in, l, a0, a1);
      a0 ^= c0;
      a1 ^= c1;
      crypt_block(a0, a1, ks1, true);
      a0 ^= m0;
      a1 ^= m1;
      crypt_block(a0, a1, ks2, false);
      a0 ^= m0;
      a1 ^= m1;
      crypt_block(a0, a1, ks1, true);
      c0 = a0;
      c1 = a1;
      store_block(c0, c1, out);
    } else {
      load_block(in, a0, a1);
      uint32_t p0 = a0, p1 = a1;
      crypt_block(p0, p1, ks1, false);
      p0 ^= m0;
      p1 ^= m1;
      crypt_block(p0, p1, ks2, true);
      p0 ^= m0;
      p1 ^= m1;
      crypt_block(p0, p1, ks1, false);
      p0 ^= c0;
      p1 ^= c1;
      store_upto8(p0, p1, out, l);
      c0 = a0;
      c1 = a1;
    }
  }
  store_block(m0, m1, *ivec1);
  store_block(c0, c1, *ivec2);
}

extern "C" OV_API DES_LONG DES_cbc_cksum(const unsigned char* input, DES_cblock* output,
                                         long length, DES_key_schedule* schedule,
                                         const_DES_cblock* ivec) {
  uint32_t c0, c1;
  load_block(*ivec, c0, c1);
  const uint8_t* in = input;
  for (long l = length; l > 0; l -= 8, in += 8) {
    uint32_t a0, a1;
    load_upto8(in, l, a0, a1);
    c0 ^= a0;
    c1 ^= a1;
    crypt_block(c0, c1, schedule, true);
  }
  if (output != nullptr) store_block(c0, c1, *output);
  return c1;  // the MAC's last four bytes, most significant first
}
