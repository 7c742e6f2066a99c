// tests/bio/bio_core_test.cpp: the BIO record: creation and release, the data operations and
// their callback protocol and error results, control, chains, the retry protocol and the
// application data of class 0, exercised through the test types of core_test_method.h.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <orvane/bio.h>
#include <orvane/crypto.h>
#include <orvane/err.h>

#include "tests/bio/core_test_method.h"

namespace {

using namespace ov::test;

// Drives BIO records through small test types and checks results, record fields and queued errors.
// An operation asks the callback first, then runs the type's slot, then shows the callback the
// result. sink(b) reveals what reached the type, and recording_cb logs the callback's side in
// g_cb. SetUp clears the error queue, the lifecycle log and the creation switches because they are
// global. The recorder's globals are left to the tests that use them.
class BioCoreTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ERR_load_BIO_strings(); }
  void SetUp() override {
    ERR_clear_error();
    lifecycle().clear();
    g_create_uninitialised = false;
    g_create_fails = false;
  }
  void TearDown() override { ERR_clear_error(); }
};

// One error on the queue, from the BIO library, with this function and reason.
void expect_one_error(int func, int reason) {
  // ERR_get_error removes the oldest entry, so the second call both proves there was just one and
  // leaves the queue empty for the next check. An empty queue yields 0 and fails the library
  // comparison.
  const unsigned long e = ERR_get_error();
  EXPECT_EQ(ERR_GET_LIB(e), ERR_LIB_BIO);
  EXPECT_EQ(ERR_GET_FUNC(e), func);
  EXPECT_EQ(ERR_GET_REASON(e), reason);
  EXPECT_EQ(ERR_get_error(), 0u) << "more than one error queued";
}

TEST_F(BioCoreTest, ErrorTextsOfTheCore) {
  struct Row {
    unsigned long code;
    const char* text;
  };
  const Row funcs[] = {
      {BIO_F_BIO_BER_GET_HEADER, "BIO_BER_GET_HEADER"}, {BIO_F_BIO_CTRL, "BIO_ctrl"},
      {BIO_F_BIO_GETS, "BIO_gets"},   {BIO_F_BIO_NEW, "BIO_new"},
      {BIO_F_BIO_PUTS, "BIO_puts"},   {BIO_F_BIO_READ, "BIO_read"},
      {BIO_F_BIO_WRITE, "BIO_write"}, {BIO_F_SSL_NEW, "SSL_new"},
      {BIO_F_BIO_CALLBACK_CTRL, "BIO_callback_ctrl"},
  };
  for (const Row& r : funcs) {
    // ERR_PACK only builds a code for the lookup; no error is raised.
    const char* got = ERR_func_error_string(ERR_PACK(ERR_LIB_BIO, r.code, 0));
    ASSERT_NE(got, nullptr) << r.text;
    EXPECT_STREQ(got, r.text);
  }
  const Row reasons[] = {{BIO_R_TAG_MISMATCH, "tag mismatch"},
                         {BIO_R_UNINITIALIZED, "uninitialized"},
                         {BIO_R_UNSUPPORTED_METHOD, "unsupported method"}};
  for (const Row& r : reasons) {
    const char* got = ERR_reason_error_string(ERR_PACK(ERR_LIB_BIO, 0, r.code));
    ASSERT_NE(got, nullptr) << r.text;
    EXPECT_STREQ(got, r.text);
  }
  // The text lookups would still pass if a constant and its table entry were renumbered together;
  // these lines pin the numbers themselves.
  EXPECT_EQ(BIO_F_BIO_CTRL, 103);
  EXPECT_EQ(BIO_F_BIO_CALLBACK_CTRL, 131);
  EXPECT_EQ(BIO_R_UNSUPPORTED_METHOD, 121);
}

TEST_F(BioCoreTest, NewSetsTheDocumentedStartState) {
  BIO* b = BIO_new(test_sink());
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->method, test_sink());
  EXPECT_EQ(b->callback, nullptr);
  EXPECT_EQ(b->cb_arg, nullptr);
  EXPECT_EQ(b->shutdown, 1);
  EXPECT_EQ(b->flags, 0);
  EXPECT_EQ(b->retry_reason, 0);
  EXPECT_EQ(b->num, 0);
  EXPECT_EQ(b->next_bio, nullptr);
  EXPECT_EQ(b->prev_bio, nullptr);
  // A new BIO has a single holder, so one BIO_free is enough to destroy it.
  EXPECT_EQ(b->references, 1);
  EXPECT_EQ(BIO_number_read(b), 0u);
  EXPECT_EQ(BIO_number_written(b), 0u);
  EXPECT_EQ(b->init, 1);  // set by the type's create
  EXPECT_STREQ(BIO_method_name(b), "test sink");
  EXPECT_EQ(BIO_method_type(b), kSinkType);
  EXPECT_EQ(BIO_free(b), 1);
  EXPECT_EQ(destroyed(b), 1);
}

TEST_F(BioCoreTest, CreateFailureGivesNull) {
  // The switch stays on after this test; the next SetUp turns it off.
  g_create_fails = true;
  EXPECT_EQ(BIO_new(test_sink()), nullptr);
}

TEST_F(BioCoreTest, NullAndUnsupportedResults) {
  char buf[8] = {};
  // A null BIO: write and ctrl quietly give 0; read, puts and gets report "unsupported method".
  EXPECT_EQ(BIO_write(nullptr, "x", 1), 0);
  // Peeking shows the queue is still empty, so the later one-error checks cannot be upset by these
  // quiet calls.
  EXPECT_EQ(ERR_peek_error(), 0u);
  EXPECT_EQ(BIO_ctrl(nullptr, BIO_CTRL_PENDING, 0, nullptr), 0);
  EXPECT_EQ(BIO_callback_ctrl(nullptr, BIO_CTRL_SET_CALLBACK, nullptr), 0);
  EXPECT_EQ(ERR_peek_error(), 0u);
  EXPECT_EQ(BIO_read(nullptr, buf, 1), -2);
  expect_one_error(BIO_F_BIO_READ, BIO_R_UNSUPPORTED_METHOD);
  EXPECT_STREQ(ERR_reason_error_string(ERR_PACK(ERR_LIB_BIO, 0, BIO_R_UNSUPPORTED_METHOD)),
               "unsupported method");
  EXPECT_EQ(BIO_puts(nullptr, "x"), -2);
  expect_one_error(BIO_F_BIO_PUTS, BIO_R_UNSUPPORTED_METHOD);
  EXPECT_EQ(BIO_gets(nullptr, buf, 8), -2);
  expect_one_error(BIO_F_BIO_GETS, BIO_R_UNSUPPORTED_METHOD);
  EXPECT_EQ(BIO_number_read(nullptr), 0u);
  EXPECT_EQ(BIO_number_written(nullptr), 0u);
  EXPECT_EQ(BIO_free(nullptr), 0);

  // A method without slots: every operation is -2 with its own function number.
  BIO* b = BIO_new(bare_method());
  ASSERT_NE(b, nullptr);
  // Set by hand so that none of the results below can come from the uninitialised check.
  b->init = 1;
  struct Case {
    const char* name;
    long result;
    int func;
  };
  // A braced list is evaluated from left to right, so the calls queue their errors in row order,
  // and the loop takes them off in that same order.
  const Case cases[] = {
      {"read", BIO_read(b, buf, 1), BIO_F_BIO_READ},
      {"write", BIO_write(b, "x", 1), BIO_F_BIO_WRITE},
      {"puts", BIO_puts(b, "x"), BIO_F_BIO_PUTS},
      {"gets", BIO_gets(b, buf, 8), BIO_F_BIO_GETS},
      {"ctrl", BIO_ctrl(b, BIO_CTRL_RESET, 0, nullptr), BIO_F_BIO_CTRL},
      {"callback_ctrl", BIO_callback_ctrl(b, BIO_CTRL_SET_CALLBACK, nullptr),
       BIO_F_BIO_CALLBACK_CTRL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.result, -2);
    const unsigned long e = ERR_get_error();
    EXPECT_EQ(ERR_GET_FUNC(e), c.func);
    EXPECT_EQ(ERR_GET_REASON(e), BIO_R_UNSUPPORTED_METHOD);
  }
  EXPECT_EQ(ERR_get_error(), 0u);
  // Without a destroy slot the record stays with its owner.
  EXPECT_EQ(BIO_free(b), 1);
  // BIO_free reported success without releasing the memory, so the test has to do it.
  CRYPTO_free(b);
}

TEST_F(BioCoreTest, UninitialisedBioFailsEachOperation) {
  g_create_uninitialised = true;
  BIO* b = BIO_new(test_sink());
  ASSERT_NE(b, nullptr);
  char buf[8];
  EXPECT_EQ(BIO_read(b, buf, 1), -2);
  expect_one_error(BIO_F_BIO_READ, BIO_R_UNINITIALIZED);
  EXPECT_EQ(BIO_write(b, "x", 1), -2);
  expect_one_error(BIO_F_BIO_WRITE, BIO_R_UNINITIALIZED);
  EXPECT_EQ(BIO_puts(b, "x"), -2);
  expect_one_error(BIO_F_BIO_PUTS, BIO_R_UNINITIALIZED);
  EXPECT_EQ(BIO_gets(b, buf, 8), -2);
  expect_one_error(BIO_F_BIO_GETS, BIO_R_UNINITIALIZED);
  EXPECT_STREQ(ERR_reason_error_string(ERR_PACK(ERR_LIB_BIO, 0, BIO_R_UNINITIALIZED)),
               "uninitialized");
  // The operations were refused before reaching the type, so none of the text arrived.
  EXPECT_TRUE(sink(b)->out.empty());
  BIO_free(b);
}

// The callback protocol, recorded.
struct CbCall {
  // The BIO_CB_ operation, with BIO_CB_RETURN added on the call made afterwards.
  int oper;
  // The pointer as passed, not a copy, so its text can be read only while the caller's memory
  // lives.
  const void* argp;
  // The length for read, write and gets, the command for a control call, and 0 for puts and free.
  int argi;
  long argl;
  // 1 on the call beforehand; on the call afterwards, the type's result.
  long ret;
};
std::vector<CbCall> g_cb;
// A value above 0 lets the operation run; any other value becomes its result.
long g_veto = 1;         // the "before" result
long g_post_delta = 0;   // added to the "after" result
// Logs the call, then either decides or adjusts. A free is approved whatever g_veto holds, so a
// vetoing test can still release its BIO.
long recording_cb(BIO*, int oper, const char* argp, int argi, long argl, long ret) {
  g_cb.push_back({oper, argp, argi, argl, ret});
  if (BIO_cb_pre(oper)) return oper == BIO_CB_FREE ? 1 : g_veto;
  return ret + g_post_delta;
}

TEST_F(BioCoreTest, CallbackSeesEveryOperationBeforeAndAfter) {
  g_cb.clear();
  g_veto = 1;
  g_post_delta = 0;
  BIO* b = BIO_new(test_sink());
  ASSERT_NE(b, nullptr);
  BIO_set_callback(b, recording_cb);
  EXPECT_EQ(BIO_get_callback(b), recording_cb);
  sink(b)->in = "line one\nrest";
  char buf[32];
  const char* data = "abc";
  EXPECT_EQ(BIO_write(b, data, 3), 3);
  // Takes "line" from the input, which leaves " one\n" for the gets below.
  EXPECT_EQ(BIO_read(b, buf, 4), 4);
  EXPECT_EQ(BIO_puts(b, "hello"), 5);
  EXPECT_EQ(BIO_gets(b, buf, sizeof(buf)), 5);  // "one\n"... after "line" was read: " one\n"
  // The output holds 3 bytes from the write and 5 from the puts, so 8 are pending.
  EXPECT_EQ(BIO_ctrl(b, BIO_CTRL_WPENDING, 9, buf), 8);
  EXPECT_EQ(BIO_free(b), 1);

  // Five operations give a pair of entries apiece. The free gives one, because afterwards there is
  // no record left to report on, making 11.
  const std::vector<CbCall> want = {
      {BIO_CB_WRITE, data, 3, 0, 1},
      {BIO_CB_WRITE | BIO_CB_RETURN, data, 3, 0, 3},
      {BIO_CB_READ, buf, 4, 0, 1},
      {BIO_CB_READ | BIO_CB_RETURN, buf, 4, 0, 4},
      {BIO_CB_PUTS, nullptr, 0, 0, 1},  // argp checked separately
      {BIO_CB_PUTS | BIO_CB_RETURN, nullptr, 0, 0, 5},
      {BIO_CB_GETS, buf, 32, 0, 1},
      {BIO_CB_GETS | BIO_CB_RETURN, buf, 32, 0, 5},
      {BIO_CB_CTRL, buf, BIO_CTRL_WPENDING, 9, 1},
      {BIO_CB_CTRL | BIO_CB_RETURN, buf, BIO_CTRL_WPENDING, 9, 8},
      {BIO_CB_FREE, nullptr, 0, 0, 1},
  };
  ASSERT_EQ(g_cb.size(), want.size());
  for (size_t i = 0; i < want.size(); i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(g_cb[i].oper, want[i].oper);
    // Two equal string literals need not share an address, so the puts pointer is compared by
    // content at index 4 instead.
    if (want[i].oper != BIO_CB_PUTS && want[i].oper != (BIO_CB_PUTS | BIO_CB_RETURN))
      EXPECT_EQ(g_cb[i].argp, want[i].argp);
    EXPECT_EQ(g_cb[i].argi, want[i].argi);
    EXPECT_EQ(g_cb[i].argl, want[i].argl);
    EXPECT_EQ(g_cb[i].ret, want[i].ret);
  }
  EXPECT_STREQ(static_cast<const char*>(g_cb[4].argp), "hello");
}

TEST_F(BioCoreTest, CallbackVetoAndResultReplacement) {
  g_cb.clear();
  BIO* b = BIO_new(test_sink());
  ASSERT_NE(b, nullptr);
  BIO_set_callback(b, recording_cb);
  // A veto is the result; the type is not called and nothing is queued.
  for (long veto : {0L, -1L, -7L}) {
    g_veto = veto;
    EXPECT_EQ(BIO_write(b, "abc", 3), veto);
    EXPECT_EQ(BIO_puts(b, "abc"), veto);
    EXPECT_EQ(BIO_ctrl(b, BIO_CTRL_WPENDING, 0, nullptr), veto);
  }
  EXPECT_TRUE(sink(b)->out.empty());
  EXPECT_TRUE(sink(b)->ctrls.empty());
  EXPECT_EQ(ERR_peek_error(), 0u);
  // The "after" call's result becomes the result; the counter keeps the type's count.
  g_veto = 1;
  g_post_delta = 100;
  // The type wrote 3 and the callback added 100. The counter below must stay at 3, or it would
  // count bytes that never moved.
  EXPECT_EQ(BIO_write(b, "abc", 3), 103);
  EXPECT_EQ(BIO_number_written(b), 3u);
  // The vetoed calls left no output, so 3 bytes are pending, plus the 100.
  EXPECT_EQ(BIO_ctrl(b, BIO_CTRL_WPENDING, 0, nullptr), 103);
  // A leftover delta would carry into later tests, since SetUp does not reset it.
  g_post_delta = 0;

  // A callback that refuses the free keeps the BIO.
  BIO_set_callback(b, [](BIO*, int oper, const char*, int, long, long ret) -> long {
    // Only the free gets 0; for any other operation the incoming ret is passed back, which leaves
    // its outcome unchanged.
    return oper == BIO_CB_FREE ? 0 : ret;
  });
  EXPECT_EQ(BIO_free(b), 0);
  EXPECT_EQ(destroyed(b), 0);
  // The refusing callback has to go first, or the second free would be turned down as well.
  BIO_set_callback(b, nullptr);
  EXPECT_EQ(BIO_free(b), 1);
  EXPECT_EQ(destroyed(b), 1);
}

TEST_F(BioCoreTest, CountersAndDataPaths) {
  BIO* b = BIO_new(test_sink());
  ASSERT_NE(b, nullptr);
  sink(b)->in = "first\nsecond";
  char buf[16];
  // gets stops after the newline and counts it, so "first\n" gives 6.
  EXPECT_EQ(BIO_gets(b, buf, sizeof(buf)), 6);
  EXPECT_STREQ(buf, "first\n");
  EXPECT_EQ(BIO_read(b, buf, 3), 3);
  // Only "ond" is left, so a request for 16 returns 3, and the next one returns 0 at the end of
  // the input.
  EXPECT_EQ(BIO_read(b, buf, 16), 3);
  EXPECT_EQ(BIO_read(b, buf, 16), 0);
  EXPECT_EQ(BIO_number_read(b), 6u);  // gets is not counted
  EXPECT_EQ(BIO_write(b, "12345", 5), 5);
  EXPECT_EQ(BIO_puts(b, "678"), 3);
  EXPECT_EQ(BIO_write(b, "x", 0), 0);
  // 5 from the write and 3 from the puts. Unlike gets on the reading side, puts is counted; the
  // empty write adds nothing.
  EXPECT_EQ(BIO_number_written(b), 8u);
  EXPECT_EQ(sink(b)->out, "12345678");
  BIO_free(b);
}

TEST_F(BioCoreTest, ControlHelpers) {
  BIO* b = BIO_new(test_sink());
  ASSERT_NE(b, nullptr);
  // BIO_int_ctrl passes the type a pointer to a copy of the int, so getting 4242 back shows that
  // the value arrived through that pointer.
  EXPECT_EQ(BIO_int_ctrl(b, kCtrlIntProbe, 0, 4242), 4242);
  EXPECT_STREQ(BIO_ptr_ctrl(b, kCtrlPtrProbe, 1), "probe");
  EXPECT_EQ(BIO_ptr_ctrl(b, kCtrlPtrProbe, 0), nullptr);  // a result <= 0 gives null
  sink(b)->in = "12345";
  sink(b)->out = "ab";
  EXPECT_EQ(BIO_ctrl_pending(b), 5u);
  EXPECT_EQ(BIO_ctrl_wpending(b), 2u);
  EXPECT_EQ(BIO_pending(b), 5);
  // Matches the shutdown value of 1 that a new BIO starts with.
  EXPECT_EQ(BIO_get_close(b), BIO_CLOSE);
  EXPECT_EQ(BIO_set_close(b, BIO_NOCLOSE), 1);
  EXPECT_EQ(BIO_get_close(b), BIO_NOCLOSE);
  EXPECT_EQ(BIO_ctrl(b, 9999, 0, nullptr), 0);  // unknown commands give 0

  // The callback control sees the function; the callback gets its address as argp.
  g_cb.clear();
  g_veto = 1;
  g_post_delta = 0;
  BIO_set_callback(b, recording_cb);
  bio_info_cb* info = [](BIO*, int, const char*, int, long, long) {};
  // 7 is the sink's own answer to the callback control; with a delta of 0 the recorder passes it
  // on unchanged.
  EXPECT_EQ(BIO_set_info_callback(b, info), 7);
  EXPECT_EQ(sink(b)->info_cb, info);
  ASSERT_EQ(g_cb.size(), 2u);
  EXPECT_EQ(g_cb[0].oper, BIO_CB_CTRL);
  EXPECT_EQ(g_cb[0].argi, BIO_CTRL_SET_CALLBACK);
  EXPECT_EQ(g_cb[1].oper, BIO_CB_CTRL | BIO_CB_RETURN);
  EXPECT_EQ(g_cb[1].ret, 7);
  BIO_set_callback(b, nullptr);
  BIO_free(b);

  // A type without ctrl: the -2 is not a count, so nothing is pending.
  BIO* bare = BIO_new(bare_method());
  ASSERT_NE(bare, nullptr);
  // Converted to size_t, -2 would become a huge count, so the helper must turn it into 0.
  EXPECT_EQ(BIO_ctrl_pending(bare), 0u);
  EXPECT_EQ(BIO_ctrl_wpending(bare), 0u);
  ERR_clear_error();
  BIO_free(bare);
  CRYPTO_free(bare);
}

TEST_F(BioCoreTest, SharedReferenceSurvivesFree) {
  BIO* b = BIO_new(test_sink());
  ASSERT_NE(b, nullptr);
  // Stands in for a second holder by raising the count from 1 to 2.
  CRYPTO_add(&b->references, 1, CRYPTO_LOCK_BIO);
  // Reports success although it only lowers the count to 1; the BIO stays usable, as the write
  // below shows.
  EXPECT_EQ(BIO_free(b), 1);
  EXPECT_EQ(destroyed(b), 0);
  EXPECT_EQ(b->references, 1);
  EXPECT_EQ(BIO_write(b, "ok", 2), 2);
  // Drops the last reference, which is what finally destroys the BIO.
  BIO_vfree(b);
  EXPECT_EQ(destroyed(b), 1);
}

TEST_F(BioCoreTest, SetInitialisesACallerRecord) {
  BIO record;
  // Fills the record with a non-zero pattern, so a field that BIO_set failed to initialise would
  // not pass for 0 or null.
  std::memset(&record, 0x5a, sizeof(record));
  ASSERT_EQ(BIO_set(&record, bare_method()), 1);
  EXPECT_EQ(record.references, 1);
  EXPECT_EQ(record.next_bio, nullptr);
  EXPECT_EQ(record.ex_data.sk, nullptr);
  EXPECT_EQ(BIO_free(&record), 1);  // no destroy slot: the caller's record is left alone
  EXPECT_EQ(BIO_set(nullptr, bare_method()), 0);
}

TEST_F(BioCoreTest, IndentClampsToItsMaximum) {
  BIO* b = BIO_new(test_sink());
  ASSERT_NE(b, nullptr);
  struct Case {
    int indent, max;
    size_t blanks;
  };
  // The indent is first cut to the maximum, and a count below 1 writes nothing: 12 with maximum 10
  // gives 10 blanks, 5 with maximum -1 gives none. Writing no blanks is still a success, so the
  // result is 1 for every row.
  constexpr Case cases[] = {{0, 10, 0}, {4, 10, 4}, {12, 10, 10}, {-3, 10, 0}, {5, -1, 0},
                            {-5, -5, 0}};
  for (const Case& c : cases) {
    sink(b)->out.clear();
    EXPECT_EQ(BIO_indent(b, c.indent, c.max), 1) << c.indent << "," << c.max;
    EXPECT_EQ(sink(b)->out, std::string(c.blanks, ' ')) << c.indent << "," << c.max;
  }
  BIO_free(b);
  // A puts that does not write its one blank fails the indent.
  BIO* bare = BIO_new(bare_method());
  ASSERT_NE(bare, nullptr);
  // The first blank already gets -2 from the missing puts slot, so the indent gives up.
  EXPECT_EQ(BIO_indent(bare, 3, 10), 0);
  ERR_clear_error();
  BIO_free(bare);
  CRYPTO_free(bare);
}

// The read/write path carries every record: it must neither allocate nor take a lock.
long g_allocs = 0;
// Shared with count_lock, which counts releases as well as acquisitions; the test needs exactly 0.
long g_locks = 0;
// The library calls this hook before and after an allocation, with different before_p values.
// Counting one of the two counts an allocation once.
void count_malloc(void*, int, const char*, int, int before_p) { g_allocs += before_p == 0; }
void count_realloc(void*, void*, int, const char*, int, int before_p) {
  g_allocs += before_p == 0;
}
void count_free(void*, int) {}
void count_lock(int, int, const char*, int) { g_locks++; }

TEST_F(BioCoreTest, DataPathNeitherAllocatesNorLocks) {
  // Without the hooks an allocation count of 0 would prove nothing, so a refusal skips the test.
  if (!CRYPTO_set_mem_debug_functions(count_malloc, count_realloc, count_free, nullptr, nullptr))
    GTEST_SKIP() << "allocation debug hooks already fixed in this process";
  BIO* head = BIO_new(test_filter_a());
  BIO* s = BIO_new(test_sink());
  ASSERT_TRUE(head && s);
  // Calls on head now pass through the filter to the sink, so the measured path spans two BIOs.
  BIO_push(head, s);
  // A callback that hands ret straight back puts the callback calls on the measured path without
  // changing results.
  BIO_set_callback(head, [](BIO*, int, const char*, int, long, long ret) -> long { return ret; });
  char buf[64];
  // Building the chain allocated memory, so the count starts only once it stands. The lock counter
  // is installed here for the same reason.
  g_allocs = 0;
  CRYPTO_set_locking_callback(count_lock);
  for (int i = 0; i < 1000; i++) {
    // The sink's strings use the C++ heap, not the library's allocator, so refilling them does not
    // touch the count. Rewinding in_pos makes the 40 bytes readable again.
    sink(s)->in.assign(40, 'r');
    sink(s)->in_pos = 0;
    ASSERT_EQ(BIO_write(head, "record bytes", 12), 12);
    ASSERT_EQ(BIO_read(head, buf, sizeof(buf)), 40);
    ASSERT_EQ(BIO_puts(head, "x"), 1);
    ASSERT_GE(BIO_ctrl(head, BIO_CTRL_WPENDING, 0, nullptr), 0);
    sink(s)->out.clear();
  }
  // Removed before the next BIO is created, so g_locks covers the loop alone.
  CRYPTO_set_locking_callback(nullptr);
  EXPECT_EQ(g_allocs, 0);
  EXPECT_EQ(g_locks, 0);
  // The hooks do see the library's allocations: a new BIO is counted.
  BIO* extra = BIO_new(test_sink());
  // Shows that the hook was live, so the 0 above was a real measurement.
  EXPECT_GT(g_allocs, 0);
  BIO_free(extra);
  BIO_set_callback(head, nullptr);
  // Releases the whole chain, so s needs no free of its own.
  BIO_free_all(head);
}

}  // namespace
