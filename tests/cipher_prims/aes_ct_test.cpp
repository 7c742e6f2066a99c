// tests/cipher_prims/aes_ct_test.cpp: under valgrind, AES (key expansion for both directions,
// single blocks, CBC both ways, CTR, CFB128 both ways, OFB) makes no branch or memory access that depends on the key or
// the data, which are marked undefined. ctest runs it on the AES-NI path (valgrind reports no
// VAES, so the 128-bit kernels) and again with ORVANE_CIPHER_PORTABLE set on the portable path.
#include <cpuid.h>
#include <gtest/gtest.h>
#include <orvane/aes.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/support/ct_poison.h"

namespace {

bool cpu_has_aesni() {
  unsigned int a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d) == 0) return false;
  return (c & (1u << 25)) && (c & (1u << 19)) && (c & (1u << 9));
}

}  // namespace

TEST(AesCt, SelectedPathIsConstantTime) {
  if (!cpu_has_aesni() && std::getenv("ORVANE_CIPHER_PORTABLE") == nullptr) {
    std::printf("no AES-NI reported here: checking the portable path\n");
  }
  for (int bits : {128, 192, 256}) {
    uint8_t key[32], pt[256], ct[256], back[256], iv[16] = {1}, iv2[16] = {1};
    for (int i = 0; i < 32; ++i) key[i] = static_cast<uint8_t>(i * 7 + bits);
    for (int i = 0; i < 256; ++i) pt[i] = static_cast<uint8_t>(i * 13);
    ov::ct::poison(key, sizeof(key));
    ov::ct::poison(pt, sizeof(pt));
    AES_KEY ek, dk;
    ASSERT_EQ(AES_set_encrypt_key(key, bits, &ek), 0);
    ASSERT_EQ(AES_set_decrypt_key(key, bits, &dk), 0);
    AES_encrypt(pt, ct, &ek);
    AES_decrypt(ct, back, &dk);
    AES_cbc_encrypt(pt, ct, sizeof(pt), &ek, iv, AES_ENCRYPT);
    AES_cbc_encrypt(ct, back, sizeof(ct), &dk, iv2, AES_DECRYPT);
    uint8_t ctr[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xf0}, ecount[16];
    unsigned num = 0;
    AES_ctr128_encrypt(pt, ct, 200, &ek, ctr, ecount, &num);
    int n = 0;
    uint8_t fb[200], fb2[200];
    AES_cfb128_encrypt(pt, fb, 200, &ek, iv, &n, AES_ENCRYPT);
    AES_cfb128_encrypt(fb, fb2, 200, &ek, iv2, &n, AES_DECRYPT);
    AES_ofb128_encrypt(pt, fb, 200, &ek, iv, &n);
    // Results may be looked at once the work is done.
    ov::ct::unpoison(back, sizeof(back));
    ov::ct::unpoison(pt, sizeof(pt));
    EXPECT_EQ(0, std::memcmp(back, pt, sizeof(pt))) << bits;
  }
}
