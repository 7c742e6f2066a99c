// crypto/pem/pem_pass.cpp: the default pass-phrase callback: the caller's text when one is
// given, else the console prompt of the UI layer (asked twice when encrypting), insisting on
// at least four characters for a typed entry.
// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <cstdio>
#include <cstring>

#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/pem.h>

#include "crypto/internal/err_put.h"

namespace {
constexpr int kMinLength = 4;
}  // namespace

extern "C" OV_API int PEM_def_callback(char* buf, int size, int rwflag, void* u) {
  if (buf == nullptr || size <= 0) {
    OV_ERR(PEM, PEM_DEF_CALLBACK, PROBLEMS_GETTING_PASSWORD);
    return -1;
  }
  if (u != nullptr) {
    // The minimum length applies to typed entries only.
    const size_t n = strnlen(static_cast<const char*>(u), static_cast<size_t>(size));
    std::memcpy(buf, u, n);
    return static_cast<int>(n);
  }
  const char* prompt = EVP_get_pw_prompt();
  if (prompt == nullptr) prompt = "Enter PEM pass phrase:";
  for (;;) {
    if (EVP_read_pw_string(buf, size, prompt, rwflag) != 0) {
      OV_ERR(PEM, PEM_DEF_CALLBACK, PROBLEMS_GETTING_PASSWORD);
      ORVANE_cleanse(buf, static_cast<size_t>(size));
      std::fill_n(buf, size, '\0');  // cleared, as callers may read it as a string
      return -1;
    }
    const size_t n = strnlen(buf, static_cast<size_t>(size));
    if (n >= kMinLength) return static_cast<int>(n);
    ORVANE_cleanse(buf, static_cast<size_t>(size));
    std::fprintf(stderr, "phrase is too short, needs to be at least %d chars\n", kMinLength);
  }
}
