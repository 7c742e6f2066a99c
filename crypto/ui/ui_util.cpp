// crypto/ui/ui_util.cpp: password helpers over the default method, and their old names.
// SPDX-License-Identifier: Apache-2.0
#include "crypto/internal/mem.h"
#include "crypto/ui/ui_local.h"

namespace {
constexpr int kMaxPassword = 512;
}

// Buffers belong to the caller; buff is used only when verify is nonzero and then needs size bytes
// too.
extern "C" OV_API int UI_UTIL_read_pw(char* buf, char* buff, int size, const char* prompt,
                                      int verify) {
  if (size < 1) return -1;
  UI* ui = UI_new();
  if (ui == nullptr) return -1;
  // One byte is kept for the terminator: size 512 admits at most 511 characters.
  int ok = UI_add_input_string(ui, prompt, 0, buf, 0, size - 1);
  // Passing buf as the expected text makes the second answer match the first, so this item must
  // come after the prompt.
  if (ok > 0 && verify) ok = UI_add_verify_string(ui, prompt, 0, buff, 0, size - 1, buf);
  if (ok > 0) ok = UI_process(ui);
  UI_free(ui);
  if (ok > 0) ok = 0;
  return ok;
}

extern "C" OV_API int UI_UTIL_read_pw_string(char* buf, int length, const char* prompt,
                                             int verify) {
  if (length < 1) return -1;
  // The cap keeps the second answer within check: length 1000 becomes 512, even if buf is larger.
  if (length > kMaxPassword) length = kMaxPassword;
  ov::SecretArray<kMaxPassword> check;  // the verification answer, wiped on return
  return UI_UTIL_read_pw(buf, reinterpret_cast<char*>(check.data()), length, prompt, verify);
}

extern "C" OV_API int _orv_old_des_read_pw_string(char* buf, int length, const char* prompt,
                                                  int verify) {
  return UI_UTIL_read_pw_string(buf, length, prompt, verify);
}

// Unlike the _string form, this applies no 512-byte cap.
extern "C" OV_API int _orv_old_des_read_pw(char* buf, char* buff, int size, const char* prompt,
                                           int verify) {
  return UI_UTIL_read_pw(buf, buff, size, prompt, verify);
}
