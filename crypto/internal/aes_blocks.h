// crypto/internal/aes_blocks.h: AES over runs of whole blocks on the selected path (VAES,
// AES-NI or portable), for callers outside crypto/aes that would otherwise loop over
// AES_encrypt (the EVP ECB ciphers).
#pragma once

#include <cstddef>
#include <cstdint>

#include <orvane/aes.h>

namespace ov::aes {

// ECB over `blocks` 16-byte blocks; in == out is allowed. key is an encryption schedule when
// encrypt is set, else a decryption schedule.
void ecb_blocks(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                bool encrypt);

}  // namespace ov::aes
