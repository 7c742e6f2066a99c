// crypto/md4/md4_dgst.cpp: MD4 (RFC 1320): Init/Update/Final/Transform, the one-shot MD4 and the
// compression routine. Fully unrolled; one routine serves packed words and message bytes, which
// share the little-endian word order.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/crypto.h>
#include <orvane/md4.h>

#include "crypto/internal/md32_common.h"

namespace ov::md4 {
namespace {

// Hashes a message in 64-byte blocks into four 32-bit chaining words held in the context. MD4_Init
// must come first, then any number of MD4_Update calls, then MD4_Final, which writes the words out
// as 16 bytes. Update and Final hand Traits to the shared md32 templates, and both block functions
// of Traits lead to compress(). MD4_Transform goes to the compression directly, while MD4 runs the
// whole sequence on a local context.
inline uint32_t rol(uint32_t x, int s) { return std::rotl(x, s); }

// Takes the bit of c where b is 1 and the bit of d where b is 0, without needing a NOT. For b=1,
// c=0, d=1 it gives 1 ^ (1 & 1) = 0, the bit of c.
#define FSTEP(a, b, c, d, x, s) a = rol(a + ((d) ^ ((b) & ((c) ^ (d)))) + (x), s)
// Bitwise majority: a result bit is 1 when at least two of b, c and d have it set.
#define GSTEP(a, b, c, d, x, s) \
  a = rol(a + (((b) & (c)) | ((d) & ((b) | (c)))) + (x) + 0x5a827999u, s)
#define HSTEP(a, b, c, d, x, s) a = rol(a + ((b) ^ (c) ^ (d)) + (x) + 0x6ed9eba1u, s)

// kWords says whether the input is host-order words or message bytes. Either way a block is 64
// bytes, so p advances alike. Zero blocks leave the state unchanged.
template <bool kWords>
void compress(MD4_CTX* ctx, const void* in, size_t blocks) {
  const auto* p = static_cast<const uint8_t*>(in);
  uint32_t A = ctx->A, B = ctx->B, C = ctx->C, D = ctx->D;
  for (; blocks != 0; --blocks, p += 64) {
    uint32_t X[16];
    md32::load_block<false, kWords>(X, p);
    uint32_t a = A, b = B, c = C, d = D;
    // The variables are not shuffled between steps; the argument order rotates instead. Four steps
    // update a, d, c and b once each, and every step uses the results before it, so the lines
    // cannot be reordered.
    FSTEP(a, b, c, d, X[0], 3);
    FSTEP(d, a, b, c, X[1], 7);
    FSTEP(c, d, a, b, X[2], 11);
    FSTEP(b, c, d, a, X[3], 19);
    FSTEP(a, b, c, d, X[4], 3);
    FSTEP(d, a, b, c, X[5], 7);
    FSTEP(c, d, a, b, X[6], 11);
    FSTEP(b, c, d, a, X[7], 19);
    FSTEP(a, b, c, d, X[8], 3);
    FSTEP(d, a, b, c, X[9], 7);
    FSTEP(c, d, a, b, X[10], 11);
    FSTEP(b, c, d, a, X[11], 19);
    FSTEP(a, b, c, d, X[12], 3);
    FSTEP(d, a, b, c, X[13], 7);
    FSTEP(c, d, a, b, X[14], 11);
    FSTEP(b, c, d, a, X[15], 19);
    // The second round takes the words by columns of a 4x4 layout: 0, 4, 8, 12, then 1, 5, 9, 13.
    GSTEP(a, b, c, d, X[0], 3);
    GSTEP(d, a, b, c, X[4], 5);
    GSTEP(c, d, a, b, X[8], 9);
    GSTEP(b, c, d, a, X[12], 13);
    GSTEP(a, b, c, d, X[1], 3);
    GSTEP(d, a, b, c, X[5], 5);
    GSTEP(c, d, a, b, X[9], 9);
    GSTEP(b, c, d, a, X[13], 13);
    GSTEP(a, b, c, d, X[2], 3);
    GSTEP(d, a, b, c, X[6], 5);
    GSTEP(c, d, a, b, X[10], 9);
    GSTEP(b, c, d, a, X[14], 13);
    GSTEP(a, b, c, d, X[3], 3);
    GSTEP(d, a, b, c, X[7], 5);
    GSTEP(c, d, a, b, X[11], 9);
    GSTEP(b, c, d, a, X[15], 13);
    // The third round takes the words in bit-reversed order: position 1 (0001) uses word 8 (1000),
    // position 3 (0011) uses word 12 (1100).
    HSTEP(a, b, c, d, X[0], 3);
    HSTEP(d, a, b, c, X[8], 9);
    HSTEP(c, d, a, b, X[4], 11);
    HSTEP(b, c, d, a, X[12], 15);
    HSTEP(a, b, c, d, X[2], 3);
    HSTEP(d, a, b, c, X[10], 9);
    HSTEP(c, d, a, b, X[6], 11);
    HSTEP(b, c, d, a, X[14], 15);
    HSTEP(a, b, c, d, X[1], 3);
    HSTEP(d, a, b, c, X[9], 9);
    HSTEP(c, d, a, b, X[5], 11);
    HSTEP(b, c, d, a, X[13], 15);
    HSTEP(a, b, c, d, X[3], 3);
    HSTEP(d, a, b, c, X[11], 9);
    HSTEP(c, d, a, b, X[7], 11);
    HSTEP(b, c, d, a, X[15], 15);
    // Adding the block's starting values, modulo 2^32, keeps the compression from being run
    // backwards from its output.
    A += a;
    B += b;
    C += c;
    D += d;
  }
  ctx->A = A;
  ctx->B = B;
  ctx->C = C;
  ctx->D = D;
}

#undef FSTEP
#undef GSTEP
#undef HSTEP

struct Traits {
  using Ctx = MD4_CTX;
  static constexpr bool kBigEndian = false;
  static void host_block(Ctx* c, const uint32_t* w, size_t n) { compress<true>(c, w, n); }
  static void data_block(Ctx* c, const uint8_t* p, size_t n) { compress<false>(c, p, n); }
};

// Shared by all callers that pass no output buffer, so a result must be copied out before the next
// such call.
unsigned char g_static_md[MD4_DIGEST_LENGTH];

}  // namespace
}  // namespace ov::md4

extern "C" OV_API int MD4_Init(MD4_CTX* c) {
  std::memset(c, 0, sizeof(*c));
  c->A = 0x67452301u;
  c->B = 0xefcdab89u;
  c->C = 0x98badcfeu;
  c->D = 0x10325476u;
  return 1;
}

extern "C" OV_API int MD4_Update(MD4_CTX* c, const void* data, size_t len) {
  return ov::md32::update<ov::md4::Traits>(c, data, len);
}

extern "C" OV_API int MD4_Final(unsigned char* md, MD4_CTX* c) {
  ov::md32::finish<ov::md4::Traits>(c);
  // The words are the digest only after finish() has padded and compressed the tail. They are
  // stored low byte first: 0x67452301 becomes 01 23 45 67.
  ov::bytes::store_le32(md, c->A);
  ov::bytes::store_le32(md + 4, c->B);
  ov::bytes::store_le32(md + 8, c->C);
  ov::bytes::store_le32(md + 12, c->D);
  return 1;
}

// Compresses exactly one 64-byte block, with no padding and no update of the message length.
extern "C" OV_API void MD4_Transform(MD4_CTX* c, const unsigned char* b) {
  ov::md4::Traits::data_block(c, b, 1);
}

extern "C" OV_API unsigned char* MD4(const unsigned char* d, size_t n, unsigned char* md) {
  MD4_CTX c;
  if (md == nullptr) md = ov::md4::g_static_md;
  MD4_Init(&c);
  MD4_Update(&c, d, n);
  MD4_Final(md, &c);
  // The local context still holds hash state and may hold message bytes. A plain memset just
  // before the return could be dropped by the optimiser.
  ORVANE_cleanse(&c, sizeof(c));
  return md;
}
