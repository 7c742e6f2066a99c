// crypto/sha/sha_local.h: the SHA compression entries and the one selector (read once per
// process) that picks the SHA-NI routines for SHA-1/SHA-256 and the AVX2 or BMI2 routine of
// SHA-384/512, or the plain portable ones. Entries take (state, pointer, number of blocks);
// "host" entries read packed words, "data" entries read message bytes.
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include <orvane/sha.h>

#include "crypto/internal/sha.h"

namespace ov::sha {

enum : int { kPathUnknown = 0, kPathPortable = 1, kPathShaNi = 2, kPathBmi2 = 4, kPathAvx2 = 8 };
// The detected path bits (kPathUnknown until the first compression asks).
extern std::atomic<int> g_path;
int detect_path();

// Read on every compression call, hence inline: one relaxed load once detected.
inline int path() {
  const int p = g_path.load(std::memory_order_relaxed);
  return p != kPathUnknown ? p : detect_path();
}

// True when SHA-1 and SHA-256 run on the SHA extensions. Decided once per process: the
// processor must have SHA, SSE4.1 and SSSE3, and the environment variable
// "ORVANE_DIGEST_PORTABLE" must not be set (tests use it to cover the portable routines).
inline bool use_shani() { return (path() & kPathShaNi) != 0; }
// True when SHA-384/512 run on the AVX2 schedule with BMI2 rounds: the processor has both and
// the operating system saves the YMM registers. "ORVANE_DIGEST_NO_AVX2" turns this path off
// alone, so that tests cover the BMI2 routine on processors that have AVX2.
inline bool use_avx2() { return (path() & kPathAvx2) != 0; }
// True when the portable SHA-384/512 routine may use its BMI2 build (same environment switch).
inline bool use_bmi2() { return (path() & kPathBmi2) != 0; }

void sha_block_host_order(SHA_CTX* c, const uint32_t* w, size_t num);
void sha_block_data_order(SHA_CTX* c, const uint8_t* p, size_t num);
void sha1_block_host_order(SHA_CTX* c, const uint32_t* w, size_t num);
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
