// tests/ui/ui_test.cpp: the prompting framework through a scripted method: item checks and
// ownership, answer checking in UI_set_result, the order and results of UI_process, controls,
// method tables and accessors.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/ui.h>

#include "tests/support/err_queue.h"

namespace {

using ov::test::ErrorSeen;
using ov::test::pop_error;

class UiTest : public ov::test::ErrQueueTest {};

// Pins the library to ERR_LIB_UI so that a test names just the function and reason. The entry is
// also taken off the queue: ItemChecks expects ERR_peek_error() to be 0 straight after a call.
void expect_error(int func, int reason) { ov::test::expect_error(ERR_LIB_UI, func, reason); }

// A scripted user: what each slot returns, the answers to give, and a log of the calls.
struct Script {
  int open = 1, flush = 1, close = 1;
  int write = 1;
  int read = 1;                      // returned after storing the answer
  std::vector<std::string> answers;  // one per read item
  std::vector<std::string> log;
  // Index of the next answer to hand out. A test that swaps answers between two UI_process calls
  // must also set this back to 0, or the read runs past the end and yields "".
  size_t next = 0;
};
// The callbacks are plain functions, so they reach the script through this global. They use it
// unchecked, and ScriptedUi sets and clears it, so one ScriptedUi at a time may be alive.
Script* g_script = nullptr;

int s_open(UI*) {
  g_script->log.push_back("open");
  return g_script->open;
}
int s_write(UI*, UI_STRING* uis) {
  // Logs the numeric item type before the text, so an info item with text "info" becomes
  // "write:4:info".
  g_script->log.push_back("write:" + std::to_string(UI_get_string_type(uis)) + ":" +
                          UI_get0_output_string(uis));
  return g_script->write;
}
int s_flush(UI*) {
  g_script->log.push_back("flush");
  return g_script->flush;
}
int s_read(UI* ui, UI_STRING* uis) {
  g_script->log.push_back("read:" + std::string(UI_get0_output_string(uis)));
  const int type = UI_get_string_type(uis);
  // Info and error items are logged but take no answer, so answers lines up with the prompt,
  // verify and boolean items alone.
  if (type == UIT_PROMPT || type == UIT_VERIFY || type == UIT_BOOLEAN) {
    const std::string a =
        g_script->next < g_script->answers.size() ? g_script->answers[g_script->next++] : "";
    // A rejected answer ends the read with 0, which UI_process turns into -1. Otherwise the
    // scripted value below decides.
    if (UI_set_result(ui, uis, a.c_str()) < 0) return 0;
  }
  return g_script->read;
}
int s_close(UI*) {
  g_script->log.push_back("close");
  return g_script->close;
}

// Owns a method table filled with the scripted callbacks and a UI built on it. The Script is
// borrowed and must outlive this object, because UI_process logs into it.
class ScriptedUi {
 public:
  explicit ScriptedUi(Script* s) {
    g_script = s;
    meth_ = UI_create_method(const_cast<char*>("scripted"));
    UI_method_set_opener(meth_, s_open);
    UI_method_set_writer(meth_, s_write);
    UI_method_set_flusher(meth_, s_flush);
    UI_method_set_reader(meth_, s_read);
    UI_method_set_closer(meth_, s_close);
    ui_ = UI_new_method(meth_);
  }
  ~ScriptedUi() {
    // The UI goes first because it still refers to the method table.
    UI_free(ui_);
    UI_destroy_method(meth_);
    g_script = nullptr;
  }
  UI* get() { return ui_; }
  UI_METHOD* method() { return meth_; }

 private:
  UI_METHOD* meth_;
  UI* ui_;
};

TEST_F(UiTest, ProcessWritesAllThenReadsAll) {
  Script s;
  s.answers = {"secret", "secret"};
  ScriptedUi ui(&s);
  char pw[16] = {};
  char again[16] = {};
  // The add calls return the item count so far, starting at 1, while UI_get0_result takes an index
  // from 0. The "pw:" prompt therefore returns 2 here and is read back below as index 1.
  EXPECT_EQ(UI_add_info_string(ui.get(), "info"), 1);
  EXPECT_EQ(UI_add_input_string(ui.get(), "pw:", 0, pw, 1, 15), 2);
  // pw is still empty at this point. The verify item keeps the pointer and compares at read time,
  // when the earlier prompt has already stored "secret" there. The maximum of 15 leaves one byte
  // of the 16 for the terminator.
  EXPECT_EQ(UI_add_verify_string(ui.get(), "pw:", 0, again, 1, 15, pw), 3);
  EXPECT_EQ(UI_add_error_string(ui.get(), "err"), 4);
  EXPECT_EQ(UI_process(ui.get()), 0);
  const std::vector<std::string> expected = {
      "open",      "write:4:info", "write:1:pw:", "write:2:pw:", "write:5:err", "flush",
      "read:info", "read:pw:",     "read:pw:",    "read:err",    "close"};
  EXPECT_EQ(s.log, expected);
  EXPECT_STREQ(pw, "secret");
  EXPECT_STREQ(UI_get0_result(ui.get(), 1), "secret");
  EXPECT_STREQ(UI_get0_result(ui.get(), 2), "secret");
  EXPECT_EQ(UI_get0_result(ui.get(), 0), nullptr);  // info items have no result
}

TEST_F(UiTest, ProcessResultsFollowTheSlots) {
  // Each row gives the five slot results, the expected UI_process result and whether the closer
  // ran. A 0 from a slot gives -1, and -1 from the flusher or reader gives -2. Other positive
  // values, such as 2 and 7, count as success. Only a failed opener skips the closer.
  struct {
    int open, write, flush, read, close;
    int expect;
    bool closed;
  } constexpr kCases[] = {
      {1, 1, 1, 1, 1, 0, true},   {0, 1, 1, 1, 1, -1, false}, {1, 0, 1, 1, 1, -1, true},
      {1, 1, -1, 1, 1, -2, true}, {1, 1, 0, 1, 1, -1, true},  {1, 1, 1, -1, 1, -2, true},
      {1, 1, 1, 0, 1, -1, true},  {1, 1, 1, 1, 0, -1, true},  {1, 1, 2, 7, 1, 0, true},
  };
  for (const auto& c : kCases) {
    Script s;
    s.open = c.open;
    s.write = c.write;
    s.flush = c.flush;
    s.read = c.read;
    s.close = c.close;
    // Three characters fit the 0 to 7 range, so the answer is accepted and the slot values alone
    // decide the outcome.
    s.answers = {"abc"};
    ScriptedUi ui(&s);
    char buf[8];
    UI_add_input_string(ui.get(), "p", 0, buf, 0, 7);
    EXPECT_EQ(UI_process(ui.get()), c.expect) << c.open << c.write << c.flush << c.read << c.close;
    // Looks at the last log entry, so the closer must have run after everything else, even when an
    // earlier slot failed.
    EXPECT_EQ(!s.log.empty() && s.log.back() == "close", c.closed);
  }
}

TEST_F(UiTest, ShortAnswerIsRejectedWithLengthsAsData) {
  Script s;
  s.answers = {"abc"};
  ScriptedUi ui(&s);
  char buf[16];
  UI_add_input_string(ui.get(), "p", 0, buf, 4, 8);
  EXPECT_EQ(UI_process(ui.get()), -1);
  // Popped by hand because the attached data is checked too, which expect_error does not cover.
  const ErrorSeen e = pop_error();
  EXPECT_EQ(e.func, UI_F_UI_SET_RESULT);
  EXPECT_EQ(e.reason, UI_R_RESULT_TOO_SMALL);
  EXPECT_EQ(e.data, "You must type in 4 to 8 characters");
  EXPECT_EQ(UI_ctrl(ui.get(), UI_CTRL_IS_REDOABLE, 0, nullptr, nullptr), 1);

  // The same UI and item are processed again. Nine characters exceed the maximum of 8. Without
  // resetting next, the reader would send "" and the error would be the too small one.
  s.answers = {"123456789"};
  s.next = 0;
  EXPECT_EQ(UI_process(ui.get()), -1);
  expect_error(UI_F_UI_SET_RESULT, UI_R_RESULT_TOO_LARGE);
  // Five characters lie within 4 to 8, so this run succeeds and also clears the redoable flag that
  // the short answer had set.
  s.answers = {"12345"};
  s.next = 0;
  EXPECT_EQ(UI_process(ui.get()), 0);
  EXPECT_EQ(UI_ctrl(ui.get(), UI_CTRL_IS_REDOABLE, 0, nullptr, nullptr), 0);
  EXPECT_STREQ(buf, "12345");
}

TEST_F(UiTest, BooleanStoresTheFirstMatchingCharacter) {
  // The answer is scanned from the left until a character belongs to either set, and the first
  // character of that set is stored. " Y" skips the space, finds Y in "yY" and stores 'y'; "qnY"
  // meets n before Y and stores 'n'. No match stores '\0' and still counts as success.
  struct {
    const char* answer;
    char expect;
  } constexpr kCases[] = {{" Y", 'y'}, {"yes", 'y'}, {"N", 'n'},  {"  no", 'n'},
                          {"x", '\0'}, {"", '\0'},   {"qnY", 'n'}};
  for (const auto& c : kCases) {
    Script s;
    s.answers = {c.answer};
    ScriptedUi ui(&s);
    // Filled with '?' so that an expected '\0' proves the item wrote it.
    char result[2] = {'?', '?'};
    EXPECT_EQ(UI_add_input_boolean(ui.get(), "Continue?", " [y/n]", "yY", "nN", 0, result), 1);
    EXPECT_EQ(UI_process(ui.get()), 0) << c.answer;
    EXPECT_EQ(result[0], c.expect) << c.answer;
  }
}

TEST_F(UiTest, ItemChecks) {
  UI* ui = UI_new_method(UI_create_method(const_cast<char*>("x")));
  ASSERT_NE(ui, nullptr);
  char buf[8];
  EXPECT_EQ(UI_add_input_string(ui, nullptr, 0, buf, 0, 7), -1);
  expect_error(UI_F_GENERAL_ALLOCATE_PROMPT, ERR_R_PASSED_NULL_PARAMETER);
  EXPECT_EQ(UI_add_input_string(ui, "p", 0, nullptr, 0, 7), -1);
  expect_error(UI_F_GENERAL_ALLOCATE_PROMPT, UI_R_NO_RESULT_BUFFER);
  EXPECT_EQ(UI_add_input_boolean(ui, "p", "d", nullptr, "n", 0, buf), -1);
  expect_error(UI_F_GENERAL_ALLOCATE_BOOLEAN, ERR_R_PASSED_NULL_PARAMETER);
  // A character that means both yes and no is only a warning.
  EXPECT_EQ(UI_add_input_boolean(ui, "p", "d", "yx", "nx", 0, buf), 1);
  // The x is in both sets, which queues this error although the add succeeded. Its return value of
  // 1 also shows that the three failed adds before it left no item behind.
  expect_error(UI_F_GENERAL_ALLOCATE_BOOLEAN, UI_R_COMMON_OK_AND_CANCEL_CHARACTERS);
  EXPECT_EQ(ERR_peek_error(), 0u);

  // With one item, 0 is the only valid index, so -1 and 1 test both edges.
  EXPECT_EQ(UI_get0_result(ui, -1), nullptr);
  expect_error(UI_F_UI_GET0_RESULT, UI_R_INDEX_TOO_SMALL);
  EXPECT_EQ(UI_get0_result(ui, 1), nullptr);
  expect_error(UI_F_UI_GET0_RESULT, UI_R_INDEX_TOO_LARGE);
  // Fetched before UI_free, since the UI does not free its method table and the pointer can't be
  // read from it afterwards.
  const UI_METHOD* m = UI_get_method(ui);
  UI_free(ui);
  UI_destroy_method(const_cast<UI_METHOD*>(m));
}

TEST_F(UiTest, DupFormsOwnTheirTexts) {
  Script s;
  // One answer serves the boolean item. The two string items after it get "", which their minimum
  // of 0 allows, and the verify item then compares "" with the equally empty buf.
  s.answers = {"y"};
  ScriptedUi ui(&s);
  char prompt[] = "Prompt:";
  char info[] = "Info";
  char ok[] = "y";
  char cancel[] = "n";
  char desc[] = " (y/n)";
  char result[2];
  EXPECT_EQ(UI_dup_info_string(ui.get(), info), 1);
  EXPECT_EQ(UI_dup_error_string(ui.get(), info), 2);
  EXPECT_EQ(UI_dup_input_boolean(ui.get(), prompt, desc, ok, cancel, 0, result), 3);
  char buf[8];
  EXPECT_EQ(UI_dup_input_string(ui.get(), prompt, 0, buf, 0, 7), 4);
  EXPECT_EQ(UI_dup_verify_string(ui.get(), prompt, 0, buf, 0, 7, buf), 5);
  // Overwrites the caller's texts after the adds but keeps the terminators. Had an item kept the
  // pointer, the log would show X characters, and the answer "y" would no longer match once ok
  // holds 'q'.
  std::memset(prompt, 'X', sizeof(prompt) - 1);
  std::memset(info, 'X', sizeof(info) - 1);
  ok[0] = 'q';
  EXPECT_EQ(UI_process(ui.get()), 0);
  EXPECT_EQ(s.log[1], "write:4:Info");
  EXPECT_EQ(s.log[3], "write:3:Prompt:");
  EXPECT_EQ(result[0], 'y');  // the copied ok characters
  // Failures of the dup forms free what they copied (the leak checker build would notice).
  EXPECT_EQ(UI_dup_input_string(ui.get(), prompt, 0, nullptr, 0, 7), -1);
  EXPECT_EQ(UI_dup_input_boolean(ui.get(), prompt, desc, nullptr, cancel, 0, result), -1);
  ERR_clear_error();
}

TEST_F(UiTest, ConstructPrompt) {
  UI* ui = UI_new();
  char* p = UI_construct_prompt(ui, "pass phrase", "key.pem");
  EXPECT_STREQ(p, "Enter pass phrase for key.pem:");
  // The caller owns the constructed prompt and must release it.
  CRYPTO_free(p);
  // A null object name drops the " for ..." part, while a null description below gives no prompt
  // at all.
  p = UI_construct_prompt(ui, "pass phrase", nullptr);
  EXPECT_STREQ(p, "Enter pass phrase:");
  CRYPTO_free(p);
  EXPECT_EQ(UI_construct_prompt(ui, nullptr, "x"), nullptr);
  UI_free(ui);
}

TEST_F(UiTest, ControlsUserDataAndExData) {
  UI* ui = UI_new();
  EXPECT_EQ(UI_get_method(ui), UI_Orvane());
  // UI_ctrl returns the previous setting: 0 when first turned on, 1 when turned off, then 0 again.
  EXPECT_EQ(UI_ctrl(ui, UI_CTRL_PRINT_ERRORS, 1, nullptr, nullptr), 0);
  EXPECT_EQ(UI_ctrl(ui, UI_CTRL_PRINT_ERRORS, 0, nullptr, nullptr), 1);
  EXPECT_EQ(UI_ctrl(ui, UI_CTRL_PRINT_ERRORS, 0, nullptr, nullptr), 0);
  EXPECT_EQ(UI_ctrl(ui, 42, 0, nullptr, nullptr), -1);
  expect_error(UI_F_UI_CTRL, UI_R_UNKNOWN_CONTROL_COMMAND);
  EXPECT_EQ(UI_ctrl(nullptr, UI_CTRL_IS_REDOABLE, 0, nullptr, nullptr), -1);
  expect_error(UI_F_UI_CTRL, ERR_R_PASSED_NULL_PARAMETER);

  int a = 1, b = 2;
  // Returns the pointer being replaced, which is null the first time.
  EXPECT_EQ(UI_add_user_data(ui, &a), nullptr);
  EXPECT_EQ(UI_add_user_data(ui, &b), &a);
  EXPECT_EQ(UI_get0_user_data(ui), &b);

  const int idx = UI_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
  ASSERT_GE(idx, 0);
  EXPECT_EQ(UI_set_ex_data(ui, idx, &a), 1);
  EXPECT_EQ(UI_get_ex_data(ui, idx), &a);
  UI_free(ui);
  UI_free(nullptr);
}

TEST_F(UiTest, PrintErrorsHandsTheQueueToTheWriter) {
  Script s;
  ScriptedUi ui(&s);
  UI_ctrl(ui.get(), UI_CTRL_PRINT_ERRORS, 1, nullptr, nullptr);
  ERR_put_error(ERR_LIB_UI, UI_F_UI_CTRL, UI_R_UNKNOWN_CONTROL_COMMAND, "f.cpp", 7);
  ERR_put_error(ERR_LIB_UI, UI_F_UI_SET_RESULT, UI_R_RESULT_TOO_SMALL, "g.cpp", 8);
  char buf[4];
  UI_add_input_string(ui.get(), "p", 0, buf, 0, 3);
  EXPECT_EQ(UI_process(ui.get()), 0);
  // Stops the test before the fixed indexes below could run past the log. Entry 0 is "open", then
  // come the two queued errors, oldest first, and then the prompt.
  ASSERT_GE(s.log.size(), 4u);
  // rfind with position 0 is a prefix test; type 5 is an error item.
  EXPECT_EQ(s.log[1].rfind("write:5:", 0), 0u) << s.log[1];
  EXPECT_NE(s.log[1].find("unknown control command"), std::string::npos) << s.log[1];
  EXPECT_NE(s.log[2].find("result too small"), std::string::npos) << s.log[2];
  EXPECT_EQ(s.log[3], "write:1:p");  // the errors come before the items
  EXPECT_EQ(ERR_peek_error(), 0u);  // drained
}

TEST_F(UiTest, MethodTablesAndAccessors) {
  EXPECT_EQ(UI_method_set_opener(nullptr, s_open), -1);
  EXPECT_EQ(UI_method_get_reader(nullptr), nullptr);
  UI_METHOD* m = UI_create_method(const_cast<char*>("mine"));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(UI_method_get_opener(m), nullptr);
  // The setters return 0 on success and -1 for a null table, unlike the add calls, where a
  // positive number means success.
  EXPECT_EQ(UI_method_set_reader(m, s_read), 0);
  EXPECT_EQ(UI_method_get_reader(m), s_read);
  EXPECT_EQ(UI_method_set_closer(m, s_close), 0);
  EXPECT_EQ(UI_method_get_closer(m), s_close);
  EXPECT_EQ(UI_method_get_writer(m), nullptr);
  EXPECT_EQ(UI_method_get_flusher(m), nullptr);

  // The default is shared by the whole process, so it is saved here and put back before m is
  // destroyed. Otherwise a later UI_new would pick up a dead table.
  const UI_METHOD* def = UI_get_default_method();
  EXPECT_EQ(UI_set_default_method(m), m);
  UI* ui = UI_new();
  EXPECT_EQ(UI_get_method(ui), m);
  EXPECT_EQ(UI_set_method(ui, UI_Orvane()), UI_Orvane());
  UI_free(ui);
  UI_set_default_method(def);
  UI_destroy_method(m);

  // Accessors given a null item return a neutral value: UIT_NONE, 0, -1 or null.
  EXPECT_EQ(UI_get_string_type(nullptr), UIT_NONE);
  EXPECT_EQ(UI_get_input_flags(nullptr), 0);
  EXPECT_EQ(UI_get_result_minsize(nullptr), -1);
  EXPECT_EQ(UI_get0_test_string(nullptr), nullptr);
  EXPECT_EQ(UI_set_result(nullptr, nullptr, "x"), -1);
}

// Accessors seen from inside a reader.
int inspect_read(UI* ui, UI_STRING* uis) {
  const int type = UI_get_string_type(uis);
  if (type == UIT_VERIFY) {
    EXPECT_STREQ(UI_get0_test_string(uis), "orig");
    EXPECT_EQ(UI_get_result_minsize(uis), 2);
    EXPECT_EQ(UI_get_result_maxsize(uis), 9);
    EXPECT_EQ(UI_get_input_flags(uis), UI_INPUT_FLAG_ECHO | UI_INPUT_FLAG_USER_BASE);
    EXPECT_EQ(UI_get0_action_string(uis), nullptr);
    // UI_set_result returns 0 on success, but a reader must return a positive value, hence the
    // comparison.
    return UI_set_result(ui, uis, "orig") == 0;
  }
  if (type == UIT_BOOLEAN) {
    EXPECT_STREQ(UI_get0_action_string(uis), "act");
    // A boolean item has no result string or length limits, so these give null and -1.
    EXPECT_EQ(UI_get0_result_string(uis), nullptr);
    EXPECT_EQ(UI_get_result_maxsize(uis), -1);
    return UI_set_result(ui, uis, "n") == 0;
  }
  return 1;
}

TEST_F(UiTest, AccessorsInsideAReader) {
  UI_METHOD* m = UI_create_method(const_cast<char*>("inspect"));
  // Only the reader is set. UI_process passes over the empty slots and still succeeds.
  UI_method_set_reader(m, inspect_read);
  UI* ui = UI_new_method(m);
  char v[10];
  char yn[2];
  // v holds the maximum of 9 characters plus the terminator, and "orig" must both fit 2 to 9 and
  // equal the test string.
  UI_add_verify_string(ui, "again", UI_INPUT_FLAG_ECHO | UI_INPUT_FLAG_USER_BASE, v, 2, 9, "orig");
  UI_add_input_boolean(ui, "q", "act", "y", "n", 0, yn);
  EXPECT_EQ(UI_process(ui), 0);
  EXPECT_STREQ(v, "orig");
  EXPECT_EQ(yn[0], 'n');
  UI_free(ui);
  UI_destroy_method(m);
}

TEST_F(UiTest, PasswordHelpersRejectBadSizes) {
  char buf[4];
  // No scripted method is installed here, so the calls must fail on the size alone, for zero and
  // for negative values.
  EXPECT_EQ(UI_UTIL_read_pw_string(buf, 0, "p", 0), -1);
  EXPECT_EQ(UI_UTIL_read_pw(buf, buf, 0, "p", 0), -1);
  EXPECT_EQ(_orv_old_des_read_pw_string(buf, -1, "p", 0), -1);
  EXPECT_EQ(_orv_old_des_read_pw(buf, buf, -1, "p", 0), -1);
}

}  // namespace
