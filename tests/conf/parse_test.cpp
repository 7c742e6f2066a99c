// tests/conf/parse_test.cpp: the two configuration dialects: text in, section/name/value out or
// the error with its line number; value processing, lookups, numbers, dumps, the old
// interface and CONF_parse_list.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <orvane/bio.h>
#include <orvane/conf.h>
#include <orvane/err.h>
#include <orvane/stack.h>

#include "tests/support/err_queue.h"

namespace {

// Holds the one configuration a test works on and the line number its last load reported. conf_
// starts as null, so load() has to run before load_more(), which adds to the existing
// configuration instead of replacing it.
class ConfTest : public ov::test::ErrQueueTest {
 protected:
  // conf_ is still null here for tests that never call load(), such as MissingFile and
  // OldInterface, which free their own objects.
  void TearDown() override {
    NCONF_free(conf_);
    ErrQueueTest::TearDown();
  }

  // Loads text into a fresh CONF of the dialect; returns the load result.
  int load(CONF_METHOD_TABLE* meth, const std::string& text) {
    // Dropping the previous configuration lets one test load many texts in turn without entries of
    // an earlier text showing up in a later lookup.
    NCONF_free(conf_);
    conf_ = NCONF_new(meth);
    return load_more(text);
  }
  int load_more(const std::string& text) {
    BIO* in = BIO_new_mem_buf(const_cast<char*>(text.data()), static_cast<int>(text.size()));
    // Reset first, so that a line number left by an earlier load cannot pass for the result of
    // this one.
    line_ = -1;
    const int ok = NCONF_load_bio(conf_, in, &line_);
    BIO_free(in);
    return ok;
  }
  // A failed lookup becomes the text "<null>", because a std::string must not be built from a null
  // pointer. It also lets the parse table expect an absent key like an ordinary value.
  std::string value(const char* section, const char* name) {
    const char* v = NCONF_get_string(conf_, section, name);
    return v != nullptr ? v : "<null>";
  }

  CONF* conf_ = nullptr;
  long line_ = -1;
};

// The error data of the first queued error, and its reason.
std::string error_data(int* reason) {
  // Peeking leaves the error queued, so a caller can still check its library with ERR_peek_error()
  // afterwards, as ParseTable does.
  const char* data = nullptr;
  int flags = 0;
  const unsigned long e = ERR_peek_error_line_data(nullptr, nullptr, &data, &flags);
  if (reason != nullptr) *reason = ERR_GET_REASON(e);
  return (flags & ERR_DATA_STRING) != 0 && data != nullptr ? data : "";
}

// A row that must load names the entry to look up and leaves reason and line at 0. A row that must
// fail has null for section, name and expected.
struct ParseCase {
  bool win32;
  const char* text;
  const char* section;
  const char* name;
  const char* expected;  // null when the load must fail
  int reason;            // expected reason of a failure
  long line;             // line reported for a failure
};

const ParseCase kParseCases[] = {
    // Comments: '#' in the default dialect only; ';' starts a full-line comment in WIN32.
    {false, "a = 1 # note\n", "default", "a", "1", 0, 0},
    {true, "a = 1 # note\n", "default", "a", "1 # note", 0, 0},
    {true, "; comment\na = 1\n", "default", "a", "1", 0, 0},
    {false, "; x\n", nullptr, nullptr, nullptr, CONF_R_MISSING_EQUAL_SIGN, 1},
    {false, "a = \"quoted # not a comment\"\n", "default", "a", "quoted # not a comment", 0, 0},
    // References.
    {false, "a = v\nx = ${a}-$a\n", "default", "x", "v-v", 0, 0},
    {false, "a = v\nx = $b\n", nullptr, nullptr, nullptr, CONF_R_VARIABLE_HAS_NO_VALUE, 2},
    {false, "a = ${b\n", nullptr, nullptr, nullptr, CONF_R_NO_CLOSE_BRACE, 1},
    {false, "[s]\na = 1\nb = $a\n", "s", "b", "1", 0, 0},
    {false, "a = 1\n[s]\nb = $a\n", "s", "b", "1", 0, 0},
    {false, "[t]\nk = tv\n[s]\nb = <$(t::k)>\n", "s", "b", "<tv>", 0, 0},
    {false, "a = $a.b\n", nullptr, nullptr, nullptr, CONF_R_VARIABLE_HAS_NO_VALUE, 1},
    // Sections.
    {false, "[ my section ]\nk = v\n", "my section", "k", "v", 0, 0},
    {false, "[a b  c]\nk = v\n", "a b  c", "k", "v", 0, 0},
    {false, "[sec\n", nullptr, nullptr, nullptr, CONF_R_MISSING_CLOSE_SQUARE_BRACKET, 1},
    {false, "[a $b]\n", nullptr, nullptr, nullptr, CONF_R_MISSING_CLOSE_SQUARE_BRACKET, 1},
    {false, "[s1]\ns2::k = v\n", "s2", "k", "v", 0, 0},
    {false, "[s1]\ns2::k = v\n", "s1", "k", "<null>", 0, 0},
    // Escapes and quotes.
    {false, "p = C:\\dir\\file\n", "default", "p", "C:dirfile", 0, 0},
    {false, "p = 'C:\\dir\\file'\n", "default", "p", "C:dirfile", 0, 0},
    {true, "p = C:\\dir\\file\n", "default", "p", "C:\\dir\\file", 0, 0},
    {false, "a = x\\n\\ty\\r\\b\n", "default", "a", "x\n\ty\r\b", 0, 0},
    {true, "a = \"a\"\"b\"\n", "default", "a", "a\"b", 0, 0},
    // Continuation lines: a single trailing backslash joins, a doubled one does not.
    {false, "a = one\\\ntwo\n", "default", "a", "onetwo", 0, 0},
    {false, "a = one\\\\\nb = two\n", "default", "a", "one\\", 0, 0},
    {false, "a = one\\\\\nb = two\n", "default", "b", "two", 0, 0},
    {true, "a = 1\\\nb = 2\n", "default", "a", "1\\", 0, 0},
    {false, "a = one\\\n", "default", "a", "one", 0, 0},
    // Layout.
    {false, "a =   spaced value   \n", "default", "a", "spaced value", 0, 0},
    {false, "a = 1\r\n", "default", "a", "1", 0, 0},
    {false, "a = 1", "default", "a", "1", 0, 0},
    {false, "a = 1\na = 2\n", "default", "a", "2", 0, 0},
    {false, "a =\n", "default", "a", "", 0, 0},
    {false, "junk\n", nullptr, nullptr, nullptr, CONF_R_MISSING_EQUAL_SIGN, 1},
    {false, "\n\n[x]\nk=v\n# c\nbad line\n", nullptr, nullptr, nullptr, CONF_R_MISSING_EQUAL_SIGN,
     6},
    {false, "a = v\\\nw\nb = $c\n", nullptr, nullptr, nullptr, CONF_R_VARIABLE_HAS_NO_VALUE, 3},
};

TEST_F(ConfTest, ParseTable) {
  for (const ParseCase& c : kParseCases) {
    SCOPED_TRACE(::testing::Message() << (c.win32 ? "WIN32: " : "default: ") << c.text);
    // error_data() reads the oldest queued error, so one left by an earlier row would be taken for
    // this row's.
    ERR_clear_error();
    const int ok = load(c.win32 ? NCONF_WIN32() : NCONF_default(), c.text);
    if (c.expected == nullptr) {
      // A wrong load result ends the whole test, including the remaining rows, whereas a wrong
      // detail below is recorded and the loop goes on.
      ASSERT_EQ(ok, 0);
      int reason = 0;
      // The line number is checked twice: here in the text attached to the error, and below in the
      // value written through the pointer given to NCONF_load_bio.
      EXPECT_EQ(error_data(&reason), "line " + std::to_string(c.line));
      EXPECT_EQ(ERR_GET_LIB(ERR_peek_error()), ERR_LIB_CONF);
      EXPECT_EQ(reason, c.reason);
      EXPECT_EQ(line_, c.line);
      // A table created by the failed load is gone.
      EXPECT_EQ(conf_->data, nullptr);
      continue;
    }
    ASSERT_EQ(ok, 1);
    EXPECT_EQ(value(c.section, c.name), c.expected);
  }
}

TEST_F(ConfTest, LongLinesAndReplacedEntries) {
  const std::string big(2000, 'x');
  // The value of b ends in a backslash and an n, followed by the real line break, so an escape
  // must also survive at the end of a long line.
  ASSERT_EQ(load(NCONF_default(), "a = " + big + "\nb = " + big + "\\n\n"), 1);
  EXPECT_EQ(value("default", "a"), big);
  EXPECT_EQ(value("default", "b"), big + "\n");
  // An escape pair that straddles the read limit stays a pair.
  const std::string pad(510 - 5, 'y');
  // "c = " and the 505 characters of padding make 509, so the backslash is character 510 and its n
  // is character 511.
  ASSERT_EQ(load(NCONF_default(), "c = " + pad + "\\n" + "z\n"), 1);
  EXPECT_EQ(value("default", "c"), pad + "\nz");

  // Setting a again removes its old entry and appends the new one, so the section holds two
  // entries in the order b, a and not three.
  ASSERT_EQ(load(NCONF_default(), "a = 1\nb = 2\na = 3\n"), 1);
  PTR_STACK* sk = NCONF_get_section(conf_, "default");
  ASSERT_NE(sk, nullptr);
  ASSERT_EQ(sk_num(sk), 2);
  EXPECT_STREQ(static_cast<CONF_ENTRY*>(sk_value(sk, 0))->name, "b");
  EXPECT_STREQ(static_cast<CONF_ENTRY*>(sk_value(sk, 1))->value, "3");
}

TEST_F(ConfTest, ExpansionIsCappedAt64KiB) {
  std::string text = "a = " + std::string(1024, 'x') + "\n";
  const char* names = "abcdefg";
  for (int i = 1; i < 7; ++i)
    text += std::string(1, names[i]) + " = $" + names[i - 1] + "$" + names[i - 1] + "\n";
  ASSERT_EQ(load(NCONF_default(), text), 0);
  int reason = 0;
  EXPECT_EQ(error_data(&reason), "line 7");
  EXPECT_EQ(reason, CONF_R_VARIABLE_EXPANSION_TOO_LONG);
  // One doubling less stays below the cap.
  ERR_clear_error();
  // Cutting from the last "g = " removes just the final line, so f becomes the largest value.
  text.erase(text.rfind("g = "));
  ASSERT_EQ(load(NCONF_default(), text), 1);
  EXPECT_EQ(value("default", "f").size(), 32u * 1024u);
}

// Each value stays under its own cap, but together they would need over a gigabyte: the load
// stops at its total budget of 64 MiB (1024 values of 64 KiB), with the line of the refusal.
TEST_F(ConfTest, TotalExpansionOfOneLoadIsCapped) {
  // The length of 65,520 stays 16 below 64 KiB, so a single copy passes the cap on one value and
  // only the total can stop the load.
  std::string text = "big = " + std::string(64 * 1024 - 16, 'x') + "\n";
  for (int i = 0; i < 1100; ++i) text += "k" + std::to_string(i) + " = $big\n";
  ASSERT_EQ(load(NCONF_default(), text), 0);
  int reason = 0;
  EXPECT_EQ(error_data(&reason), "line " + std::to_string(1 + 1024 + 1));
  EXPECT_EQ(reason, CONF_R_VARIABLE_EXPANSION_TOO_LONG);
  // The budget belongs to one load: a later load of the part that fitted succeeds.
  ERR_clear_error();
  text.erase(text.find("k1024 = "));
  ASSERT_EQ(load(NCONF_default(), text), 1);
  EXPECT_EQ(value("default", "k1023").size(), 64u * 1024u - 16u);
}

// The second text can refer to a from the first, so $a$a gives "11". Line numbers start again with
// each load: the broken line is number 2 of its own text. Unlike a failed first load, which leaves
// no table, this failure keeps both the old entries and c.
TEST_F(ConfTest, SecondLoadAddsAndKeepsOnError) {
  ASSERT_EQ(load(NCONF_default(), "a = 1\n"), 1);
  ASSERT_EQ(load_more("b = $a$a\n"), 1);
  EXPECT_EQ(value("default", "b"), "11");
  EXPECT_EQ(load_more("c = 3\nbroken\n"), 0);
  EXPECT_EQ(line_, 2);
  // The table existed before the failed load: what it added stays.
  EXPECT_EQ(value("default", "a"), "1");
  EXPECT_EQ(value("default", "c"), "3");
}

TEST_F(ConfTest, Lookups) {
  ::setenv("OV_CONF_TEST_VAR", "from-env", 1);
  // ${ENV::...} is expanded while the text is loaded, so the variable has to be set before this
  // call.
  ASSERT_EQ(load(NCONF_default(), "d = dv\nx = ${ENV::OV_CONF_TEST_VAR}\n[s]\nk = sv\n"), 1);
  EXPECT_EQ(value("default", "x"), "from-env");
  EXPECT_EQ(value("ENV", "OV_CONF_TEST_VAR"), "from-env");
  EXPECT_EQ(value("ENV", "PATH"), std::getenv("PATH"));
  EXPECT_EQ(value("s", "d"), "dv");  // falls back to "default"
  EXPECT_EQ(value(nullptr, "d"), "dv");

  ERR_clear_error();
  // A miss in both the named section and "default" returns null and queues an error that names the
  // section and key asked for.
  EXPECT_EQ(NCONF_get_string(conf_, "s", "missing"), nullptr);
  int reason = 0;
  EXPECT_EQ(error_data(&reason), "group=s name=missing");
  EXPECT_EQ(reason, CONF_R_NO_VALUE);

  // Without a configuration: the environment.
  ERR_clear_error();
  EXPECT_STREQ(NCONF_get_string(nullptr, nullptr, "OV_CONF_TEST_VAR"), "from-env");
  EXPECT_EQ(NCONF_get_string(nullptr, nullptr, "OV_CONF_NO_SUCH_VAR"), nullptr);
  EXPECT_EQ(ERR_GET_REASON(ERR_peek_error()), CONF_R_NO_CONF_OR_ENVIRONMENT_VARIABLE);

  ERR_clear_error();
  // ERR_get_error() removes what it returns, so each check in this group sees the error of its own
  // call.
  EXPECT_EQ(NCONF_get_section(nullptr, "s"), nullptr);
  EXPECT_EQ(ERR_GET_REASON(ERR_get_error()), CONF_R_NO_CONF);
  EXPECT_EQ(NCONF_get_section(conf_, nullptr), nullptr);
  EXPECT_EQ(ERR_GET_REASON(ERR_get_error()), CONF_R_NO_SECTION);
  // An unknown section gives null without queueing an error. If it queued one, the check after
  // NCONF_load below would read that instead of CONF_R_NO_CONF.
  EXPECT_EQ(NCONF_get_section(conf_, "nope"), nullptr);
  EXPECT_EQ(NCONF_load(nullptr, "x", nullptr), 0);
  EXPECT_EQ(ERR_GET_REASON(ERR_get_error()), CONF_R_NO_CONF);
  EXPECT_EQ(NCONF_dump_bio(nullptr, nullptr), 0);
  EXPECT_EQ(ERR_get_error(), ERR_PACK(ERR_LIB_CONF, CONF_F_NCONF_DUMP_BIO, CONF_R_NO_CONF));
  ::unsetenv("OV_CONF_TEST_VAR");
}

// Conversion stops at the first character that is not a digit, so "12ab" gives 12 and "abc" gives
// 0, both with success. Only a missing entry, a value too large for long or a null result pointer
// makes the call fail.
TEST_F(ConfTest, Numbers) {
  ASSERT_EQ(load(NCONF_default(),
                 "a = 12ab\nb = abc\nc = 9223372036854775807\nd = 99999999999999999999\n"),
            1);
  long n = -1;
  EXPECT_EQ(NCONF_get_number_e(conf_, nullptr, "a", &n), 1);
  EXPECT_EQ(n, 12);
  EXPECT_EQ(NCONF_get_number_e(conf_, nullptr, "b", &n), 1);
  // n held 12 before the call, so the 0 shows that the result was really written.
  EXPECT_EQ(n, 0);
  // Where long has 32 bits this value does not fit, so the check applies only where it equals
  // LONG_MAX.
  if (LONG_MAX == 9223372036854775807L) {
    EXPECT_EQ(NCONF_get_number_e(conf_, nullptr, "c", &n), 1);
    EXPECT_EQ(n, LONG_MAX);
  }
  ERR_clear_error();
  EXPECT_EQ(NCONF_get_number_e(conf_, nullptr, "d", &n), 0);
  EXPECT_EQ(ERR_get_error(),
            ERR_PACK(ERR_LIB_CONF, CONF_F_NCONF_GET_NUMBER_E, CONF_R_NUMBER_TOO_LARGE));
  EXPECT_EQ(NCONF_get_number_e(conf_, nullptr, "a", nullptr), 0);
  EXPECT_EQ(ERR_get_error(),
            ERR_PACK(ERR_LIB_CONF, CONF_F_NCONF_GET_NUMBER_E, ERR_R_PASSED_NULL_PARAMETER));
  EXPECT_EQ(NCONF_get_number_e(conf_, nullptr, "missing", &n), 0);
}

TEST_F(ConfTest, DumpListsEveryRecord) {
  ASSERT_EQ(load(NCONF_default(), "a = 1\n[s]\nb = 2\n"), 1);
  BIO* out = BIO_new(BIO_s_mem());
  ASSERT_EQ(NCONF_dump_bio(conf_, out), 1);
  char* data = nullptr;
  // The memory BIO hands out a pointer into its own buffer with no terminating zero, so the text
  // is copied by length, and before BIO_free().
  const long len = BIO_get_mem_data(out, &data);
  std::istringstream lines(std::string(data, static_cast<size_t>(len)));
  std::vector<std::string> got;
  for (std::string l; std::getline(lines, l);) got.push_back(l);
  // Sorting keeps the test independent of the order in which the table is walked. '[' sorts before
  // lower-case letters, which puts the two section records first.
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{"[[default]]", "[[s]]", "[default] a=1", "[s] b=2"}));
  BIO_free(out);
}

TEST_F(ConfTest, MissingFile) {
  long line = 0;
  CONF* c = NCONF_new(nullptr);
  EXPECT_EQ(NCONF_load(c, "/nonexistent/orvane-test.cnf", &line), 0);
  // The last error is the one checked, as errors from opening the file may be queued ahead of it.
  // Peeking keeps it in place for all three checks.
  EXPECT_EQ(ERR_GET_LIB(ERR_peek_last_error()), ERR_LIB_CONF);
  EXPECT_EQ(ERR_GET_FUNC(ERR_peek_last_error()), CONF_F_DEF_LOAD);
  EXPECT_EQ(ERR_GET_REASON(ERR_peek_last_error()), CONF_R_NO_SUCH_FILE);
  NCONF_free(c);
}

// The old interface hands out the bare hash table instead of a CONF, and the caller releases it
// with CONF_free(). A null method selects a default one, and a null section name reads "default".
TEST_F(ConfTest, OldInterface) {
  const std::string text = "n = 42\n[s]\nk = v\n";
  BIO* in = BIO_new_mem_buf(const_cast<char*>(text.data()), static_cast<int>(text.size()));
  long line = 0;
  LHASH* hash = CONF_load_bio(nullptr, in, &line);
  BIO_free(in);
  ASSERT_NE(hash, nullptr);
  EXPECT_STREQ(CONF_get_string(hash, "s", "k"), "v");
  EXPECT_EQ(CONF_get_number(hash, nullptr, "n"), 42);
  // The result 0 stands for a missing entry as well as for a stored zero, so a caller cannot tell
  // the two apart.
  EXPECT_EQ(CONF_get_number(hash, "s", "missing"), 0);
  EXPECT_EQ(ERR_peek_error(), 0u);  // a failed number lookup leaves no error behind
  PTR_STACK* sk = CONF_get_section(hash, "s");
  ASSERT_NE(sk, nullptr);
  EXPECT_EQ(sk_num(sk), 1);
  EXPECT_EQ(CONF_get_section(nullptr, "s"), nullptr);
  EXPECT_EQ(CONF_dump_bio(nullptr, nullptr), 0);
  CONF_free(hash);
  CONF_free(nullptr);

  const std::string bad = "ok = 1\n[broken\n";
  in = BIO_new_mem_buf(const_cast<char*>(bad.data()), static_cast<int>(bad.size()));
  EXPECT_EQ(CONF_load_bio(nullptr, in, &line), nullptr);
  EXPECT_EQ(line, 2);
  BIO_free(in);
}

// Callback for CONF_parse_list that records each element in the vector passed as arg. A null elem
// marks an empty element, and otherwise just the first len characters are taken. The size is
// tested after the push, so the fifth element is still stored and then the 0 ends the walk.
int collect(const char* elem, int len, void* arg) {
  auto* out = static_cast<std::vector<std::string>*>(arg);
  if (elem == nullptr) {
    out->push_back("<null>");
  } else {
    out->emplace_back(elem, static_cast<size_t>(len));
  }
  return out->size() < 5 ? 1 : 0;
}

// An empty element is reported, not skipped: "a," gives a second, null one, and an empty list
// gives a single null one. With trim set, blanks on both sides of an element are dropped; without
// it they are kept.
TEST(ConfParseList, Elements) {
  struct Case {
    const char* list;
    int sep;
    int trim;
    std::vector<std::string> expected;
    // Expected return of CONF_parse_list: 1 after a full walk, or the 0 with which the callback
    // stopped it.
    int result;
  };
  const Case cases[] = {
      {"RSA, DSA", ',', 1, {"RSA", "DSA"}, 1},
      {" a , b ", ',', 1, {"a", "b"}, 1},
      {" a , b ", ',', 0, {" a ", " b "}, 1},
      {"a,,b", ',', 1, {"a", "<null>", "b"}, 1},
      {"a,", ',', 1, {"a", "<null>"}, 1},
      {"", ',', 1, {"<null>"}, 1},
      {"a:b", ':', 0, {"a", "b"}, 1},
      {"1,2,3,4,5,6", ',', 0, {"1", "2", "3", "4", "5"}, 0},  // the callback stops the walk
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    std::vector<std::string> got;
    EXPECT_EQ(CONF_parse_list(c.list, c.sep, c.trim, collect, &got), c.result);
    EXPECT_EQ(got, c.expected);
  }
}

}  // namespace
