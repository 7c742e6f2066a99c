// crypto/sha/sha256.cpp: SHA-224 and SHA-256 (FIPS 180-2): Init/Update/Final/Transform, the
// one-shots and the portable compression routine (fully unrolled). SHA-224 shares update and
// final with SHA-256; only the initial values and the output length differ.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/crypto.h>

#include "crypto/internal/md32_common.h"
#include "crypto/sha/sha_local.h"

namespace ov::sha {
namespace {

// Hashes messages for SHA-224 and SHA-256 through one shared SHA256_CTX. A caller runs one of the
// two inits, then updates, then final; the one-shots follow the same order on a stack context. The
// md32 templates do the updating and finishing and reach the compression through Traits and the
// two sha256_block functions, which forward to the kernel table that g_sha256_kernels hands out.
// The words in h carry the state from block to block, and md_len, set by init, decides how many of
// them final writes.
constexpr uint32_t K[64] = {
    0x428a2f98u, 0x71374491u, 0xb5c0fbcfu, 0xe9b5dba5u,
    0x3956c25bu, 0x59f111f1u, 0x923f82a4u, 0xab1c5ed5u,
    0xd807aa98u, 0x12835b01u, 0x243185beu, 0x550c7dc3u,
    0x72be5d74u, 0x80deb1feu, 0x9bdc06a7u, 0xc19bf174u,
    0xe49b69c1u, 0xefbe4786u, 0x0fc19dc6u, 0x240ca1ccu,
    0x2de92c6fu, 0x4a7484aau, 0x5cb0a9dcu, 0x76f988dau,
    0x983e5152u, 0xa831c66du, 0xb00327c8u, 0xbf597fc7u,
    0xc6e00bf3u, 0xd5a79147u, 0x06ca6351u, 0x14292967u,
    0x27b70a85u, 0x2e1b2138u, 0x4d2c6dfcu, 0x53380d13u,
    0x650a7354u, 0x766a0abbu, 0x81c2c92eu, 0x92722c85u,
    0xa2bfe8a1u, 0xa81a664bu, 0xc24b8b70u, 0xc76c51a3u,
    0xd192e819u, 0xd6990624u, 0xf40e3585u, 0x106aa070u,
    0x19a4c116u, 0x1e376c08u, 0x2748774cu, 0x34b0bcb5u,
    0x391c0cb3u, 0x4ed8aa4au, 0x5b9cca4fu, 0x682e6ff3u,
    0x748f82eeu, 0x78a5636fu, 0x84c87814u, 0x8cc70208u,
    0x90befffau, 0xa4506cebu, 0xbef9a3f7u, 0xc67178f2u};

// Mixes the round's a. All three terms are rotations, so no bit is lost: S0(1) = 0x40080400.
inline uint32_t S0(uint32_t x) { return std::rotr(x, 2) ^ std::rotr(x, 13) ^ std::rotr(x, 22); }
inline uint32_t S1(uint32_t x) { return std::rotr(x, 6) ^ std::rotr(x, 11) ^ std::rotr(x, 25); }
// Schedule mixing for W[t-15]. The last term is a shift, not a rotation, so its low three bits
// drop out: s0(1) = 0x02004000.
inline uint32_t s0(uint32_t x) { return std::rotr(x, 7) ^ std::rotr(x, 18) ^ (x >> 3); }
inline uint32_t s1(uint32_t x) { return std::rotr(x, 17) ^ std::rotr(x, 19) ^ (x >> 10); }

// X is a ring of the last 16 schedule words. Slot i still holds W[t-16], so adding the other three
// terms in place turns it into W[t]; the indices are i+14, i+9 and i+1 modulo 16. For round 16
// this gives W[16] = s1(W[14]) + W[9] + s0(W[1]) + W[0]. The expression changes X, so ROUND must
// expand its w argument exactly once.
#define XUPD(i, i2, i7, i15) (X[i] += s1(X[i2]) + X[i7] + s0(X[i15]))
// Maj(a, b, c) = b ^ ((a ^ b) & (b ^ c)), and this round's b ^ c is the previous round's a ^ b:
// "cur" keeps a ^ b for the next round, "prev" brings the last one in.
#define ROUND(a, b, c, d, e, f, g, h, w, k, prev, cur)                     \
  do {                                                                     \
    const uint32_t t1 = h + S1(e) + ((g) ^ ((e) & ((f) ^ (g)))) + (k) + (w);  \
    cur = (a) ^ (b);                                                       \
    h = S0(a) + ((b) ^ ((cur) & (prev)));                                  \
    d += t1;                                                               \
    h += t1;                                                               \
  } while (0)

// kWords selects the input form, raw message bytes or 32-bit words, and matters only when the
// block is loaded; the rounds are the same for both.
template <bool kWords>
void compress(SHA256_CTX* ctx, const void* in, size_t blocks) {
  // Stepping in bytes suits both input forms, since 16 words of 4 bytes also fill 64 bytes.
  const auto* p = static_cast<const uint8_t*>(in);
  // With zero blocks the loop never runs and the state stays as it was.
  for (; blocks != 0; --blocks, p += 64) {
    uint32_t X[16];
    md32::load_block<true, kWords>(X, p);
    // The rounds work on copies, because the old h values are needed again for the additions after
    // round 63.
    uint32_t a = ctx->h[0], b = ctx->h[1], c = ctx->h[2], d = ctx->h[3];
    uint32_t e = ctx->h[4], f = ctx->h[5], g = ctx->h[6], h = ctx->h[7];
    // Round 0 has no earlier round to supply b ^ c, so it is seeded here. m1 needs no value yet:
    // round 0 writes it before round 1 reads it.
    uint32_t m0 = b ^ c, m1;
    // No values are shifted between variables; each call passes the names rotated one place
    // instead. The sum left in h here is the next round's a, so the next call starts with h. Even
    // rounds read m0 and write m1, odd rounds the reverse, and breaking that alternation would
    // give Maj a stale value.
    ROUND(a, b, c, d, e, f, g, h, X[0], K[0], m0, m1);
    ROUND(h, a, b, c, d, e, f, g, X[1], K[1], m1, m0);
    ROUND(g, h, a, b, c, d, e, f, X[2], K[2], m0, m1);
    ROUND(f, g, h, a, b, c, d, e, X[3], K[3], m1, m0);
    ROUND(e, f, g, h, a, b, c, d, X[4], K[4], m0, m1);
    ROUND(d, e, f, g, h, a, b, c, X[5], K[5], m1, m0);
    ROUND(c, d, e, f, g, h, a, b, X[6], K[6], m0, m1);
    ROUND(b, c, d, e, f, g, h, a, X[7], K[7], m1, m0);
    // After eight rounds the names are back in their starting places, so the same eight-line
    // pattern repeats.
    ROUND(a, b, c, d, e, f, g, h, X[8], K[8], m0, m1);
    ROUND(h, a, b, c, d, e, f, g, X[9], K[9], m1, m0);
    ROUND(g, h, a, b, c, d, e, f, X[10], K[10], m0, m1);
    ROUND(f, g, h, a, b, c, d, e, X[11], K[11], m1, m0);
    ROUND(e, f, g, h, a, b, c, d, X[12], K[12], m0, m1);
    ROUND(d, e, f, g, h, a, b, c, X[13], K[13], m1, m0);
    ROUND(c, d, e, f, g, h, a, b, X[14], K[14], m0, m1);
    ROUND(b, c, d, e, f, g, h, a, X[15], K[15], m1, m0);
    // The loaded words are used up, so each round from here first derives its own. W[0] has its
    // last use in this line and can be overwritten.
    ROUND(a, b, c, d, e, f, g, h, XUPD(0, 14, 9, 1), K[16], m0, m1);
    ROUND(h, a, b, c, d, e, f, g, XUPD(1, 15, 10, 2), K[17], m1, m0);
    // Reads X[0] as W[16], written two rounds earlier, so these lines cannot be reordered.
    ROUND(g, h, a, b, c, d, e, f, XUPD(2, 0, 11, 3), K[18], m0, m1);
    ROUND(f, g, h, a, b, c, d, e, XUPD(3, 1, 12, 4), K[19], m1, m0);
    ROUND(e, f, g, h, a, b, c, d, XUPD(4, 2, 13, 5), K[20], m0, m1);
    ROUND(d, e, f, g, h, a, b, c, XUPD(5, 3, 14, 6), K[21], m1, m0);
    ROUND(c, d, e, f, g, h, a, b, XUPD(6, 4, 15, 7), K[22], m0, m1);
    ROUND(b, c, d, e, f, g, h, a, XUPD(7, 5, 0, 8), K[23], m1, m0);
    ROUND(a, b, c, d, e, f, g, h, XUPD(8, 6, 1, 9), K[24], m0, m1);
    ROUND(h, a, b, c, d, e, f, g, XUPD(9, 7, 2, 10), K[25], m1, m0);
    ROUND(g, h, a, b, c, d, e, f, XUPD(10, 8, 3, 11), K[26], m0, m1);
    ROUND(f, g, h, a, b, c, d, e, XUPD(11, 9, 4, 12), K[27], m1, m0);
    ROUND(e, f, g, h, a, b, c, d, XUPD(12, 10, 5, 13), K[28], m0, m1);
    ROUND(d, e, f, g, h, a, b, c, XUPD(13, 11, 6, 14), K[29], m1, m0);
    ROUND(c, d, e, f, g, h, a, b, XUPD(14, 12, 7, 15), K[30], m0, m1);
    ROUND(b, c, d, e, f, g, h, a, XUPD(15, 13, 8, 0), K[31], m1, m0);
    // Second pass over the ring: X[0] goes from W[16] to W[32].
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
    // Third and last pass, producing W[48] to W[63].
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
    // Adds the block's result to the state it started from, modulo 2^32. 64 is a multiple of 8, so
    // a lines up with h[0] again, and so on through h.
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

// Binds the generic md32 update and finish code to this hash: the context type, the byte order and
// the two ways into the compression.
struct Traits {
  using Ctx = SHA256_CTX;
  static constexpr bool kBigEndian = true;
  // n counts 64-byte blocks, so w must supply 16 * n words.
  static void host_block(Ctx* c, const uint32_t* w, size_t n) { sha256_block_host_order(c, w, n); }
  static void data_block(Ctx* c, const uint8_t* p, size_t n) { sha256_block_data_order(c, p, n); }
};

// Used by the one-shots when the caller passes a null md. The next such call for the same hash
// overwrites the digest, so a caller that needs it longer must copy it.
unsigned char g_static_sha224[SHA224_DIGEST_LENGTH];
unsigned char g_static_sha256[SHA256_DIGEST_LENGTH];

}  // namespace

namespace {

constexpr Sha256Kernels kSha256Portable = {
    .bytes = [](SHA256_CTX* c, const uint8_t* p, size_t num) { compress<false>(c, p, num); },
    .words = [](SHA256_CTX* c, const uint32_t* w, size_t num) { compress<true>(c, w, num); },
};
// These kernels receive just the eight state words, so the rest of the context is out of their
// reach.
constexpr Sha256Kernels kSha256ShaNi = {
    .bytes = [](SHA256_CTX* c, const uint8_t* p, size_t num) { sha256_shani_bytes(c->h, p, num); },
    .words = [](SHA256_CTX* c, const uint32_t* w, size_t num) { sha256_shani_words(c->h, w, num); },
};

}  // namespace

// The portable entry lists no needed processor features, unlike shani. constinit makes the table
// ready before any dynamic initialiser runs, so hashing from one does not depend on initialisation
// order.
constinit ov::dispatch::Family<Sha256Kernels, 2> g_sha256_kernels{"sha256", {{
    {.name = "shani", .needs = kNeedsShaNi, .table = &kSha256ShaNi},
    {.name = "portable", .cap_switch = "ORVANE_DIGEST_PORTABLE", .table = &kSha256Portable},
}}};

// Takes words rather than raw message bytes, which is what separates it from
// sha256_block_data_order. The kernel is fetched once per call, however many blocks are passed.
void sha256_block_host_order(SHA256_CTX* c, const uint32_t* w, size_t num) {
  g_sha256_kernels.get().words(c, w, num);
}
void sha256_block_data_order(SHA256_CTX* c, const uint8_t* p, size_t num) {
  g_sha256_kernels.get().bytes(c, p, num);
}

}  // namespace ov::sha

int ov::sha::sha224_init(SHA256_CTX* c) {
  // Only the fields that are read before being written: the block buffer is filled
  // before any compression reads it, and padding clears what the message left unused.
  c->Nl = 0;
  c->Nh = 0;
  c->num = 0;
  // SHA-224 starts from its own values, so its digest is not simply a shortened SHA-256 digest of
  // the same message.
  static constexpr uint32_t kIv[8] = {0xc1059ed8u, 0x367cd507u, 0x3070dd17u, 0xf70e5939u,
                                      0xffc00b31u, 0x68581511u, 0x64f98fa7u, 0xbefa4fa4u};
  std::memcpy(c->h, kIv, sizeof(kIv));
  // 28 bytes, which makes final write 28 / 4 = 7 words.
  c->md_len = SHA224_DIGEST_LENGTH;
  return 1;
}

// Differs from sha224_init only in the starting values and md_len; a context can be started afresh
// by calling it again.
int ov::sha::sha256_init(SHA256_CTX* c) {
  // Only the fields that are read before being written: the block buffer is filled
  // before any compression reads it, and padding clears what the message left unused.
  c->Nl = 0;
  c->Nh = 0;
  c->num = 0;
  static constexpr uint32_t kIv[8] = {0x6a09e667u, 0xbb67ae85u, 0x3c6ef372u, 0xa54ff53au,
                                      0x510e527fu, 0x9b05688cu, 0x1f83d9abu, 0x5be0cd19u};
  std::memcpy(c->h, kIv, sizeof(kIv));
  // 32 bytes, so final writes all eight state words.
  c->md_len = SHA256_DIGEST_LENGTH;
  return 1;
}

// Never looks at md_len, which is why SHA-224 contexts can use it too.
int ov::sha::sha256_update(SHA256_CTX* c, const void* data, size_t len) {
  return ov::md32::update<ov::sha::Traits>(c, data, len);
}
extern "C" OV_API int SHA224_Update(SHA256_CTX* c, const void* data, size_t len) {
  return SHA256_Update(c, data, len);
}

// Writes md_len / 4 words (7 for SHA-224, 8 for SHA-256); a length above 32 fails after hashing.
int ov::sha::sha256_final(unsigned char* md, SHA256_CTX* c) {
  // Runs before the length check, so the context has been finished even when 0 is returned.
  ov::md32::finish<ov::sha::Traits>(c);
  // Keeps the loop below within h: 32 / 4 = 8 words, the last being h[7]. On failure md is not
  // written.
  if (c->md_len > SHA256_DIGEST_LENGTH) return 0;
  // Stores the high byte first: 0x01020304 becomes 01 02 03 04.
  for (uint32_t i = 0; i < c->md_len / 4; ++i) ov::bytes::store_be32(md + 4 * i, c->h[i]);
  return 1;
}
// The output length comes from the context, not from this function's name, so md needs room for
// c->md_len bytes.
extern "C" OV_API int SHA224_Final(unsigned char* md, SHA256_CTX* c) {
  return SHA256_Final(md, c);
}

// Compresses one 64-byte block straight into the state, without padding and without touching the
// context's other fields here.
extern "C" OV_API void SHA256_Transform(SHA256_CTX* c, const unsigned char* data) {
  ov::sha::sha256_block_data_order(c, data, 1);
}
extern "C" OV_API void SHA224_Transform(SHA256_CTX* c, const unsigned char* data) {
  ov::sha::sha256_block_data_order(c, data, 1);
}

extern "C" OV_API unsigned char* SHA224(const unsigned char* d, size_t n, unsigned char* md) {
  SHA256_CTX c;
  if (md == nullptr) md = ov::sha::g_static_sha224;
  // This init is what makes the result SHA-224; the update and final calls below are shared.
  SHA224_Init(&c);
  SHA256_Update(&c, d, n);
  SHA256_Final(md, &c);
  // The context holds state derived from the message, so it is wiped before the stack frame is
  // given up.
  ORVANE_cleanse(&c, sizeof(c));
  return md;
}

extern "C" OV_API unsigned char* SHA256(const unsigned char* d, size_t n, unsigned char* md) {
  SHA256_CTX c;
  if (md == nullptr) md = ov::sha::g_static_sha256;
  SHA256_Init(&c);
  SHA256_Update(&c, d, n);
  SHA256_Final(md, &c);
  ORVANE_cleanse(&c, sizeof(c));
  // Returns the caller's buffer, or the static one if md was null.
  return md;
}

// The exported entry points; the EVP descriptors call the functions above directly.
extern "C" OV_API int SHA224_Init(SHA256_CTX* c) { return ov::sha::sha224_init(c); }
extern "C" OV_API int SHA256_Init(SHA256_CTX* c) { return ov::sha::sha256_init(c); }
// Exported wrapper; SHA224_Update and both one-shots come through here as well.
extern "C" OV_API int SHA256_Update(SHA256_CTX* c, const void* data, size_t len) {
  return ov::sha::sha256_update(c, data, len);
}
extern "C" OV_API int SHA256_Final(unsigned char* md, SHA256_CTX* c) {
  return ov::sha::sha256_final(md, c);
}
