// crypto/sha/sha512.cpp: SHA-384 and SHA-512 (FIPS 180-2): Init/Update/Final/Transform, the
// one-shots and the portable compression routine (fully unrolled, 64-bit words). The block
// buffer holds message bytes; whole blocks are compressed straight from the caller's memory.
#include <orvane/crypto.h>

#include "crypto/internal/md32_common.h"
#include "crypto/sha/sha_local.h"

namespace ov::sha {
namespace {

constexpr uint64_t K[80] = {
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

inline uint64_t S0(uint64_t x) { return std::rotr(x, 28) ^ std::rotr(x, 34) ^ std::rotr(x, 39); }
inline uint64_t S1(uint64_t x) { return std::rotr(x, 14) ^ std::rotr(x, 18) ^ std::rotr(x, 41); }
inline uint64_t s0(uint64_t x) { return std::rotr(x, 1) ^ std::rotr(x, 8) ^ (x >> 7); }
inline uint64_t s1(uint64_t x) { return std::rotr(x, 19) ^ std::rotr(x, 61) ^ (x >> 6); }

#define XUPD(i, i2, i7, i15) (X[i] += s1(X[i2]) + X[i7] + s0(X[i15]))
#define ROUND(a, b, c, d, e, f, g, h, w, k)                            \
  do {                                                                 \
    const uint64_t t1 = h + S1(e) + ((g) ^ ((e) & ((f) ^ (g)))) + (k) + (w); \
    const uint64_t t2 = S0(a) + (((a) & (b)) | ((c) & ((a) | (b))));  \
    d += t1;                                                           \
    h = t1 + t2;                                                       \
  } while (0)

unsigned char g_static_sha384[SHA384_DIGEST_LENGTH];
unsigned char g_static_sha512[SHA512_DIGEST_LENGTH];

}  // namespace

void sha512_block(SHA512_CTX* ctx, const uint8_t* p, size_t blocks) {
  for (; blocks != 0; --blocks, p += 128) {
    uint64_t X[16];
    for (int i = 0; i < 16; ++i) X[i] = md32::load_be64(p + 8 * i);
    uint64_t a = ctx->h[0], b = ctx->h[1], c = ctx->h[2], d = ctx->h[3];
    uint64_t e = ctx->h[4], f = ctx->h[5], g = ctx->h[6], h = ctx->h[7];
    ROUND(a, b, c, d, e, f, g, h, X[0], K[0]);
    ROUND(h, a, b, c, d, e, f, g, X[1], K[1]);
    ROUND(g, h, a, b, c, d, e, f, X[2], K[2]);
    ROUND(f, g, h, a, b, c, d, e, X[3], K[3]);
    ROUND(e, f, g, h, a, b, c, d, X[4], K[4]);
    ROUND(d, e, f, g, h, a, b, c, X[5], K[5]);
    ROUND(c, d, e, f, g, h, a, b, X[6], K[6]);
    ROUND(b, c, d, e, f, g, h, a, X[7], K[7]);
    ROUND(a, b, c, d, e, f, g, h, X[8], K[8]);
    ROUND(h, a, b, c, d, e, f, g, X[9], K[9]);
    ROUND(g, h, a, b, c, d, e, f, X[10], K[10]);
    ROUND(f, g, h, a, b, c, d, e, X[11], K[11]);
    ROUND(e, f, g, h, a, b, c, d, X[12], K[12]);
    ROUND(d, e, f, g, h, a, b, c, X[13], K[13]);
    ROUND(c, d, e, f, g, h, a, b, X[14], K[14]);
    ROUND(b, c, d, e, f, g, h, a, X[15], K[15]);
    ROUND(a, b, c, d, e, f, g, h, XUPD(0, 14, 9, 1), K[16]);
    ROUND(h, a, b, c, d, e, f, g, XUPD(1, 15, 10, 2), K[17]);
    ROUND(g, h, a, b, c, d, e, f, XUPD(2, 0, 11, 3), K[18]);
    ROUND(f, g, h, a, b, c, d, e, XUPD(3, 1, 12, 4), K[19]);
    ROUND(e, f, g, h, a, b, c, d, XUPD(4, 2, 13, 5), K[20]);
    ROUND(d, e, f, g, h, a, b, c, XUPD(5, 3, 14, 6), K[21]);
    ROUND(c, d, e, f, g, h, a, b, XUPD(6, 4, 15, 7), K[22]);
    ROUND(b, c, d, e, f, g, h, a, XUPD(7, 5, 0, 8), K[23]);
    ROUND(a, b, c, d, e, f, g, h, XUPD(8, 6, 1, 9), K[24]);
    ROUND(h, a, b, c, d, e, f, g, XUPD(9, 7, 2, 10), K[25]);
    ROUND(g, h, a, b, c, d, e, f, XUPD(10, 8, 3, 11), K[26]);
    ROUND(f, g, h, a, b, c, d, e, XUPD(11, 9, 4, 12), K[27]);
    ROUND(e, f, g, h, a, b, c, d, XUPD(12, 10, 5, 13), K[28]);
    ROUND(d, e, f, g, h, a, b, c, XUPD(13, 11, 6, 14), K[29]);
    ROUND(c, d, e, f, g, h, a, b, XUPD(14, 12, 7, 15), K[30]);
    ROUND(b, c, d, e, f, g, h, a, XUPD(15, 13, 8, 0), K[31]);
    ROUND(a, b, c, d, e, f, g, h, XUPD(0, 14, 9, 1), K[32]);
    ROUND(h, a, b, c, d, e, f, g, XUPD(1, 15, 10, 2), K[33]);
    ROUND(g, h, a, b, c, d, e, f, XUPD(2, 0, 11, 3), K[34]);
    ROUND(f, g, h, a, b, c, d, e, XUPD(3, 1, 12, 4), K[35]);
    ROUND(e, f, g, h, a, b, c, d, XUPD(4, 2, 13, 5), K[36]);
    ROUND(d, e, f, g, h, a, b, c, XUPD(5, 3, 14, 6), K[37]);
    ROUND(c, d, e, f, g, h, a, b, XUPD(6, 4, 15, 7), K[38]);
    ROUND(b, c, d, e, f, g, h, a, XUPD(7, 5, 0, 8), K[39]);
    ROUND(a, b, c, d, e, f, g, h, XUPD(8, 6, 1, 9), K[40]);
    ROUND(h, a, b, c, d, e, f, g, XUPD(9, 7, 2, 10), K[41]);
    ROUND(g, h, a, b, c, d, e, f, XUPD(10, 8, 3, 11), K[42]);
    ROUND(f, g, h, a, b, c, d, e, XUPD(11, 9, 4, 12), K[43]);
    ROUND(e, f, g, h, a, b, c, d, XUPD(12, 10, 5, 13), K[44]);
    ROUND(d, e, f, g, h, a, b, c, XUPD(13, 11, 6, 14), K[45]);
    ROUND(c, d, e, f, g, h, a, b, XUPD(14, 12, 7, 15), K[46]);
    ROUND(b, c, d, e, f, g, h, a, XUPD(15, 13, 8, 0), K[47]);
    ROUND(a, b, c, d, e, f, g, h, XUPD(0, 14, 9, 1), K[48]);
    ROUND(h, a, b, c, d, e, f, g, XUPD(1, 15, 10, 2), K[49]);
    ROUND(g, h, a, b, c, d, e, f, XUPD(2, 0, 11, 3), K[50]);
    ROUND(f, g, h, a, b, c, d, e, XUPD(3, 1, 12, 4), K[51]);
    ROUND(e, f, g, h, a, b, c, d, XUPD(4, 2, 13, 5), K[52]);
    ROUND(d, e, f, g, h, a, b, c, XUPD(5, 3, 14, 6), K[53]);
    ROUND(c, d, e, f, g, h, a, b, XUPD(6, 4, 15, 7), K[54]);
    ROUND(b, c, d, e, f, g, h, a, XUPD(7, 5, 0, 8), K[55]);
    ROUND(a, b, c, d, e, f, g, h, XUPD(8, 6, 1, 9), K[56]);
    ROUND(h, a, b, c, d, e, f, g, XUPD(9, 7, 2, 10), K[57]);
    ROUND(g, h, a, b, c, d, e, f, XUPD(10, 8, 3, 11), K[58]);
    ROUND(f, g, h, a, b, c, d, e, XUPD(11, 9, 4, 12), K[59]);
    ROUND(e, f, g, h, a, b, c, d, XUPD(12, 10, 5, 13), K[60]);
    ROUND(d, e, f, g, h, a, b, c, XUPD(13, 11, 6, 14), K[61]);
    ROUND(c, d, e, f, g, h, a, b, XUPD(14, 12, 7, 15), K[62]);
    ROUND(b, c, d, e, f, g, h, a, XUPD(15, 13, 8, 0), K[63]);
    ROUND(a, b, c, d, e, f, g, h, XUPD(0, 14, 9, 1), K[64]);
    ROUND(h, a, b, c, d, e, f, g, XUPD(1, 15, 10, 2), K[65]);
    ROUND(g, h, a, b, c, d, e, f, XUPD(2, 0, 11, 3), K[66]);
    ROUND(f, g, h, a, b, c, d, e, XUPD(3, 1, 12, 4), K[67]);
    ROUND(e, f, g, h, a, b, c, d, XUPD(4, 2, 13, 5), K[68]);
    ROUND(d, e, f, g, h, a, b, c, XUPD(5, 3, 14, 6), K[69]);
    ROUND(c, d, e, f, g, h, a, b, XUPD(6, 4, 15, 7), K[70]);
    ROUND(b, c, d, e, f, g, h, a, XUPD(7, 5, 0, 8), K[71]);
    ROUND(a, b, c, d, e, f, g, h, XUPD(8, 6, 1, 9), K[72]);
    ROUND(h, a, b, c, d, e, f, g, XUPD(9, 7, 2, 10), K[73]);
    ROUND(g, h, a, b, c, d, e, f, XUPD(10, 8, 3, 11), K[74]);
    ROUND(f, g, h, a, b, c, d, e, XUPD(11, 9, 4, 12), K[75]);
    ROUND(e, f, g, h, a, b, c, d, XUPD(12, 10, 5, 13), K[76]);
    ROUND(d, e, f, g, h, a, b, c, XUPD(13, 11, 6, 14), K[77]);
    ROUND(c, d, e, f, g, h, a, b, XUPD(14, 12, 7, 15), K[78]);
    ROUND(b, c, d, e, f, g, h, a, XUPD(15, 13, 8, 0), K[79]);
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

}  // namespace ov::sha

extern "C" OV_API int SHA384_Init(SHA512_CTX* c) {
  std::memset(c, 0, sizeof(*c));
  static constexpr uint64_t kIv[8] = {0xcbbb9d5dc1059ed8ull, 0x629a292a367cd507ull, 0x9159015a3070dd17ull, 0x152fecd8f70e5939ull, 0x67332667ffc00b31ull, 0x8eb44a8768581511ull, 0xdb0c2e0d64f98fa7ull, 0x47b5481dbefa4fa4ull};
  std::memcpy(c->h, kIv, sizeof(kIv));
  c->md_len = SHA384_DIGEST_LENGTH;
  return 1;
}

extern "C" OV_API int SHA512_Init(SHA512_CTX* c) {
  std::memset(c, 0, sizeof(*c));
  static constexpr uint64_t kIv[8] = {0x6a09e667f3bcc908ull, 0xbb67ae8584caa73bull, 0x3c6ef372fe94f82bull, 0xa54ff53a5f1d36f1ull, 0x510e527fade682d1ull, 0x9b05688c2b3e6c1full, 0x1f83d9abfb41bd6bull, 0x5be0cd19137e2179ull};
  std::memcpy(c->h, kIv, sizeof(kIv));
  c->md_len = SHA512_DIGEST_LENGTH;
  return 1;
}

extern "C" OV_API int SHA512_Update(SHA512_CTX* c, const void* data_, size_t len) {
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

extern "C" OV_API int SHA512_Final(unsigned char* md, SHA512_CTX* c) {
  unsigned char* p = c->u.p;
  size_t n = c->num & (SHA512_CBLOCK - 1);
  p[n++] = 0x80;
  if (n > SHA512_CBLOCK - 16) {
    std::memset(p + n, 0, SHA512_CBLOCK - n);
    n = 0;
    ov::sha::sha512_block(c, p, 1);
  }
  std::memset(p + n, 0, SHA512_CBLOCK - 16 - n);
  ov::md32::store_be64(p + SHA512_CBLOCK - 16, c->Nh);
  ov::md32::store_be64(p + SHA512_CBLOCK - 8, c->Nl);
  ov::sha::sha512_block(c, p, 1);
  c->num = 0;

  if (md == nullptr) return 0;
  if (c->md_len != SHA384_DIGEST_LENGTH && c->md_len != SHA512_DIGEST_LENGTH) return 0;
  for (uint32_t i = 0; i < c->md_len / 8; ++i) ov::md32::store_be64(md + 8 * i, c->h[i]);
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
