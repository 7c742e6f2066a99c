// crypto/md5/md5_dgst.cpp: MD5 (RFC 1321): Init/Update/Final/Transform, the one-shot MD5 and the
// compression routine. Fully unrolled; one routine serves packed words and message bytes, which
// share the little-endian word order.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/crypto.h>
#include <orvane/md5.h>

#include "crypto/internal/md32_common.h"

namespace ov::md5 {
namespace {

// Reduces a message to a 16-byte digest by running 64 steps over each 64-byte block and adding the
// outcome to four chaining words. The context carries those words between calls, so MD5_Init has
// to precede MD5_Update, and MD5_Final ends the sequence. Update and Final work through the shared
// md32 templates, with Traits supplying the context type, byte order and block functions.
// MD5_Transform skips that layer, and MD5 wraps the full sequence around a context on the stack.
inline uint32_t rol(uint32_t x, int s) { return std::rotl(x, s); }

// The selection takes c where b is 1 and d where b is 0. Unlike the MD4 steps, each step here also
// adds b after the rotation, so it depends directly on the result of the step before.
#define FSTEP(a, b, c, d, x, k, s) a = b + rol(a + ((d) ^ ((b) & ((c) ^ (d)))) + (x) + (k), s)
// The same selection with d as the selector: b where d is 1, c where d is 0. For b=0, c=1, d=1 it
// gives 1 ^ (1 & 1) = 0, the bit of b.
#define GSTEP(a, b, c, d, x, k, s) a = b + rol(a + ((c) ^ ((d) & ((b) ^ (c)))) + (x) + (k), s)
#define HSTEP(a, b, c, d, x, k, s) a = b + rol(a + ((b) ^ (c) ^ (d)) + (x) + (k), s)
// The complement is taken on a 32-bit unsigned value, so no higher bits appear. For b=0, c=1, d=1
// the result is 1 ^ (0 | 0) = 1.
#define ISTEP(a, b, c, d, x, k, s) a = b + rol(a + ((c) ^ ((b) | ~(d))) + (x) + (k), s)

// The input pointer is untyped so that one body serves both layouts; kWords must match what the
// caller really passes. The caller guarantees blocks * 64 readable bytes.
template <bool kWords>
void compress(MD5_CTX* ctx, const void* in, size_t blocks) {
  const auto* p = static_cast<const uint8_t*>(in);
  uint32_t A = ctx->A, B = ctx->B, C = ctx->C, D = ctx->D;
  for (; blocks != 0; --blocks, p += 64) {
    uint32_t X[16];
    md32::load_block<false, kWords>(X, p);
    // The lower-case copies are worked on while the upper-case ones keep the block's starting
    // values for the final addition.
    uint32_t a = A, b = B, c = C, d = D;
    // Each step overwrites its first argument, and the roles rotate through a, d, c, b instead of
    // moving values. Word, constant and shift belong together on a line: changing or swapping any
    // of them changes the digest.
    FSTEP(a, b, c, d, X[0], 0xd76aa478u, 7);
    FSTEP(d, a, b, c, X[1], 0xe8c7b756u, 12);
    FSTEP(c, d, a, b, X[2], 0x242070dbu, 17);
    FSTEP(b, c, d, a, X[3], 0xc1bdceeeu, 22);
    FSTEP(a, b, c, d, X[4], 0xf57c0fafu, 7);
    FSTEP(d, a, b, c, X[5], 0x4787c62au, 12);
    FSTEP(c, d, a, b, X[6], 0xa8304613u, 17);
    FSTEP(b, c, d, a, X[7], 0xfd469501u, 22);
    FSTEP(a, b, c, d, X[8], 0x698098d8u, 7);
    FSTEP(d, a, b, c, X[9], 0x8b44f7afu, 12);
    FSTEP(c, d, a, b, X[10], 0xffff5bb1u, 17);
    FSTEP(b, c, d, a, X[11], 0x895cd7beu, 22);
    FSTEP(a, b, c, d, X[12], 0x6b901122u, 7);
    FSTEP(d, a, b, c, X[13], 0xfd987193u, 12);
    FSTEP(c, d, a, b, X[14], 0xa679438eu, 17);
    FSTEP(b, c, d, a, X[15], 0x49b40821u, 22);
    // From step i = 0 of this round the word index is (5i + 1) mod 16: 1, 6, 11, then 16 wraps to
    // 0.
    GSTEP(a, b, c, d, X[1], 0xf61e2562u, 5);
    GSTEP(d, a, b, c, X[6], 0xc040b340u, 9);
    GSTEP(c, d, a, b, X[11], 0x265e5a51u, 14);
    GSTEP(b, c, d, a, X[0], 0xe9b6c7aau, 20);
    GSTEP(a, b, c, d, X[5], 0xd62f105du, 5);
    GSTEP(d, a, b, c, X[10], 0x02441453u, 9);
    GSTEP(c, d, a, b, X[15], 0xd8a1e681u, 14);
    GSTEP(b, c, d, a, X[4], 0xe7d3fbc8u, 20);
    GSTEP(a, b, c, d, X[9], 0x21e1cde6u, 5);
    GSTEP(d, a, b, c, X[14], 0xc33707d6u, 9);
    GSTEP(c, d, a, b, X[3], 0xf4d50d87u, 14);
    GSTEP(b, c, d, a, X[8], 0x455a14edu, 20);
    GSTEP(a, b, c, d, X[13], 0xa9e3e905u, 5);
    GSTEP(d, a, b, c, X[2], 0xfcefa3f8u, 9);
    GSTEP(c, d, a, b, X[7], 0x676f02d9u, 14);
    GSTEP(b, c, d, a, X[12], 0x8d2a4c8au, 20);
    // Here the word index is (3i + 5) mod 16: 5, 8, 11, 14, then 17 wraps to 1.
    HSTEP(a, b, c, d, X[5], 0xfffa3942u, 4);
    HSTEP(d, a, b, c, X[8], 0x8771f681u, 11);
    HSTEP(c, d, a, b, X[11], 0x6d9d6122u, 16);
    HSTEP(b, c, d, a, X[14], 0xfde5380cu, 23);
    HSTEP(a, b, c, d, X[1], 0xa4beea44u, 4);
    HSTEP(d, a, b, c, X[4], 0x4bdecfa9u, 11);
    HSTEP(c, d, a, b, X[7], 0xf6bb4b60u, 16);
    HSTEP(b, c, d, a, X[10], 0xbebfbc70u, 23);
    HSTEP(a, b, c, d, X[13], 0x289b7ec6u, 4);
    HSTEP(d, a, b, c, X[0], 0xeaa127fau, 11);
    HSTEP(c, d, a, b, X[3], 0xd4ef3085u, 16);
    HSTEP(b, c, d, a, X[6], 0x04881d05u, 23);
    HSTEP(a, b, c, d, X[9], 0xd9d4d039u, 4);
    HSTEP(d, a, b, c, X[12], 0xe6db99e5u, 11);
    HSTEP(c, d, a, b, X[15], 0x1fa27cf8u, 16);
    HSTEP(b, c, d, a, X[2], 0xc4ac5665u, 23);
    // In the last round the word index is 7i mod 16: 0, 7, 14, then 21 wraps to 5.
    ISTEP(a, b, c, d, X[0], 0xf4292244u, 6);
    ISTEP(d, a, b, c, X[7], 0x432aff97u, 10);
    ISTEP(c, d, a, b, X[14], 0xab9423a7u, 15);
    ISTEP(b, c, d, a, X[5], 0xfc93a039u, 21);
    ISTEP(a, b, c, d, X[12], 0x655b59c3u, 6);
    ISTEP(d, a, b, c, X[3], 0x8f0ccc92u, 10);
    ISTEP(c, d, a, b, X[10], 0xffeff47du, 15);
    ISTEP(b, c, d, a, X[1], 0x85845dd1u, 21);
    ISTEP(a, b, c, d, X[8], 0x6fa87e4fu, 6);
    ISTEP(d, a, b, c, X[15], 0xfe2ce6e0u, 10);
    ISTEP(c, d, a, b, X[6], 0xa3014314u, 15);
    ISTEP(b, c, d, a, X[13], 0x4e0811a1u, 21);
    ISTEP(a, b, c, d, X[4], 0xf7537e82u, 6);
    ISTEP(d, a, b, c, X[11], 0xbd3af235u, 10);
    ISTEP(c, d, a, b, X[2], 0x2ad7d2bbu, 15);
    ISTEP(b, c, d, a, X[9], 0xeb86d391u, 21);
    // The sums wrap modulo 2^32, as the algorithm requires; unsigned arithmetic makes that well
    // defined. The results are the starting values for the next block.
    A += a;
    B += b;
    C += c;
    D += d;
  }
  // The context is written once, after the last block, so several blocks in one call avoid storing
  // and reloading the state between them.
  ctx->A = A;
  ctx->B = B;
  ctx->C = C;
  ctx->D = D;
}

#undef FSTEP
#undef GSTEP
#undef HSTEP
#undef ISTEP

// Binds the MD5 context and compression to the md32 templates at compile time; there is no object
// and no run-time dispatch.
struct Traits {
  using Ctx = MD5_CTX;
  static constexpr bool kBigEndian = false;
  static void host_block(Ctx* c, const uint32_t* w, size_t n) { compress<true>(c, w, n); }
  static void data_block(Ctx* c, const uint8_t* p, size_t n) { compress<false>(c, p, n); }
};

// Used when MD5 gets a null output pointer. The next such call overwrites it, from whichever
// thread, so callers that need to keep the digest should pass their own 16-byte buffer.
unsigned char g_static_md[MD5_DIGEST_LENGTH];

}  // namespace

}  // namespace ov::md5

extern "C" OV_API int MD5_Init(MD5_CTX* c) {
  // Only the fields that are read before being written: the block buffer is filled
  // before any compression reads it, and padding clears what the message left unused.
  c->Nl = 0;
  c->Nh = 0;
  c->num = 0;
  // Stored low byte first, the four starting words read 01 23 45 67 89 ab cd ef fe dc ba 98 76 54
  // 32 10.
  c->A = 0x67452301u;
  c->B = 0xefcdab89u;
  c->C = 0x98badcfeu;
  c->D = 0x10325476u;
  return 1;
}

extern "C" OV_API int MD5_Update(MD5_CTX* c, const void* data, size_t len) {
  return ov::md32::update<ov::md5::Traits>(c, data, len);
}

// finish() must run before the stores, since it compresses the padded tail into the chaining
// words. The output needs room for 16 bytes. The context is not wiped here, and another message
// needs a new MD5_Init.
extern "C" OV_API int MD5_Final(unsigned char* md, MD5_CTX* c) {
  ov::md32::finish<ov::md5::Traits>(c);
  ov::bytes::store_le32(md, c->A);
  ov::bytes::store_le32(md + 4, c->B);
  ov::bytes::store_le32(md + 8, c->C);
  ov::bytes::store_le32(md + 12, c->D);
  return 1;
}

// Advances the chaining words by one raw 64-byte block; the message length and buffered data are
// left as they are.
extern "C" OV_API void MD5_Transform(MD5_CTX* c, const unsigned char* b) {
  ov::md5::Traits::data_block(c, b, 1);
}

// Returns the buffer that received the digest: the caller's, or the static one when md is null.
extern "C" OV_API unsigned char* MD5(const unsigned char* d, size_t n, unsigned char* md) {
  MD5_CTX c;
  if (md == nullptr) md = ov::md5::g_static_md;
  MD5_Init(&c);
  MD5_Update(&c, d, n);
  MD5_Final(md, &c);
  // Wiped after the digest is written, because the stack copy would otherwise outlive the call
  // with hash state and possibly message bytes in it.
  ORVANE_cleanse(&c, sizeof(c));
  return md;
}
