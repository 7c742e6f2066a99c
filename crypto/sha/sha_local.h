// crypto/sha/sha_local.h: the SHA compression entries and the kernel families (each chosen
// once per process) that pick the SHA-NI routines for SHA-1/SHA-256 and the AVX2 or BMI2
// routine of SHA-384/512, or the plain portable ones. Entries take (state, pointer, number of
// blocks); "host" entries read packed words, "data" entries read message bytes.
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <cstddef>
#include <cstdint>

#include <orvane/sha.h>

#include "crypto/internal/dispatch.h"
#include "crypto/internal/sha.h"

namespace ov::sha {

// The compression functions of one path; "bytes" reads message bytes, "words" packed words.
struct Sha1Kernels {
  void (*bytes)(SHA_CTX* c, const uint8_t* p, size_t num);
  void (*words)(SHA_CTX* c, const uint32_t* w, size_t num);
};
struct Sha256Kernels {
  void (*bytes)(SHA256_CTX* c, const uint8_t* p, size_t num);
  void (*words)(SHA256_CTX* c, const uint32_t* w, size_t num);
};
struct Sha512Kernels {
  void (*bytes)(SHA512_CTX* c, const uint8_t* p, size_t num);
};

// The families, each chosen once per process. SHA-1 and SHA-256: "shani" (SHA extensions with
// SSSE3 and SSE4.1) or "portable" (ORVANE_DIGEST_PORTABLE caps the choice there).
// SHA-384/512: "avx2" (AVX2 message schedule with BMI2 rounds, 64-bit mode), "bmi2" (the
// portable code built for BMI2; ORVANE_DIGEST_NO_AVX2 caps the choice there, so that tests
// cover it on processors with AVX2) or "portable" (ORVANE_DIGEST_PORTABLE).
inline constexpr uint64_t kNeedsShaNi =
    platform::kCpuSse2 | platform::kCpuSsse3 | platform::kCpuSse41 | platform::kCpuSha;
extern ov::dispatch::Family<Sha1Kernels, 2> g_sha1_kernels;
extern ov::dispatch::Family<Sha256Kernels, 2> g_sha256_kernels;
extern ov::dispatch::Family<Sha512Kernels, 3> g_sha512_kernels;

void sha_block_host_order(SHA_CTX* c, const uint32_t* w, size_t num);
void sha_block_data_order(SHA_CTX* c, const uint8_t* p, size_t num);
void sha1_block_data_order(SHA_CTX* c, const uint8_t* p, size_t num);
void sha256_block_host_order(SHA256_CTX* c, const uint32_t* w, size_t num);
void sha256_block_data_order(SHA256_CTX* c, const uint8_t* p, size_t num);
void sha512_block(SHA512_CTX* c, const uint8_t* p, size_t num);
void sha512_block_portable(SHA512_CTX* c, const uint8_t* p, size_t num);
void sha512_block_bmi2(SHA512_CTX* c, const uint8_t* p, size_t num);
void sha512_block_avx2(SHA512_CTX* c, const uint8_t* p, size_t num);

// SHA-NI kernels over a plain state array; kBytes selects message bytes over packed words.
void sha1_shani_bytes(uint32_t state[5], const uint8_t* p, size_t num);
void sha1_shani_words(uint32_t state[5], const uint32_t* w, size_t num);
void sha256_shani_bytes(uint32_t state[8], const uint8_t* p, size_t num);
void sha256_shani_words(uint32_t state[8], const uint32_t* w, size_t num);

}  // namespace ov::sha
