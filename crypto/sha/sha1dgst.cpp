// crypto/sha/sha1dgst.cpp: SHA-0 (FIPS 180) and SHA-1 (FIPS 180-1): Init/Update/Final/Transform,
// the one-shots and the portable compression routine. SHA-0 differs only in its message
// schedule, which lacks the one-bit rotation. SHA-1 uses the SHA-NI kernel when selected.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/crypto.h>

#include <cstddef>

#include "crypto/internal/md32_common.h"
#include "crypto/sha/sha_local.h"

namespace ov::sha {
namespace {

// Computes SHA-0 and SHA-1 over one shared context type, from the block compression up to the
// streaming calls and one-shots. The update and finish templates take a traits type, which sends
// full blocks either straight to the portable SHA-0 compression or, for SHA-1, through a kernel
// table chosen at run time. Both hashes start from the same chaining values, and these are the
// only state that passes from block to block. A context must be initialised, then updated as often
// as needed, then finalised, with calls of one hash throughout.
constexpr uint32_t K0 = 0x5a827999u, K1 = 0x6ed9eba1u, K2 = 0x8f1bbcdcu, K3 = 0xca62c1d6u;

// Bitwise choice: where a bit of b is 1 the result takes c, otherwise d. The xor form gives the
// same value as (b & c) | (~b & d) without needing the complement.
#define F_00_19(b, c, d) ((d) ^ ((b) & ((c) ^ (d))))
#define F_20_39(b, c, d) ((b) ^ (c) ^ (d))
// Bitwise majority: a result bit is 1 when at least two of the three inputs have it set.
#define F_40_59(b, c, d) (((b) & (c)) | ((d) & ((b) | (c))))
#define F_60_79(b, c, d) F_20_39(b, c, d)
// X is a 16-word ring, so X[i] still holds the word from 16 rounds back when it is replaced. The
// other indexes are the words 3, 8 and 14 rounds back, modulo 16: round 16 writes X[0] from X[13],
// X[8], X[2] and the old X[0]. The macro assigns, so each expansion must run exactly once and in
// round order.
#define XUPD(i, i3, i8, i14) \
  (X[i] = kRotate ? std::rotl(X[i3] ^ X[i8] ^ X[i14] ^ X[i], 1) : (X[i3] ^ X[i8] ^ X[i14] ^ X[i]))
// Performs a round without moving the five variables: the new value is built in e and b is rotated
// in place, and the next call passes the names shifted by one position. The argument w may be an
// XUPD with a side effect, which is why it appears only once here.
#define SHA1STEP(f, a, b, c, d, e, w, k)              \
  do {                                                \
    e += std::rotl(a, 5) + f(b, c, d) + (k) + (w);    \
    b = std::rotl(b, 30);                             \
  } while (0)

// kRotate: SHA-1 (true) or SHA-0 (false). kWords: packed words or message bytes.
template <bool kRotate, bool kWords>
void compress(SHA_CTX* ctx, const void* in, size_t blocks) {
  // A byte pointer serves both input forms, since 16 packed words take the same 64 bytes as a
  // message block.
  const auto* p = static_cast<const uint8_t*>(in);
  uint32_t A = ctx->h0, B = ctx->h1, C = ctx->h2, D = ctx->h3, E = ctx->h4;
  for (; blocks != 0; --blocks, p += 64) {
    uint32_t X[16];
    md32::load_block<true, kWords>(X, p);
    uint32_t a = A, b = B, c = C, d = D, e = E;
    // The first 16 rounds use the loaded words as they are; the schedule only starts at round 16.
    SHA1STEP(F_00_19, a, b, c, d, e, X[0], K0);
    SHA1STEP(F_00_19, e, a, b, c, d, X[1], K0);
    SHA1STEP(F_00_19, d, e, a, b, c, X[2], K0);
    SHA1STEP(F_00_19, c, d, e, a, b, X[3], K0);
    SHA1STEP(F_00_19, b, c, d, e, a, X[4], K0);
    SHA1STEP(F_00_19, a, b, c, d, e, X[5], K0);
    SHA1STEP(F_00_19, e, a, b, c, d, X[6], K0);
    SHA1STEP(F_00_19, d, e, a, b, c, X[7], K0);
    SHA1STEP(F_00_19, c, d, e, a, b, X[8], K0);
    SHA1STEP(F_00_19, b, c, d, e, a, X[9], K0);
    SHA1STEP(F_00_19, a, b, c, d, e, X[10], K0);
    SHA1STEP(F_00_19, e, a, b, c, d, X[11], K0);
    SHA1STEP(F_00_19, d, e, a, b, c, X[12], K0);
    SHA1STEP(F_00_19, c, d, e, a, b, X[13], K0);
    SHA1STEP(F_00_19, b, c, d, e, a, X[14], K0);
    SHA1STEP(F_00_19, a, b, c, d, e, X[15], K0);
    // Rounds 16 to 19 already draw on the schedule but keep the first round function and constant,
    // which change at round 20.
    SHA1STEP(F_00_19, e, a, b, c, d, XUPD(0, 13, 8, 2), K0);
    SHA1STEP(F_00_19, d, e, a, b, c, XUPD(1, 14, 9, 3), K0);
    SHA1STEP(F_00_19, c, d, e, a, b, XUPD(2, 15, 10, 4), K0);
    SHA1STEP(F_00_19, b, c, d, e, a, XUPD(3, 0, 11, 5), K0);
    SHA1STEP(F_20_39, a, b, c, d, e, XUPD(4, 1, 12, 6), K1);
    SHA1STEP(F_20_39, e, a, b, c, d, XUPD(5, 2, 13, 7), K1);
    SHA1STEP(F_20_39, d, e, a, b, c, XUPD(6, 3, 14, 8), K1);
    SHA1STEP(F_20_39, c, d, e, a, b, XUPD(7, 4, 15, 9), K1);
    SHA1STEP(F_20_39, b, c, d, e, a, XUPD(8, 5, 0, 10), K1);
    SHA1STEP(F_20_39, a, b, c, d, e, XUPD(9, 6, 1, 11), K1);
    SHA1STEP(F_20_39, e, a, b, c, d, XUPD(10, 7, 2, 12), K1);
    SHA1STEP(F_20_39, d, e, a, b, c, XUPD(11, 8, 3, 13), K1);
    SHA1STEP(F_20_39, c, d, e, a, b, XUPD(12, 9, 4, 14), K1);
    SHA1STEP(F_20_39, b, c, d, e, a, XUPD(13, 10, 5, 15), K1);
    SHA1STEP(F_20_39, a, b, c, d, e, XUPD(14, 11, 6, 0), K1);
    SHA1STEP(F_20_39, e, a, b, c, d, XUPD(15, 12, 7, 1), K1);
    SHA1STEP(F_20_39, d, e, a, b, c, XUPD(0, 13, 8, 2), K1);
    SHA1STEP(F_20_39, c, d, e, a, b, XUPD(1, 14, 9, 3), K1);
    SHA1STEP(F_20_39, b, c, d, e, a, XUPD(2, 15, 10, 4), K1);
    SHA1STEP(F_20_39, a, b, c, d, e, XUPD(3, 0, 11, 5), K1);
    SHA1STEP(F_20_39, e, a, b, c, d, XUPD(4, 1, 12, 6), K1);
    SHA1STEP(F_20_39, d, e, a, b, c, XUPD(5, 2, 13, 7), K1);
    SHA1STEP(F_20_39, c, d, e, a, b, XUPD(6, 3, 14, 8), K1);
    SHA1STEP(F_20_39, b, c, d, e, a, XUPD(7, 4, 15, 9), K1);
    SHA1STEP(F_40_59, a, b, c, d, e, XUPD(8, 5, 0, 10), K2);
    SHA1STEP(F_40_59, e, a, b, c, d, XUPD(9, 6, 1, 11), K2);
    SHA1STEP(F_40_59, d, e, a, b, c, XUPD(10, 7, 2, 12), K2);
    SHA1STEP(F_40_59, c, d, e, a, b, XUPD(11, 8, 3, 13), K2);
    SHA1STEP(F_40_59, b, c, d, e, a, XUPD(12, 9, 4, 14), K2);
    SHA1STEP(F_40_59, a, b, c, d, e, XUPD(13, 10, 5, 15), K2);
    SHA1STEP(F_40_59, e, a, b, c, d, XUPD(14, 11, 6, 0), K2);
    SHA1STEP(F_40_59, d, e, a, b, c, XUPD(15, 12, 7, 1), K2);
    SHA1STEP(F_40_59, c, d, e, a, b, XUPD(0, 13, 8, 2), K2);
    SHA1STEP(F_40_59, b, c, d, e, a, XUPD(1, 14, 9, 3), K2);
    SHA1STEP(F_40_59, a, b, c, d, e, XUPD(2, 15, 10, 4), K2);
    SHA1STEP(F_40_59, e, a, b, c, d, XUPD(3, 0, 11, 5), K2);
    SHA1STEP(F_40_59, d, e, a, b, c, XUPD(4, 1, 12, 6), K2);
    SHA1STEP(F_40_59, c, d, e, a, b, XUPD(5, 2, 13, 7), K2);
    SHA1STEP(F_40_59, b, c, d, e, a, XUPD(6, 3, 14, 8), K2);
    SHA1STEP(F_40_59, a, b, c, d, e, XUPD(7, 4, 15, 9), K2);
    SHA1STEP(F_40_59, e, a, b, c, d, XUPD(8, 5, 0, 10), K2);
    SHA1STEP(F_40_59, d, e, a, b, c, XUPD(9, 6, 1, 11), K2);
    SHA1STEP(F_40_59, c, d, e, a, b, XUPD(10, 7, 2, 12), K2);
    SHA1STEP(F_40_59, b, c, d, e, a, XUPD(11, 8, 3, 13), K2);
    SHA1STEP(F_60_79, a, b, c, d, e, XUPD(12, 9, 4, 14), K3);
    SHA1STEP(F_60_79, e, a, b, c, d, XUPD(13, 10, 5, 15), K3);
    SHA1STEP(F_60_79, d, e, a, b, c, XUPD(14, 11, 6, 0), K3);
    SHA1STEP(F_60_79, c, d, e, a, b, XUPD(15, 12, 7, 1), K3);
    SHA1STEP(F_60_79, b, c, d, e, a, XUPD(0, 13, 8, 2), K3);
    SHA1STEP(F_60_79, a, b, c, d, e, XUPD(1, 14, 9, 3), K3);
    SHA1STEP(F_60_79, e, a, b, c, d, XUPD(2, 15, 10, 4), K3);
    SHA1STEP(F_60_79, d, e, a, b, c, XUPD(3, 0, 11, 5), K3);
    SHA1STEP(F_60_79, c, d, e, a, b, XUPD(4, 1, 12, 6), K3);
    SHA1STEP(F_60_79, b, c, d, e, a, XUPD(5, 2, 13, 7), K3);
    SHA1STEP(F_60_79, a, b, c, d, e, XUPD(6, 3, 14, 8), K3);
    SHA1STEP(F_60_79, e, a, b, c, d, XUPD(7, 4, 15, 9), K3);
    SHA1STEP(F_60_79, d, e, a, b, c, XUPD(8, 5, 0, 10), K3);
    SHA1STEP(F_60_79, c, d, e, a, b, XUPD(9, 6, 1, 11), K3);
    SHA1STEP(F_60_79, b, c, d, e, a, XUPD(10, 7, 2, 12), K3);
    SHA1STEP(F_60_79, a, b, c, d, e, XUPD(11, 8, 3, 13), K3);
    SHA1STEP(F_60_79, e, a, b, c, d, XUPD(12, 9, 4, 14), K3);
    SHA1STEP(F_60_79, d, e, a, b, c, XUPD(13, 10, 5, 15), K3);
    SHA1STEP(F_60_79, c, d, e, a, b, XUPD(14, 11, 6, 0), K3);
    SHA1STEP(F_60_79, b, c, d, e, a, XUPD(15, 12, 7, 1), K3);
    // The names return to their starting places every five rounds, and 80 is a multiple of five,
    // so a lines up with A again. Adding the block's input state makes the result the chaining
    // value for the next block.
    A += a;
    B += b;
    C += c;
    D += d;
    E += e;
  }
  // The context is written only after the last block; with blocks equal to 0 it gets back the
  // values it had.
  ctx->h0 = A;
  ctx->h1 = B;
  ctx->h2 = C;
  ctx->h3 = D;
  ctx->h4 = E;
}

#undef F_00_19
#undef F_20_39
#undef F_40_59
#undef F_60_79
#undef XUPD
#undef SHA1STEP

// The chaining values as the array the SHA-NI kernel works on: h0 .. h4 are the first five
// words of the record, so the kernel reads and writes them in place. (A copy made of five
// scalar stores would make the kernel's 16-byte load wait for them one by one on every call.)
static_assert(offsetof(SHA_CTX, h0) == 0 && offsetof(SHA_CTX, h1) == 4 &&
              offsetof(SHA_CTX, h2) == 8 && offsetof(SHA_CTX, h3) == 12 &&
              offsetof(SHA_CTX, h4) == 16);
inline uint32_t* state_words(SHA_CTX* c) { return reinterpret_cast<uint32_t*>(c); }

// Binds the shared update and finish templates to the SHA-0 block functions, which always run the
// portable code.
struct Sha0Traits {
  using Ctx = SHA_CTX;
  static constexpr bool kBigEndian = true;
  static void host_block(Ctx* c, const uint32_t* w, size_t n) { sha_block_host_order(c, w, n); }
  static void data_block(Ctx* c, const uint8_t* p, size_t n) { sha_block_data_order(c, p, n); }
};
// Same shape as the SHA-0 traits, but its block functions go through the kernel table, so
// streaming picks up the selected SHA-1 implementation.
struct Sha1Traits {
  using Ctx = SHA_CTX;
  static constexpr bool kBigEndian = true;
  static void host_block(Ctx* c, const uint32_t* w, size_t n) { sha1_block_host_order(c, w, n); }
  static void data_block(Ctx* c, const uint8_t* p, size_t n) { sha1_block_data_order(c, p, n); }
};

// Serves both hashes, as they share their starting values. The copy of 20 bytes relies on h0 to h4
// being adjacent, which the static_assert above guarantees.
void init(SHA_CTX* c) {
  // The chaining values are written as one block, so that the first compression's 16-byte
  // load of h0 .. h3 is served from one store.
  static constexpr uint32_t kIv[5] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u,
                                      0xc3d2e1f0u};
  std::memcpy(state_words(c), kIv, sizeof(kIv));
  // Only the fields that are read before being written: the block buffer is filled before any
  // compression reads it, and padding clears what the message left unused.
  c->Nl = 0;
  c->Nh = 0;
  c->num = 0;
}

// Writes 20 bytes to md, most significant byte first whatever the host order: an h0 of 0x67452301
// becomes 67 45 23 01.
void write_out(unsigned char* md, const SHA_CTX* c) {
  bytes::store_be32(md, c->h0);
  bytes::store_be32(md + 4, c->h1);
  bytes::store_be32(md + 8, c->h2);
  bytes::store_be32(md + 12, c->h3);
  bytes::store_be32(md + 16, c->h4);
}

// Fallback outputs for one-shot calls with a null md. The next such call for the same hash
// overwrites the digest, so a caller that needs it longer must copy it.
unsigned char g_static_sha[SHA_DIGEST_LENGTH];
unsigned char g_static_sha1[SHA_DIGEST_LENGTH];

}  // namespace

// num counts 64-byte blocks, not words, so w must supply 16 * num words.
void sha_block_host_order(SHA_CTX* c, const uint32_t* w, size_t num) {
  compress<false, true>(c, w, num);
}
void sha_block_data_order(SHA_CTX* c, const uint8_t* p, size_t num) {
  compress<false, false>(c, p, num);
}
namespace {

// Each entry fixes both template arguments, giving the table plain functions with the context
// signature.
constexpr Sha1Kernels kSha1Portable = {
    .bytes = [](SHA_CTX* c, const uint8_t* p, size_t num) { compress<true, false>(c, p, num); },
    .words = [](SHA_CTX* c, const uint32_t* w, size_t num) { compress<true, true>(c, w, num); },
};
// These kernels get only the five chaining words, so the counters and buffer in the context stay
// untouched.
constexpr Sha1Kernels kSha1ShaNi = {
    .bytes = [](SHA_CTX* c, const uint8_t* p, size_t num) {
      sha1_shani_bytes(state_words(c), p, num);
    },
    .words = [](SHA_CTX* c, const uint32_t* w, size_t num) {
      sha1_shani_words(state_words(c), w, num);
    },
};

}  // namespace

// constinit forces initialisation at compile time, so the object is already built when static
// constructors in other files run and hash something.
constinit ov::dispatch::Family<Sha1Kernels, 2> g_sha1_kernels{"sha1", {{
    {.name = "shani", .needs = kNeedsShaNi, .table = &kSha1ShaNi},
    {.name = "portable", .cap_switch = "ORVANE_DIGEST_PORTABLE", .table = &kSha1Portable},
}}};

// The kernel is looked up once per call and then handles the whole run of blocks, so the cost of
// dispatch does not grow with num.
void sha1_block_host_order(SHA_CTX* c, const uint32_t* w, size_t num) {
  g_sha1_kernels.get().words(c, w, num);
}
void sha1_block_data_order(SHA_CTX* c, const uint8_t* p, size_t num) {
  g_sha1_kernels.get().bytes(c, p, num);
}

}  // namespace ov::sha

extern "C" OV_API int SHA_Init(SHA_CTX* c) {
  ov::sha::init(c);
  return 1;
}
extern "C" OV_API int SHA_Update(SHA_CTX* c, const void* data, size_t len) {
  return ov::md32::update<ov::sha::Sha0Traits>(c, data, len);
}
// finish must come before write_out, because the last compressions still change the chaining
// values that form the digest.
extern "C" OV_API int SHA_Final(unsigned char* md, SHA_CTX* c) {
  ov::md32::finish<ov::sha::Sha0Traits>(c);
  ov::sha::write_out(md, c);
  return 1;
}
// Compresses one 64-byte block straight into the chaining values. It bypasses the buffer and the
// length counters, so a block given here is not counted in the message length.
extern "C" OV_API void SHA_Transform(SHA_CTX* c, const unsigned char* data) {
  ov::sha::sha_block_data_order(c, data, 1);
}
// One-shot over n bytes; returns the buffer that holds the digest, which is the static one when md
// is null.
extern "C" OV_API unsigned char* SHA(const unsigned char* d, size_t n, unsigned char* md) {
  SHA_CTX c{};  // zeroed: -O3 cannot see that SHA_Init fills every word the update reads
  if (md == nullptr) md = ov::sha::g_static_sha;
  SHA_Init(&c);
  SHA_Update(&c, d, n);
  SHA_Final(md, &c);
  // The context held chaining state and possibly message bytes, so it is wiped before the stack
  // space is reused.
  ORVANE_cleanse(&c, sizeof(c));
  return md;
}

// Leaves the same context as SHA_Init, with nothing in it to tell the hashes apart; the later
// calls decide which one is computed.
int ov::sha::sha1_init(SHA_CTX* c) {
  ov::sha::init(c);
  return 1;
}
int ov::sha::sha1_update(SHA_CTX* c, const void* data, size_t len) {
  return ov::md32::update<ov::sha::Sha1Traits>(c, data, len);
}
// Must use the same traits as sha1_update, since the final blocks need the rotating schedule too.
int ov::sha::sha1_final(unsigned char* md, SHA_CTX* c) {
  ov::md32::finish<ov::sha::Sha1Traits>(c);
  ov::sha::write_out(md, c);
  return 1;
}
// As with SHA_Transform, neither the buffer nor the counters take part, but the block runs on the
// selected SHA-1 kernel.
extern "C" OV_API void SHA1_Transform(SHA_CTX* c, const unsigned char* data) {
  ov::sha::sha1_block_data_order(c, data, 1);
}
extern "C" OV_API unsigned char* SHA1(const unsigned char* d, size_t n, unsigned char* md) {
  // Left uninitialised, unlike in SHA; SHA1_Init has to run before anything reads it.
  SHA_CTX c;
  if (md == nullptr) md = ov::sha::g_static_sha1;
  SHA1_Init(&c);
  SHA1_Update(&c, d, n);
  SHA1_Final(md, &c);
  ORVANE_cleanse(&c, sizeof(c));
  return md;
}

// The exported entry points; the EVP descriptors call the functions above directly.
extern "C" OV_API int SHA1_Init(SHA_CTX* c) { return ov::sha::sha1_init(c); }
extern "C" OV_API int SHA1_Update(SHA_CTX* c, const void* data, size_t len) {
  return ov::sha::sha1_update(c, data, len);
}
extern "C" OV_API int SHA1_Final(unsigned char* md, SHA_CTX* c) {
  return ov::sha::sha1_final(md, c);
}
