// crypto/ripemd/rmd_dgst.cpp: RIPEMD-160 (Dobbertin, Bosselaers, Preneel): Init/Update/Final/
// Transform, the one-shot RIPEMD160 and the compression routine, both lines fully unrolled. One
// routine serves packed words and message bytes, which share the little-endian word order.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/crypto.h>
#include <orvane/ripemd.h>

#include "crypto/internal/md32_common.h"

namespace ov::ripemd {
namespace {

// Hashes a byte stream to a 20-byte RIPEMD-160 digest. Init loads the starting state, Update and
// Final pass the context to the shared md32 templates, and those reach the compression routine
// through the Traits hooks. The routine runs two separate 80-step lines over the same sixteen
// words of a 64-byte block and folds both into the five state words A to E, which carry the result
// from block to block. A context must go through Init before Update, and Final comes last because
// it pads and then reads the state out.
inline uint32_t rol(uint32_t x, int s) { return std::rotl(x, s); }

// The five mixing functions work on each bit position alone. The left line uses them in the order
// F1 to F5, one per 16-step round, and the right line in the order F5 to F1.
#define F1(x, y, z) ((x) ^ (y) ^ (z))
// A bitwise choice: where x is 1 the inner XOR cancels z and leaves y, where x is 0 the result is
// z.
#define F2(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
#define F3(x, y, z) (((x) | ~(y)) ^ (z))
// The same choice with z as the selector: a 1 bit in z picks x, a 0 bit picks y.
#define F4(x, y, z) ((y) ^ ((z) & ((x) ^ (y))))
#define F5(x, y, z) ((x) ^ ((y) | ~(z)))
// One step changes a and c and only reads b, d and e. f must see c before its rotation, so the two
// assignments cannot swap. With the initial state and x = k = 0, F1 gives 0x67452301, the sum is
// 0xce8a4602, rotating by 11 gives 0x52301674, and adding e wraps to 0x1602f864; c becomes
// 0xeb73fa62.
#define RSTEP(f, a, b, c, d, e, x, k, s) \
  do {                                   \
    a = rol(a + f(b, c, d) + (x) + (k), s) + (e); \
    c = rol(c, 10);                      \
  } while (0)

// Folds `blocks` consecutive 64-byte blocks from `in` into the state; zero blocks leave it
// unchanged. kWords only selects how load_block reads the input, the steps are the same for both.
template <bool kWords>
void compress(RIPEMD160_CTX* ctx, const void* in, size_t blocks) {
  const auto* p = static_cast<const uint8_t*>(in);
  for (; blocks != 0; --blocks, p += 64) {
    uint32_t X[16];
    md32::load_block<false, kWords>(X, p);
    // Work on copies: the sums after the last step still need the state as it stood before this
    // block.
    uint32_t a = ctx->A, b = ctx->B, c = ctx->C, d = ctx->D, e = ctx->E;
    uint32_t pa = a, pb = b, pc = c, pd = d, pe = e;
    // The two lines are independent: interleaving their steps lets both run in parallel.
    RSTEP(F1, a, b, c, d, e, X[0], 0x00000000u, 11);
    // The right line starts at word 5 and adds 9 modulo 16 each step: 5, 14, 7, 0, 9 and so on, so
    // this round too reads each word once.
    RSTEP(F5, pa, pb, pc, pd, pe, X[5], 0x50a28be6u, 8);
    // Values do not move between variables; the argument names shift by one place instead. The a
    // just computed now stands where b stood one step earlier.
    RSTEP(F1, e, a, b, c, d, X[1], 0x00000000u, 14);
    RSTEP(F5, pe, pa, pb, pc, pd, X[14], 0x50a28be6u, 9);
    RSTEP(F1, d, e, a, b, c, X[2], 0x00000000u, 15);
    RSTEP(F5, pd, pe, pa, pb, pc, X[7], 0x50a28be6u, 9);
    RSTEP(F1, c, d, e, a, b, X[3], 0x00000000u, 12);
    RSTEP(F5, pc, pd, pe, pa, pb, X[0], 0x50a28be6u, 11);
    RSTEP(F1, b, c, d, e, a, X[4], 0x00000000u, 5);
    RSTEP(F5, pb, pc, pd, pe, pa, X[9], 0x50a28be6u, 13);
    RSTEP(F1, a, b, c, d, e, X[5], 0x00000000u, 8);
    RSTEP(F5, pa, pb, pc, pd, pe, X[2], 0x50a28be6u, 15);
    RSTEP(F1, e, a, b, c, d, X[6], 0x00000000u, 7);
    RSTEP(F5, pe, pa, pb, pc, pd, X[11], 0x50a28be6u, 15);
    RSTEP(F1, d, e, a, b, c, X[7], 0x00000000u, 9);
    RSTEP(F5, pd, pe, pa, pb, pc, X[4], 0x50a28be6u, 5);
    RSTEP(F1, c, d, e, a, b, X[8], 0x00000000u, 11);
    RSTEP(F5, pc, pd, pe, pa, pb, X[13], 0x50a28be6u, 7);
    RSTEP(F1, b, c, d, e, a, X[9], 0x00000000u, 13);
    RSTEP(F5, pb, pc, pd, pe, pa, X[6], 0x50a28be6u, 7);
    RSTEP(F1, a, b, c, d, e, X[10], 0x00000000u, 14);
    RSTEP(F5, pa, pb, pc, pd, pe, X[15], 0x50a28be6u, 8);
    RSTEP(F1, e, a, b, c, d, X[11], 0x00000000u, 15);
    RSTEP(F5, pe, pa, pb, pc, pd, X[8], 0x50a28be6u, 11);
    RSTEP(F1, d, e, a, b, c, X[12], 0x00000000u, 6);
    RSTEP(F5, pd, pe, pa, pb, pc, X[1], 0x50a28be6u, 14);
    RSTEP(F1, c, d, e, a, b, X[13], 0x00000000u, 7);
    RSTEP(F5, pc, pd, pe, pa, pb, X[10], 0x50a28be6u, 14);
    RSTEP(F1, b, c, d, e, a, X[14], 0x00000000u, 9);
    RSTEP(F5, pb, pc, pd, pe, pa, X[3], 0x50a28be6u, 12);
    RSTEP(F1, a, b, c, d, e, X[15], 0x00000000u, 8);
    RSTEP(F5, pa, pb, pc, pd, pe, X[12], 0x50a28be6u, 6);
    // Round two starts with e in front because 16 steps are three full turns of the five names
    // plus one. From here each round's word order is the previous one sent through a fixed map,
    // which the left steps of this round list for 0 to 15: 0 gives 7, 1 gives 4, and 7 gives 3,
    // the word that opens round three on the left.
    RSTEP(F2, e, a, b, c, d, X[7], 0x5a827999u, 7);
    RSTEP(F4, pe, pa, pb, pc, pd, X[6], 0x5c4dd124u, 9);
    RSTEP(F2, d, e, a, b, c, X[4], 0x5a827999u, 6);
    RSTEP(F4, pd, pe, pa, pb, pc, X[11], 0x5c4dd124u, 13);
    RSTEP(F2, c, d, e, a, b, X[13], 0x5a827999u, 8);
    RSTEP(F4, pc, pd, pe, pa, pb, X[3], 0x5c4dd124u, 15);
    RSTEP(F2, b, c, d, e, a, X[1], 0x5a827999u, 13);
    RSTEP(F4, pb, pc, pd, pe, pa, X[7], 0x5c4dd124u, 7);
    RSTEP(F2, a, b, c, d, e, X[10], 0x5a827999u, 11);
    RSTEP(F4, pa, pb, pc, pd, pe, X[0], 0x5c4dd124u, 12);
    RSTEP(F2, e, a, b, c, d, X[6], 0x5a827999u, 9);
    RSTEP(F4, pe, pa, pb, pc, pd, X[13], 0x5c4dd124u, 8);
    RSTEP(F2, d, e, a, b, c, X[15], 0x5a827999u, 7);
    RSTEP(F4, pd, pe, pa, pb, pc, X[5], 0x5c4dd124u, 9);
    RSTEP(F2, c, d, e, a, b, X[3], 0x5a827999u, 15);
    RSTEP(F4, pc, pd, pe, pa, pb, X[10], 0x5c4dd124u, 11);
    RSTEP(F2, b, c, d, e, a, X[12], 0x5a827999u, 7);
    RSTEP(F4, pb, pc, pd, pe, pa, X[14], 0x5c4dd124u, 7);
    RSTEP(F2, a, b, c, d, e, X[0], 0x5a827999u, 12);
    RSTEP(F4, pa, pb, pc, pd, pe, X[15], 0x5c4dd124u, 7);
    RSTEP(F2, e, a, b, c, d, X[9], 0x5a827999u, 15);
    RSTEP(F4, pe, pa, pb, pc, pd, X[8], 0x5c4dd124u, 12);
    RSTEP(F2, d, e, a, b, c, X[5], 0x5a827999u, 9);
    RSTEP(F4, pd, pe, pa, pb, pc, X[12], 0x5c4dd124u, 7);
    RSTEP(F2, c, d, e, a, b, X[2], 0x5a827999u, 11);
    RSTEP(F4, pc, pd, pe, pa, pb, X[4], 0x5c4dd124u, 6);
    RSTEP(F2, b, c, d, e, a, X[14], 0x5a827999u, 7);
    RSTEP(F4, pb, pc, pd, pe, pa, X[9], 0x5c4dd124u, 15);
    RSTEP(F2, a, b, c, d, e, X[11], 0x5a827999u, 13);
    RSTEP(F4, pa, pb, pc, pd, pe, X[1], 0x5c4dd124u, 13);
    RSTEP(F2, e, a, b, c, d, X[8], 0x5a827999u, 12);
    RSTEP(F4, pe, pa, pb, pc, pd, X[2], 0x5c4dd124u, 11);
    RSTEP(F3, d, e, a, b, c, X[3], 0x6ed9eba1u, 11);
    RSTEP(F3, pd, pe, pa, pb, pc, X[15], 0x6d703ef3u, 9);
    RSTEP(F3, c, d, e, a, b, X[10], 0x6ed9eba1u, 13);
    RSTEP(F3, pc, pd, pe, pa, pb, X[5], 0x6d703ef3u, 7);
    RSTEP(F3, b, c, d, e, a, X[14], 0x6ed9eba1u, 6);
    RSTEP(F3, pb, pc, pd, pe, pa, X[1], 0x6d703ef3u, 15);
    RSTEP(F3, a, b, c, d, e, X[4], 0x6ed9eba1u, 7);
    RSTEP(F3, pa, pb, pc, pd, pe, X[3], 0x6d703ef3u, 11);
    RSTEP(F3, e, a, b, c, d, X[9], 0x6ed9eba1u, 14);
    RSTEP(F3, pe, pa, pb, pc, pd, X[7], 0x6d703ef3u, 8);
    RSTEP(F3, d, e, a, b, c, X[15], 0x6ed9eba1u, 9);
    RSTEP(F3, pd, pe, pa, pb, pc, X[14], 0x6d703ef3u, 6);
    RSTEP(F3, c, d, e, a, b, X[8], 0x6ed9eba1u, 13);
    RSTEP(F3, pc, pd, pe, pa, pb, X[6], 0x6d703ef3u, 6);
    RSTEP(F3, b, c, d, e, a, X[1], 0x6ed9eba1u, 15);
    RSTEP(F3, pb, pc, pd, pe, pa, X[9], 0x6d703ef3u, 14);
    RSTEP(F3, a, b, c, d, e, X[2], 0x6ed9eba1u, 14);
    RSTEP(F3, pa, pb, pc, pd, pe, X[11], 0x6d703ef3u, 12);
    RSTEP(F3, e, a, b, c, d, X[7], 0x6ed9eba1u, 8);
    RSTEP(F3, pe, pa, pb, pc, pd, X[8], 0x6d703ef3u, 13);
    RSTEP(F3, d, e, a, b, c, X[0], 0x6ed9eba1u, 13);
    RSTEP(F3, pd, pe, pa, pb, pc, X[12], 0x6d703ef3u, 5);
    RSTEP(F3, c, d, e, a, b, X[6], 0x6ed9eba1u, 6);
    RSTEP(F3, pc, pd, pe, pa, pb, X[2], 0x6d703ef3u, 14);
    RSTEP(F3, b, c, d, e, a, X[13], 0x6ed9eba1u, 5);
    RSTEP(F3, pb, pc, pd, pe, pa, X[10], 0x6d703ef3u, 13);
    RSTEP(F3, a, b, c, d, e, X[11], 0x6ed9eba1u, 12);
    RSTEP(F3, pa, pb, pc, pd, pe, X[0], 0x6d703ef3u, 13);
    RSTEP(F3, e, a, b, c, d, X[5], 0x6ed9eba1u, 7);
    RSTEP(F3, pe, pa, pb, pc, pd, X[4], 0x6d703ef3u, 7);
    RSTEP(F3, d, e, a, b, c, X[12], 0x6ed9eba1u, 5);
    RSTEP(F3, pd, pe, pa, pb, pc, X[13], 0x6d703ef3u, 5);
    RSTEP(F4, c, d, e, a, b, X[1], 0x8f1bbcdcu, 11);
    RSTEP(F2, pc, pd, pe, pa, pb, X[8], 0x7a6d76e9u, 15);
    RSTEP(F4, b, c, d, e, a, X[9], 0x8f1bbcdcu, 12);
    RSTEP(F2, pb, pc, pd, pe, pa, X[6], 0x7a6d76e9u, 5);
    RSTEP(F4, a, b, c, d, e, X[11], 0x8f1bbcdcu, 14);
    RSTEP(F2, pa, pb, pc, pd, pe, X[4], 0x7a6d76e9u, 8);
    RSTEP(F4, e, a, b, c, d, X[10], 0x8f1bbcdcu, 15);
    RSTEP(F2, pe, pa, pb, pc, pd, X[1], 0x7a6d76e9u, 11);
    RSTEP(F4, d, e, a, b, c, X[0], 0x8f1bbcdcu, 14);
    RSTEP(F2, pd, pe, pa, pb, pc, X[3], 0x7a6d76e9u, 14);
    RSTEP(F4, c, d, e, a, b, X[8], 0x8f1bbcdcu, 15);
    RSTEP(F2, pc, pd, pe, pa, pb, X[11], 0x7a6d76e9u, 14);
    RSTEP(F4, b, c, d, e, a, X[12], 0x8f1bbcdcu, 9);
    RSTEP(F2, pb, pc, pd, pe, pa, X[15], 0x7a6d76e9u, 6);
    RSTEP(F4, a, b, c, d, e, X[4], 0x8f1bbcdcu, 8);
    RSTEP(F2, pa, pb, pc, pd, pe, X[0], 0x7a6d76e9u, 14);
    RSTEP(F4, e, a, b, c, d, X[13], 0x8f1bbcdcu, 9);
    RSTEP(F2, pe, pa, pb, pc, pd, X[5], 0x7a6d76e9u, 6);
    RSTEP(F4, d, e, a, b, c, X[3], 0x8f1bbcdcu, 14);
    RSTEP(F2, pd, pe, pa, pb, pc, X[12], 0x7a6d76e9u, 9);
    RSTEP(F4, c, d, e, a, b, X[7], 0x8f1bbcdcu, 5);
    RSTEP(F2, pc, pd, pe, pa, pb, X[2], 0x7a6d76e9u, 12);
    RSTEP(F4, b, c, d, e, a, X[15], 0x8f1bbcdcu, 6);
    RSTEP(F2, pb, pc, pd, pe, pa, X[13], 0x7a6d76e9u, 9);
    RSTEP(F4, a, b, c, d, e, X[14], 0x8f1bbcdcu, 8);
    RSTEP(F2, pa, pb, pc, pd, pe, X[9], 0x7a6d76e9u, 12);
    RSTEP(F4, e, a, b, c, d, X[5], 0x8f1bbcdcu, 6);
    RSTEP(F2, pe, pa, pb, pc, pd, X[7], 0x7a6d76e9u, 5);
    RSTEP(F4, d, e, a, b, c, X[6], 0x8f1bbcdcu, 5);
    RSTEP(F2, pd, pe, pa, pb, pc, X[10], 0x7a6d76e9u, 15);
    RSTEP(F4, c, d, e, a, b, X[2], 0x8f1bbcdcu, 12);
    RSTEP(F2, pc, pd, pe, pa, pb, X[14], 0x7a6d76e9u, 8);
    // The last round leaves the right line without an added constant, as round one did for the
    // left line.
    RSTEP(F5, b, c, d, e, a, X[4], 0xa953fd4eu, 9);
    RSTEP(F1, pb, pc, pd, pe, pa, X[12], 0x00000000u, 8);
    RSTEP(F5, a, b, c, d, e, X[0], 0xa953fd4eu, 15);
    RSTEP(F1, pa, pb, pc, pd, pe, X[15], 0x00000000u, 5);
    RSTEP(F5, e, a, b, c, d, X[5], 0xa953fd4eu, 5);
    RSTEP(F1, pe, pa, pb, pc, pd, X[10], 0x00000000u, 12);
    RSTEP(F5, d, e, a, b, c, X[9], 0xa953fd4eu, 11);
    RSTEP(F1, pd, pe, pa, pb, pc, X[4], 0x00000000u, 9);
    RSTEP(F5, c, d, e, a, b, X[7], 0xa953fd4eu, 6);
    RSTEP(F1, pc, pd, pe, pa, pb, X[1], 0x00000000u, 12);
    RSTEP(F5, b, c, d, e, a, X[12], 0xa953fd4eu, 8);
    RSTEP(F1, pb, pc, pd, pe, pa, X[5], 0x00000000u, 5);
    RSTEP(F5, a, b, c, d, e, X[2], 0xa953fd4eu, 13);
    RSTEP(F1, pa, pb, pc, pd, pe, X[8], 0x00000000u, 14);
    RSTEP(F5, e, a, b, c, d, X[10], 0xa953fd4eu, 12);
    RSTEP(F1, pe, pa, pb, pc, pd, X[7], 0x00000000u, 6);
    RSTEP(F5, d, e, a, b, c, X[14], 0xa953fd4eu, 5);
    RSTEP(F1, pd, pe, pa, pb, pc, X[6], 0x00000000u, 8);
    RSTEP(F5, c, d, e, a, b, X[1], 0xa953fd4eu, 12);
    RSTEP(F1, pc, pd, pe, pa, pb, X[2], 0x00000000u, 13);
    RSTEP(F5, b, c, d, e, a, X[3], 0xa953fd4eu, 13);
    RSTEP(F1, pb, pc, pd, pe, pa, X[13], 0x00000000u, 6);
    RSTEP(F5, a, b, c, d, e, X[8], 0xa953fd4eu, 14);
    RSTEP(F1, pa, pb, pc, pd, pe, X[14], 0x00000000u, 5);
    RSTEP(F5, e, a, b, c, d, X[11], 0xa953fd4eu, 11);
    RSTEP(F1, pe, pa, pb, pc, pd, X[0], 0x00000000u, 15);
    RSTEP(F5, d, e, a, b, c, X[6], 0xa953fd4eu, 8);
    RSTEP(F1, pd, pe, pa, pb, pc, X[3], 0x00000000u, 13);
    RSTEP(F5, c, d, e, a, b, X[15], 0xa953fd4eu, 5);
    RSTEP(F1, pc, pd, pe, pa, pb, X[9], 0x00000000u, 11);
    RSTEP(F5, b, c, d, e, a, X[13], 0xa953fd4eu, 6);
    // Eighty steps are sixteen full turns of the five names, so after this one a to e and pa to pe
    // hold their own roles again and the sums below need no renaming.
    RSTEP(F1, pb, pc, pd, pe, pa, X[11], 0x00000000u, 11);
    // Each new state word adds an old one, a left word and a right word from different places in
    // the order. The sum for A waits in t because the old A is still needed for E; the other
    // fields are read one line before they are overwritten.
    const uint32_t t = ctx->B + c + pd;
    ctx->B = ctx->C + d + pe;
    ctx->C = ctx->D + e + pa;
    ctx->D = ctx->E + a + pb;
    ctx->E = ctx->A + b + pc;
    ctx->A = t;
  }
}

#undef F1
#undef F2
#undef F3
#undef F4
#undef F5
#undef RSTEP

// What the md32 templates need to drive this hash: the context type, the byte order and two block
// hooks. n counts 64-byte blocks, not bytes.
struct Traits {
  using Ctx = RIPEMD160_CTX;
  static constexpr bool kBigEndian = false;
  static void host_block(Ctx* c, const uint32_t* w, size_t n) { compress<true>(c, w, n); }
  static void data_block(Ctx* c, const uint8_t* p, size_t n) { compress<false>(c, p, n); }
};

// Result buffer for RIPEMD160 calls that pass a null md. It is shared by the whole process, so the
// next such call overwrites the digest.
unsigned char g_static_md[RIPEMD160_DIGEST_LENGTH];

}  // namespace
}  // namespace ov::ripemd

extern "C" OV_API int RIPEMD160_Init(RIPEMD160_CTX* c) {
  // Only the fields that are read before being written: the block buffer is filled
  // before any compression reads it, and padding clears what the message left unused.
  c->Nl = 0;
  c->Nh = 0;
  c->num = 0;
  c->A = 0x67452301u;
  c->B = 0xefcdab89u;
  c->C = 0x98badcfeu;
  c->D = 0x10325476u;
  c->E = 0xc3d2e1f0u;
  return 1;
}

extern "C" OV_API int RIPEMD160_Update(RIPEMD160_CTX* c, const void* data, size_t len) {
  return ov::md32::update<ov::ripemd::Traits>(c, data, len);
}

// md must have room for 20 bytes. finish has to run first, since the last compression changes the
// words stored below.
extern "C" OV_API int RIPEMD160_Final(unsigned char* md, RIPEMD160_CTX* c) {
  ov::md32::finish<ov::ripemd::Traits>(c);
  ov::bytes::store_le32(md, c->A);
  ov::bytes::store_le32(md + 4, c->B);
  ov::bytes::store_le32(md + 8, c->C);
  ov::bytes::store_le32(md + 12, c->D);
  ov::bytes::store_le32(md + 16, c->E);
  return 1;
}

// Compresses a single 64-byte block and changes A to E alone; the length count and the buffered
// bytes stay as they are.
extern "C" OV_API void RIPEMD160_Transform(RIPEMD160_CTX* c, const unsigned char* b) {
  ov::ripemd::Traits::data_block(c, b, 1);
}

extern "C" OV_API unsigned char* RIPEMD160(const unsigned char* d, size_t n, unsigned char* md) {
  RIPEMD160_CTX c;
  if (md == nullptr) md = ov::ripemd::g_static_md;
  RIPEMD160_Init(&c);
  RIPEMD160_Update(&c, d, n);
  RIPEMD160_Final(md, &c);
  // The context on the stack may still hold message bytes and the final state, so it is wiped
  // before returning.
  ORVANE_cleanse(&c, sizeof(c));
  return md;
}
