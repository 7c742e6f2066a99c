// crypto/ui/ui_local.h: the records behind the prompting interface. Applications see them only
// through the accessors of <orvane/ui.h>.
#pragma once

#include <orvane/crypto.h>
#include <orvane/stack.h>
#include <orvane/ui.h>

struct ui_method_st {
  const char* name;  // owned (allocated) for tables from UI_create_method
  int (*ui_open_session)(UI* ui);
  int (*ui_write_string)(UI* ui, UI_STRING* uis);
  int (*ui_flush)(UI* ui);
  int (*ui_read_string)(UI* ui, UI_STRING* uis);
  int (*ui_close_session)(UI* ui);
  char* (*ui_construct_prompt)(UI* ui, const char* object_desc, const char* object_name);
};

struct ui_string_st {
  enum UI_string_types type;
  const char* out_string;
  int input_flags;
  char* result_buf;  // required for prompt, verify and boolean items
  union {
    struct {
      int result_minsize;
      int result_maxsize;
      const char* test_buf;  // verify items: the answer must equal this
    } string_data;
    struct {
      const char* action_desc;
      const char* ok_chars;
      const char* cancel_chars;
    } boolean_data;
  } _;
  int flags;
};

// ui_string_st::flags: the item owns its output string (and a boolean's three texts).
inline constexpr int kOutStringFreeable = 0x01;

struct ui_st {
  const UI_METHOD* meth;
  PTR_STACK* strings;  // of UI_STRING*, null until the first item
  void* user_data;
  CRYPTO_EX_SLOTS ex_data;
  int flags;
};
