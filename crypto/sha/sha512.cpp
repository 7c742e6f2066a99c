// crypto/sha/sha512.cpp: SHA-384 and SHA-512 (FIPS 180-2): Init/Update/Final/Transform, the
// one-shots and the portable compression routine (fully unrolled, 64-bit words). The block
// buffer holds message bytes; whole blocks are compressed straight from the caller's memory.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/crypto.h>

#include "crypto/sha/sha512_core.h"

namespace ov::sha {
namespace {

unsigned char g_static_sha384[SHA384_DIGEST_LENGTH];
unsigned char g_static_sha512[SHA512_DIGEST_LENGTH];

}  // namespace

void sha512_block_portable(SHA512_CTX* c, const uint8_t* p, size_t num) {
  core512::sha512_compress(c, p, num);
}

namespace {

constexpr Sha512Kernels kSha512Portable = {.bytes = sha512_block_portable};
constexpr Sha512Kernels kSha512Bmi2 = {.bytes = sha512_block_bmi2};
constexpr Sha512Kernels kSha512Avx2 = {.bytes = sha512_block_avx2};

}  // namespace

constinit ov::dispatch::Family<Sha512Kernels, 3> g_sha512_kernels{"sha512", {{
    {.name = "avx2",
     .needs = platform::kCpuX86_64 | platform::kCpuSse2 | platform::kCpuAvx2 | platform::kCpuBmi2,
     .table = &kSha512Avx2},
    {.name = "bmi2", .needs = platform::kCpuBmi2, .cap_switch = "ORVANE_DIGEST_NO_AVX2",
     .table = &kSha512Bmi2},
    {.name = "portable", .cap_switch = "ORVANE_DIGEST_PORTABLE", .table = &kSha512Portable},
}}};

void sha512_block(SHA512_CTX* c, const uint8_t* p, size_t num) {
  g_sha512_kernels.get().bytes(c, p, num);
}

}  // namespace ov::sha

int ov::sha::sha384_init(SHA512_CTX* c) {
  // Only the fields that are read before being written: the block buffer is filled
  // before any compression reads it, and padding clears what the message left unused.
  c->Nl = 0;
  c->Nh = 0;
  c->num = 0;
  static constexpr uint64_t kIv[8] = {
      0xcbbb9d5dc1059ed8ull, 0x629a292a367cd507ull, 0x9159015a3070dd17ull,
      0x152fecd8f70e5939ull, 0x67332667ffc00b31ull, 0x8eb44a8768581511ull,
      0xdb0c2e0d64f98fa7ull, 0x47b5481dbefa4fa4ull};
  std::memcpy(c->h, kIv, sizeof(kIv));
  c->md_len = SHA384_DIGEST_LENGTH;
  return 1;
}

int ov::sha::sha512_init(SHA512_CTX* c) {
  // Only the fields that are read before being written: the block buffer is filled
  // before any compression reads it, and padding clears what the message left unused.
  c->Nl = 0;
  c->Nh = 0;
  c->num = 0;
  static constexpr uint64_t kIv[8] = {
      0x6a09e667f3bcc908ull, 0xbb67ae8584caa73bull, 0x3c6ef372fe94f82bull,
      0xa54ff53a5f1d36f1ull, 0x510e527fade682d1ull, 0x9b05688c2b3e6c1full,
      0x1f83d9abfb41bd6bull, 0x5be0cd19137e2179ull};
  std::memcpy(c->h, kIv, sizeof(kIv));
  c->md_len = SHA512_DIGEST_LENGTH;
  return 1;
}

int ov::sha::sha512_update(SHA512_CTX* c, const void* data_, size_t len) {
  if (len == 0) return 1;
  const auto* data = static_cast<const uint8_t*>(data_);
  // 128-bit bit count: add len * 8 with carry (len < 2^64, so the high part is len >> 61).
  const uint64_t l = c->Nl + (static_cast<uint64_t>(len) << 3);
  if (l < c->Nl) c->Nh += 1;
  c->Nh += static_cast<uint64_t>(len) >> 61;
  c->Nl = l;

  c->num &= SHA512_CBLOCK - 1;  // a corrupted count can never address outside the buffer
  if (c->num != 0) {
    const size_t n = SHA512_CBLOCK - c->num;
    if (len < n) {
      std::memcpy(c->u.p + c->num, data, len);
      c->num += static_cast<uint32_t>(len);
      return 1;
    }
    std::memcpy(c->u.p + c->num, data, n);
    c->num = 0;
    len -= n;
    data += n;
    ov::sha::sha512_block(c, c->u.p, 1);
  }
  if (len >= SHA512_CBLOCK) {
    const size_t blocks = len / SHA512_CBLOCK;
    ov::sha::sha512_block(c, data, blocks);
    data += blocks * SHA512_CBLOCK;
    len -= blocks * SHA512_CBLOCK;
  }
  if (len != 0) {
    std::memcpy(c->u.p, data, len);
    c->num = static_cast<uint32_t>(len);
  }
  return 1;
}
extern "C" OV_API int SHA384_Update(SHA512_CTX* c, const void* data, size_t len) {
  return SHA512_Update(c, data, len);
}

// Pads the block in place: the message bytes before byte n, the 0x80 marker at n, zeros up
// to the 128-bit bit count in the last 16 bytes. The block is written as eight 16-byte pieces,
// each computed from its old contents by masks: no byte-count-dependent memset (which compilers
// expand into a `rep stos` with a long start-up), and the compression's loads each find one
// store to forward from.
int ov::sha::sha512_final(unsigned char* md, SHA512_CTX* c) {
  typedef unsigned char Bytes16 __attribute__((vector_size(16)));
  unsigned char* p = c->u.p;
  const size_t n = c->num & (SHA512_CBLOCK - 1);
  unsigned char count[16];
  ov::bytes::store_be64(count, c->Nh);
  ov::bytes::store_be64(count + 8, c->Nl);
  Bytes16 length;
  std::memcpy(&length, count, 16);
  const Bytes16 marker = {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
                          0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};
  const Bytes16 lane0 = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  const unsigned char at = static_cast<unsigned char>(n);
  for (unsigned int k = 0; k < SHA512_CBLOCK / 16; ++k) {
    Bytes16 piece;
    std::memcpy(&piece, p + 16 * k, 16);
    const Bytes16 lane = lane0 + static_cast<unsigned char>(16 * k);
    piece = (piece & reinterpret_cast<Bytes16>(lane < at)) |
            (marker & reinterpret_cast<Bytes16>(lane == at));
    std::memcpy(p + 16 * k, &piece, 16);
  }
  if (n + 1 > SHA512_CBLOCK - 16) {
    // The marker took the count's place: the count goes into a block of its own.
    ov::sha::sha512_block(c, p, 1);
    const Bytes16 zero = {};
    for (unsigned int k = 0; k + 1 < SHA512_CBLOCK / 16; ++k) std::memcpy(p + 16 * k, &zero, 16);
  }
  std::memcpy(p + SHA512_CBLOCK - 16, &length, 16);
  ov::sha::sha512_block(c, p, 1);
  c->num = 0;

  if (md == nullptr) return 0;
  if (c->md_len != SHA384_DIGEST_LENGTH && c->md_len != SHA512_DIGEST_LENGTH) return 0;
  for (uint32_t i = 0; i < c->md_len / 8; ++i) ov::bytes::store_be64(md + 8 * i, c->h[i]);
  return 1;
}
extern "C" OV_API int SHA384_Final(unsigned char* md, SHA512_CTX* c) {
  return SHA512_Final(md, c);
}

extern "C" OV_API void SHA512_Transform(SHA512_CTX* c, const unsigned char* data) {
  ov::sha::sha512_block(c, data, 1);
}
extern "C" OV_API void SHA384_Transform(SHA512_CTX* c, const unsigned char* data) {
  ov::sha::sha512_block(c, data, 1);
}

extern "C" OV_API unsigned char* SHA384(const unsigned char* d, size_t n, unsigned char* md) {
  SHA512_CTX c;
  if (md == nullptr) md = ov::sha::g_static_sha384;
  SHA384_Init(&c);
  SHA512_Update(&c, d, n);
  SHA512_Final(md, &c);
  ORVANE_cleanse(&c, sizeof(c));
  return md;
}

extern "C" OV_API unsigned char* SHA512(const unsigned char* d, size_t n, unsigned char* md) {
  SHA512_CTX c;
  if (md == nullptr) md = ov::sha::g_static_sha512;
  SHA512_Init(&c);
  SHA512_Update(&c, d, n);
  SHA512_Final(md, &c);
  ORVANE_cleanse(&c, sizeof(c));
  return md;
}

// The exported entry points; the EVP descriptors call the functions above directly.
extern "C" OV_API int SHA384_Init(SHA512_CTX* c) { return ov::sha::sha384_init(c); }
extern "C" OV_API int SHA512_Init(SHA512_CTX* c) { return ov::sha::sha512_init(c); }
extern "C" OV_API int SHA512_Update(SHA512_CTX* c, const void* data_, size_t len) {
  return ov::sha::sha512_update(c, data_, len);
}
extern "C" OV_API int SHA512_Final(unsigned char* md, SHA512_CTX* c) {
  return ov::sha::sha512_final(md, c);
}
