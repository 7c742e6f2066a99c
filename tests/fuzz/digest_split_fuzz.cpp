// tests/fuzz/digest_split_fuzz.cpp: for arbitrary input, every way of cutting it into updates
// gives the one-shot digest, and an HMAC over it under a key taken from the input works. The
// first byte picks the digest, the next bytes the cut points; a mismatch traps.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/evp.h>
#include <orvane/hmac.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

const EVP_MD* pick(uint8_t b) {
  const EVP_MD* (*const kAll[])() = {EVP_md2,    EVP_md4,    EVP_md5,    EVP_sha,
                                     EVP_sha1,   EVP_sha224, EVP_sha256, EVP_sha384,
                                     EVP_sha512, EVP_ripemd160};
  return kAll[b % (sizeof(kAll) / sizeof(kAll[0]))]();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const EVP_MD* md = pick(data[0]);
  const size_t step_a = data[1] + 1u, step_b = data[2] * 3u + 1u;
  const uint8_t* msg = data + 3;
  const size_t len = size - 3;

  unsigned char want[EVP_MAX_MD_SIZE], got[EVP_MAX_MD_SIZE];
  unsigned int wn = 0, gn = 0;
  if (!EVP_Digest(msg, len, want, &wn, md, nullptr)) __builtin_trap();

  EVP_MD_CTX ctx;
  EVP_MD_CTX_init(&ctx);
  if (!EVP_DigestInit_ex(&ctx, md, nullptr)) __builtin_trap();
  size_t pos = 0;
  for (bool a = true; pos < len; a = !a) {
    size_t n = a ? step_a : step_b;
    if (n > len - pos) n = len - pos;
    if (!EVP_DigestUpdate(&ctx, msg + pos, n)) __builtin_trap();
    pos += n;
  }
  if (!EVP_DigestFinal_ex(&ctx, got, &gn)) __builtin_trap();
  EVP_MD_CTX_cleanup(&ctx);
  if (gn != wn || std::memcmp(got, want, wn) != 0) __builtin_trap();

  // The key is the first part of the message, of any length (long keys are hashed first).
  const int key_len = static_cast<int>(len < step_b ? len : step_b);
  unsigned int tn = 0;
  if (HMAC(md, msg, key_len, msg, len, got, &tn) == nullptr || tn != wn) __builtin_trap();
  return 0;
}
