// crypto/pkcs12/p12_key.cpp: the PKCS#12 key generator (PKCS #12 v1.0 appendix B.2): key,
// IV and MAC-key bytes from a BMPString password, a salt, a diversifier id and an iteration
// count. The block update I_j = (I_j + B + 1) mod 2^(8v) is done bytewise with a carry.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/crypto.h>
#include <orvane/evp.h>
#include <orvane/pkcs12.h>

#include <cstring>

#include "crypto/internal/checked.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

namespace ov::pkcs12 {
namespace {

// `len` bytes of `src` repeated to fill `dst` (which is a whole number of v-byte blocks).
void fill_repeated(uint8_t* dst, size_t n, const uint8_t* src, size_t len) {
  for (size_t i = 0; i < n; ++i) dst[i] = src[i % len];
}

// Rounds len up to whole v-byte blocks; false when that overflows an int-sized buffer.
[[nodiscard]] bool blocks_of(size_t len, size_t v, size_t* out) {
  size_t n = 0;
  if (!ov::checked_add(len, v - 1, &n)) return false;
  n = n / v * v;
  if (n > static_cast<size_t>(INT32_MAX)) return false;
  *out = n;
  return true;
}

}  // namespace
}  // namespace ov::pkcs12

extern "C" OV_API int PKCS12_key_gen_uni(unsigned char* pass, int passlen, unsigned char* salt,
                                         int saltlen, int id, int iter, int n,
                                         unsigned char* out, const EVP_MD* md_type) {
  if (pass == nullptr) passlen = 0;
  if (passlen < 0 || saltlen < 0 || n < 0 || (salt == nullptr && saltlen > 0) ||
      md_type == nullptr)
    return 0;
  const int vi = EVP_MD_block_size(md_type);
  const int ui = EVP_MD_size(md_type);
  if (vi <= 0 || ui <= 0) return 0;
  const size_t v = static_cast<size_t>(vi);
  const size_t u = static_cast<size_t>(ui);
  size_t slen = 0;
  size_t plen = 0;
  if (!ov::pkcs12::blocks_of(static_cast<size_t>(saltlen), v, &slen) ||
      !ov::pkcs12::blocks_of(static_cast<size_t>(passlen), v, &plen) || slen + plen > INT32_MAX) {
    OV_ERR_R(PKCS12, PKCS12_KEY_GEN_UNI, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  const size_t ilen = slen + plen;
  ov::SecretMem dblock(v), ai(u), b(v), ibuf(ilen == 0 ? 1 : ilen);
  ov::Owned<EVP_MD_CTX, EVP_MD_CTX_destroy> ctx(EVP_MD_CTX_create());
  if (!dblock.ok() || !ai.ok() || !b.ok() || !ibuf.ok() || !ctx) {
    OV_ERR_R(PKCS12, PKCS12_KEY_GEN_UNI, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  std::memset(dblock.data(), id, v);
  uint8_t* I = ibuf.data();
  if (slen > 0) ov::pkcs12::fill_repeated(I, slen, salt, static_cast<size_t>(saltlen));
  if (plen > 0) ov::pkcs12::fill_repeated(I + slen, plen, pass, static_cast<size_t>(passlen));
  size_t left = static_cast<size_t>(n);
  unsigned char* const start = out;
  // A failed digest step wipes what was written, so no partial key survives the failure.
  auto fail = [&]() {
    ORVANE_cleanse(start, static_cast<size_t>(n));
    return 0;
  };
  for (;;) {
    if (!EVP_DigestInit_ex(ctx.get(), md_type, nullptr) ||
        !EVP_DigestUpdate(ctx.get(), dblock.data(), v) ||
        !EVP_DigestUpdate(ctx.get(), I, ilen) || !EVP_DigestFinal_ex(ctx.get(), ai.data(), nullptr))
      return fail();
    for (int j = 1; j < iter; ++j) {
      if (!EVP_DigestInit_ex(ctx.get(), md_type, nullptr) ||
          !EVP_DigestUpdate(ctx.get(), ai.data(), u) ||
          !EVP_DigestFinal_ex(ctx.get(), ai.data(), nullptr))
        return fail();
    }
    const size_t take = left < u ? left : u;
    std::memcpy(out, ai.data(), take);
    if (left <= u) return 1;
    left -= u;
    out += u;
    ov::pkcs12::fill_repeated(b.data(), v, ai.data(), u);
    // I_j = I_j + B + 1 for each v-byte block, big-endian, carry out of the block dropped.
    for (size_t j = 0; j < ilen; j += v) {
      unsigned carry = 1;
      for (size_t k = v; k-- > 0;) {
        const unsigned sum = unsigned{I[j + k]} + unsigned{b.data()[k]} + carry;
        I[j + k] = static_cast<uint8_t>(sum);
        carry = sum >> 8;
      }
    }
  }
}

extern "C" OV_API int PKCS12_key_gen_asc(const char* pass, int passlen, unsigned char* salt,
                                         int saltlen, int id, int iter, int n,
                                         unsigned char* out, const EVP_MD* md_type) {
  unsigned char* unipass = nullptr;
  int uniplen = 0;
  if (pass != nullptr && asc2uni(pass, passlen, &unipass, &uniplen) == nullptr) {
    OV_ERR_R(PKCS12, PKCS12_KEY_GEN_ASC, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  const int ret = PKCS12_key_gen_uni(unipass, uniplen, salt, saltlen, id, iter, n, out, md_type);
  if (unipass != nullptr) {
    ORVANE_cleanse(unipass, static_cast<size_t>(uniplen));
    OV_FREE(unipass);
  }
  return ret;
}
