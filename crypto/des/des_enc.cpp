// crypto/des/des_enc.cpp: the DES tables, the block entry points (DES_encrypt1/2/3, DES_decrypt3,
// DES_ecb_encrypt, DES_ecb3_encrypt) and DES_options.
// The combined S-box/P tables are built at compile time from the FIPS 46-3 S-boxes and P.
#include <array>
#include <cstdio>
#include <cstring>

#include "crypto/des/des_local.h"

namespace ov::des {
namespace {

// Folds the eight S-boxes and the permutation P into one set of lookup tables while compiling, and
// wraps the shared inline round code in exported C calls. The word calls swap bytes on the way in
// and out, the ECB calls load and store big-endian halves, and both work on the pair l and r in
// between. Key schedules come from the caller and must be built beforehand.
constexpr uint8_t kS[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8,  3,  10, 6,  12, 5,  9,  0, 7,  0, 15, 7,  4,  14, 2,
     13, 1,  10, 6, 12, 11, 9,  5,  3,  8,  4,  1,  14, 8,  13, 6, 2, 11, 15, 12, 9,  7,
     3,  10, 5,  0, 15, 12, 8,  2,  4,  9,  1,  7,  5,  11, 3,  14, 10, 0, 6,  13},
    {15, 1,  8,  14, 6,  11, 3,  4,  9,  7,  2,  13, 12, 0,  5, 10, 3, 13, 4,  7,  15, 2,
     8,  14, 12, 0,  1,  10, 6,  9,  11, 5,  0,  14, 7,  11, 10, 4, 13, 1, 5,  8,  12, 6,
     9,  3,  2,  15, 13, 8,  10, 1,  3,  15, 4,  2,  11, 6,  7,  12, 0, 5, 14, 9},
    {10, 0,  9,  14, 6,  3,  15, 5,  1,  13, 12, 7, 11, 4,  2,  8,  13, 7, 0,  9,  3, 4,
     6,  10, 2,  8,  5,  14, 12, 11, 15, 1,  13, 6,  4,  9,  8,  15, 3,  0, 11, 1, 2, 12,
     5,  10, 14, 7,  1,  10, 13, 0,  6,  9,  8,  7,  4,  15, 14, 3, 11, 5, 2,  12},
    {7,  13, 14, 3,  0,  6,  9,  10, 1,  2, 8,  5,  11, 12, 4,  15, 13, 8,  11, 5,  6, 15,
     0,  3,  4,  7,  2,  12, 1,  10, 14, 9, 10, 6,  9,  0,  12, 11, 7,  13, 15, 1,  3, 14,
     5,  2,  8,  4,  3,  15, 0,  6,  10, 1, 13, 8,  9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4,  1,  7,  10, 11, 6,  8,  5,  3,  15, 13, 0, 14, 9, 14, 11, 2, 12, 4,  7,
     13, 1,  5,  0,  15, 10, 3,  9,  8,  6,  4,  2,  1,  11, 10, 13, 7, 8,  15, 9, 12, 5,
     6,  3,  0,  14, 11, 8,  12, 7,  1,  14, 2,  13, 6,  15, 0,  9, 10, 4,  5,  3},
    {12, 1,  10, 15, 9,  2,  6, 8,  0,  13, 3, 4,  14, 7,  5,  11, 10, 15, 4,  2,  7,  12,
     9,  5,  6,  1,  13, 14, 0, 11, 3,  8,  9, 14, 15, 5,  2,  8,  12, 3,  7,  0,  4,  10,
     1,  13, 11, 6,  4,  3,  2, 12, 9,  5,  15, 10, 11, 14, 1,  7,  6,  0,  8,  13},
    {4,  11, 2,  14, 15, 0,  8,  13, 3,  12, 9, 7,  5,  10, 6,  1, 13, 0,  11, 7, 4,  9,
     1,  10, 14, 3,  5,  12, 2,  15, 8,  6,  1, 4,  11, 13, 12, 3, 7,  14, 10, 15, 6, 8,
     0,  5,  9,  2,  6,  11, 13, 8,  1,  4,  10, 7, 9,  5,  0,  15, 14, 2,  3,  12},
    {13, 2,  8,  4,  6,  15, 11, 1,  10, 9,  3,  14, 5,  0,  12, 7, 1,  15, 13, 8, 10, 3,
     7,  4,  12, 5,  6,  11, 0,  14, 9,  2,  7,  11, 4,  1,  9,  12, 14, 2, 0,  6, 10, 13,
     15, 3,  5,  8,  2,  1,  14, 7,  4,  10, 8,  13, 15, 12, 9,  0,  3,  5, 6,  11},
};

constexpr uint8_t kP[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                            2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};

constexpr SpTable make_sp() {
  SpTable t{};
  for (int j = 0; j < 8; ++j) {
    for (int x = 0; x < 64; ++x) {
      // The outer two bits of the index pick the row and the middle four the column: x = 33
      // (binary 100001) gives row 3, column 0, which is 15 in the first S-box.
      const int row = ((x >> 4) & 2) | (x & 1);
      const int col = (x >> 1) & 15;
      // Box j fills nibble j of P's input, counted from the top. For j = 0 and x = 0 the S-box
      // value 14 gives pre = 0xe0000000, P spreads that to 0x00808200, and the rotation below
      // stores 0x01010400.
      const uint32_t pre = uint32_t{kS[j][row * 16 + col]} << (28 - 4 * j);
      uint32_t post = 0;
      for (int i = 0; i < 32; ++i) {
        // Output bit i+1 (counted from the most significant) is input bit kP[i].
        if ((pre >> (32 - kP[i])) & 1) post |= 1u << (31 - i);
      }
      t[j][x] = (post << 1) | (post >> 31);  // the halves run rotated left by one
    }
  }
  return t;
}
}  // namespace

// The extern declaration in the header gives this constant external linkage, which constexpr alone
// would not, so the other DES files can link to it.
alignas(64) constexpr SpTable kSP = make_sp();

// n must be at most 8, the size of the local block. With n = 3 the bytes land in the top 24 bits
// of l, and r is zero.
void load_partial(const uint8_t* p, size_t n, uint32_t& l, uint32_t& r) {
  uint8_t b[8] = {};
  std::memcpy(b, p, n);
  load_block(b, l, r);
}

// The whole block is laid out locally first, so only n bytes of p are written and whatever follows
// them stays intact.
void store_partial(uint32_t l, uint32_t r, uint8_t* p, size_t n) {
  uint8_t b[8];
  store_block(l, r, b);
  std::memcpy(p, b, n);
}

}  // namespace ov::des

using namespace ov::des;

// The exported word form keeps block bytes 0..3 and 4..7 as little-endian words.
extern "C" OV_API void DES_encrypt1(DES_LONG* data, DES_key_schedule* ks, int enc) {
  // Block bytes 11 22 33 44 arrive as the word 0x44332211; the swap makes it 0x11223344, the form
  // crypt_block expects.
  uint32_t l = __builtin_bswap32(data[0]), r = __builtin_bswap32(data[1]);
  crypt_block(l, r, ks, enc != 0);
  data[0] = __builtin_bswap32(l);
  data[1] = __builtin_bswap32(r);
}

extern "C" OV_API void DES_encrypt2(DES_LONG* data, DES_key_schedule* ks, int enc) {
  // No initial or final permutation is done here. The rounds need halves rotated left by one,
  // which ip would otherwise provide, so the rotation is applied by hand and undone afterwards.
  uint32_t l = std::rotl(__builtin_bswap32(data[0]), 1);
  uint32_t r = std::rotl(__builtin_bswap32(data[1]), 1);
  rounds(l, r, ks, enc != 0);
  data[0] = __builtin_bswap32(std::rotr(l, 1));
  data[1] = __builtin_bswap32(std::rotr(r, 1));
}

extern "C" OV_API void DES_encrypt3(DES_LONG* data, DES_key_schedule* ks1, DES_key_schedule* ks2,
                                    DES_key_schedule* ks3) {
  uint32_t l = __builtin_bswap32(data[0]), r = __builtin_bswap32(data[1]);
  crypt3_block(l, r, ks1, ks2, ks3, true);
  data[0] = __builtin_bswap32(l);
  data[1] = __builtin_bswap32(r);
}

extern "C" OV_API void DES_decrypt3(DES_LONG* data, DES_key_schedule* ks1, DES_key_schedule* ks2,
                                    DES_key_schedule* ks3) {
  uint32_t l = __builtin_bswap32(data[0]), r = __builtin_bswap32(data[1]);
  // The schedules go in the same order as for DES_encrypt3; the false flag makes crypt3_block
  // start from ks3.
  crypt3_block(l, r, ks1, ks2, ks3, false);
  data[0] = __builtin_bswap32(l);
  data[1] = __builtin_bswap32(r);
}

extern "C" OV_API void DES_ecb_encrypt(const_DES_cblock* input, DES_cblock* output,
                                       DES_key_schedule* ks, int enc) {
  uint32_t l, r;
  // Both halves are read before anything is written, so input and output may be the same block.
  load_block(*input, l, r);
  crypt_block(l, r, ks, enc != 0);
  store_block(l, r, *output);
}

extern "C" OV_API void DES_ecb3_encrypt(const_DES_cblock* input, DES_cblock* output,
                                        DES_key_schedule* ks1, DES_key_schedule* ks2,
                                        DES_key_schedule* ks3, int enc) {
  uint32_t l, r;
  load_block(*input, l, r);
  crypt3_block(l, r, ks1, ks2, ks3, enc != 0);
  store_block(l, r, *output);
}

extern "C" OV_API const char* DES_options(void) {
  // Formatted once; later calls return the same text.
  static char buf[32];
  static bool done = false;
  if (!done) {
    std::snprintf(buf, sizeof(buf), "des(%s,%s,%s,%s)", "ptr", "risc1", "16", "long");
    done = true;
  }
  return buf;
}
