// crypto/ui/ui_orvane.cpp: the console method "Orvane default user interface". It holds the
// UI lock from the opener to the closer so that prompts of different threads never interleave,
// and reads answers from the controlling terminal (echo off for passwords).
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include "crypto/internal/mem.h"
#include "crypto/platform/platform_io.h"
#include "crypto/ui/ui_local.h"

namespace ov::ui {
namespace {

// The open console; only touched while CRYPTO_LOCK_UI is held.
platform::Console g_console;

constexpr int kAnswerSize = 512;

int open_console(UI* /*ui*/) {
  CRYPTO_w_lock(CRYPTO_LOCK_UI);
  platform::console_open(&g_console);
  return 1;
}

int write_string(UI* /*ui*/, UI_STRING* uis) {
  switch (UI_get_string_type(uis)) {
    case UIT_ERROR:
    case UIT_INFO:
      platform::console_write(&g_console, UI_get0_output_string(uis));
      break;
    case UIT_NONE:
    case UIT_PROMPT:
    case UIT_VERIFY:
    case UIT_BOOLEAN:
      break;
  }
  return 1;
}

// Reads one answer and stores it with UI_set_result: 1 stored, 0 failed, -1 cancelled.
int read_string_inner(UI* ui, UI_STRING* uis, bool echo, bool strip_nl) {
  SecretArray<kAnswerSize> answer;
  char* buf = reinterpret_cast<char*>(answer.data());
  bool overlong = false;
  const platform::ReadResult r =
      platform::console_read_line(&g_console, buf, kAnswerSize, echo, &overlong);
  int ok = 0;
  if (r == platform::ReadResult::kOk) {
    if (strip_nl) {
      char* nl = std::strchr(buf, '\n');
      if (nl != nullptr) *nl = '\0';
    }
    ok = UI_set_result(ui, uis, buf) >= 0 ? 1 : 0;
  } else if (r == platform::ReadResult::kCancelled) {
    ok = -1;
  }
  // The user's Enter was not echoed, so end the prompt line ourselves.
  if (!echo) platform::console_write(&g_console, "\n");
  return ok;
}

int read_string(UI* ui, UI_STRING* uis) {
  const bool echo = (UI_get_input_flags(uis) & UI_INPUT_FLAG_ECHO) != 0;
  switch (UI_get_string_type(uis)) {
    case UIT_BOOLEAN:
      platform::console_write(&g_console, UI_get0_output_string(uis));
      if (UI_get0_action_string(uis) != nullptr)
        platform::console_write(&g_console, UI_get0_action_string(uis));
      return read_string_inner(ui, uis, echo, false);
    case UIT_PROMPT:
      platform::console_write(&g_console, UI_get0_output_string(uis));
      return read_string_inner(ui, uis, echo, true);
    case UIT_VERIFY: {
      platform::console_write(&g_console, "Verifying - ");
      platform::console_write(&g_console, UI_get0_output_string(uis));
      const int ok = read_string_inner(ui, uis, echo, true);
      if (ok <= 0) return ok;
      const char* test = UI_get0_test_string(uis);
      const char* got = UI_get0_result_string(uis);
      if (test == nullptr || got == nullptr || std::strcmp(got, test) != 0) {
        platform::console_write(&g_console, "Verify failure\n");
        return 0;
      }
      return 1;
    }
    case UIT_NONE:
    case UIT_INFO:
    case UIT_ERROR:
      break;
  }
  return 1;
}

int close_console(UI* /*ui*/) {
  platform::console_close(&g_console);
  CRYPTO_w_unlock(CRYPTO_LOCK_UI);
  return 1;
}

UI_METHOD g_console_method = {
    "Orvane default user interface",
    open_console,
    write_string,
    nullptr,
    read_string,
    close_console,
    nullptr,
};

}  // namespace
}  // namespace ov::ui

extern "C" OV_API UI_METHOD* UI_Orvane(void) { return &ov::ui::g_console_method; }
