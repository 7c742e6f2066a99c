// tests/bio/mem_bio_test.cpp: the memory (also read-only), null, stdio stream and descriptor
// BIOs: their read/write/gets/puts results, retry flags, controls and error reports.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <orvane/bio.h>
#include <orvane/buffer.h>
#include <orvane/err.h>

#include "tests/support/err_queue.h"
#include "tests/support/temp_file.h"

namespace {

using SourceBioTest = ov::test::ErrQueueTest;
using ov::test::expect_error;

using MemBioTest = SourceBioTest;

// An empty memory BIO reports "no data yet" by default, -1 with the read retry flag. Setting the
// end-of-file return to 0 turns the same empty state into a plain end of file, and neither case
// queues an error.
TEST_F(MemBioTest, EmptyReadRetriesUntilEofReturnIsSet) {
  BIO* b = BIO_new(BIO_s_mem());
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(BIO_method_type(b), BIO_TYPE_MEM);
  EXPECT_STREQ(BIO_method_name(b), "memory buffer");
  char buf[8];
  EXPECT_EQ(BIO_read(b, buf, sizeof(buf)), -1);
  EXPECT_TRUE(BIO_should_retry(b));
  EXPECT_TRUE(BIO_should_read(b));
  BIO_set_mem_eof_return(b, 0);
  EXPECT_EQ(BIO_read(b, buf, sizeof(buf)), 0);
  EXPECT_FALSE(BIO_should_retry(b));
  EXPECT_EQ(BIO_eof(b), 1);
  EXPECT_EQ(ERR_peek_error(), 0u);
  BIO_free(b);
}

TEST_F(MemBioTest, WriteReadRoundTripAndControls) {
  BIO* b = BIO_new(BIO_s_mem());
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(BIO_write(b, "hello ", 6), 6);
  EXPECT_EQ(BIO_puts(b, "world"), 5);
  EXPECT_EQ(BIO_pending(b), 11);
  EXPECT_EQ(BIO_eof(b), 0);
  char* data = nullptr;
  // The pointer leads to data that carries no promised terminator, hence the explicit length of
  // 11. Looking at it consumes nothing: the reads below still return all 11 bytes.
  EXPECT_EQ(BIO_get_mem_data(b, &data), 11);
  EXPECT_EQ(std::string(data, 11), "hello world");
  char buf[32] = {};
  EXPECT_EQ(BIO_read(b, buf, 5), 5);
  EXPECT_EQ(std::string(buf, 5), "hello");
  EXPECT_EQ(BIO_pending(b), 6);
  // The request is for 32 bytes but only 11 - 5 = 6 are left, so a short count is a normal result.
  EXPECT_EQ(BIO_read(b, buf, sizeof(buf)), 6);
  EXPECT_EQ(std::string(buf, 6), " world");
  EXPECT_EQ(BIO_write(b, "x", 1), 1);
  // Reset discards the unread "x", leaving nothing pending.
  EXPECT_EQ(BIO_reset(b), 1);
  EXPECT_EQ(BIO_pending(b), 0);
  // The totals outlive the reset and include the discarded byte: 6 + 5 + 1 = 12 written, 5 + 6 =
  // 11 read.
  EXPECT_EQ(BIO_number_written(b), 12u);
  EXPECT_EQ(BIO_number_read(b), 11u);
  BIO_free(b);
}

TEST_F(MemBioTest, ReadOnlyBufferReadsWithoutCopyingOrFreeingCallerMemory) {
  char text[] = "abc";
  // A length of -1 has the string measured, giving 3 bytes without the terminator.
  BIO* b = BIO_new_mem_buf(text, -1);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(BIO_test_flags(b, BIO_FLAGS_MEM_RDONLY));
  char buf[8] = {};
  EXPECT_EQ(BIO_read(b, buf, sizeof(buf)), 3);
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(BIO_read(b, buf, sizeof(buf)), 0);  // end of file, not a retry
  EXPECT_FALSE(BIO_should_retry(b));

  EXPECT_EQ(BIO_write(b, "x", 1), -1);
  expect_error(ERR_LIB_BIO, BIO_F_MEM_WRITE, BIO_R_WRITE_TO_READ_ONLY_BIO);
  char ebuf[256];
  // The code is packed by hand to check that the reason has readable text registered,
  // independently of the queue.
  ERR_error_string_n(ERR_PACK(ERR_LIB_BIO, BIO_F_MEM_WRITE, BIO_R_WRITE_TO_READ_ONLY_BIO), ebuf,
                     sizeof(ebuf));
  EXPECT_NE(std::string(ebuf).find("write to read only BIO"), std::string::npos) << ebuf;

  // On a read-only BIO reset rewinds to the start instead of discarding the data, so "abc" can be
  // read again, here as 2 bytes and then the 1 that remains of the 5 requested.
  EXPECT_EQ(BIO_reset(b), 1);
  std::memset(buf, 0, sizeof(buf));
  EXPECT_EQ(BIO_read(b, buf, 2), 2);
  EXPECT_EQ(BIO_read(b, buf + 2, 5), 1);
  EXPECT_STREQ(buf, "abc");
  EXPECT_STREQ(text, "abc");  // caller memory untouched
  BIO_free(b);                // must not free `text` (the sanitizer build would object)

  // An explicit length wins over the string's own, so the "c" is left out.
  BIO* sized = BIO_new_mem_buf(text, 2);
  ASSERT_NE(sized, nullptr);
  EXPECT_EQ(BIO_pending(sized), 2);
  BIO_free(sized);
}

TEST_F(MemBioTest, NewMemBufWithNullFails) {
  EXPECT_EQ(BIO_new_mem_buf(nullptr, 3), nullptr);
  expect_error(ERR_LIB_BIO, BIO_F_BIO_NEW_MEM_BUF, BIO_R_NULL_PARAMETER);
}

TEST_F(MemBioTest, GetsSplitsLinesAndTerminates) {
  // The last line has no newline: it still comes out, as 2 bytes, and only the call after it
  // returns 0, with the buffer set to an empty string.
  char text[] = "ab\ncd";
  BIO* b = BIO_new_mem_buf(text, -1);
  ASSERT_NE(b, nullptr);
  char buf[10];
  EXPECT_EQ(BIO_gets(b, buf, sizeof(buf)), 3);
  EXPECT_STREQ(buf, "ab\n");
  EXPECT_EQ(BIO_gets(b, buf, sizeof(buf)), 2);
  EXPECT_STREQ(buf, "cd");
  EXPECT_EQ(BIO_gets(b, buf, sizeof(buf)), 0);
  EXPECT_STREQ(buf, "");
  BIO_free(b);

  // A line longer than the buffer comes out in size - 1 pieces.
  BIO* w = BIO_new(BIO_s_mem());
  BIO_puts(w, "abcdef\n");
  // Four bytes hold three characters and the terminator, so the seven bytes of "abcdef\n" take
  // three calls: 3, 3 and 1.
  char small[4];
  EXPECT_EQ(BIO_gets(w, small, sizeof(small)), 3);
  EXPECT_STREQ(small, "abc");
  EXPECT_EQ(BIO_gets(w, small, sizeof(small)), 3);
  EXPECT_STREQ(small, "def");
  EXPECT_EQ(BIO_gets(w, small, sizeof(small)), 1);
  EXPECT_STREQ(small, "\n");
  BIO_free(w);
}

// Negative counts and sizes reach the type's functions directly (the core passes them on):
// they must copy nothing, write nothing, and lose nothing.
TEST_F(MemBioTest, NegativeCountsCopyNothingAndLoseNothing) {
  BIO* b = BIO_new(BIO_s_mem());
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(BIO_write(b, "keep", 4), 4);
  // The filler makes a stray copy or terminator visible in buf[0].
  char buf[8] = {'#', '#', '#', '#', '#', '#', '#', '#'};
  EXPECT_LE(b->method->bread(b, buf, -1), 0);
  // The smallest int is its own case because it cannot be negated without overflow.
  EXPECT_LE(b->method->bread(b, buf, INT32_MIN), 0);
  EXPECT_EQ(buf[0], '#');
  EXPECT_EQ(b->method->bgets(b, buf, 0), 0);
  EXPECT_EQ(b->method->bgets(b, buf, -3), 0);
  EXPECT_EQ(buf[0], '#');  // not even a terminator is written into a zero-size buffer
  EXPECT_EQ(b->method->bwrite(b, "zz", -2), -1);
  expect_error(ERR_LIB_BIO, BIO_F_MEM_WRITE, BIO_R_INVALID_ARGUMENT);
  // All four bytes are still pending, so neither the refused reads nor the refused write moved the
  // position or changed the content.
  EXPECT_EQ(BIO_pending(b), 4);
  EXPECT_EQ(BIO_read(b, buf, sizeof(buf)), 4);
  EXPECT_EQ(std::string(buf, 4), "keep");
  EXPECT_EQ(b->method->bwrite(b, nullptr, 3), -1);
  expect_error(ERR_LIB_BIO, BIO_F_MEM_WRITE, BIO_R_NULL_PARAMETER);
  BIO_free(b);
}

TEST_F(MemBioTest, SetBufMemReplacesAndGetBufMemExposesTheBuffer) {
  BIO* b = BIO_new(BIO_s_mem());
  ASSERT_NE(b, nullptr);
  BIO_puts(b, "old");
  BUF_MEM* mine = BUF_MEM_new();
  // Growing returns the new length and provides the storage, so it has to come before the memcpy.
  ASSERT_EQ(BUF_MEM_grow(mine, 3), 3);
  std::memcpy(mine->data, "new", 3);
  // The new buffer takes the place of the one holding "old". With BIO_NOCLOSE the test keeps
  // ownership, and since the BIO reads from this buffer it must stay alive until the BIO is done
  // with it.
  BIO_set_mem_buf(b, mine, BIO_NOCLOSE);
  BUF_MEM* got = nullptr;
  BIO_get_mem_ptr(b, &got);
  EXPECT_EQ(got, mine);
  char buf[4] = {};
  EXPECT_EQ(BIO_read(b, buf, 3), 3);
  EXPECT_STREQ(buf, "new");
  BIO_free(b);  // no close: ours to free
  BUF_MEM_free(mine);
}

TEST_F(MemBioTest, LargeWritesGrowTheBuffer) {
  BIO* b = BIO_new(BIO_s_mem());
  std::string big(100000, 'q');
  // The repeating alphabet, unlike a uniform fill, exposes a lost or misplaced chunk: 7777 is not
  // a multiple of 26, so each chunk starts at a different letter from the one before.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
  ASSERT_EQ(BIO_write(b, big.data(), static_cast<int>(big.size())), static_cast<int>(big.size()));
  std::string back(big.size(), '\0');
  int got = 0;
  while (got < static_cast<int>(big.size())) {
    // Twelve full reads give 93324 bytes and the thirteenth the last 6676. The request stays at
    // 7777 throughout, so the loop relies on a read returning no more than is stored.
    const int n = BIO_read(b, back.data() + got, 7777);
    // An empty memory BIO returns -1, so without this stop a short buffer would keep the loop
    // going forever.
    ASSERT_GT(n, 0);
    got += n;
  }
  EXPECT_EQ(back, big);
  BIO_free(b);
}

using NullBioTest = SourceBioTest;

TEST_F(NullBioTest, SwallowsWritesAndReadsNothing) {
  BIO* b = BIO_new(BIO_s_null());
  ASSERT_NE(b, nullptr);
  EXPECT_STREQ(BIO_method_name(b), "NULL");
  char buf[4];
  EXPECT_EQ(BIO_write(b, "abcd", 4), 4);
  EXPECT_EQ(BIO_puts(b, "xyz"), 3);
  EXPECT_EQ(BIO_read(b, buf, 4), 0);
  EXPECT_EQ(BIO_gets(b, buf, 4), 0);
  // The commands expected to give 1 come first, followed by three queries that give 0. The command
  // number is printed on failure because all rows share one expectation.
  struct {
    int cmd;
    long expect;
  } constexpr kCtrls[] = {{BIO_CTRL_RESET, 1},     {BIO_CTRL_EOF, 1},     {BIO_CTRL_SET, 1},
                          {BIO_CTRL_SET_CLOSE, 1}, {BIO_CTRL_FLUSH, 1},   {BIO_CTRL_DUP, 1},
                          {BIO_CTRL_INFO, 0},      {BIO_CTRL_PENDING, 0}, {BIO_CTRL_GET_CLOSE, 0}};
  for (const auto& c : kCtrls) EXPECT_EQ(BIO_ctrl(b, c.cmd, 0, nullptr), c.expect) << c.cmd;
  BIO_free(b);
}

class FileBioTest : public SourceBioTest {
 protected:
  ov::test::TempFile file_{"", "ov_file_bio_"};
  // This refers into file_, and members are initialised in declaration order, so it must stay
  // declared after it.
  const std::string& path_ = file_.path();
};

TEST_F(FileBioTest, WritesThenReadsBackWithGetsSeekAndTell) {
  BIO* w = BIO_new_file(path_.c_str(), "w");
  ASSERT_NE(w, nullptr);
  EXPECT_STREQ(BIO_method_name(w), "FILE pointer");
  EXPECT_EQ(BIO_puts(w, "line one\n"), 9);
  EXPECT_EQ(BIO_write(w, "line two\n", 9), 9);
  EXPECT_EQ(BIO_flush(w), 1);
  // Both lines are 9 bytes, so the position is 18.
  EXPECT_EQ(BIO_tell(w), 18);
  BIO_free(w);

  BIO* r = BIO_new_file(path_.c_str(), "r");
  ASSERT_NE(r, nullptr);
  char buf[64];
  EXPECT_EQ(BIO_gets(r, buf, sizeof(buf)), 9);
  EXPECT_STREQ(buf, "line one\n");
  EXPECT_EQ(BIO_read(r, buf, sizeof(buf)), 9);
  EXPECT_EQ(std::string(buf, 9), "line two\n");
  EXPECT_EQ(BIO_read(r, buf, sizeof(buf)), 0);
  EXPECT_NE(BIO_eof(r), 0);
  // Seek answers 0 for success, not the new position. It also has to lift the end-of-file state
  // reached just above, or the read at offset 5, just past "line ", would return nothing.
  EXPECT_EQ(BIO_seek(r, 5), 0);
  EXPECT_EQ(BIO_tell(r), 5);
  EXPECT_EQ(BIO_read(r, buf, 3), 3);
  EXPECT_EQ(std::string(buf, 3), "one");
  // Success is 0 here, whereas the memory BIO's reset answers 1.
  EXPECT_EQ(BIO_reset(r), 0);
  // A size of 5 leaves room for four characters and the terminator, so the line is cut after
  // "line".
  EXPECT_EQ(BIO_gets(r, buf, 5), 4);
  EXPECT_STREQ(buf, "line");
  FILE* fp = nullptr;
  BIO_get_fp(r, &fp);
  EXPECT_NE(fp, nullptr);
  BIO_free(r);
}

// One BIO is reopened three times on the same path. Writing starts the file, appending must keep
// "ab", and each reopening must get the previous stream's buffered bytes into the file, or the
// final read would not see "abcd".
TEST_F(FileBioTest, OpenByNameAndModeBits) {
  BIO* b = BIO_new(BIO_s_file());
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(BIO_write_filename(b, const_cast<char*>(path_.c_str())), 1);
  EXPECT_EQ(BIO_puts(b, "ab"), 2);
  EXPECT_EQ(BIO_append_filename(b, const_cast<char*>(path_.c_str())), 1);
  EXPECT_EQ(BIO_puts(b, "cd"), 2);
  EXPECT_EQ(BIO_read_filename(b, const_cast<char*>(path_.c_str())), 1);
  char buf[8] = {};
  EXPECT_EQ(BIO_read(b, buf, sizeof(buf)), 4);
  EXPECT_STREQ(buf, "abcd");
  // No access bits at all is a bad mode.
  EXPECT_EQ(BIO_ctrl(b, BIO_C_SET_FILENAME, BIO_CLOSE, const_cast<char*>(path_.c_str())), 0);
  expect_error(ERR_LIB_BIO, BIO_F_FILE_CTRL, BIO_R_BAD_FOPEN_MODE);
  BIO_free(b);
}

TEST_F(FileBioTest, MissingFileReportsSystemErrorWithFileData) {
  const std::string missing = path_ + ".does-not-exist";
  EXPECT_EQ(BIO_new_file(missing.c_str(), "r"), nullptr);
  const std::string data = "fopen('" + missing + "','r')";
  // The errors come out oldest first: the system call's with the quoted name and mode, then the
  // BIO layer's.
  expect_error(ERR_LIB_SYS, SYS_F_FOPEN, ENOENT, data.c_str());
  expect_error(ERR_LIB_BIO, BIO_F_BIO_NEW_FILE, BIO_R_NO_SUCH_FILE);

  BIO* b = BIO_new(BIO_s_file());
  EXPECT_EQ(BIO_read_filename(b, const_cast<char*>(missing.c_str())), 0);
  // Opening by name through the control uses mode "rb", which shows in the error data, and its BIO
  // error carries the general system reason, not "no such file".
  expect_error(ERR_LIB_SYS, SYS_F_FOPEN, ENOENT,
               (std::string("fopen('") + missing + "','rb')").c_str());
  expect_error(ERR_LIB_BIO, BIO_F_FILE_CTRL, ERR_R_SYS_LIB);
  BIO_free(b);

  // Not a missing file but a directory: reason "system lib" instead of "no such file".
  EXPECT_EQ(BIO_new_file("/", "w"), nullptr);
  // The system error is taken off unchecked, so that the BIO error behind it is next.
  ERR_get_error();
  expect_error(ERR_LIB_BIO, BIO_F_BIO_NEW_FILE, ERR_R_SYS_LIB);
}

TEST_F(FileBioTest, NoStreamAndNullNamesFailCleanly) {
  BIO* b = BIO_new(BIO_s_file());
  char buf[4];
  EXPECT_EQ(BIO_read(b, buf, sizeof(buf)), -2);  // not initialised
  // The failed read may leave errors behind; clearing keeps them away from the checks at the end
  // of the test.
  ERR_clear_error();
  // Without a stream, positioning fails with -1, while end of file and flush both answer 1.
  EXPECT_EQ(BIO_seek(b, 0), -1);
  EXPECT_EQ(BIO_tell(b), -1);
  EXPECT_EQ(BIO_eof(b), 1);
  EXPECT_EQ(BIO_flush(b), 1);
  BIO_free(b);
  EXPECT_EQ(BIO_new_file(nullptr, "r"), nullptr);
  expect_error(ERR_LIB_BIO, BIO_F_BIO_NEW_FILE, BIO_R_NULL_PARAMETER);
  EXPECT_EQ(BIO_new_file(path_.c_str(), nullptr), nullptr);
  expect_error(ERR_LIB_BIO, BIO_F_BIO_NEW_FILE, BIO_R_NULL_PARAMETER);
}

TEST_F(FileBioTest, ReadErrorOnAWriteOnlyStreamIsReported) {
  // The stream is opened for writing only, so reading it fails with EBADF. The result must be -1,
  // not the 0 that an empty file at its end would give.
  FILE* fp = std::fopen(path_.c_str(), "w");
  ASSERT_NE(fp, nullptr);
  BIO* b = BIO_new_fp(fp, BIO_CLOSE);
  ASSERT_NE(b, nullptr);
  char buf[4];
  EXPECT_EQ(BIO_read(b, buf, sizeof(buf)), -1);
  expect_error(ERR_LIB_SYS, SYS_F_FREAD, EBADF);
  expect_error(ERR_LIB_BIO, BIO_F_FILE_READ, ERR_R_SYS_LIB);
  BIO_free(b);  // closes fp
}

using FdBioTest = SourceBioTest;

TEST_F(FdBioTest, PipeRoundTripAndNonBlockingRetry) {
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  // The write end is still open, so a blocking read on the empty pipe would hang the test;
  // non-blocking mode turns it into a retry.
  ASSERT_EQ(fcntl(p[0], F_SETFL, O_NONBLOCK), 0);
  BIO* r = BIO_new_fd(p[0], BIO_CLOSE);
  BIO* w = BIO_new_fd(p[1], BIO_CLOSE);
  ASSERT_NE(r, nullptr);
  ASSERT_NE(w, nullptr);
  EXPECT_STREQ(BIO_method_name(r), "file descriptor");
  int fd = -1;
  EXPECT_EQ(BIO_get_fd(r, &fd), p[0]);
  EXPECT_EQ(fd, p[0]);

  char buf[16];
  EXPECT_EQ(BIO_read(r, buf, sizeof(buf)), -1);
  EXPECT_TRUE(BIO_should_retry(r));
  EXPECT_TRUE(BIO_should_read(r));

  EXPECT_EQ(BIO_puts(w, "one\ntwo"), 7);
  // The call stops right after the newline and must leave "two" in the pipe for the read that
  // follows.
  EXPECT_EQ(BIO_gets(r, buf, sizeof(buf)), 4);
  EXPECT_STREQ(buf, "one\n");
  EXPECT_EQ(BIO_read(r, buf, sizeof(buf)), 3);
  EXPECT_EQ(std::string(buf, 3), "two");
  // A negative count reaches the type directly; it must not become a huge read.
  ASSERT_EQ(BIO_write(w, "z", 1), 1);
  buf[0] = '#';
  EXPECT_EQ(r->method->bread(r, buf, -1), 0);
  EXPECT_EQ(buf[0], '#');
  // The byte "z" is still there, so the refused read consumed nothing.
  EXPECT_EQ(BIO_read(r, buf, sizeof(buf)), 1);
  // Freeing this BIO closes the only write end, which changes an empty pipe from "try again" to
  // end of file.
  BIO_free(w);
  EXPECT_EQ(BIO_read(r, buf, sizeof(buf)), 0);  // end of file is not a retry
  EXPECT_FALSE(BIO_should_retry(r));
  BIO_free(r);
}

TEST_F(FdBioTest, UninitialisedFdReportsMinusOneAndRetryTestsMatchErrno) {
  BIO* b = BIO_new(BIO_s_fd());
  EXPECT_EQ(BIO_get_fd(b, nullptr), -1);
  BIO_free(b);
  struct {
    int err;
    int retry;
  } constexpr kErrors[] = {{EINTR, 1}, {EAGAIN, 1}, {EINPROGRESS, 1}, {EALREADY, 1},
                           {EBADF, 0}, {EPIPE, 0},  {ECONNRESET, 0},  {0, 0}};
  for (const auto& c : kErrors) {
    EXPECT_EQ(BIO_fd_non_fatal_error(c.err), c.retry) << c.err;
    EXPECT_EQ(BIO_sock_non_fatal_error(c.err), c.retry) << c.err;
    EXPECT_EQ(BIO_dgram_non_fatal_error(c.err), c.retry) << c.err;
    // errno is set anew before each check because the calls and expectations in between may change
    // it.
    errno = c.err;
    EXPECT_EQ(BIO_sock_should_retry(-1), c.retry) << c.err;
    errno = c.err;
    EXPECT_EQ(BIO_fd_should_retry(0), c.retry) << c.err;
    // A positive result means data was transferred, so the answer is 0 even while errno holds
    // EAGAIN; -1 and 0 above both leave the decision to errno.
    errno = c.err;
    EXPECT_EQ(BIO_sock_should_retry(5), 0);
  }
}

TEST_F(FdBioTest, SeekAndTellOnAFile) {
  char tmpl[] = "/tmp/ov_fd_bio_XXXXXX";
  const int fd = mkstemp(tmpl);
  ASSERT_GE(fd, 0);
  // The name goes at once, while the file lives on until its descriptor is closed, so freeing the
  // BIO cleans up even if an expectation fails.
  unlink(tmpl);
  BIO* b = BIO_new_fd(fd, BIO_CLOSE);
  EXPECT_EQ(BIO_write(b, "0123456789", 10), 10);
  EXPECT_EQ(BIO_tell(b), 10);
  // The descriptor BIO returns the new offset, as lseek does, whereas the stream BIO returns 0.
  // Reset below gives 0 because that is the offset it moves to.
  EXPECT_EQ(BIO_seek(b, 4), 4);
  char buf[4];
  EXPECT_EQ(BIO_read(b, buf, 3), 3);
  EXPECT_EQ(std::string(buf, 3), "456");
  EXPECT_EQ(BIO_reset(b), 0);
  EXPECT_EQ(BIO_read(b, buf, 1), 1);
  EXPECT_EQ(buf[0], '0');
  BIO_free(b);
}

}  // namespace
