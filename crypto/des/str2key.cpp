// crypto/des/str2key.cpp: keys from text: DES_string_to_key, DES_string_to_2keys and the
// password prompts DES_read_password and DES_read_2passwords (which return 0 on success, as the
// prompt functions they sit on do).
#include <cstdio>
#include <cstring>

#include <orvane/ui.h>

#include "crypto/des/des_local.h"
#include "crypto/internal/mem.h"

namespace ov::des {
namespace {

// Swaps the nibbles, then the bit pairs in each nibble, then neighbouring bits, so bit 0 ends in
// bit 7: 0x01 becomes 0x10, then 0x40, then 0x80.
inline uint8_t reverse_bits(uint8_t j) {
  j = static_cast<uint8_t>(((j << 4) & 0xf0) | ((j >> 4) & 0x0f));
  j = static_cast<uint8_t>(((j << 2) & 0xcc) | ((j >> 2) & 0x33));
  return static_cast<uint8_t>(((j << 1) & 0xaa) | ((j >> 1) & 0x55));
}

// Replaces key by the CBC-MAC of str under key, with key as the IV; parity before and after.
void mac_into_key(const char* str, size_t len, DES_cblock* key) {
  DES_set_odd_parity(key);
  DES_key_schedule ks;
  DES_set_key_unchecked(key, &ks);
  // The key bytes are both the IV and the output buffer. That works because the schedule was
  // expanded from them first, so overwriting them does not change the cipher in use.
  DES_cbc_cksum(reinterpret_cast<const uint8_t*>(str), key, static_cast<long>(len), &ks, key);
  ORVANE_cleanse(&ks, sizeof(ks));
  // The MAC leaves arbitrary low bits in each byte, so parity has to be set a second time.
  DES_set_odd_parity(key);
}

}  // namespace
}  // namespace ov::des

using namespace ov::des;

extern "C" OV_API void DES_string_to_key(const char* str, DES_cblock* key) {
  std::memset(*key, 0, 8);
  const size_t len = std::strlen(str);
  for (size_t i = 0; i < len; ++i) {
    const auto j = static_cast<uint8_t>(str[i]);
    // Groups of eight characters alternate in direction. 'A' (0x41) at index 0 is shifted to 0x82
    // and goes into byte 0; at index 8 it is bit-reversed, also to 0x82, and goes into byte 7. For
    // 7-bit characters both forms leave the parity bit clear.
    if ((i & 8) == 0) {
      (*key)[i % 8] ^= static_cast<uint8_t>(j << 1);
    } else {
      (*key)[7 - (i % 8)] ^= reverse_bits(j);
    }
  }
  mac_into_key(str, len, key);
}

extern "C" OV_API void DES_string_to_2keys(const char* str, DES_cblock* key1, DES_cblock* key2) {
  std::memset(*key1, 0, 8);
  std::memset(*key2, 0, 8);
  const size_t len = std::strlen(str);
  for (size_t i = 0; i < len; ++i) {
    auto j = static_cast<uint8_t>(str[i]);
    // The key changes every 8 characters and the direction every 16. Character 20 goes to key1 (20
    // % 16 is 4), reversed into byte 3 (20 % 32 is not below 16).
    DES_cblock* k = (i % 16) < 8 ? key1 : key2;
    if ((i % 32) < 16) {
      (*k)[i % 8] ^= static_cast<uint8_t>(j << 1);
    } else {
      j = reverse_bits(j);
      (*k)[7 - (i % 8)] ^= j;
    }
  }
  // Up to 8 characters never reach key2, so it takes key1's folded bytes and both keys end up
  // equal. This must come before the MAC step, which replaces key1.
  if (len <= 8) std::memcpy(*key2, *key1, 8);
  mac_into_key(str, len, key1);
  mac_into_key(str, len, key2);
}

extern "C" OV_API int DES_read_password(DES_cblock* key, const char* prompt, int verify) {
  char buf[BUFSIZ], buff[BUFSIZ];
  const int ok = UI_UTIL_read_pw(buf, buff, BUFSIZ, prompt, verify);
  // The key is written only after a successful prompt; on failure the caller's key keeps its old
  // contents.
  if (ok == 0) DES_string_to_key(buf, key);
  ORVANE_cleanse(buf, sizeof(buf));
  ORVANE_cleanse(buff, sizeof(buff));
  return ok;
}

extern "C" OV_API int DES_read_2passwords(DES_cblock* key1, DES_cblock* key2, const char* prompt,
                                          int verify) {
  char buf[BUFSIZ], buff[BUFSIZ];
  const int ok = UI_UTIL_read_pw(buf, buff, BUFSIZ, prompt, verify);
  if (ok == 0) DES_string_to_2keys(buf, key1, key2);
  // Both buffers are wiped whatever the prompt returned, since they may hold typed text even after
  // a failure.
  ORVANE_cleanse(buf, sizeof(buf));
  ORVANE_cleanse(buff, sizeof(buff));
  return ok;
}
