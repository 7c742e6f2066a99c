// crypto/ui/ui_lib.cpp: the UI object: adding items, running a method over them, checking and
// storing answers, and the method-table accessors.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include <orvane/bio.h>
#include <orvane/buffer.h>
#include <orvane/err.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"
#include "crypto/ui/ui_local.h"

namespace ov::ui {
namespace {

// Stays null until UI_set_default_method stores a table or UI_get_default_method fills it in.
// UI_new_method reads it through the getter whenever it is given no method.
const UI_METHOD* g_default_method = nullptr;

// Releases an item together with the texts it owns. The result and test buffers are left alone
// because they belong to whoever added the item.
void free_string(UI_STRING* uis) {
  // One flag covers all the texts of an item, so a boolean item has either all four of its texts
  // copied or none. The three extra ones are looked at only for UIT_BOOLEAN, since other types use
  // that part of the item for sizes and the test buffer.
  if ((uis->flags & kOutStringFreeable) != 0) {
    OV_FREE(const_cast<char*>(uis->out_string));
    if (uis->type == UIT_BOOLEAN) {
      OV_FREE(const_cast<char*>(uis->_.boolean_data.action_desc));
      OV_FREE(const_cast<char*>(uis->_.boolean_data.ok_chars));
      OV_FREE(const_cast<char*>(uis->_.boolean_data.cancel_chars));
    }
  }
  OV_FREE(uis);
}

// Gives free_string the void* signature that sk_pop_free expects of its callback.
void free_string_cb(void* p) { free_string(static_cast<UI_STRING*>(p)); }

// Checks the common arguments and allocates a zeroed item; null with an error on failure.
// The caller still owns the texts when this fails.
UI_STRING* general_allocate_prompt(UI* ui, const char* prompt, int prompt_freeable,
                                   enum UI_string_types type, int input_flags, char* result_buf) {
  if (prompt == nullptr || ui == nullptr) {
    OV_ERR_R(UI, GENERAL_ALLOCATE_PROMPT, ERR_R_PASSED_NULL_PARAMETER);
    return nullptr;
  }
  // These three types bring back an answer and so need somewhere to put it. Info and error items
  // pass a null result_buf and are let through.
  if ((type == UIT_PROMPT || type == UIT_VERIFY || type == UIT_BOOLEAN) && result_buf == nullptr) {
    OV_ERR(UI, GENERAL_ALLOCATE_PROMPT, NO_RESULT_BUFFER);
    return nullptr;
  }
  auto* s = static_cast<UI_STRING*>(OV_MALLOC(sizeof(UI_STRING)));
  if (s == nullptr) {
    OV_ERR_R(UI, GENERAL_ALLOCATE_PROMPT, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  std::memset(s, 0, sizeof(*s));
  // The pointer is kept, not the text. An unowned prompt must therefore outlive the item, and an
  // owned one is released by free_string.
  s->out_string = prompt;
  s->flags = prompt_freeable ? kOutStringFreeable : 0;
  s->input_flags = input_flags;
  s->type = type;
  s->result_buf = result_buf;
  return s;
}

// Pushes the item, creating the stack on first use; the new count or -1 (item freed).
int push_string(UI* ui, UI_STRING* s) {
  // A UI object starts without a stack, so one that never gets an item carries none.
  if (ui->strings == nullptr) {
    ui->strings = sk_new_null();
    if (ui->strings == nullptr) {
      OV_ERR_R(UI, GENERAL_ALLOCATE_STRING, ERR_R_MALLOC_FAILURE);
      free_string(s);
      return -1;
    }
  }
  // The first item yields 1, whereas UI_get0_result counts from 0: the item whose add call
  // returned n is found at index n - 1.
  const int ret = sk_push(ui->strings, s);
  if (ret <= 0) {
    OV_ERR_R(UI, GENERAL_ALLOCATE_STRING, ERR_R_MALLOC_FAILURE);
    free_string(s);
    return -1;
  }
  return ret;
}

// Common path of the prompt, verify, info and error items. With prompt_freeable set it takes over
// the prompt whatever the outcome: it is freed here, freed by push_string, or kept by the stored
// item.
int general_allocate_string(UI* ui, const char* prompt, int prompt_freeable,
                            enum UI_string_types type, int input_flags, char* result_buf,
                            int minsize, int maxsize, const char* test_buf) {
  UI_STRING* s =
      general_allocate_prompt(ui, prompt, prompt_freeable, type, input_flags, result_buf);
  if (s == nullptr) {
    // No item exists yet, so nothing else would release the copy. After this point free_string
    // does it, and freeing it here as well would be a double free.
    if (prompt_freeable) OV_FREE(const_cast<char*>(prompt));
    return -1;
  }
  s->_.string_data.result_minsize = minsize;
  s->_.string_data.result_maxsize = maxsize;
  s->_.string_data.test_buf = test_buf;
  return push_string(ui, s);
}

// Boolean counterpart of general_allocate_string. It takes over four texts instead of one when
// prompt_freeable is set, and returns the new item count or -1.
int general_allocate_boolean(UI* ui, const char* prompt, const char* action_desc,
                             const char* ok_chars, const char* cancel_chars, int prompt_freeable,
                             enum UI_string_types type, int input_flags, char* result_buf) {
  // Until the item exists, texts handed over by the dup form are freed here on failure.
  auto release = [&] {
    if (!prompt_freeable) return;
    OV_FREE(const_cast<char*>(prompt));
    OV_FREE(const_cast<char*>(action_desc));
    OV_FREE(const_cast<char*>(ok_chars));
    OV_FREE(const_cast<char*>(cancel_chars));
  };
  // Must come before the loop below, which walks ok_chars and searches cancel_chars. A null
  // action_desc is accepted, and a null prompt is refused later by general_allocate_prompt.
  if (ok_chars == nullptr || cancel_chars == nullptr) {
    OV_ERR_R(UI, GENERAL_ALLOCATE_BOOLEAN, ERR_R_PASSED_NULL_PARAMETER);
    release();
    return -1;
  }
  // A character that means both yes and no is a caller mistake worth reporting, but the
  // question still works (the first match in the answer decides), so it is only a warning.
  for (const char* p = ok_chars; *p != '\0'; ++p) {
    // Pushes one error for each shared character and carries on. With "yo" and "no" the 'o' is
    // reported once and the item is still added, so an entry in the error queue does not by itself
    // mean that the call failed.
    if (std::strchr(cancel_chars, *p) != nullptr)
      OV_ERR(UI, GENERAL_ALLOCATE_BOOLEAN, COMMON_OK_AND_CANCEL_CHARACTERS);
  }
  UI_STRING* s =
      general_allocate_prompt(ui, prompt, prompt_freeable, type, input_flags, result_buf);
  if (s == nullptr) {
    release();
    return -1;
  }
  s->_.boolean_data.action_desc = action_desc;
  s->_.boolean_data.ok_chars = ok_chars;
  s->_.boolean_data.cancel_chars = cancel_chars;
  // The item now holds all four texts, so release must not run any more. If the push fails,
  // free_string frees them through the item.
  return push_string(ui, s);
}

// Hands one line of the error queue to the writer as a temporary error item.
int print_error(const char* str, size_t /*len*/, void* u) {
  UI* ui = static_cast<UI*>(u);
  UI_STRING uis;
  // The item lives on the stack and borrows str, so a writer must not keep either pointer after it
  // returns. Zeroed flags mark the text as not owned.
  std::memset(&uis, 0, sizeof(uis));
  uis.type = UIT_ERROR;
  uis.out_string = str;
  if (ui->meth->ui_write_string != nullptr && !ui->meth->ui_write_string(ui, &uis)) return -1;
  return 0;
}

// What UI_process makes of a flush or read result: -1 (interrupted) becomes -2, 0 (failed)
// becomes -1, anything else lets it go on (0).
int process_status(int method_result) {
  // The two failures are kept apart so that callers of UI_process can tell an interrupted prompt
  // (-2) from a failed one (-1).
  if (method_result == -1) return -2;
  if (method_result == 0) return -1;
  return 0;
}

// Null in gives null out with no error pushed, so a null result alone does not show a failure;
// copy_text tells the two cases apart.
char* dup_or_report(const char* s, int func) {
  if (s == nullptr) return nullptr;
  char* c = BUF_strdup(s);
  if (c == nullptr) ERR_put_error(ERR_LIB_UI, func, ERR_R_MALLOC_FAILURE, __FILE__, __LINE__);
  return c;
}

// The copy a UI_dup_* function hands over (null for a null text); false when the copy cannot
// be made, the error then pushed under func.
bool copy_text(const char* s, int func, char** copy) {
  *copy = dup_or_report(s, func);
  // A null text counts as copied. The allocation functions then decide whether null is allowed for
  // that text.
  return s == nullptr || *copy != nullptr;
}

// UI_dup_info_string and UI_dup_error_string: an item of the type that owns a copy of text.
int add_text_copy(UI* ui, const char* text, UI_string_types type, int func) {
  char* copy = nullptr;
  if (!copy_text(text, func, &copy)) return -1;
  // The 1 marks the copy as owned, so it is freed with the item or on failure. Info and error
  // items take no answer, hence the null buffer and zero sizes.
  return general_allocate_string(ui, copy, 1, type, 0, nullptr, 0, 0, nullptr);
}

}  // namespace

// The UI_method_set_* functions: -1 without a method, else 0 once the hook is in place.
template <class Hook>
int set_hook(UI_METHOD* method, Hook UI_METHOD::*slot, Hook hook) {
  // The member pointer selects the slot, so one template serves all five setters. A null hook may
  // be stored, and UI_process then skips that step.
  if (method == nullptr) return -1;
  method->*slot = hook;
  return 0;
}

}  // namespace ov::ui

using namespace ov::ui;

extern "C" OV_API UI* UI_new(void) { return UI_new_method(nullptr); }

// The method is chosen when the object is created: changing the default afterwards does not affect
// existing objects. The table is borrowed, must outlive the object, and is not released by
// UI_free.
extern "C" OV_API UI* UI_new_method(const UI_METHOD* method) {
  auto* ui = static_cast<UI*>(OV_MALLOC(sizeof(UI)));
  if (ui == nullptr) {
    OV_ERR_R(UI, UI_NEW_METHOD, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  // Zeroing leaves no stack, no flags and no user data, which push_string and UI_process rely on.
  // It has to precede the ex_data setup, which would otherwise be wiped.
  std::memset(ui, 0, sizeof(*ui));
  ui->meth = method != nullptr ? method : UI_get_default_method();
  CRYPTO_new_ex_data(CRYPTO_EX_INDEX_UI, ui, &ui->ex_data);
  return ui;
}

// Frees the items and any texts they own. Result buffers, test buffers, user_data and the method
// table stay with the caller.
extern "C" OV_API void UI_free(UI* ui) {
  if (ui == nullptr) return;
  // Done first, while the object and its items still exist, because registered free callbacks are
  // handed the ui pointer.
  CRYPTO_free_ex_data(CRYPTO_EX_INDEX_UI, ui, &ui->ex_data);
  sk_pop_free(ui->strings, free_string_cb);
  OV_FREE(ui);
}

// The prompt is borrowed and must live as long as the item. result_buf needs maxsize + 1 bytes,
// because UI_set_result accepts answers of up to maxsize characters and adds the terminator.
extern "C" OV_API int UI_add_input_string(UI* ui, const char* prompt, int flags, char* result_buf,
                                          int minsize, int maxsize) {
  return general_allocate_string(ui, prompt, 0, UIT_PROMPT, flags, result_buf, minsize, maxsize,
                                 nullptr);
}

// As UI_add_input_string, but the prompt is copied, so the caller may reuse its own at once.
// result_buf is still borrowed.
extern "C" OV_API int UI_dup_input_string(UI* ui, const char* prompt, int flags, char* result_buf,
                                          int minsize, int maxsize) {
  char* copy = nullptr;
  if (!copy_text(prompt, UI_F_UI_DUP_INPUT_STRING, &copy)) return 0;
  return general_allocate_string(ui, copy, 1, UIT_PROMPT, flags, result_buf, minsize, maxsize,
                                 nullptr);
}

// test_buf is the earlier answer to compare with. It is stored here and handed out by
// UI_get0_test_string; UI_set_result checks a verify answer for length alone, as it does for a
// prompt.
extern "C" OV_API int UI_add_verify_string(UI* ui, const char* prompt, int flags, char* result_buf,
                                           int minsize, int maxsize, const char* test_buf) {
  return general_allocate_string(ui, prompt, 0, UIT_VERIFY, flags, result_buf, minsize, maxsize,
                                 test_buf);
}

// Only the prompt is copied. result_buf and test_buf remain the caller's and must stay valid while
// the item is in use.
extern "C" OV_API int UI_dup_verify_string(UI* ui, const char* prompt, int flags, char* result_buf,
                                           int minsize, int maxsize, const char* test_buf) {
  char* copy = nullptr;
  if (!copy_text(prompt, UI_F_UI_DUP_VERIFY_STRING, &copy)) return -1;
  return general_allocate_string(ui, copy, 1, UIT_VERIFY, flags, result_buf, minsize, maxsize,
                                 test_buf);
}

extern "C" OV_API int UI_add_input_boolean(UI* ui, const char* prompt, const char* action_desc,
                                           const char* ok_chars, const char* cancel_chars,
                                           int flags, char* result_buf) {
  return general_allocate_boolean(ui, prompt, action_desc, ok_chars, cancel_chars, 0, UIT_BOOLEAN,
                                  flags, result_buf);
}

extern "C" OV_API int UI_dup_input_boolean(UI* ui, const char* prompt, const char* action_desc,
                                           const char* ok_chars, const char* cancel_chars,
                                           int flags, char* result_buf) {
  constexpr int f = UI_F_UI_DUP_INPUT_BOOLEAN;
  // Starting with null slots lets the failure path free the whole array. If the copy fails at k =
  // 2, slots 0 and 1 hold copies while 2 and 3 are still null.
  char* texts[4] = {};
  const char* in[4] = {prompt, action_desc, ok_chars, cancel_chars};
  for (int k = 0; k < 4; ++k) {
    if (!copy_text(in[k], f, &texts[k])) {
      for (char* t : texts) OV_FREE(t);
      return -1;
    }
  }
  // From here the item (or general_allocate_boolean on failure) owns the copies.
  return general_allocate_boolean(ui, texts[0], texts[1], texts[2], texts[3], 1, UIT_BOOLEAN, flags,
                                  result_buf);
}

// The text is borrowed and must outlive the item; UI_dup_info_string is the form that copies it.
extern "C" OV_API int UI_add_info_string(UI* ui, const char* text) {
  return general_allocate_string(ui, text, 0, UIT_INFO, 0, nullptr, 0, 0, nullptr);
}

extern "C" OV_API int UI_dup_info_string(UI* ui, const char* text) {
  return add_text_copy(ui, text, UIT_INFO, UI_F_UI_DUP_INFO_STRING);
}

extern "C" OV_API int UI_add_error_string(UI* ui, const char* text) {
  return general_allocate_string(ui, text, 0, UIT_ERROR, 0, nullptr, 0, 0, nullptr);
}

extern "C" OV_API int UI_dup_error_string(UI* ui, const char* text) {
  return add_text_copy(ui, text, UIT_ERROR, UI_F_UI_DUP_ERROR_STRING);
}

// Returns a heap string that the caller must free, or null. A method with its own
// ui_construct_prompt takes over completely, including the handling of null arguments.
extern "C" OV_API char* UI_construct_prompt(UI* ui, const char* object_desc,
                                            const char* object_name) {
  if (ui != nullptr && ui->meth != nullptr && ui->meth->ui_construct_prompt != nullptr)
    return ui->meth->ui_construct_prompt(ui, object_desc, object_name);
  if (object_desc == nullptr) return nullptr;
  static constexpr char kPrompt1[] = "Enter ";
  static constexpr char kPrompt2[] = " for ";
  static constexpr char kPrompt3[] = ":";
  // sizeof counts the terminator, hence each - 1; the last + 1 adds one back for the whole string.
  // For "pass phrase" and "key.pem" this is 6 + 11 + 5 + 7 + 1 + 1 = 31 bytes, for "Enter pass
  // phrase for key.pem:".
  size_t len = sizeof(kPrompt1) - 1 + std::strlen(object_desc);
  if (object_name != nullptr) len += sizeof(kPrompt2) - 1 + std::strlen(object_name);
  len += sizeof(kPrompt3) - 1 + 1;
  // Keeps the length within a positive 32-bit int before it is used as an allocation size.
  if (len > 0x7fffffff) return nullptr;
  auto* prompt = static_cast<char*>(OV_MALLOC(len));
  if (prompt == nullptr) return nullptr;
  // The first piece must use strlcpy, since the fresh buffer has no terminator for strlcat to
  // find. Each call takes the full buffer size, not the space left.
  BUF_strlcpy(prompt, kPrompt1, len);
  BUF_strlcat(prompt, object_desc, len);
  if (object_name != nullptr) {
    BUF_strlcat(prompt, kPrompt2, len);
    BUF_strlcat(prompt, object_name, len);
  }
  BUF_strlcat(prompt, kPrompt3, len);
  return prompt;
}

// Returns the previous pointer so that the caller can release or restore it; the object does not
// own user data.
extern "C" OV_API void* UI_add_user_data(UI* ui, void* user_data) {
  if (ui == nullptr) return nullptr;
  void* old = ui->user_data;
  ui->user_data = user_data;
  return old;
}

extern "C" OV_API void* UI_get0_user_data(UI* ui) {
  return ui != nullptr ? ui->user_data : nullptr;
}

// The index is zero-based, in the order the items were added. A valid index can still give null,
// because UI_get0_result_string answers only for prompt and verify items.
extern "C" OV_API const char* UI_get0_result(UI* ui, int i) {
  if (i < 0) {
    OV_ERR(UI, UI_GET0_RESULT, INDEX_TOO_SMALL);
    return nullptr;
  }
  if (ui == nullptr || i >= sk_num(ui->strings)) {
    OV_ERR(UI, UI_GET0_RESULT, INDEX_TOO_LARGE);
    return nullptr;
  }
  return UI_get0_result_string(static_cast<UI_STRING*>(sk_value(ui->strings, i)));
}

// Runs one session: open, write every item, flush, read every item, close. Writing everything
// first lets a method show the whole dialogue before it asks for input. Returns 0 on success, -1
// on failure and -2 when a flush or read was interrupted.
extern "C" OV_API int UI_process(UI* ui) {
  if (ui == nullptr || ui->meth == nullptr) return -1;
  const UI_METHOD* m = ui->meth;
  // A session that did not open is not closed either: this return bypasses ui_close_session.
  if (m->ui_open_session != nullptr && !m->ui_open_session(ui)) return -1;

  // Placed after the opener because print_error sends the queued errors through the method's
  // writer, which may need the open session.
  if ((ui->flags & UI_FLAG_PRINT_ERRORS) != 0) ERR_print_errors_cb(print_error, ui);

  int ok = 0;
  const int n = sk_num(ui->strings);
  for (int i = 0; i < n && ok == 0; ++i) {
    auto* s = static_cast<UI_STRING*>(sk_value(ui->strings, i));
    if (m->ui_write_string != nullptr && !m->ui_write_string(ui, s)) ok = -1;
  }
  // Later steps run only while ok is 0, so the first failure skips the remaining ones and its code
  // is kept. Unlike the writer, flusher and reader results go through process_status and can
  // report an interruption.
  if (ok == 0 && m->ui_flush != nullptr) ok = process_status(m->ui_flush(ui));
  for (int i = 0; i < n && ok == 0; ++i) {
    auto* s = static_cast<UI_STRING*>(sk_value(ui->strings, i));
    // A method without a reader is output-only; ok stays 0 and the run counts as a success.
    if (m->ui_read_string == nullptr) break;
    ok = process_status(m->ui_read_string(ui, s));
  }
  // Reached after failed steps too, so an opened session gets its closer. A failing closer
  // replaces an earlier result, even -2, with -1.
  if (m->ui_close_session != nullptr && !m->ui_close_session(ui)) ok = -1;
  return ok;
}

extern "C" OV_API int UI_ctrl(UI* ui, int cmd, long i, void* /*p*/, void (* /*f*/)(void)) {
  if (ui == nullptr) {
    OV_ERR_R(UI, UI_CTRL, ERR_R_PASSED_NULL_PARAMETER);
    return -1;
  }
  switch (cmd) {
    case UI_CTRL_PRINT_ERRORS: {
      // Taken before the change so that the caller gets the old setting, 0 or 1, and can put it
      // back later.
      const int save = (ui->flags & UI_FLAG_PRINT_ERRORS) != 0;
      if (i != 0)
        ui->flags |= UI_FLAG_PRINT_ERRORS;
      else
        ui->flags &= ~UI_FLAG_PRINT_ERRORS;
      return save;
    }
    // Tells whether the latest UI_set_result on this object refused an answer for its length, in
    // which case asking again may help.
    case UI_CTRL_IS_REDOABLE:
      return (ui->flags & UI_FLAG_REDOABLE) != 0;
    default:
      break;
  }
  OV_ERR(UI, UI_CTRL, UNKNOWN_CONTROL_COMMAND);
  return -1;
}

extern "C" OV_API int UI_get_ex_new_index(long argl, void* argp, CRYPTO_EX_new* new_func,
                                          CRYPTO_EX_dup* dup_func, CRYPTO_EX_free* free_func) {
  return CRYPTO_get_ex_new_index(CRYPTO_EX_INDEX_UI, argl, argp, new_func, dup_func, free_func);
}

extern "C" OV_API int UI_set_ex_data(UI* r, int idx, void* arg) {
  if (r == nullptr) return 0;
  return CRYPTO_set_ex_data(&r->ex_data, idx, arg);
}

extern "C" OV_API void* UI_get_ex_data(UI* r, int idx) {
  if (r == nullptr) return nullptr;
  return CRYPTO_get_ex_data(&r->ex_data, idx);
}

// Stores the pointer without copying, so the table must stay valid while it is the default. Null
// is accepted and makes the next UI_get_default_method fall back to UI_Orvane().
extern "C" OV_API const UI_METHOD* UI_set_default_method(const UI_METHOD* meth) {
  g_default_method = meth;
  return meth;
}

extern "C" OV_API const UI_METHOD* UI_get_default_method(void) {
  if (g_default_method == nullptr) g_default_method = UI_Orvane();
  return g_default_method;
}

extern "C" OV_API const UI_METHOD* UI_get_method(UI* ui) {
  return ui != nullptr ? ui->meth : nullptr;
}

// Swaps the table without touching the items. A null method is stored as given, and UI_process
// then returns -1. The return value is the new method, not the previous one.
extern "C" OV_API const UI_METHOD* UI_set_method(UI* ui, const UI_METHOD* meth) {
  if (ui != nullptr) ui->meth = meth;
  return meth;
}

// Builds a method with every hook null, to be filled in by the UI_method_set_* functions. The name
// is copied, so the caller keeps its own string; the table is released with UI_destroy_method.
extern "C" OV_API UI_METHOD* UI_create_method(char* name) {
  auto* m = static_cast<UI_METHOD*>(OV_MALLOC(sizeof(UI_METHOD)));
  if (m == nullptr) return nullptr;
  std::memset(m, 0, sizeof(*m));
  if (name != nullptr) {
    m->name = BUF_strdup(name);
    if (m->name == nullptr) {
      // Without the name the table is not handed out, so it must be released here.
      OV_FREE(m);
      return nullptr;
    }
  }
  return m;
}

// No UI object, nor the default method, may still point to this table, since both hold plain
// pointers to it. It suits tables from UI_create_method, whose name and memory are both on the
// heap.
extern "C" OV_API void UI_destroy_method(UI_METHOD* ui_method) {
  if (ui_method == nullptr) return;
  OV_FREE(const_cast<char*>(ui_method->name));
  OV_FREE(ui_method);
}

extern "C" OV_API int UI_method_set_opener(UI_METHOD* method, int (*opener)(UI* ui)) {
  return ov::ui::set_hook(method, &UI_METHOD::ui_open_session, opener);
}

extern "C" OV_API int UI_method_set_writer(UI_METHOD* method,
                                           int (*writer)(UI* ui, UI_STRING* uis)) {
  return ov::ui::set_hook(method, &UI_METHOD::ui_write_string, writer);
}

extern "C" OV_API int UI_method_set_flusher(UI_METHOD* method, int (*flusher)(UI* ui)) {
  return ov::ui::set_hook(method, &UI_METHOD::ui_flush, flusher);
}

extern "C" OV_API int UI_method_set_reader(UI_METHOD* method,
                                           int (*reader)(UI* ui, UI_STRING* uis)) {
  return ov::ui::set_hook(method, &UI_METHOD::ui_read_string, reader);
}

extern "C" OV_API int UI_method_set_closer(UI_METHOD* method, int (*closer)(UI* ui)) {
  return ov::ui::set_hook(method, &UI_METHOD::ui_close_session, closer);
}

// Declares a function that takes a method and returns its opener. Null means either that there is
// no method or that no hook is set.
extern "C" OV_API int (*UI_method_get_opener(UI_METHOD* method))(UI*) {
  return method != nullptr ? method->ui_open_session : nullptr;
}

extern "C" OV_API int (*UI_method_get_writer(UI_METHOD* method))(UI*, UI_STRING*) {
  return method != nullptr ? method->ui_write_string : nullptr;
}

extern "C" OV_API int (*UI_method_get_flusher(UI_METHOD* method))(UI*) {
  return method != nullptr ? method->ui_flush : nullptr;
}

extern "C" OV_API int (*UI_method_get_reader(UI_METHOD* method))(UI*, UI_STRING*) {
  return method != nullptr ? method->ui_read_string : nullptr;
}

extern "C" OV_API int (*UI_method_get_closer(UI_METHOD* method))(UI*) {
  return method != nullptr ? method->ui_close_session : nullptr;
}

extern "C" OV_API enum UI_string_types UI_get_string_type(UI_STRING* uis) {
  return uis != nullptr ? uis->type : UIT_NONE;
}

extern "C" OV_API int UI_get_input_flags(UI_STRING* uis) {
  return uis != nullptr ? uis->input_flags : 0;
}

extern "C" OV_API const char* UI_get0_output_string(UI_STRING* uis) {
  return uis != nullptr ? uis->out_string : nullptr;
}

extern "C" OV_API const char* UI_get0_action_string(UI_STRING* uis) {
  // The type is checked first because this field has meaning only for boolean items; the accessors
  // below guard their fields in the same way.
  if (uis == nullptr || uis->type != UIT_BOOLEAN) return nullptr;
  return uis->_.boolean_data.action_desc;
}

// Returns the item's own result buffer, not a copy, so the text changes with the next
// UI_set_result. For a boolean item it gives null, and the caller reads the buffer it supplied.
extern "C" OV_API const char* UI_get0_result_string(UI_STRING* uis) {
  if (uis == nullptr || (uis->type != UIT_PROMPT && uis->type != UIT_VERIFY)) return nullptr;
  return uis->result_buf;
}

extern "C" OV_API const char* UI_get0_test_string(UI_STRING* uis) {
  if (uis == nullptr || uis->type != UIT_VERIFY) return nullptr;
  return uis->_.string_data.test_buf;
}

// -1 marks an item without size limits, or no item at all; no error is pushed.
extern "C" OV_API int UI_get_result_minsize(UI_STRING* uis) {
  if (uis == nullptr || (uis->type != UIT_PROMPT && uis->type != UIT_VERIFY)) return -1;
  return uis->_.string_data.result_minsize;
}

extern "C" OV_API int UI_get_result_maxsize(UI_STRING* uis) {
  if (uis == nullptr || (uis->type != UIT_PROMPT && uis->type != UIT_VERIFY)) return -1;
  return uis->_.string_data.result_maxsize;
}

// Meant for a reader to deliver what the user typed. Returns 0 when the answer is stored or the
// item takes none, and -1 when it is refused.
extern "C" OV_API int UI_set_result(UI* ui, UI_STRING* uis, const char* result) {
  // Cleared before any check, so a redo mark from an earlier answer cannot survive into this one.
  if (ui != nullptr) ui->flags &= ~UI_FLAG_REDOABLE;
  if (uis == nullptr || result == nullptr) return -1;
  switch (uis->type) {
    case UIT_PROMPT:
    case UIT_VERIFY: {
      const size_t l = std::strlen(result);
      const int minsize = uis->_.string_data.result_minsize;
      const int maxsize = uis->_.string_data.result_maxsize;
      // A minsize of zero or less means no lower limit. Testing the sign before the cast matters,
      // because a negative int turned into size_t becomes a huge number.
      const bool small = minsize > 0 && l < static_cast<size_t>(minsize);
      // A negative maxsize refuses every answer. With limits 4 and 8, "abc" is too small, nine
      // characters are too large, and anything from 4 to 8 characters passes.
      const bool large = maxsize < 0 || l > static_cast<size_t>(maxsize);
      if (small || large) {
        // A wrong length is the one failure the user can correct by typing again, so it alone sets
        // the flag that UI_CTRL_IS_REDOABLE reports.
        if (ui != nullptr) ui->flags |= UI_FLAG_REDOABLE;
        if (small)
          OV_ERR(UI, UI_SET_RESULT, RESULT_TOO_SMALL);
        else
          OV_ERR(UI, UI_SET_RESULT, RESULT_TOO_LARGE);
        char number1[24];
        char number2[24];
        BIO_snprintf(number1, sizeof(number1), "%d", minsize);
        BIO_snprintf(number2, sizeof(number2), "%d", maxsize);
        // Adds text to the error pushed just above, so it must follow OV_ERR. The 5 is the number
        // of strings passed and has to change with them.
        ERR_add_error_data(5, "You must type in ", number1, " to ", number2, " characters");
        return -1;
      }
      if (uis->result_buf == nullptr) {
        OV_ERR(UI, UI_SET_RESULT, NO_RESULT_BUFFER);
        return -1;
      }
      // The length check guarantees that the answer fits, so nothing is cut off. The cast comes
      // before the + 1 so that the largest int cannot overflow.
      BUF_strlcpy(uis->result_buf, result, static_cast<size_t>(maxsize) + 1);
      return 0;
    }
    case UIT_BOOLEAN: {
      if (uis->result_buf == nullptr) {
        OV_ERR(UI, UI_SET_RESULT, NO_RESULT_BUFFER);
        return -1;
      }
      // Stays empty when no character matches. That still returns 0, so the caller must look at
      // the buffer to notice an undecided answer.
      uis->result_buf[0] = '\0';
      for (const char* p = result; *p != '\0'; ++p) {
        // The first character found in either set decides, and the set's first character is stored
        // rather than the one typed. With "yY" and "nN", "Yes" stores 'y', and so does "maybe",
        // through its third letter. ok_chars is tried first, so a character in both sets counts as
        // yes.
        if (std::strchr(uis->_.boolean_data.ok_chars, *p) != nullptr) {
          uis->result_buf[0] = uis->_.boolean_data.ok_chars[0];
          break;
        }
        if (std::strchr(uis->_.boolean_data.cancel_chars, *p) != nullptr) {
          uis->result_buf[0] = uis->_.boolean_data.cancel_chars[0];
          break;
        }
      }
      return 0;
    }
    // These items have nowhere to store an answer, so the result is ignored and the call succeeds.
    case UIT_NONE:
    case UIT_INFO:
    case UIT_ERROR:
      break;
  }
  return 0;
}
