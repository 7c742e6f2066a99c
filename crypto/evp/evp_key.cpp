// crypto/evp/evp_key.cpp: the traditional key-from-password derivation used by PEM encryption
// (EVP_BytesToKey) and the library's password prompt (a process-wide prompt text and a read
// through the UI layer, with optional verification).
// SPDX-License-Identifier: Apache-2.0
#include <orvane/crypto.h>
#include <orvane/evp.h>
#include <orvane/ui.h>

#include <cstring>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

namespace ov::evp {
namespace {

// At most 79 characters of prompt are kept.
char g_prompt[80];

// The verification entry goes into a buffer of this size.
constexpr int kVerifySize = 512;

// Copies bytes of the digest block d into *dst while both remain; advances both.
void take(const unsigned char* d, unsigned int mds, unsigned int* i, unsigned char** dst,
          int* left) {
  while (*left > 0 && *i < mds) {
    if (*dst != nullptr) *(*dst)++ = d[*i];
    --*left;
    ++*i;
  }
}

}  // namespace
}  // namespace ov::evp

extern "C" OV_API int EVP_set_pw_prompt(const char* prompt) {
  if (prompt == nullptr) {
    ov::evp::g_prompt[0] = '\0';
    return 1;
  }
  std::strncpy(ov::evp::g_prompt, prompt, sizeof(ov::evp::g_prompt) - 1);
  ov::evp::g_prompt[sizeof(ov::evp::g_prompt) - 1] = '\0';
  return 1;
}

extern "C" OV_API char* EVP_get_pw_prompt(void) {
  return ov::evp::g_prompt[0] == '\0' ? nullptr : ov::evp::g_prompt;
}

// The UI layer stores up to its maximum size plus a terminating zero, so the maximum is one
// less than the caller's buffer: `length` is the size of buf.
extern "C" OV_API int EVP_read_pw_string(char* buf, int length, const char* prompt, int verify) {
  if (buf == nullptr || length <= 0) return -1;
  if (prompt == nullptr && ov::evp::g_prompt[0] != '\0') prompt = ov::evp::g_prompt;
  const int max = length - 1 < ov::evp::kVerifySize - 1 ? length - 1 : ov::evp::kVerifySize - 1;
  UI* ui = UI_new();
  if (ui == nullptr) return -1;
  char check[ov::evp::kVerifySize];
  UI_add_input_string(ui, prompt, 0, buf, 0, max);
  if (verify != 0) UI_add_verify_string(ui, prompt, 0, check, 0, max, buf);
  const int ret = UI_process(ui);
  UI_free(ui);
  ORVANE_cleanse(check, sizeof(check));
  return ret;
}

// D1 = md(data || salt), Di = md(D(i-1) || data || salt), each then hashed count - 1 more times;
// the blocks fill the key and then the IV. The descriptor's lengths must fit the caller's
// EVP_MAX_KEY_LENGTH / EVP_MAX_IV_LENGTH buffers.
extern "C" OV_API int EVP_BytesToKey(const EVP_CIPHER* type, const EVP_MD* md,
                                     const unsigned char* salt, const unsigned char* data,
                                     int datal, int count, unsigned char* key,
                                     unsigned char* iv) {
  int nkey = type->key_len;
  int niv = type->iv_len;
  if (nkey < 0 || nkey > EVP_MAX_KEY_LENGTH) {
    OV_ERR(EVP, EVP_BYTESTOKEY, INVALID_KEY_LENGTH);
    return 0;
  }
  if (niv < 0 || niv > EVP_MAX_IV_LENGTH) {
    OV_ERR(EVP, EVP_BYTESTOKEY, INVALID_IV_LENGTH);
    return 0;
  }
  if (data == nullptr) return nkey;
  // A digest without output would never fill the key.
  if (datal < 0 || md == nullptr || EVP_MD_size(md) <= 0) return 0;
  ov::Owned<EVP_MD_CTX, EVP_MD_CTX_destroy> c(EVP_MD_CTX_create());
  if (!c) {
    OV_ERR_R(EVP, EVP_BYTESTOKEY, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  unsigned char* const key0 = key;
  unsigned char* const iv0 = iv;
  ov::SecretArray<EVP_MAX_MD_SIZE> d;
  unsigned int mds = 0;
  bool first = true;
  // One block: md(previous || data || salt), then count - 1 rehashes.
  auto next_block = [&]() -> bool {
    if (!EVP_DigestInit_ex(c.get(), md, nullptr)) return false;
    if (!first && !EVP_DigestUpdate(c.get(), d.data(), mds)) return false;
    first = false;
    if (!EVP_DigestUpdate(c.get(), data, static_cast<size_t>(datal))) return false;
    if (salt != nullptr && !EVP_DigestUpdate(c.get(), salt, 8)) return false;
    if (!EVP_DigestFinal_ex(c.get(), d.data(), &mds)) return false;
    for (int i = 1; i < count; ++i) {
      if (!EVP_DigestInit_ex(c.get(), md, nullptr) || !EVP_DigestUpdate(c.get(), d.data(), mds) ||
          !EVP_DigestFinal_ex(c.get(), d.data(), &mds))
        return false;
    }
    return true;
  };
  while (nkey > 0 || niv > 0) {
    if (!next_block()) {
      // Whatever part of the key and IV was filled is wiped: a failure leaves nothing usable.
      if (key0 != nullptr) ORVANE_cleanse(key0, static_cast<size_t>(type->key_len));
      if (iv0 != nullptr) ORVANE_cleanse(iv0, static_cast<size_t>(type->iv_len));
      return 0;
    }
    unsigned int i = 0;
    ov::evp::take(d.data(), mds, &i, &key, &nkey);
    ov::evp::take(d.data(), mds, &i, &iv, &niv);
  }
  return type->key_len;
}
