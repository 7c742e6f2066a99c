// tests/engine/engine_test.cpp: the ENGINE list and references, lookups, control commands,
// the algorithm tables with their defaults, the "engines" configuration module and the
// built-in engines. Reference counts are read from the engine's own record after each
// scenario, so leaks and double releases show up as wrong counts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <orvane/bio.h>
#include <orvane/conf.h>
#include <orvane/engine.h>
#include <orvane/err.h>

#include "crypto/engine/eng_local.h"
#include "tests/support/conf_text.h"

namespace {

// Observations and switches shared by the callbacks below, which are plain function pointers and
// so cannot carry state of their own. EngineTest::SetUp resets them; a test makes a handler fail
// by setting g_init_result or g_finish_result to 0.
int g_init_calls = 0;
int g_finish_calls = 0;
int g_destroy_calls = 0;
int g_init_result = 1;
int g_finish_result = 1;
std::vector<std::string> g_ctrl_log;

int test_init(ENGINE*) {
  ++g_init_calls;
  return g_init_result;
}
int test_finish(ENGINE*) {
  ++g_finish_calls;
  return g_finish_result;
}
int test_destroy(ENGINE*) {
  ++g_destroy_calls;
  return 1;
}

// Command numbers start at ENGINE_CMD_BASE, which shows up as 200 in the logged strings, so these
// are 200, 201, 202 and 205. The gap is used: CommandDiscovery asks for 203 and expects an
// invalid-number error.
constexpr unsigned kCmdNum = ENGINE_CMD_BASE;
constexpr unsigned kCmdStr = ENGINE_CMD_BASE + 1;
constexpr unsigned kCmdNoInput = ENGINE_CMD_BASE + 2;
constexpr unsigned kCmdInternal = ENGINE_CMD_BASE + 5;

// The all-zero row ends the table. TEXT has a null description, which must be reported as length
// 0, and INTERNAL carries no input flag, so ENGINE_cmd_is_executable answers 0 for it and the
// string interface refuses it.
const ENGINE_CMD_DEFN kCmds[] = {
    {kCmdNum, "NUMBER", "Takes a number", ENGINE_CMD_FLAG_NUMERIC},
    {kCmdStr, "TEXT", nullptr, ENGINE_CMD_FLAG_STRING},
    {kCmdNoInput, "GO", "Takes nothing", ENGINE_CMD_FLAG_NO_INPUT},
    {kCmdInternal, "INTERNAL", "Internal only", ENGINE_CMD_FLAG_INTERNAL},
    {0, nullptr, nullptr, 0}};

// Logs a call as number:integer:text, with - for a null pointer; NUMBER with 42 gives "200:42:-".
// A non-null p is read as a C string, so tests may pass nothing else through commands that reach
// this handler.
int test_ctrl(ENGINE*, int cmd, long i, void* p, void (*)(void)) {
  g_ctrl_log.push_back(std::to_string(cmd) + ":" + std::to_string(i) + ":" +
                       (p != nullptr ? static_cast<const char*>(p) : "-"));
  return 1;
}

// Stand-ins for method tables and descriptors: the framework only stores and hands back the
// pointers.
const int kRsaTag = 1;
const int kCipherTag = 2;
const auto* const kRsa = reinterpret_cast<const struct rsa_meth_st*>(&kRsaTag);
const auto* const kCipherA = reinterpret_cast<const struct evp_cipher_st*>(&kCipherTag);

constexpr int kNidA = 1000;
constexpr int kNidB = 1001;
const int kCipherNids[] = {kNidA, kNidB};
// Answers two kinds of question. With a null cipher it hands out the NID list and returns its
// length, 2; otherwise it looks up one NID and returns 1 or 0. kNidB is listed but has no method,
// so an engine can be registered for a cipher that it then fails to supply, as DefaultTables
// checks.
int test_ciphers(ENGINE*, const struct evp_cipher_st** cipher, const int** nids, int nid) {
  if (cipher == nullptr) {
    *nids = kCipherNids;
    return 2;
  }
  *cipher = nid == kNidA ? kCipherA : nullptr;
  return *cipher != nullptr ? 1 : 0;
}

// The caller owns the one structural reference from ENGINE_new and must release it with
// ENGINE_free. The check is EXPECT_NE because the fatal ASSERT macros can only be used in
// functions that return void.
ENGINE* make_engine(const char* id, bool with_methods = true) {
  ENGINE* e = ENGINE_new();
  EXPECT_NE(e, nullptr);
  ENGINE_set_id(e, id);
  ENGINE_set_name(e, "test engine");
  ENGINE_set_init_function(e, test_init);
  ENGINE_set_finish_function(e, test_finish);
  ENGINE_set_destroy_function(e, test_destroy);
  ENGINE_set_ctrl_function(e, test_ctrl);
  ENGINE_set_cmd_defns(e, kCmds);
  if (with_methods) {
    ENGINE_set_RSA(e, kRsa);
    ENGINE_set_ciphers(e, test_ciphers);
  }
  return e;
}

int sref(const ENGINE* e) { return e->struct_ref; }
int fref(const ENGINE* e) { return e->funct_ref; }

unsigned long pop_code() { return ERR_get_error(); }

// The engine list and the default tables are shared by the whole process, so each test starts from
// reset counters and cleared table flags, and ends by emptying the tables and the list. Cleanup
// drops just the framework's references; those a test holds itself it must free.
class EngineTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ERR_load_crypto_strings(); }
  void SetUp() override {
    ERR_clear_error();
    g_init_calls = g_finish_calls = g_destroy_calls = 0;
    g_init_result = g_finish_result = 1;
    g_ctrl_log.clear();
    ENGINE_set_table_flags(0);
  }
  void TearDown() override {
    ENGINE_cleanup();
    ERR_clear_error();
  }
};

TEST_F(EngineTest, ListAddConflictAndIteration) {
  ENGINE* a = make_engine("t-a");
  ENGINE* b = make_engine("t-b");
  ASSERT_EQ(ENGINE_add(a), 1);
  ASSERT_EQ(ENGINE_add(b), 1);
  EXPECT_EQ(sref(a), 2);

  ENGINE* dup = make_engine("t-a");
  // A failed add queues two codes, and ERR_get_error returns the oldest first: the cause from the
  // list code, then ENGINE_add's own report. The rejected engine gains no reference.
  EXPECT_EQ(ENGINE_add(dup), 0);
  EXPECT_EQ(pop_code(), ERR_PACK(ERR_LIB_ENGINE, ENGINE_F_ENGINE_LIST_ADD,
                                 ENGINE_R_CONFLICTING_ENGINE_ID));
  EXPECT_EQ(pop_code(),
            ERR_PACK(ERR_LIB_ENGINE, ENGINE_F_ENGINE_ADD, ENGINE_R_INTERNAL_LIST_ERROR));
  EXPECT_EQ(sref(dup), 1);
  EXPECT_EQ(ENGINE_free(dup), 1);
  EXPECT_EQ(g_destroy_calls, 1);

  std::vector<std::string> seen;
  // Each step passes the walk's reference on from the current engine to the next, so a complete
  // walk leaves nothing to free; after the two loops both counts are checked to be 2 again, for
  // creator and list.
  for (ENGINE* it = ENGINE_get_first(); it != nullptr; it = ENGINE_get_next(it))
    seen.push_back(ENGINE_get_id(it));
  EXPECT_EQ(seen, (std::vector<std::string>{"t-a", "t-b"}));
  seen.clear();
  for (ENGINE* it = ENGINE_get_last(); it != nullptr; it = ENGINE_get_prev(it))
    seen.push_back(ENGINE_get_id(it));
  EXPECT_EQ(seen, (std::vector<std::string>{"t-b", "t-a"}));
  EXPECT_EQ(sref(a), 2);
  EXPECT_EQ(sref(b), 2);

  EXPECT_EQ(ENGINE_remove(a), 1);
  EXPECT_EQ(sref(a), 1);
  EXPECT_EQ(ENGINE_remove(a), 0);
  EXPECT_EQ(pop_code(), ERR_PACK(ERR_LIB_ENGINE, ENGINE_F_ENGINE_LIST_REMOVE,
                                 ENGINE_R_ENGINE_IS_NOT_IN_LIST));
  ENGINE_free(a);
  ENGINE_free(b);
  EXPECT_EQ(g_destroy_calls, 2);
}

TEST_F(EngineTest, AddNeedsIdAndNullArguments) {
  ENGINE* e = ENGINE_new();
  EXPECT_EQ(ENGINE_add(e), 0);
  EXPECT_EQ(ERR_GET_REASON(pop_code()), ENGINE_R_ID_OR_NAME_MISSING);
  ENGINE_set_id(e, "t-noname");
  EXPECT_EQ(ENGINE_add(e), 1);  // queued the same error, still added
  EXPECT_EQ(ERR_GET_REASON(pop_code()), ENGINE_R_ID_OR_NAME_MISSING);
  ENGINE_free(e);

  struct Null {
    int rc;
    int func;
  };
  // Elements of a braced list are evaluated from left to right, so every call has run and queued
  // its error, in row order, before the loop pops them one by one. The order also matters for e:
  // the ENGINE_set_id row assigns the new engine that the next row uses. Calls that return a
  // pointer become 0 on failure by comparing with nullptr.
  const Null nulls[] = {
      {ENGINE_free(nullptr), ENGINE_F_ENGINE_FREE_UTIL},
      {ENGINE_up_ref(nullptr), ENGINE_F_ENGINE_UP_REF},
      {ENGINE_init(nullptr), ENGINE_F_ENGINE_INIT},
      {ENGINE_finish(nullptr), ENGINE_F_ENGINE_FINISH},
      {ENGINE_add(nullptr), ENGINE_F_ENGINE_ADD},
      {ENGINE_remove(nullptr), ENGINE_F_ENGINE_REMOVE},
      {ENGINE_get_next(nullptr) != nullptr, ENGINE_F_ENGINE_GET_NEXT},
      {ENGINE_get_prev(nullptr) != nullptr, ENGINE_F_ENGINE_GET_PREV},
      {ENGINE_by_id(nullptr) != nullptr, ENGINE_F_ENGINE_BY_ID},
      {ENGINE_ctrl(nullptr, 10, 0, nullptr, nullptr), ENGINE_F_ENGINE_CTRL},
      {ENGINE_set_id(e = ENGINE_new(), nullptr), ENGINE_F_ENGINE_SET_ID},
      {ENGINE_set_name(e, nullptr), ENGINE_F_ENGINE_SET_NAME},
  };
  for (const Null& n : nulls) {
    EXPECT_EQ(n.rc, 0);
    EXPECT_EQ(pop_code(),
              ERR_PACK(ERR_LIB_ENGINE, n.func, ERR_R_PASSED_NULL_PARAMETER)) << n.func;
  }
  ENGINE_free(e);
}

TEST_F(EngineTest, ByIdCopyOrShare) {
  ENGINE* shared = make_engine("t-shared");
  ENGINE* copied = make_engine("t-copied");
  ENGINE_set_flags(copied, ENGINE_FLAGS_BY_ID_COPY);
  ENGINE_add(shared);
  ENGINE_add(copied);

  ENGINE* s1 = ENGINE_by_id("t-shared");
  EXPECT_EQ(s1, shared);
  EXPECT_EQ(sref(shared), 3);
  ENGINE_free(s1);

  ENGINE* c1 = ENGINE_by_id("t-copied");
  ENGINE* c2 = ENGINE_by_id("t-copied");
  ASSERT_NE(c1, nullptr);
  EXPECT_NE(c1, copied);
  EXPECT_NE(c1, c2);
  EXPECT_STREQ(ENGINE_get_id(c1), "t-copied");
  EXPECT_EQ(ENGINE_get_ctrl_function(c1), ENGINE_get_ctrl_function(copied));
  EXPECT_EQ(sref(c1), 1);
  // Each copy has a count of its own, and the original stays at 2 for creator and list. The shared
  // engine above went to 3 instead, because its lookup returned the listed record itself.
  EXPECT_EQ(sref(copied), 2);
  ENGINE_free(c1);
  ENGINE_free(c2);
  ENGINE_free(shared);
  ENGINE_free(copied);
}

TEST_F(EngineTest, ByIdMissAndRefusedIds) {
  // "dynamic" is never loaded through itself; before ENGINE_load_dynamic it simply is not there.
  const char* ids[] = {"dynamic", "no-such-engine", "../evil", "a/b", "a\\b"};
  for (const char* id : ids) {
    SCOPED_TRACE(id);
    ERR_clear_error();
    EXPECT_EQ(ENGINE_by_id(id), nullptr);
    // The pointer is overwritten for each entry, so after the loop it belongs to the newest one.
    // The check relies on the final call, which returns 0, leaving it alone. For "a/b" the text is
    // "id=a/b".
    const char* data = nullptr;
    int flags = 0;
    unsigned long code = 0, last = 0;
    while ((code = ERR_get_error_line_data(nullptr, nullptr, &data, &flags)) != 0) last = code;
    EXPECT_EQ(last, ERR_PACK(ERR_LIB_ENGINE, ENGINE_F_ENGINE_BY_ID, ENGINE_R_NO_SUCH_ENGINE));
    EXPECT_EQ(std::string(data), std::string("id=") + id);
  }
}

TEST_F(EngineTest, InitFinishReferences) {
  ENGINE* e = make_engine("t-init");
  EXPECT_EQ(ENGINE_init(e), 1);
  EXPECT_EQ(ENGINE_init(e), 1);
  // Each ENGINE_init adds a functional and a structural reference: two calls give 2 functional and
  // 1 + 2 = 3 structural. The init handler runs for the first call alone and, on the way down, the
  // finish handler for the last.
  EXPECT_EQ(g_init_calls, 1);
  EXPECT_EQ(fref(e), 2);
  EXPECT_EQ(sref(e), 3);
  EXPECT_EQ(ENGINE_finish(e), 1);
  EXPECT_EQ(g_finish_calls, 0);
  EXPECT_EQ(ENGINE_finish(e), 1);
  EXPECT_EQ(g_finish_calls, 1);
  EXPECT_EQ(fref(e), 0);
  EXPECT_EQ(sref(e), 1);

  g_init_result = 0;
  EXPECT_EQ(ENGINE_init(e), 0);
  EXPECT_EQ(fref(e), 0);
  EXPECT_EQ(sref(e), 1);

  // A failing finish on the last functional reference keeps the structural one.
  g_init_result = 1;
  g_finish_result = 0;
  ASSERT_EQ(ENGINE_init(e), 1);
  EXPECT_EQ(ENGINE_finish(e), 0);
  EXPECT_EQ(pop_code(), ERR_PACK(ERR_LIB_ENGINE, ENGINE_F_ENGINE_FINISH, ENGINE_R_FINISH_FAILED));
  EXPECT_EQ(fref(e), 0);
  // The creator's reference and the one that the failed finish kept both remain, so two frees are
  // needed before the destroy handler runs.
  EXPECT_EQ(sref(e), 2);
  ENGINE_free(e);
  ENGINE_free(e);
  EXPECT_EQ(g_destroy_calls, 1);
}

TEST_F(EngineTest, CommandDiscovery) {
  ENGINE* e = make_engine("t-ctrl");
  EXPECT_EQ(ENGINE_ctrl(e, ENGINE_CTRL_HAS_CTRL_FUNCTION, 0, nullptr, nullptr), 1);
  std::vector<std::string> names;
  // The walk feeds each command number back to get the following one and stops at a result that is
  // not positive. The name length excludes the terminator, so the buffer is one byte larger:
  // NUMBER needs 7 bytes and is then cut back to 6.
  for (int n = ENGINE_ctrl(e, ENGINE_CTRL_GET_FIRST_CMD_TYPE, 0, nullptr, nullptr); n > 0;
       n = ENGINE_ctrl(e, ENGINE_CTRL_GET_NEXT_CMD_TYPE, n, nullptr, nullptr)) {
    const int len = ENGINE_ctrl(e, ENGINE_CTRL_GET_NAME_LEN_FROM_CMD, n, nullptr, nullptr);
    std::string name(static_cast<size_t>(len) + 1, '\0');
    EXPECT_EQ(ENGINE_ctrl(e, ENGINE_CTRL_GET_NAME_FROM_CMD, n, name.data(), nullptr), len);
    name.resize(static_cast<size_t>(len));
    names.push_back(name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"NUMBER", "TEXT", "GO", "INTERNAL"}));
  EXPECT_EQ(ENGINE_ctrl(e, ENGINE_CTRL_GET_CMD_FROM_NAME, 0, const_cast<char*>("GO"), nullptr),
            static_cast<int>(kCmdNoInput));
  EXPECT_EQ(ENGINE_ctrl(e, ENGINE_CTRL_GET_DESC_LEN_FROM_CMD, kCmdStr, nullptr, nullptr), 0);
  char desc[32];
  EXPECT_EQ(ENGINE_ctrl(e, ENGINE_CTRL_GET_DESC_FROM_CMD, kCmdNum, desc, nullptr), 14);
  EXPECT_STREQ(desc, "Takes a number");
  EXPECT_EQ(ENGINE_ctrl(e, ENGINE_CTRL_GET_CMD_FLAGS, kCmdInternal, nullptr, nullptr),
            ENGINE_CMD_FLAG_INTERNAL);
  EXPECT_EQ(ENGINE_cmd_is_executable(e, kCmdInternal), 0);
  EXPECT_EQ(ENGINE_cmd_is_executable(e, kCmdNum), 1);

  // Errors of the helper: -1 with its report.
  struct Bad {
    int cmd;
    long i;
    void* p;
    int reason;
  };
  const Bad bad[] = {
      {ENGINE_CTRL_GET_CMD_FROM_NAME, 0, const_cast<char*>("NOPE"), ENGINE_R_INVALID_CMD_NAME},
      {ENGINE_CTRL_GET_NAME_LEN_FROM_CMD, 203, nullptr, ENGINE_R_INVALID_CMD_NUMBER},
      {ENGINE_CTRL_GET_NAME_FROM_CMD, kCmdNum, nullptr, ERR_R_PASSED_NULL_PARAMETER},
      {ENGINE_CTRL_GET_CMD_FLAGS, 999, nullptr, ENGINE_R_INVALID_CMD_NUMBER},
  };
  for (const Bad& b : bad) {
    EXPECT_EQ(ENGINE_ctrl(e, b.cmd, b.i, b.p, nullptr), -1);
    EXPECT_EQ(pop_code(), ERR_PACK(ERR_LIB_ENGINE, ENGINE_F_INT_CTRL_HELPER, b.reason));
  }
  // Other commands reach the engine's ctrl.
  EXPECT_EQ(ENGINE_ctrl(e, 77, 5, nullptr, nullptr), 1);
  // The log was empty after SetUp, so this single entry also proves that the discovery commands
  // above were answered without calling the engine's handler.
  EXPECT_EQ(g_ctrl_log, std::vector<std::string>{"77:5:-"});

  // Without a ctrl function.
  ENGINE_set_ctrl_function(e, nullptr);
  EXPECT_EQ(ENGINE_ctrl(e, ENGINE_CTRL_HAS_CTRL_FUNCTION, 0, nullptr, nullptr), 0);
  EXPECT_EQ(ENGINE_ctrl(e, ENGINE_CTRL_GET_FIRST_CMD_TYPE, 0, nullptr, nullptr), -1);
  EXPECT_EQ(ERR_GET_REASON(pop_code()), ENGINE_R_NO_CONTROL_FUNCTION);
  EXPECT_EQ(ENGINE_ctrl(e, 77, 0, nullptr, nullptr), 0);
  EXPECT_EQ(ERR_GET_REASON(pop_code()), ENGINE_R_NO_CONTROL_FUNCTION);
  ENGINE_free(e);
}

TEST_F(EngineTest, StringCommands) {
  ENGINE* e = make_engine("t-str");
  struct Case {
    const char* name;
    const char* arg;
    int optional;
    int rc;
    int reason;  // 0: none queued
    const char* logged;
  };
  // A numeric argument must be a number to its last character, so 12a and the empty string fail
  // while -7 passes; its value arrives in the integer, text in the pointer. Refused commands must
  // not reach the handler, hence no logged string. The two UNKNOWN rows differ in the optional
  // flag alone: with 1 the missing command counts as success and queues nothing.
  const Case cases[] = {
      {"NUMBER", "42", 0, 1, 0, "200:42:-"},
      {"NUMBER", "-7", 0, 1, 0, "200:-7:-"},
      {"NUMBER", "12a", 0, 0, ENGINE_R_ARGUMENT_IS_NOT_A_NUMBER, nullptr},
      {"NUMBER", "", 0, 0, ENGINE_R_ARGUMENT_IS_NOT_A_NUMBER, nullptr},
      {"NUMBER", nullptr, 0, 0, ENGINE_R_COMMAND_TAKES_INPUT, nullptr},
      {"TEXT", "hello", 0, 1, 0, "201:0:hello"},
      {"GO", nullptr, 0, 1, 0, "202:0:-"},
      {"GO", "x", 0, 0, ENGINE_R_COMMAND_TAKES_NO_INPUT, nullptr},
      {"INTERNAL", "x", 0, 0, ENGINE_R_CMD_NOT_EXECUTABLE, nullptr},
      {"UNKNOWN", "x", 0, 0, ENGINE_R_INVALID_CMD_NAME, nullptr},
      {"UNKNOWN", "x", 1, 1, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + (c.arg != nullptr ? c.arg : "(null)"));
    ERR_clear_error();
    g_ctrl_log.clear();
    EXPECT_EQ(ENGINE_ctrl_cmd_string(e, c.name, c.arg, c.optional), c.rc);
    unsigned long code = 0, last = 0;
    while ((code = ERR_get_error()) != 0) last = code;
    if (c.reason == 0) {
      EXPECT_EQ(last, 0u);
    } else {
      EXPECT_EQ(last, ERR_PACK(ERR_LIB_ENGINE, ENGINE_F_ENGINE_CTRL_CMD_STRING, c.reason));
    }
    if (c.logged != nullptr) {
      EXPECT_EQ(g_ctrl_log, std::vector<std::string>{c.logged});
    } else {
      EXPECT_TRUE(g_ctrl_log.empty());
    }
  }
  EXPECT_EQ(ENGINE_ctrl_cmd(e, "TEXT", 3, const_cast<char*>("p"), nullptr, 0), 1);
  EXPECT_EQ(ENGINE_ctrl_cmd(e, "MISSING", 0, nullptr, nullptr, 1), 1);
  EXPECT_EQ(ERR_peek_error(), 0u);
  EXPECT_EQ(ENGINE_ctrl_cmd(e, "MISSING", 0, nullptr, nullptr, 0), 0);
  EXPECT_EQ(ERR_peek_last_error(),
            ERR_PACK(ERR_LIB_ENGINE, ENGINE_F_ENGINE_CTRL_CMD, ENGINE_R_INVALID_CMD_NAME));
  ENGINE_free(e);
}

TEST_F(EngineTest, DefaultTables) {
  // Nothing registered: no engine and no error.
  EXPECT_EQ(ENGINE_get_default_RSA(), nullptr);
  EXPECT_EQ(ENGINE_get_cipher_engine(kNidA), nullptr);

  ENGINE* e = make_engine("t-rsa");
  ASSERT_EQ(ENGINE_register_RSA(e), 1);
  EXPECT_EQ(sref(e), 1);  // registration holds no reference
  ENGINE_set_table_flags(ENGINE_TABLE_FLAG_NOINIT);
  EXPECT_EQ(ENGINE_get_default_RSA(), nullptr);
  ENGINE_set_table_flags(0);
  // The pile was marked current by the NOINIT choice; a new registration reopens it.
  ASSERT_EQ(ENGINE_register_RSA(e), 1);
  ENGINE* got = ENGINE_get_default_RSA();
  EXPECT_EQ(got, e);
  EXPECT_EQ(g_init_calls, 1);
  EXPECT_EQ(fref(e), 2);  // the caller's and the table's
  EXPECT_EQ(ENGINE_get_RSA(got), kRsa);
  ENGINE_finish(got);
  EXPECT_EQ(fref(e), 1);

  // Ciphers by NID.
  ASSERT_EQ(ENGINE_register_ciphers(e), 1);
  // The engine is found for kNidB although test_ciphers has no method for it: registration goes by
  // the NID list, and the method is asked for separately below.
  got = ENGINE_get_cipher_engine(kNidB);
  EXPECT_EQ(got, e);
  ENGINE_finish(got);
  EXPECT_EQ(ENGINE_get_cipher_engine(4242), nullptr);
  EXPECT_EQ(ENGINE_get_cipher(e, kNidA), kCipherA);
  EXPECT_EQ(ENGINE_get_cipher(e, kNidB), nullptr);
  EXPECT_EQ(pop_code(),
            ERR_PACK(ERR_LIB_ENGINE, ENGINE_F_ENGINE_GET_CIPHER, ENGINE_R_UNIMPLEMENTED_CIPHER));
  EXPECT_EQ(ENGINE_get_digest(e, 64), nullptr);
  EXPECT_EQ(ERR_GET_REASON(pop_code()), ENGINE_R_UNIMPLEMENTED_DIGEST);

  // Unregistering releases the defaults' references.
  ENGINE_unregister_RSA(e);
  ENGINE_unregister_ciphers(e);
  // The caller's references were finished above, so what remained were the defaults held by the
  // RSA and cipher tables. Unregistering drops both, and the finish handler runs once, when the
  // last functional reference goes.
  EXPECT_EQ(fref(e), 0);
  EXPECT_EQ(sref(e), 1);
  EXPECT_EQ(g_finish_calls, 1);
  EXPECT_EQ(ENGINE_get_default_RSA(), nullptr);
  ENGINE_free(e);
}

TEST_F(EngineTest, ChoiceSkipsEnginesThatFailToInitialise) {
  ENGINE* bad = make_engine("t-bad");
  ENGINE* good = make_engine("t-good");
  // This handler queues an error when it refuses. The table must discard that error while it moves
  // on to the next engine, yet keep the one the caller queued earlier: after the choice the queue
  // holds just the ERR_LIB_USER code.
  ENGINE_set_init_function(bad, [](ENGINE*) {
    ERR_put_error(ERR_LIB_ENGINE, 0, ENGINE_R_INIT_FAILED, __FILE__, __LINE__);
    return 0;
  });
  ENGINE_register_RSA(bad);
  ENGINE_register_RSA(good);
  ERR_put_error(ERR_LIB_USER, 1, 1, __FILE__, __LINE__);  // the caller's own error survives
  ENGINE* got = ENGINE_get_default_RSA();
  EXPECT_EQ(got, good);
  EXPECT_EQ(ERR_get_error(), ERR_PACK(ERR_LIB_USER, 1, 1));
  EXPECT_EQ(ERR_get_error(), 0u);
  ENGINE_finish(got);
  // Setting a default replaces the choice and moves the reference.
  ENGINE* other = make_engine("t-other");
  ASSERT_EQ(ENGINE_set_default_RSA(other), 1);
  EXPECT_EQ(fref(good), 0);
  got = ENGINE_get_default_RSA();
  EXPECT_EQ(got, other);
  ENGINE_finish(got);
  ENGINE_cleanup();  // table cleanup drops the default's reference
  EXPECT_EQ(fref(other), 0);
  EXPECT_EQ(sref(other), 1);
  for (ENGINE* e : {bad, good, other}) ENGINE_free(e);
}

TEST_F(EngineTest, SetDefaultString) {
  struct Case {
    const char* list;
    int rc;
    bool rsa, ciphers;
  };
  // Names may be shortened and may have blanks around them, but case counts: R selects RSA, rsa is
  // refused, and so is RSAX, which is longer than the name. An empty element is not skipped:
  // RSA,,DSA makes the engine the cipher default too. Naming DSA succeeds although the test engine
  // has no DSA method.
  const Case cases[] = {
      {"RSA,DSA", 1, true, false},  {"R", 1, true, false},    {"CIPHERS", 1, false, true},
      {"RSA,,DSA", 1, true, true},  {" RSA , D ", 1, true, false},
      {"RSAX", 0, false, false},    {"rsa", 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    ERR_clear_error();
    ENGINE* e = make_engine("t-def");
    EXPECT_EQ(ENGINE_set_default_string(e, c.list), c.rc);
    ENGINE* rsa = ENGINE_get_default_RSA();
    ENGINE* cipher = ENGINE_get_cipher_engine(kNidA);
    EXPECT_EQ(rsa == e, c.rsa);
    EXPECT_EQ(cipher == e, c.ciphers);
    // The lookups returned functional references. They must be finished here, or the count would
    // not reach 0 after ENGINE_cleanup drops the tables' own.
    if (rsa != nullptr) ENGINE_finish(rsa);
    if (cipher != nullptr) ENGINE_finish(cipher);
    if (c.rc == 0) {
      const char* data = nullptr;
      int flags = 0;
      EXPECT_EQ(ERR_get_error_line_data(nullptr, nullptr, &data, &flags),
                ERR_PACK(ERR_LIB_ENGINE, ENGINE_F_ENGINE_SET_DEFAULT_STRING,
                         ENGINE_R_INVALID_STRING));
      EXPECT_EQ(std::string(data), std::string("str=") + c.list);
    }
    ENGINE_cleanup();
    EXPECT_EQ(fref(e), 0);
    EXPECT_EQ(sref(e), 1);
    ENGINE_free(e);
  }
}

TEST_F(EngineTest, KeyLoaders) {
  ENGINE* e = make_engine("t-keys");
  // The engine has neither a functional reference nor a loader yet, and the missing reference is
  // what gets reported. After ENGINE_init the missing loader is reported, and a loader that
  // returns null gives a third reason.
  EXPECT_EQ(ENGINE_load_private_key(e, "k", nullptr, nullptr), nullptr);
  EXPECT_EQ(pop_code(), ERR_PACK(ERR_LIB_ENGINE, ENGINE_F_ENGINE_LOAD_PRIVATE_KEY,
                                 ENGINE_R_NOT_INITIALISED));
  ASSERT_EQ(ENGINE_init(e), 1);
  EXPECT_EQ(ENGINE_load_public_key(e, "k", nullptr, nullptr), nullptr);
  EXPECT_EQ(pop_code(), ERR_PACK(ERR_LIB_ENGINE, ENGINE_F_ENGINE_LOAD_PUBLIC_KEY,
                                 ENGINE_R_NO_LOAD_FUNCTION));
  ENGINE_set_load_privkey_function(
      e, [](ENGINE*, const char*, UI_METHOD*, void*) -> evp_pkey_st* { return nullptr; });
  EXPECT_EQ(ENGINE_load_private_key(e, "k", nullptr, nullptr), nullptr);
  EXPECT_EQ(ERR_GET_REASON(pop_code()), ENGINE_R_FAILED_LOADING_PRIVATE_KEY);
  ENGINE_finish(e);
  ENGINE_free(e);
}

TEST_F(EngineTest, BuiltinEngines) {
  ENGINE_load_builtin_engines();
  ENGINE_load_builtin_engines();  // again: the duplicates are dropped quietly
  EXPECT_EQ(ERR_peek_error(), 0u);
  std::vector<std::string> ids;
  for (ENGINE* it = ENGINE_get_first(); it != nullptr; it = ENGINE_get_next(it))
    ids.push_back(ENGINE_get_id(it));
  EXPECT_EQ(ids, (std::vector<std::string>{"padlock", "dynamic", "4758cca", "aep", "atalla",
                                           "cswift", "chil", "nuron", "sureware", "ubsec"}));
  ENGINE* chil = ENGINE_by_id("chil");
  ASSERT_NE(chil, nullptr);
  EXPECT_STREQ(ENGINE_get_name(chil), "CHIL hardware engine support");
  // The vendor driver is absent: initialisation fails with a report and leaves no reference.
  EXPECT_EQ(ENGINE_init(chil), 0);
  EXPECT_EQ(ERR_peek_last_error(),
            ERR_PACK(ERR_LIB_ENGINE, ENGINE_F_ENGINE_INIT, ENGINE_R_DSO_FAILURE));
  EXPECT_EQ(fref(chil), 0);
  // Setting the path succeeds even though the file does not exist, because the command does not
  // try to open it; the failure comes from ENGINE_init.
  EXPECT_EQ(ENGINE_ctrl_cmd_string(chil, "SO_PATH", "/nonexistent/libnfhwcrhk.so", 0), 1);
  ERR_clear_error();
  EXPECT_EQ(ENGINE_init(chil), 0);
  ENGINE_free(chil);

  ENGINE* padlock = ENGINE_by_id("padlock");
  ASSERT_NE(padlock, nullptr);
  // Searching with rfind from position 0 tests for a prefix. The text in brackets varies with the
  // processor; when it names neither feature, initialisation must fail, otherwise the result is
  // not checked.
  EXPECT_EQ(std::string(ENGINE_get_name(padlock)).rfind("VIA PadLock (", 0), 0u);
  if (std::string(ENGINE_get_name(padlock)) == "VIA PadLock (no-RNG, no-ACE)") {
    EXPECT_EQ(ENGINE_init(padlock), 0);
  }
  ENGINE_free(padlock);

  ENGINE_load_orvane();
  ENGINE* soft = ENGINE_by_id("orvane");
  ASSERT_NE(soft, nullptr);
  EXPECT_STREQ(ENGINE_get_name(soft), "Software engine support");
  EXPECT_NE(ENGINE_get_digest(soft, 64), nullptr);
  ENGINE_free(soft);
}

// The "engines" configuration module.
using ov::test::conf_from;

TEST_F(EngineTest, ConfigurationModule) {
  ENGINE* e = make_engine("t-conf");
  ENGINE_add(e);
  ENGINE_add_conf_module();

  // init = 0 with default_algorithms: defaults set, engine not kept in the configured list.
  CONF* conf = conf_from(
      "orvane_conf = mods\n[mods]\nengines = eng\n[eng]\nx.t-conf = tsec\n"
      "[tsec]\ndefault_algorithms = RSA\nTEXT = configured\ninit = 0\n");
  // The entry is called x.t-conf, and the part up to the dot is dropped to get the id.
  // default_algorithms and init are handled by the configuration module itself, so TEXT alone
  // shows up in the engine's log.
  EXPECT_EQ(CONF_modules_load(conf, nullptr, 0), 1);
  EXPECT_EQ(g_ctrl_log, std::vector<std::string>{"201:0:configured"});
  EXPECT_EQ(fref(e), 1);  // only the RSA table's default
  CONF_modules_finish();
  EXPECT_EQ(fref(e), 1);
  ENGINE_unregister_RSA(e);
  EXPECT_EQ(fref(e), 0);
  NCONF_free(conf);

  // No init entry: initialised and kept until the module finishes.
  conf = conf_from("orvane_conf = mods\n[mods]\nengines = eng\n[eng]\nt-conf = tsec\n"
                   "[tsec]\nGO = EMPTY\n");
  // The value EMPTY reaches the command as no argument at all, which GO requires. Keeping the
  // engine initialised adds one functional and one structural reference, so the structural count
  // becomes 3: creator, list and module.
  EXPECT_EQ(CONF_modules_load(conf, nullptr, 0), 1);
  EXPECT_EQ(fref(e), 1);
  EXPECT_EQ(sref(e), 3);
  CONF_modules_finish();
  EXPECT_EQ(fref(e), 0);
  EXPECT_EQ(sref(e), 2);
  NCONF_free(conf);

  // engine_id renames; failures end the module with its report.
  struct Bad {
    const char* text;
    int func, reason;
  };
  // The rows fail at different stages: an init value of 2, an engine entry whose section does not
  // exist, a missing [eng] section, and a command the engine does not have.
  const Bad bad[] = {
      {"[eng]\nx = tsec\n[tsec]\nengine_id = t-conf\ninit = 2\n", ENGINE_F_INT_ENGINE_CONFIGURE,
       ENGINE_R_INVALID_INIT_VALUE},
      {"[eng]\nt-conf = nosuch\n", ENGINE_F_INT_ENGINE_CONFIGURE, ENGINE_R_ENGINE_SECTION_ERROR},
      {"", ENGINE_F_INT_ENGINE_MODULE_INIT, ENGINE_R_ENGINES_SECTION_ERROR},
      {"[eng]\nt-conf = tsec\n[tsec]\nNOPE = 1\n", ENGINE_F_ENGINE_CTRL_CMD_STRING,
       ENGINE_R_INVALID_CMD_NAME},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.text);
    ERR_clear_error();
    conf = conf_from(std::string("orvane_conf = mods\n[mods]\nengines = eng\n") + b.text);
    EXPECT_EQ(CONF_modules_load(conf, nullptr, 0), -1);
    // The queue may hold reports from several layers, so the expected code is accepted at any
    // position while the loop empties the queue.
    bool seen = false;
    for (unsigned long code = ERR_get_error(); code != 0; code = ERR_get_error())
      seen |= code == ERR_PACK(ERR_LIB_ENGINE, b.func, b.reason);
    EXPECT_TRUE(seen);
    CONF_modules_finish();
    EXPECT_EQ(fref(e), 0);
    EXPECT_EQ(sref(e), 2);
    NCONF_free(conf);
  }
  CONF_modules_free();
  ENGINE_free(e);
}

}  // namespace
