// crypto/des/set_key.cpp: DES key schedules, odd parity, the weak-key list, the library-wide
// key-check switch and DES_random_key.
// Each round key is stored as two words of four 6-bit groups, placed where the round function
// takes the matching groups of the rotated half (see des_local.h).
#include <cstring>

#include <orvane/rand.h>

#include "crypto/des/des_local.h"
#include "crypto/internal/mem.h"

namespace ov::des {
namespace {

// Expands an 8-byte key into 16 round keys and supplies the checks around that step. set_key does
// the expansion with no tests and cannot fail; the exported setters differ in what they test
// before calling it, and DES_set_key consults a library-wide switch that callers change through a
// pointer. Random keys are drawn again until one passes the same weak-key test.
constexpr uint8_t kPC1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
                              10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
                              63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
                              14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};
// The first 24 entries draw only on C (1..28) and the other 24 only on D (29..56).
constexpr uint8_t kPC2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10,
                              23, 19, 12, 4,  26, 8,  16, 7,  27, 20, 13, 2,
                              41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48,
                              44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
// The shifts add up to 28, so after the last round both halves are back where they started.
constexpr uint8_t kShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

// FIPS PUB 74: four weak and twelve semi-weak keys, with their parity bits.
constexpr uint8_t kWeakKeys[16][8] = {
    {0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01}, {0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE},
    {0x1F, 0x1F, 0x1F, 0x1F, 0x0E, 0x0E, 0x0E, 0x0E}, {0xE0, 0xE0, 0xE0, 0xE0, 0xF1, 0xF1, 0xF1, 0xF1},
    {0x01, 0xFE, 0x01, 0xFE, 0x01, 0xFE, 0x01, 0xFE}, {0xFE, 0x01, 0xFE, 0x01, 0xFE, 0x01, 0xFE, 0x01},
    {0x1F, 0xE0, 0x1F, 0xE0, 0x0E, 0xF1, 0x0E, 0xF1}, {0xE0, 0x1F, 0xE0, 0x1F, 0xF1, 0x0E, 0xF1, 0x0E},
    {0x01, 0xE0, 0x01, 0xE0, 0x01, 0xF1, 0x01, 0xF1}, {0xE0, 0x01, 0xE0, 0x01, 0xF1, 0x01, 0xF1, 0x01},
    {0x1F, 0xFE, 0x1F, 0xFE, 0x0E, 0xFE, 0x0E, 0xFE}, {0xFE, 0x1F, 0xFE, 0x1F, 0xFE, 0x0E, 0xFE, 0x0E},
    {0x01, 0x1F, 0x01, 0x1F, 0x01, 0x0E, 0x01, 0x0E}, {0x1F, 0x01, 0x1F, 0x01, 0x0E, 0x01, 0x0E, 0x01},
    {0xE0, 0xFE, 0xE0, 0xFE, 0xF1, 0xFE, 0xF1, 0xFE}, {0xFE, 0xE0, 0xFE, 0xE0, 0xFE, 0xF1, 0xFE, 0xF1},
};

int g_check_key = 0;
int g_rw_mode = 0;

inline uint32_t key_bit(const uint8_t* key, int n) {  // n counts from 1, MSB of byte 0 first
  return (key[(n - 1) >> 3] >> (7 - ((n - 1) & 7))) & 1;
}

// v must fit in 28 bits. The mask drops what the left shift pushes past bit 27, so 0x8000000
// rotated by 1 gives 1.
inline uint32_t rotl28(uint32_t v, int s) { return ((v << s) | (v >> (28 - s))) & 0x0fffffffu; }

}  // namespace

void set_key(const uint8_t* key, DES_key_schedule* ks) {
  uint32_t c = 0, d = 0;
  // The first half of kPC1 fills C and the second fills D. It lists no multiple of 8, the lowest
  // bit of a key byte, so parity never reaches a round key.
  for (int i = 0; i < 28; ++i) {
    c = (c << 1) | key_bit(key, kPC1[i]);
    d = (d << 1) | key_bit(key, kPC1[i + 28]);
  }
  for (int round = 0; round < 16; ++round) {
    c = rotl28(c, kShifts[round]);
    d = rotl28(d, kShifts[round]);
    const uint64_t cd = (uint64_t{c} << 28) | d;  // bit 1 of CD is bit 55 here
    uint32_t group[8] = {};
    for (int i = 0; i < 48; ++i) {
      const uint32_t b = static_cast<uint32_t>((cd >> (56 - kPC2[i])) & 1);
      group[i / 6] = (group[i / 6] << 1) | b;
    }
    // f looks up boxes 7, 5, 3 and 1 with the first word and 6, 4, 2 and 0 with the second, lowest
    // byte first, so the groups must keep these places.
    ks->ks[round].deslong[0] = group[7] | (group[5] << 8) | (group[3] << 16) | (group[1] << 24);
    ks->ks[round].deslong[1] = group[6] | (group[4] << 8) | (group[2] << 16) | (group[0] << 24);
  }
}

}  // namespace ov::des

// Hands out the address of the live switch, so a value stored there takes effect at the next
// DES_set_key.
extern "C" OV_API int* _shadow_DES_check_key(void) { return &ov::des::g_check_key; }
extern "C" OV_API int* _shadow_DES_rw_mode(void) { return &ov::des::g_rw_mode; }

extern "C" OV_API void DES_set_odd_parity(DES_cblock* key) {
  for (auto& b : *key) {
    // Only the upper seven bits are counted, and the low bit is set when that count is even: 0x03
    // becomes 0x02, while 0xfe stays as it is.
    const int ones = __builtin_popcount(b & 0xfe);
    b = static_cast<unsigned char>((b & 0xfe) | ((ones & 1) ^ 1));
  }
}

extern "C" OV_API int DES_check_key_parity(const_DES_cblock* key) {
  for (const auto b : *key) {
    if ((__builtin_popcount(b) & 1) == 0) return 0;
  }
  return 1;
}

extern "C" OV_API int DES_is_weak_key(const_DES_cblock* key) {
  for (const auto& w : ov::des::kWeakKeys) {
    if (std::memcmp(w, *key, sizeof(DES_cblock)) == 0) return 1;
  }
  return 0;
}

extern "C" OV_API void DES_set_key_unchecked(const_DES_cblock* key, DES_key_schedule* schedule) {
  ov::des::set_key(*key, schedule);
}

extern "C" OV_API int DES_set_key_checked(const_DES_cblock* key, DES_key_schedule* schedule) {
  // Wrong parity is reported ahead of a weak key, and either error leaves the schedule unwritten.
  if (!DES_check_key_parity(key)) return -1;
  if (DES_is_weak_key(key)) return -2;
  ov::des::set_key(*key, schedule);
  return 0;
}

extern "C" OV_API int DES_set_key(const_DES_cblock* key, DES_key_schedule* schedule) {
  if (ov::des::g_check_key) return DES_set_key_checked(key, schedule);
  ov::des::set_key(*key, schedule);
  return 0;
}

extern "C" OV_API int DES_key_sched(const_DES_cblock* key, DES_key_schedule* schedule) {
  return DES_set_key(key, schedule);
}

extern "C" OV_API int DES_random_key(DES_cblock* ret) {
  ov::SecretArray<8> k;
  auto* key = reinterpret_cast<DES_cblock*>(k.data());
  // Parity is set before the weak-key test, so the key returned is never weak.
  do {
    if (RAND_bytes(k.data(), 8) != 1) return 0;
    DES_set_odd_parity(key);
  } while (DES_is_weak_key(key));
  // ret is written only once a key is accepted; if the generator fails, it keeps its old contents.
  std::memcpy(*ret, k.data(), 8);
  return 1;
}
