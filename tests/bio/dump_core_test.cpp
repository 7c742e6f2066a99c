// tests/bio/dump_core_test.cpp: hex dumps and the debug callback.
// The dump fixtures were worked out by hand from the row layout: "%04x - ", "%02x" plus '-'
// after the eighth byte or a blank, three blanks per missing byte, two blanks, the text column,
// and the "<SPACES/NULS>" line for the trailing blanks and NULs left out.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <orvane/bio.h>
#include <orvane/err.h>

#include "tests/bio/core_test_method.h"

namespace {

using namespace ov::test;

// Checks dump text against literal rows, then reuses that result: dump_of renders data into a
// recording sink, and the callback and stream forms are compared with what it returns. The debug
// callback tests work the same way, with a second sink, log_, passed as the callback argument to
// collect the trace of the BIO under test. That argument has to be set before the callback runs,
// otherwise the trace goes to standard error.
std::string sp(size_t n) { return std::string(n, ' '); }

// 16 printable bytes, 7 mixed ones, then 4 trailing blanks and NULs: 27 bytes.
const std::string kData = std::string("Hello, BIO dump!") + std::string("\x00\x7f\x80\xffXYZ", 7) +
                          std::string(" \0 \0", 4);

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. The explicit size
// carries embedded NULs into the dump, and the text is copied out before BIO_free deletes the
// sink's state.
std::string dump_of(const std::string& data, int indent) {
  BIO* b = BIO_new(test_sink());
  EXPECT_NE(b, nullptr);
  const int n = BIO_dump_indent(b, data.data(), static_cast<int>(data.size()), indent);
  std::string out = sink(b)->out;
  EXPECT_EQ(n, static_cast<int>(out.size())) << "the result is the bytes written";
  BIO_free(b);
  return out;
}

TEST(BioDump, FixturesAtIndents0678) {
  const std::string wide_row0 =
      "0000 - 48 65 6c 6c 6f 2c 20 42-49 4f 20 64 75 6d 70 21   Hello, BIO dump!\n";
  // Offset 0x10 is 16. Of the 11 bytes left, the 4 trailing blanks and NULs are dropped, so 7 are
  // shown and 9 places are padded with three blanks each. The bytes 00, 7f, 80 and ff appear as
  // dots.
  const std::string wide_row1 = "0010 - 00 7f 80 ff 58 59 5a " + sp(9 * 3) + "  ....XYZ\n";
  const std::string narrow_row0 =
      "0000 - 48 65 6c 6c 6f 2c 20 42-49 4f 20 64 75 6d 70   Hello, BIO dump\n";
  // With 15 bytes per row the second row starts at 0x0f and holds '!' and the 7 mixed bytes. Its
  // eighth byte is also its last, yet still gets the '-', and 7 places remain to pad.
  const std::string narrow_row1 = "000f - 21 00 7f 80 ff 58 59 5a-" + sp(7 * 3) + "  !....XYZ\n";
  // 0x1b is 27, the full length: 23 bytes shown plus 4 left out. It is the same for both row
  // widths.
  const std::string last = "001b - <SPACES/NULS>\n";
  struct Case {
    int indent;
    std::string want;
  };
  const Case cases[] = {
      {0, wide_row0 + wide_row1 + last},
      {6, sp(6) + wide_row0 + sp(6) + wide_row1 + sp(6) + last},
      // From indent 7 on, a row holds 15 bytes.
      {7, sp(7) + narrow_row0 + sp(7) + narrow_row1 + sp(7) + last},
      {8, sp(8) + narrow_row0 + sp(8) + narrow_row1 + sp(8) + last},
      // A negative indent is no indent.
      {-4, wide_row0 + wide_row1 + last},
  };
  for (const Case& c : cases) EXPECT_EQ(dump_of(kData, c.indent), c.want) << "indent " << c.indent;
}

TEST(BioDump, EdgeCases) {
  // 20 bytes ending in 4 blanks: one row of 16, then the summary with the full length.
  const std::string twenty = "ABCDEFGHIJKLMNOP    ";
  EXPECT_EQ(dump_of(twenty, 0),
            "0000 - 41 42 43 44 45 46 47 48-49 4a 4b 4c 4d 4e 4f 50   ABCDEFGHIJKLMNOP\n"
            "0014 - <SPACES/NULS>\n");
  // Nothing but blanks and NULs: only the summary.
  EXPECT_EQ(dump_of(std::string("  \0 ", 4), 0), "0004 - <SPACES/NULS>\n");
  EXPECT_EQ(dump_of("", 0), "");
  // Indent 11: 14 bytes per row.
  EXPECT_EQ(dump_of("0123456789abcdef", 11),
            sp(11) + "0000 - 30 31 32 33 34 35 36 37-38 39 61 62 63 64   0123456789abcd\n" +
                sp(11) + "000e - 65 66 " + sp(12 * 3) + "  ef\n");
  // A deep indent is clamped to 128 and keeps one byte per row instead of dividing by zero.
  EXPECT_EQ(dump_of("AB", 500), sp(128) + "0000 - 41   A\n" + sp(128) + "0001 - 42   B\n");
  // Indent 67 is below the clamp and is kept as it is, but the row is already down to one byte.
  EXPECT_EQ(dump_of("AB", 67), sp(67) + "0000 - 41   A\n" + sp(67) + "0001 - 42   B\n");
}

TEST(BioDump, CallbackAndStreamForms) {
  std::string collected;
  int rows = 0;
  // The lambda captures nothing, so it converts to a plain function pointer and its state has to
  // travel through u. Returning len makes the dump's total equal the bytes collected.
  auto collect = [](const void* data, size_t len, void* u) -> int {
    auto* out = static_cast<std::pair<std::string*, int*>*>(u);
    out->first->append(static_cast<const char*>(data), len);
    ++*out->second;
    return static_cast<int>(len);
  };
  std::pair<std::string*, int*> target{&collected, &rows};
  const int n = BIO_dump_cb(collect, &target, kData.data(), static_cast<int>(kData.size()));
  EXPECT_EQ(collected, dump_of(kData, 0));
  EXPECT_EQ(n, static_cast<int>(collected.size()));
  // The callback runs once per line: two hex rows and the summary.
  EXPECT_EQ(rows, 3);

  // The stream forms count bytes like the others.
  FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  const int written = BIO_dump_indent_fp(f, kData.data(), static_cast<int>(kData.size()), 7);
  const int written2 = BIO_dump_fp(f, "xyz", 3);
  // The stream was just written to, so it must be repositioned before it can be read.
  std::rewind(f);
  std::string text;
  char buf[512];
  size_t k;
  while ((k = std::fread(buf, 1, sizeof(buf), f)) > 0) text.append(buf, k);
  std::fclose(f);
  const std::string want = dump_of(kData, 7) + dump_of("xyz", 0);
  EXPECT_EQ(text, want);
  EXPECT_EQ(written, static_cast<int>(dump_of(kData, 7).size()));
  EXPECT_EQ(written2, static_cast<int>(dump_of("xyz", 0).size()));
}

// The debug callback.
class BioDebugCallback : public ::testing::Test {
 protected:
  void SetUp() override {
    log_ = BIO_new(test_sink());
    ASSERT_NE(log_, nullptr);
  }
  void TearDown() override { BIO_free(log_); }
  // Formats only the address and never follows the pointer, so it also works for a BIO already
  // freed. The address is padded to at least eight digits.
  static std::string prefix(const BIO* b) {
    char p[64];
    std::snprintf(p, sizeof(p), "BIO[%08lX]:", reinterpret_cast<unsigned long>(b));
    return p;
  }
  BIO* log_ = nullptr;
};

TEST_F(BioDebugCallback, TracesEachOperationOnItsLine) {
  BIO* t = BIO_new(test_fd_sink());
  ASSERT_NE(t, nullptr);
  // A number for the trace to print; the test sink never uses it as a descriptor.
  t->num = 3;
  sink(t)->in = "xy";
  BIO_set_callback(t, BIO_debug_callback);
  BIO_set_callback_arg(t, reinterpret_cast<char*>(log_));
  char buf[16];
  EXPECT_EQ(BIO_write(t, "abcd", 4), 4);
  EXPECT_EQ(BIO_read(t, buf, 5), 2);
  EXPECT_EQ(BIO_puts(t, "p"), 1);
  EXPECT_EQ(BIO_gets(t, buf, 10), 0);
  EXPECT_EQ(BIO_ctrl(t, BIO_CTRL_PENDING, 0, nullptr), 0);
  EXPECT_EQ(BIO_free(t), 1);
  const std::string p = prefix(t);
  // Each operation logs one line before and one after, except the free, which has no return line.
  // Only read and write show the descriptor. The read of 2 bytes empties the input, so gets and
  // the pending count both give 0.
  EXPECT_EQ(sink(log_)->out, p + "write(3,4) - test fd sink fd=3\n" + p + "write return 4\n" +
                                 p + "read(3,5) - test fd sink fd=3\n" + p + "read return 2\n" +
                                 p + "puts() - test fd sink\n" + p + "puts return 1\n" + p +
                                 "gets(10) - test fd sink\n" + p + "gets return 0\n" + p +
                                 "ctrl(10) - test fd sink\n" + p + "ctrl return 0\n" + p +
                                 "Free - test fd sink\n");
}

TEST_F(BioDebugCallback, PlainTypesUnknownOperationsAndResults) {
  BIO* t = BIO_new(test_sink());
  ASSERT_NE(t, nullptr);
  // Only the argument is set, not the callback: the cases call it directly, and BIO_free adds
  // nothing to the log.
  BIO_set_callback_arg(t, reinterpret_cast<char*>(log_));
  const std::string p = prefix(t);
  struct Case {
    int cmd;
    int argi;
    long ret;
    long result;
    std::string text;
  };
  // A call without the BIO_CB_RETURN bit yields 1; with it, ret comes back unchanged. So 0x42
  // turns 7 into 1, while 0x99, which contains the bit, keeps 7. The twelve-digit value shows that
  // a long is not cut to an int.
  const Case cases[] = {
      {BIO_CB_READ, 9, 1, 1, "read(0,9) - test sink\n"},
      {BIO_CB_WRITE, 2, 1, 1, "write(0,2) - test sink\n"},
      {BIO_CB_WRITE | BIO_CB_RETURN, 2, -5, -5, "write return -5\n"},
      {BIO_CB_CTRL | BIO_CB_RETURN, 0, 123456789012L, 123456789012L, "ctrl return 123456789012\n"},
      {0x42, 0, 7, 1, "bio callback - unknown type (66)\n"},
      {0x99, 0, 7, 7, "bio callback - unknown type (153)\n"},
  };
  for (const Case& c : cases) {
    sink(log_)->out.clear();
    EXPECT_EQ(BIO_debug_callback(t, c.cmd, nullptr, c.argi, 0, c.ret), c.result) << c.text;
    EXPECT_EQ(sink(log_)->out, p + c.text);
  }
  BIO_free(t);
}

TEST_F(BioDebugCallback, LongLinesAreCutToTheBuffer) {
  static const std::string long_name(400, 'n');
  // Works on a copy, because test_sink() returns one shared table and a changed name would leak
  // into other tests. The copy must outlive t, which points to it.
  BIO_METHOD_TABLE m = *test_sink();
  m.name = long_name.c_str();
  BIO* t = BIO_new(&m);
  ASSERT_NE(t, nullptr);
  BIO_set_callback_arg(t, reinterpret_cast<char*>(log_));
  // Only announces a free; t stays alive until BIO_free below.
  EXPECT_EQ(BIO_debug_callback(t, BIO_CB_FREE, nullptr, 0, 0, 1), 1);
  const std::string& line = sink(log_)->out;
  EXPECT_EQ(line.size(), 255u);
  EXPECT_EQ(line.substr(0, prefix(t).size() + 7), prefix(t) + "Free - ");
  BIO_free(t);
}

TEST_F(BioDebugCallback, WithoutArgumentWritesToStandardError) {
  BIO* t = BIO_new(test_sink());
  ASSERT_NE(t, nullptr);
  ::testing::internal::CaptureStderr();
  // No callback argument was set on t, so log_ is not involved, and only this call runs while
  // stderr is captured.
  BIO_debug_callback(t, BIO_CB_PUTS, nullptr, 0, 0, 1);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, prefix(t) + "puts() - test sink\n");
  BIO_free(t);
}

}  // namespace
