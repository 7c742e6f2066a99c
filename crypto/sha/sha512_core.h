// crypto/sha/sha512_core.h: the portable SHA-384/512 compression (fully unrolled, 64-bit words),
// compiled into each entry point that includes it: sha512.cpp (any x86-64) and sha512_bmi2.cpp
// (processors with BMI2, whose rotate-without-copy saves a move per rotation).
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "crypto/internal/md32_common.h"
#include "crypto/sha/sha_local.h"

namespace ov::sha::core512 {

// Compresses 128-byte message blocks into the eight 64-bit state words of a SHA512_CTX, for
// SHA-384 and SHA-512 alike. For each block sha512_compress loads 16 big-endian words, runs 80
// rounds that mix in one schedule word and one entry of K each, and adds the result to the state.
// The schedule is extended in place, so 16 words of storage serve all 80 rounds. Padding, length
// counting and output are left to the callers. K, S0 and S1 are also used by the AVX2 version, so
// changing them affects that code too.
inline constexpr uint64_t K[80] = {
    0x428a2f98d728ae22ull, 0x7137449123ef65cdull,
    0xb5c0fbcfec4d3b2full, 0xe9b5dba58189dbbcull,
    0x3956c25bf348b538ull, 0x59f111f1b605d019ull,
    0x923f82a4af194f9bull, 0xab1c5ed5da6d8118ull,
    0xd807aa98a3030242ull, 0x12835b0145706fbeull,
    0x243185be4ee4b28cull, 0x550c7dc3d5ffb4e2ull,
    0x72be5d74f27b896full, 0x80deb1fe3b1696b1ull,
    0x9bdc06a725c71235ull, 0xc19bf174cf692694ull,
    0xe49b69c19ef14ad2ull, 0xefbe4786384f25e3ull,
    0x0fc19dc68b8cd5b5ull, 0x240ca1cc77ac9c65ull,
    0x2de92c6f592b0275ull, 0x4a7484aa6ea6e483ull,
    0x5cb0a9dcbd41fbd4ull, 0x76f988da831153b5ull,
    0x983e5152ee66dfabull, 0xa831c66d2db43210ull,
    0xb00327c898fb213full, 0xbf597fc7beef0ee4ull,
    0xc6e00bf33da88fc2ull, 0xd5a79147930aa725ull,
    0x06ca6351e003826full, 0x142929670a0e6e70ull,
    0x27b70a8546d22ffcull, 0x2e1b21385c26c926ull,
    0x4d2c6dfc5ac42aedull, 0x53380d139d95b3dfull,
    0x650a73548baf63deull, 0x766a0abb3c77b2a8ull,
    0x81c2c92e47edaee6ull, 0x92722c851482353bull,
    0xa2bfe8a14cf10364ull, 0xa81a664bbc423001ull,
    0xc24b8b70d0f89791ull, 0xc76c51a30654be30ull,
    0xd192e819d6ef5218ull, 0xd69906245565a910ull,
    0xf40e35855771202aull, 0x106aa07032bbd1b8ull,
    0x19a4c116b8d2d0c8ull, 0x1e376c085141ab53ull,
    0x2748774cdf8eeb99ull, 0x34b0bcb5e19b48a8ull,
    0x391c0cb3c5c95a63ull, 0x4ed8aa4ae3418acbull,
    0x5b9cca4f7763e373ull, 0x682e6ff3d6b2b8a3ull,
    0x748f82ee5defb2fcull, 0x78a5636f43172f60ull,
    0x84c87814a1f0ab72ull, 0x8cc702081a6439ecull,
    0x90befffa23631e28ull, 0xa4506cebde82bde9ull,
    0xbef9a3f7b2c67915ull, 0xc67178f2e372532bull,
    0xca273eceea26619cull, 0xd186b8c721c0c207ull,
    0xeada7dd6cde0eb1eull, 0xf57d4f7fee6ed178ull,
    0x06f067aa72176fbaull, 0x0a637dc5a2c898a6ull,
    0x113f9804bef90daeull, 0x1b710b35131c471bull,
    0x28db77f523047d84ull, 0x32caab7b40c72493ull,
    0x3c9ebe0a15c9bebcull, 0x431d67c49c100d4cull,
    0x4cc5d4becb3e42b6ull, 0x597f299cfc657e2aull,
    0x5fcb6fab3ad6faecull, 0x6c44198c4a475817ull};

// Applied to the round's a. Three pure rotations, so no bit is lost: S0(1) = 0x0000001042000000.
inline uint64_t S0(uint64_t x) { return std::rotr(x, 28) ^ std::rotr(x, 34) ^ std::rotr(x, 39); }
// Applied to the round's e: S1(1) = 0x0004400000800000.
inline uint64_t S1(uint64_t x) { return std::rotr(x, 14) ^ std::rotr(x, 18) ^ std::rotr(x, 41); }
// Schedule mixing for W[t-15]. The last term is a shift, so its low seven bits drop out: s0(1) =
// 0x8100000000000000.
inline uint64_t s0(uint64_t x) { return std::rotr(x, 1) ^ std::rotr(x, 8) ^ (x >> 7); }
// Schedule mixing for W[t-2], again ending in a shift: s1(1) = 0x0000200000000008. The AVX2 code
// has its own vector form of this function, which must compute the same thing.
inline uint64_t s1(uint64_t x) { return std::rotr(x, 19) ^ std::rotr(x, 61) ^ (x >> 6); }

// Turns slot i from W[t-16] into W[t] and yields the new word. The other indices are i+14, i+9 and
// i+1 modulo 16, meaning W[t-2], W[t-7] and W[t-15]. In round 79, XUPD(15, 13, 8, 0) computes
// s1(W[77]) + W[72] + s0(W[64]) + W[63]. Because it modifies X, it must be evaluated once per
// round and in round order; ROUND keeps to this by naming w a single time.
#define XUPD(i, i2, i7, i15) (X[i] += s1(X[i2]) + X[i7] + s0(X[i15]))
// Maj(a, b, c) = b ^ ((a ^ b) & (b ^ c)), and this round's b ^ c is the previous round's a ^ b:
// "cur" keeps a ^ b for the next round, "prev" brings the last one in.
#define ROUND(a, b, c, d, e, f, g, h, w, k, prev, cur)                     \
  do {                                                                     \
    const uint64_t t1 = h + S1(e) + ((g) ^ ((e) & ((f) ^ (g)))) + (k) + (w);  \
    cur = (a) ^ (b);                                                       \
    h = S0(a) + ((b) ^ ((cur) & (prev)));                                  \
    d += t1;                                                               \
    h += t1;                                                               \
  } while (0)

// Always inlined, so that each entry point compiles it for its own instruction set.
__attribute__((always_inline)) inline void sha512_compress(SHA512_CTX* ctx, const uint8_t* p,
                                                           size_t blocks) {
  // p must cover 128 * blocks bytes. A count of zero leaves the state unchanged.
  for (; blocks != 0; --blocks, p += 128) {
    uint64_t X[16];
    // Message words are big-endian, so the bytes 00 00 00 00 00 00 00 01 load as 1 on any host.
    // The last word comes from p + 120 to p + 127, the end of the block.
    for (int i = 0; i < 16; ++i) X[i] = bytes::load_be64(p + 8 * i);
    // The state is copied into locals, and ctx->h keeps the block's starting values until the
    // additions at the end need them.
    uint64_t a = ctx->h[0], b = ctx->h[1], c = ctx->h[2], d = ctx->h[3];
    uint64_t e = ctx->h[4], f = ctx->h[5], g = ctx->h[6], h = ctx->h[7];
    // Seeds the b ^ c that round 0 expects from a previous round. m1 stays unset until round 0
    // stores its a ^ b there.
    uint64_t m0 = b ^ c, m1;
    // Each call passes the eight names rotated by one place, which replaces moving eight values
    // per round. The value written to h here is the new a, so the next line begins with h, and the
    // variable that took the d += t1 addition serves there as e. m0 and m1 swap roles every round
    // for the same reason: what one round saves as a ^ b is the next round's b ^ c.
    ROUND(a, b, c, d, e, f, g, h, X[0], K[0], m0, m1);
    ROUND(h, a, b, c, d, e, f, g, X[1], K[1], m1, m0);
    ROUND(g, h, a, b, c, d, e, f, X[2], K[2], m0, m1);
    ROUND(f, g, h, a, b, c, d, e, X[3], K[3], m1, m0);
    ROUND(e, f, g, h, a, b, c, d, X[4], K[4], m0, m1);
    ROUND(d, e, f, g, h, a, b, c, X[5], K[5], m1, m0);
    ROUND(c, d, e, f, g, h, a, b, X[6], K[6], m0, m1);
    ROUND(b, c, d, e, f, g, h, a, X[7], K[7], m1, m0);
    // Eight rotations bring every name back to its first position, so rounds 8 to 15 repeat the
    // pattern with the remaining loaded words.
    ROUND(a, b, c, d, e, f, g, h, X[8], K[8], m0, m1);
    ROUND(h, a, b, c, d, e, f, g, X[9], K[9], m1, m0);
    ROUND(g, h, a, b, c, d, e, f, X[10], K[10], m0, m1);
    ROUND(f, g, h, a, b, c, d, e, X[11], K[11], m1, m0);
    ROUND(e, f, g, h, a, b, c, d, X[12], K[12], m0, m1);
    ROUND(d, e, f, g, h, a, b, c, X[13], K[13], m1, m0);
    ROUND(c, d, e, f, g, h, a, b, X[14], K[14], m0, m1);
    ROUND(b, c, d, e, f, g, h, a, X[15], K[15], m1, m0);
    // From round 16 on, the schedule word is made just before it is used. This one is s1(W[14]) +
    // W[9] + s0(W[1]) + W[0], and it replaces W[0], which no later round needs.
    ROUND(a, b, c, d, e, f, g, h, XUPD(0, 14, 9, 1), K[16], m0, m1);
    ROUND(h, a, b, c, d, e, f, g, XUPD(1, 15, 10, 2), K[17], m1, m0);
    // Takes its W[t-2] from X[0], which round 16 has already replaced by W[16]. Moving this line
    // ahead of that one would mix in the old W[0].
    ROUND(g, h, a, b, c, d, e, f, XUPD(2, 0, 11, 3), K[18], m0, m1);
    ROUND(f, g, h, a, b, c, d, e, XUPD(3, 1, 12, 4), K[19], m1, m0);
    ROUND(e, f, g, h, a, b, c, d, XUPD(4, 2, 13, 5), K[20], m0, m1);
    ROUND(d, e, f, g, h, a, b, c, XUPD(5, 3, 14, 6), K[21], m1, m0);
    ROUND(c, d, e, f, g, h, a, b, XUPD(6, 4, 15, 7), K[22], m0, m1);
    // The first line whose W[t-7] is a derived word: X[0] now stands for W[16], giving W[23] =
    // s1(W[21]) + W[16] + s0(W[8]) + W[7].
    ROUND(b, c, d, e, f, g, h, a, XUPD(7, 5, 0, 8), K[23], m1, m0);
    ROUND(a, b, c, d, e, f, g, h, XUPD(8, 6, 1, 9), K[24], m0, m1);
    ROUND(h, a, b, c, d, e, f, g, XUPD(9, 7, 2, 10), K[25], m1, m0);
    ROUND(g, h, a, b, c, d, e, f, XUPD(10, 8, 3, 11), K[26], m0, m1);
    ROUND(f, g, h, a, b, c, d, e, XUPD(11, 9, 4, 12), K[27], m1, m0);
    ROUND(e, f, g, h, a, b, c, d, XUPD(12, 10, 5, 13), K[28], m0, m1);
    ROUND(d, e, f, g, h, a, b, c, XUPD(13, 11, 6, 14), K[29], m1, m0);
    ROUND(c, d, e, f, g, h, a, b, XUPD(14, 12, 7, 15), K[30], m0, m1);
    ROUND(b, c, d, e, f, g, h, a, XUPD(15, 13, 8, 0), K[31], m1, m0);
    // The ring wraps for the second time: X[0] changes from W[16] to W[32], and the same 16 index
    // sets repeat with later entries of K.
    ROUND(a, b, c, d, e, f, g, h, XUPD(0, 14, 9, 1), K[32], m0, m1);
    ROUND(h, a, b, c, d, e, f, g, XUPD(1, 15, 10, 2), K[33], m1, m0);
    ROUND(g, h, a, b, c, d, e, f, XUPD(2, 0, 11, 3), K[34], m0, m1);
    ROUND(f, g, h, a, b, c, d, e, XUPD(3, 1, 12, 4), K[35], m1, m0);
    ROUND(e, f, g, h, a, b, c, d, XUPD(4, 2, 13, 5), K[36], m0, m1);
    ROUND(d, e, f, g, h, a, b, c, XUPD(5, 3, 14, 6), K[37], m1, m0);
    ROUND(c, d, e, f, g, h, a, b, XUPD(6, 4, 15, 7), K[38], m0, m1);
    ROUND(b, c, d, e, f, g, h, a, XUPD(7, 5, 0, 8), K[39], m1, m0);
    ROUND(a, b, c, d, e, f, g, h, XUPD(8, 6, 1, 9), K[40], m0, m1);
    ROUND(h, a, b, c, d, e, f, g, XUPD(9, 7, 2, 10), K[41], m1, m0);
    ROUND(g, h, a, b, c, d, e, f, XUPD(10, 8, 3, 11), K[42], m0, m1);
    ROUND(f, g, h, a, b, c, d, e, XUPD(11, 9, 4, 12), K[43], m1, m0);
    ROUND(e, f, g, h, a, b, c, d, XUPD(12, 10, 5, 13), K[44], m0, m1);
    ROUND(d, e, f, g, h, a, b, c, XUPD(13, 11, 6, 14), K[45], m1, m0);
    ROUND(c, d, e, f, g, h, a, b, XUPD(14, 12, 7, 15), K[46], m0, m1);
    ROUND(b, c, d, e, f, g, h, a, XUPD(15, 13, 8, 0), K[47], m1, m0);
    // Third pass, for W[48] to W[63].
    ROUND(a, b, c, d, e, f, g, h, XUPD(0, 14, 9, 1), K[48], m0, m1);
    ROUND(h, a, b, c, d, e, f, g, XUPD(1, 15, 10, 2), K[49], m1, m0);
    ROUND(g, h, a, b, c, d, e, f, XUPD(2, 0, 11, 3), K[50], m0, m1);
    ROUND(f, g, h, a, b, c, d, e, XUPD(3, 1, 12, 4), K[51], m1, m0);
    ROUND(e, f, g, h, a, b, c, d, XUPD(4, 2, 13, 5), K[52], m0, m1);
    ROUND(d, e, f, g, h, a, b, c, XUPD(5, 3, 14, 6), K[53], m1, m0);
    ROUND(c, d, e, f, g, h, a, b, XUPD(6, 4, 15, 7), K[54], m0, m1);
    ROUND(b, c, d, e, f, g, h, a, XUPD(7, 5, 0, 8), K[55], m1, m0);
    ROUND(a, b, c, d, e, f, g, h, XUPD(8, 6, 1, 9), K[56], m0, m1);
    ROUND(h, a, b, c, d, e, f, g, XUPD(9, 7, 2, 10), K[57], m1, m0);
    ROUND(g, h, a, b, c, d, e, f, XUPD(10, 8, 3, 11), K[58], m0, m1);
    ROUND(f, g, h, a, b, c, d, e, XUPD(11, 9, 4, 12), K[59], m1, m0);
    ROUND(e, f, g, h, a, b, c, d, XUPD(12, 10, 5, 13), K[60], m0, m1);
    ROUND(d, e, f, g, h, a, b, c, XUPD(13, 11, 6, 14), K[61], m1, m0);
    ROUND(c, d, e, f, g, h, a, b, XUPD(14, 12, 7, 15), K[62], m0, m1);
    ROUND(b, c, d, e, f, g, h, a, XUPD(15, 13, 8, 0), K[63], m1, m0);
    // Fourth pass, for rounds 64 to 79, which SHA-256 with its 64 rounds does not have.
    ROUND(a, b, c, d, e, f, g, h, XUPD(0, 14, 9, 1), K[64], m0, m1);
    ROUND(h, a, b, c, d, e, f, g, XUPD(1, 15, 10, 2), K[65], m1, m0);
    ROUND(g, h, a, b, c, d, e, f, XUPD(2, 0, 11, 3), K[66], m0, m1);
    ROUND(f, g, h, a, b, c, d, e, XUPD(3, 1, 12, 4), K[67], m1, m0);
    ROUND(e, f, g, h, a, b, c, d, XUPD(4, 2, 13, 5), K[68], m0, m1);
    ROUND(d, e, f, g, h, a, b, c, XUPD(5, 3, 14, 6), K[69], m1, m0);
    ROUND(c, d, e, f, g, h, a, b, XUPD(6, 4, 15, 7), K[70], m0, m1);
    ROUND(b, c, d, e, f, g, h, a, XUPD(7, 5, 0, 8), K[71], m1, m0);
    ROUND(a, b, c, d, e, f, g, h, XUPD(8, 6, 1, 9), K[72], m0, m1);
    ROUND(h, a, b, c, d, e, f, g, XUPD(9, 7, 2, 10), K[73], m1, m0);
    ROUND(g, h, a, b, c, d, e, f, XUPD(10, 8, 3, 11), K[74], m0, m1);
    ROUND(f, g, h, a, b, c, d, e, XUPD(11, 9, 4, 12), K[75], m1, m0);
    ROUND(e, f, g, h, a, b, c, d, XUPD(12, 10, 5, 13), K[76], m0, m1);
    ROUND(d, e, f, g, h, a, b, c, XUPD(13, 11, 6, 14), K[77], m1, m0);
    ROUND(c, d, e, f, g, h, a, b, XUPD(14, 12, 7, 15), K[78], m0, m1);
    // The m0 written here is not read again; the next block seeds a new one from its own starting
    // state.
    ROUND(b, c, d, e, f, g, h, a, XUPD(15, 13, 8, 0), K[79], m1, m0);
    // 80 is a multiple of 8, so a belongs to h[0] again and the names match the state words in
    // order. The sums wrap modulo 2^64, and the next block starts from them. All eight words are
    // updated for SHA-384 too, even though its digest uses six of them, because later blocks
    // depend on the full state.
    ctx->h[0] += a;
    ctx->h[1] += b;
    ctx->h[2] += c;
    ctx->h[3] += d;
    ctx->h[4] += e;
    ctx->h[5] += f;
    ctx->h[6] += g;
    ctx->h[7] += h;
  }
}

#undef XUPD
#undef ROUND

}  // namespace ov::sha::core512
