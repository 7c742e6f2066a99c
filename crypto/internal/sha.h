// crypto/internal/sha.h: Init, Update and Final of the SHA family behind the exported SHA*_
// functions, for the EVP descriptors that call them directly (not through the exported symbols),
// and the SHA-1 compression that PBKDF2 iterates on.
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <cstddef>
#include <cstdint>

#include <orvane/sha.h>

namespace ov::sha {

int sha1_init(SHA_CTX* c);
int sha1_update(SHA_CTX* c, const void* data, size_t len);
int sha1_final(unsigned char* md, SHA_CTX* c);
// num 64-byte blocks already in host-order 32-bit words (PBKDF2 iterates on these).
void sha1_block_host_order(SHA_CTX* c, const uint32_t* w, size_t num);
int sha224_init(SHA256_CTX* c);
int sha256_init(SHA256_CTX* c);
int sha256_update(SHA256_CTX* c, const void* data, size_t len);
int sha256_final(unsigned char* md, SHA256_CTX* c);
int sha384_init(SHA512_CTX* c);
int sha512_init(SHA512_CTX* c);
int sha512_update(SHA512_CTX* c, const void* data, size_t len);
int sha512_final(unsigned char* md, SHA512_CTX* c);

}  // namespace ov::sha
