// crypto/sha/sha_local.h: the SHA compression entries and the one selector (read once per
// process) that picks the SHA-NI routines for SHA-1/SHA-256 and the BMI2 build of SHA-384/512,
// or the plain portable ones. Entries take (state, pointer, number of blocks); "host" entries
// read packed words, "data" entries read message bytes.
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <cstddef>
#include <cstdint>

#include <orvane/sha.h>

namespace ov::sha {

// True when SHA-1 and SHA-256 run on the SHA extensions. Decided once per process: the
// processor must have SHA, SSE4.1 and SSSE3, and the environment variable
// "ORVANE_DIGEST_PORTABLE" must not be set (tests use it to cover the portable routines).
bool use_shani();
// True when the portable SHA-384/512 routine may use its BMI2 build (same environment switch).
bool use_bmi2();

void sha_block_host_order(SHA_CTX* c, const uint32_t* w, size_t num);
void sha_block_data_order(SHA_CTX* c, const uint8_t* p, size_t num);
void sha1_block_host_order(SHA_CTX* c, const uint32_t* w, size_t num);
void sha1_block_data_order(SHA_CTX* c, const uint8_t* p, size_t num);
void sha256_block_host_order(SHA256_CTX* c, const uint32_t* w, size_t num);
void sha256_block_data_order(SHA256_CTX* c, const uint8_t* p, size_t num);
void sha512_block(SHA512_CTX* c, const uint8_t* p, size_t num);
void sha512_block_portable(SHA512_CTX* c, const uint8_t* p, size_t num);
void sha512_block_bmi2(SHA512_CTX* c, const uint8_t* p, size_t num);

// SHA-NI kernels over a plain state array; kBytes selects message bytes over packed words.
void sha1_shani_bytes(uint32_t state[5], const uint8_t* p, size_t num);
void sha1_shani_words(uint32_t state[5], const uint32_t* w, size_t num);
void sha256_shani_bytes(uint32_t state[8], const uint8_t* p, size_t num);
void sha256_shani_words(uint32_t state[8], const uint32_t* w, size_t num);

}  // namespace ov::sha
