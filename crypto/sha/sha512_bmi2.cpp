// crypto/sha/sha512_bmi2.cpp: the portable SHA-384/512 compression built for processors with
// BMI2 (rorx rotates into a new register, so the three-way rotations need no copies).
// The SHA-512 kernel family decides whether it runs.
// SPDX-License-Identifier: Apache-2.0
#include "crypto/sha/sha512_core.h"

namespace ov::sha {

#if defined(__i386__) || defined(__x86_64__)
__attribute__((target("bmi2"))) void sha512_block_bmi2(SHA512_CTX* c, const uint8_t* p,
                                                       size_t num) {
  core512::sha512_compress(c, p, num);
}
#else
void sha512_block_bmi2(SHA512_CTX* c, const uint8_t* p, size_t num) {
  core512::sha512_compress(c, p, num);
}
#endif

}  // namespace ov::sha
