// tests/evp_cipher/cipher_util.h: the table of every built-in EVP_CIPHER with its expected
// shape, and helpers that run a whole message through a context in one call or in pieces.
#pragma once

#include <gtest/gtest.h>
#include <orvane/err.h>
#include <orvane/evp.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "tests/support/err_queue.h"
#include "tests/support/owned.h"

namespace ov::test {

// Supplies the cipher tests with a table of expected cipher shapes, a one-call way to push a
// message through a context, and repeatable test bytes. A row pairs a descriptor getter with the
// sizes and mode it should report. The run helper sets the cipher first, then the key length, then
// the key and IV, feeds the input in pieces and collects the output including the final step. The
// order matters, because the key length has to be settled before the key is loaded.
struct CipherRow {
  const char* name;  // short name
  // A getter, not a descriptor: the table stores the function, and the caller invokes it to obtain
  // the descriptor.
  const EVP_CIPHER* (*fn)();
  // All three are in bytes. The block is 1 for the CFB, OFB and stream rows, and ECB rows still
  // list an IV size, such as 16 for AES, though ECB does not chain.
  int block, key, iv;
  unsigned long mode;
};

// The table is built on the first call and then shared by reference, so callers may keep pointers
// into it for the life of the program.
inline const std::vector<CipherRow>& all_ciphers() {
  static const std::vector<CipherRow> rows = {
      {"UNDEF", EVP_enc_null, 1, 0, 0, EVP_CIPH_STREAM_CIPHER},
      {"DES-ECB", EVP_des_ecb, 8, 8, 8, EVP_CIPH_ECB_MODE},
      {"DES-CBC", EVP_des_cbc, 8, 8, 8, EVP_CIPH_CBC_MODE},
      {"DES-CFB", EVP_des_cfb64, 1, 8, 8, EVP_CIPH_CFB_MODE},
      {"DES-CFB1", EVP_des_cfb1, 1, 8, 8, EVP_CIPH_CFB_MODE},
      {"DES-CFB8", EVP_des_cfb8, 1, 8, 8, EVP_CIPH_CFB_MODE},
      {"DES-OFB", EVP_des_ofb, 1, 8, 8, EVP_CIPH_OFB_MODE},
      {"DES-EDE", EVP_des_ede, 8, 16, 8, EVP_CIPH_ECB_MODE},
      {"DES-EDE-CBC", EVP_des_ede_cbc, 8, 16, 8, EVP_CIPH_CBC_MODE},
      {"DES-EDE-CFB", EVP_des_ede_cfb64, 1, 16, 8, EVP_CIPH_CFB_MODE},
      {"DES-EDE-OFB", EVP_des_ede_ofb, 1, 16, 8, EVP_CIPH_OFB_MODE},
      {"DES-EDE3", EVP_des_ede3, 8, 24, 8, EVP_CIPH_ECB_MODE},
      {"DES-EDE3-CBC", EVP_des_ede3_cbc, 8, 24, 8, EVP_CIPH_CBC_MODE},
      {"DES-EDE3-CFB", EVP_des_ede3_cfb64, 1, 24, 8, EVP_CIPH_CFB_MODE},
      {"DES-EDE3-CFB1", EVP_des_ede3_cfb1, 1, 24, 8, EVP_CIPH_CFB_MODE},
      {"DES-EDE3-CFB8", EVP_des_ede3_cfb8, 1, 24, 8, EVP_CIPH_CFB_MODE},
      {"DES-EDE3-OFB", EVP_des_ede3_ofb, 1, 24, 8, EVP_CIPH_OFB_MODE},
      {"DESX-CBC", EVP_desx_cbc, 8, 24, 8, EVP_CIPH_CBC_MODE},
      {"IDEA-ECB", EVP_idea_ecb, 8, 16, 8, EVP_CIPH_ECB_MODE},
      {"IDEA-CBC", EVP_idea_cbc, 8, 16, 8, EVP_CIPH_CBC_MODE},
      {"IDEA-CFB", EVP_idea_cfb64, 1, 16, 8, EVP_CIPH_CFB_MODE},
      {"IDEA-OFB", EVP_idea_ofb, 1, 16, 8, EVP_CIPH_OFB_MODE},
      {"RC2-ECB", EVP_rc2_ecb, 8, 16, 8, EVP_CIPH_ECB_MODE},
      {"RC2-CBC", EVP_rc2_cbc, 8, 16, 8, EVP_CIPH_CBC_MODE},
      {"RC2-CFB", EVP_rc2_cfb64, 1, 16, 8, EVP_CIPH_CFB_MODE},
      {"RC2-OFB", EVP_rc2_ofb, 1, 16, 8, EVP_CIPH_OFB_MODE},
      {"RC2-64-CBC", EVP_rc2_64_cbc, 8, 8, 8, EVP_CIPH_CBC_MODE},
      {"RC2-40-CBC", EVP_rc2_40_cbc, 8, 5, 8, EVP_CIPH_CBC_MODE},
      {"RC4", EVP_rc4, 1, 16, 0, EVP_CIPH_STREAM_CIPHER},
      {"RC4-40", EVP_rc4_40, 1, 5, 0, EVP_CIPH_STREAM_CIPHER},
      {"BF-ECB", EVP_bf_ecb, 8, 16, 8, EVP_CIPH_ECB_MODE},
      {"BF-CBC", EVP_bf_cbc, 8, 16, 8, EVP_CIPH_CBC_MODE},
      {"BF-CFB", EVP_bf_cfb64, 1, 16, 8, EVP_CIPH_CFB_MODE},
      {"BF-OFB", EVP_bf_ofb, 1, 16, 8, EVP_CIPH_OFB_MODE},
      {"CAST5-ECB", EVP_cast5_ecb, 8, 16, 8, EVP_CIPH_ECB_MODE},
      {"CAST5-CBC", EVP_cast5_cbc, 8, 16, 8, EVP_CIPH_CBC_MODE},
      {"CAST5-CFB", EVP_cast5_cfb64, 1, 16, 8, EVP_CIPH_CFB_MODE},
      {"CAST5-OFB", EVP_cast5_ofb, 1, 16, 8, EVP_CIPH_OFB_MODE},
      {"AES-128-ECB", EVP_aes_128_ecb, 16, 16, 16, EVP_CIPH_ECB_MODE},
      {"AES-128-CBC", EVP_aes_128_cbc, 16, 16, 16, EVP_CIPH_CBC_MODE},
      {"AES-128-CFB", EVP_aes_128_cfb128, 1, 16, 16, EVP_CIPH_CFB_MODE},
      {"AES-128-CFB1", EVP_aes_128_cfb1, 1, 16, 16, EVP_CIPH_CFB_MODE},
      {"AES-128-CFB8", EVP_aes_128_cfb8, 1, 16, 16, EVP_CIPH_CFB_MODE},
      {"AES-128-OFB", EVP_aes_128_ofb, 1, 16, 16, EVP_CIPH_OFB_MODE},
      {"AES-192-ECB", EVP_aes_192_ecb, 16, 24, 16, EVP_CIPH_ECB_MODE},
      {"AES-192-CBC", EVP_aes_192_cbc, 16, 24, 16, EVP_CIPH_CBC_MODE},
      {"AES-192-CFB", EVP_aes_192_cfb128, 1, 24, 16, EVP_CIPH_CFB_MODE},
      {"AES-192-CFB1", EVP_aes_192_cfb1, 1, 24, 16, EVP_CIPH_CFB_MODE},
      {"AES-192-CFB8", EVP_aes_192_cfb8, 1, 24, 16, EVP_CIPH_CFB_MODE},
      {"AES-192-OFB", EVP_aes_192_ofb, 1, 24, 16, EVP_CIPH_OFB_MODE},
      {"AES-256-ECB", EVP_aes_256_ecb, 16, 32, 16, EVP_CIPH_ECB_MODE},
      {"AES-256-CBC", EVP_aes_256_cbc, 16, 32, 16, EVP_CIPH_CBC_MODE},
      {"AES-256-CFB", EVP_aes_256_cfb128, 1, 32, 16, EVP_CIPH_CFB_MODE},
      {"AES-256-CFB1", EVP_aes_256_cfb1, 1, 32, 16, EVP_CIPH_CFB_MODE},
      {"AES-256-CFB8", EVP_aes_256_cfb8, 1, 32, 16, EVP_CIPH_CFB_MODE},
      {"AES-256-OFB", EVP_aes_256_ofb, 1, 32, 16, EVP_CIPH_OFB_MODE},
  };
  return rows;
}

using Ctx = CipherCtxPtr;
// The returned pointer owns the context, so each early return in run releases it.
inline Ctx new_ctx() { return Ctx(EVP_CIPHER_CTX_new()); }

// Runs `in` through a fresh context, split at the given lengths (the rest in a last call), and
// the final step. Returns false if any step fails; `out` gets everything produced.
inline bool run(const EVP_CIPHER* c, bool enc, const std::vector<uint8_t>& key,
                const std::vector<uint8_t>& iv, const std::vector<uint8_t>& in,
                std::vector<uint8_t>* out, bool padding = true,
                const std::vector<size_t>& pieces = {}) {
  // The output vector must not be the input vector, since it is overwritten before the input is
  // read.
  Ctx ctx = new_ctx();
  if (!EVP_CipherInit_ex(ctx.get(), c, nullptr, nullptr, nullptr, enc ? 1 : 0)) return false;
  // A cipher with a fixed key length refuses any other size here, so a wrong-sized key makes run
  // return false before key bytes are read.
  if (!EVP_CIPHER_CTX_set_key_length(ctx.get(), static_cast<int>(key.size()))) return false;
  // The null cipher keeps the one chosen above, and -1 keeps its direction.
  if (!EVP_CipherInit_ex(ctx.get(), nullptr, nullptr, key.data(), iv.empty() ? nullptr : iv.data(),
                         -1))
    return false;
  // Padding is set after the calls above because an init that names a cipher resets the context.
  EVP_CIPHER_CTX_set_padding(ctx.get(), padding ? 1 : 0);
  // Held-back input can make an update write more than it was given, and the final step can add a
  // block, so two spare blocks are allotted. After a failure past this point the vector keeps this
  // oversized length.
  out->assign(in.size() + 2 * EVP_MAX_BLOCK_LENGTH, 0);
  // Input consumed and output produced are counted apart because they drift: encrypting 20 bytes
  // with AES-CBC and padding gives 16 from the update and 16 from the final step.
  size_t pos = 0, done = 0;
  auto feed = [&](size_t n) {
    int outl = -1;
    if (!EVP_CipherUpdate(ctx.get(), out->data() + done, &outl, in.data() + pos,
                          static_cast<int>(n)))
      return false;
    pos += n;
    done += static_cast<size_t>(outl);
    return true;
  };
  for (size_t n : pieces) {
    // The first piece that would overrun the input ends the splitting. With 50 bytes and pieces 17
    // and 64, the calls get 17 and then 33 bytes.
    if (pos + n > in.size()) break;
    if (!feed(n)) return false;
  }
  // Empty input makes no update call here, so the final step is tested on a context that has seen
  // no data.
  if (pos < in.size() && !feed(in.size() - pos)) return false;
  int outl = -1;
  if (!EVP_CipherFinal_ex(ctx.get(), out->data() + done, &outl)) return false;
  done += static_cast<size_t>(outl);
  out->resize(done);
  return true;
}

inline std::vector<uint8_t> pattern(size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  // The sum wraps modulo 256: seed 1 gives 1, 32, 63 and so on. The shifted term keeps the bytes
  // from repeating every 256: byte 256 is the seed plus 32, not the seed again.
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 31 + (i >> 3));
  return v;
}

}  // namespace ov::test
