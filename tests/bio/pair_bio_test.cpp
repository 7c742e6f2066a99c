// tests/bio/pair_bio_test.cpp: the BIO pair: the listed ring behaviours, pairing errors, the
// zero-copy calls, and a randomised comparison against a simple model of two rings (wrap-around,
// nread0/nread/nwrite0/nwrite, write guarantee, read requests, shutdown).
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include <orvane/bio.h>
#include <orvane/err.h>

#include "tests/support/err_queue.h"

namespace {

class PairBioTest : public ov::test::ErrQueueTest {
 protected:
  void TearDown() override {
    if (a_ != nullptr) BIO_free(a_);
    if (b_ != nullptr) BIO_free(b_);
    ErrQueueTest::TearDown();
  }
  void make(size_t sa, size_t sb) { ASSERT_EQ(BIO_new_bio_pair(&a_, sa, &b_, sb), 1); }
  BIO* a_ = nullptr;
  BIO* b_ = nullptr;
};

void expect_error(int func, int reason) {
  const unsigned long e = ERR_get_error();
  EXPECT_EQ(ERR_GET_LIB(e), ERR_LIB_BIO);
  EXPECT_EQ(ERR_GET_FUNC(e), func);
  EXPECT_EQ(ERR_GET_REASON(e), reason);
}

TEST_F(PairBioTest, RingOfTenFillsThenDrains) {
  make(10, 10);
  EXPECT_STREQ(BIO_method_name(a_), "BIO pair");
  EXPECT_EQ(BIO_get_write_buf_size(a_, 0), 10u);
  // A write larger than the free space is cut short, not refused: 10 of 15 bytes go in. Only a
  // completely full ring gives -1 with a write retry.
  EXPECT_EQ(BIO_write(a_, "0123456789abcde", 15), 10);
  EXPECT_EQ(BIO_write(a_, "x", 1), -1);
  EXPECT_TRUE(BIO_should_retry(a_));
  EXPECT_TRUE(BIO_should_write(a_));
  EXPECT_EQ(BIO_ctrl_get_write_guarantee(a_), 0u);
  // The same ten bytes are seen from both ends, as readable on b_ and as not yet read on a_.
  EXPECT_EQ(BIO_pending(b_), 10);
  EXPECT_EQ(BIO_wpending(a_), 10);
  char buf[16] = {};
  EXPECT_EQ(BIO_read(b_, buf, 4), 4);
  EXPECT_EQ(std::string(buf, 4), "0123");
  EXPECT_EQ(BIO_ctrl_get_write_guarantee(a_), 4u);
}

TEST_F(PairBioTest, EmptyReadSetsRetryAndReadRequest) {
  make(10, 10);
  char buf[100];
  EXPECT_EQ(BIO_read(b_, buf, 100), -1);
  EXPECT_TRUE(BIO_should_read(b_));
  EXPECT_EQ(BIO_ctrl_get_read_request(a_), 10u);  // capped at the writer's ring size
  // A later failed read replaces the earlier request, even with a smaller one.
  EXPECT_EQ(BIO_read(b_, buf, 3), -1);
  EXPECT_EQ(BIO_ctrl_get_read_request(a_), 3u);
  EXPECT_EQ(BIO_ctrl_reset_read_request(a_), 1);
  EXPECT_EQ(BIO_ctrl_get_read_request(a_), 0u);
  // Fails again just to leave a request of 3 for the write to clear.
  BIO_read(b_, buf, 3);
  EXPECT_EQ(BIO_write(a_, "ab", 2), 2);  // a write clears the request
  EXPECT_EQ(BIO_get_read_request(a_), 0);
}

TEST_F(PairBioTest, ShutdownWrGivesEndOfFileAfterDrain) {
  // A size of 0 selects the default ring, checked on the next line.
  make(0, 0);
  EXPECT_EQ(BIO_get_write_buf_size(a_, 0), 17408u);
  EXPECT_EQ(BIO_write(a_, "bye", 3), 3);
  EXPECT_EQ(BIO_shutdown_wr(a_), 1);
  // The ring has plenty of room, but a closed direction promises none.
  EXPECT_EQ(BIO_ctrl_get_write_guarantee(a_), 0u);
  EXPECT_EQ(BIO_write(a_, "more", 4), -1);
  expect_error(BIO_F_BIO_WRITE, BIO_R_BROKEN_PIPE);
  char* p = nullptr;
  EXPECT_EQ(BIO_nwrite0(a_, &p), -1);
  expect_error(BIO_F_BIO_NWRITE0, BIO_R_BROKEN_PIPE);
  EXPECT_EQ(BIO_eof(b_), 0);  // data still pending
  char buf[8];
  EXPECT_EQ(BIO_read(b_, buf, sizeof(buf)), 3);
  EXPECT_EQ(BIO_read(b_, buf, sizeof(buf)), 0);
  EXPECT_FALSE(BIO_should_retry(b_));
  EXPECT_EQ(BIO_eof(b_), 1);
  // Passing a non-null pointer with the control does not change the answer.
  EXPECT_EQ(BIO_ctrl(b_, BIO_CTRL_EOF, 0, a_), 1);
}

TEST_F(PairBioTest, EofOfAnOpenHalfIsFalse) {
  make(8, 8);
  // Empty is not the same as ended: while the writer may still send, end of file stays false.
  EXPECT_EQ(BIO_eof(b_), 0);
  EXPECT_EQ(BIO_write(a_, "z", 1), 1);
  EXPECT_EQ(BIO_eof(b_), 0);
}

TEST_F(PairBioTest, PairingErrors) {
  make(8, 8);
  BIO* c = BIO_new(BIO_s_bio());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(BIO_make_bio_pair(c, a_), 0);
  expect_error(BIO_F_BIO_MAKE_PAIR, BIO_R_IN_USE);
  EXPECT_EQ(BIO_set_write_buf_size(a_, 100), 0);
  expect_error(BIO_F_BIO_CTRL, BIO_R_IN_USE);
  EXPECT_EQ(BIO_set_write_buf_size(c, 0), 0);
  expect_error(BIO_F_BIO_CTRL, BIO_R_INVALID_ARGUMENT);
  EXPECT_EQ(BIO_set_write_buf_size(c, -5), 0);
  expect_error(BIO_F_BIO_CTRL, BIO_R_INVALID_ARGUMENT);
  // A ring size the allocator cannot express is refused, not truncated.
  EXPECT_EQ(BIO_ctrl(c, BIO_C_SET_WRITE_BUF_SIZE, 0x100000010L, nullptr), 0);
  expect_error(BIO_F_BIO_CTRL, BIO_R_INVALID_ARGUMENT);
  BIO* mem = BIO_new(BIO_s_mem());
  EXPECT_EQ(BIO_make_bio_pair(c, mem), 0);  // the other half must be a pair half
  expect_error(BIO_F_BIO_MAKE_PAIR, BIO_R_INVALID_ARGUMENT);
  BIO_free(mem);

  char* p = nullptr;
  // Each zero-copy call on an unpaired half gives -2 and reports under its own function code.
  EXPECT_EQ(BIO_nread0(c, &p), -2);
  expect_error(BIO_F_BIO_NREAD0, BIO_R_UNINITIALIZED);
  EXPECT_EQ(BIO_nread(c, &p, 1), -2);
  expect_error(BIO_F_BIO_NREAD, BIO_R_UNINITIALIZED);
  EXPECT_EQ(BIO_nwrite0(c, &p), -2);
  expect_error(BIO_F_BIO_NWRITE0, BIO_R_UNINITIALIZED);
  EXPECT_EQ(BIO_nwrite(c, &p, 1), -2);
  expect_error(BIO_F_BIO_NWRITE, BIO_R_UNINITIALIZED);
  EXPECT_EQ(BIO_ctrl_get_write_guarantee(c), 0u);  // unpaired
  BIO_free(c);
}

TEST_F(PairBioTest, DestroyAndFreeUnpairBothHalves) {
  make(8, 8);
  BIO_write(a_, "abc", 3);
  EXPECT_EQ(BIO_destroy_bio_pair(a_), 1);
  EXPECT_EQ(a_->init, 0);
  // Destroying through one half unpairs the other too.
  EXPECT_EQ(b_->init, 0);
  EXPECT_EQ(BIO_make_bio_pair(a_, b_), 1);  // rings are kept, emptied
  EXPECT_EQ(BIO_pending(b_), 0);
  BIO_free(a_);
  // Keeps TearDown from freeing this half a second time.
  a_ = nullptr;
  EXPECT_EQ(b_->init, 0);
  char buf[4];
  EXPECT_EQ(BIO_read(b_, buf, 4), -2);  // the core refuses an uninitialised BIO
  ERR_clear_error();
}

TEST_F(PairBioTest, NwriteRejectsNegativeCountsAndNreadTakesAll) {
  make(8, 8);
  char* p = nullptr;
  EXPECT_EQ(BIO_nwrite(a_, &p, -1), -1);
  expect_error(BIO_F_BIO_NWRITE, BIO_R_INVALID_ARGUMENT);
  EXPECT_EQ(BIO_ctrl_get_write_guarantee(a_), 8u);  // nothing was committed
  // nwrite0 only lends the free run. Bytes copied there stay invisible to the reader until nwrite
  // commits them, here 5 of the 8 offered.
  EXPECT_EQ(BIO_nwrite0(a_, &p), 8);
  std::memcpy(p, "hello", 5);
  EXPECT_EQ(BIO_nwrite(a_, &p, 5), 5);
  EXPECT_EQ(BIO_number_written(a_), 5u);
  char* q = nullptr;
  // For reading, a negative count is valid and takes the whole contiguous run.
  EXPECT_EQ(BIO_nread(b_, &q, -1), 5);
  EXPECT_EQ(std::string(q, 5), "hello");
  EXPECT_EQ(BIO_number_read(b_), 5u);
  EXPECT_EQ(BIO_nread0(b_, &q), -1);
  EXPECT_TRUE(BIO_should_read(b_));
  EXPECT_EQ(BIO_ctrl_get_read_request(a_), 1u);  // an empty nread0 behaves as a 1-byte read
}

TEST_F(PairBioTest, DupChainCopiesTheRingSize) {
  BIO* x = BIO_new(BIO_s_bio());
  ASSERT_EQ(BIO_set_write_buf_size(x, 123), 1);
  BIO* y = BIO_dup_chain(x);
  ASSERT_NE(y, nullptr);
  EXPECT_EQ(BIO_get_write_buf_size(y, 0), 123u);
  BIO_free(x);
  BIO_free(y);
}

// A model of one direction: the ring's bytes in order, its offset and capacity.
struct RingModel {
  // The front is the next byte to be read, and `offset` is that byte's position in the real ring.
  std::deque<char> data;
  size_t offset = 0;
  size_t size = 0;
  bool closed = false;
  // What the last failed read asked for, as the writer should see it.
  size_t request = 0;

  // A zero-copy read stops at the buffer's end: with size 10, offset 7 and 5 bytes held, it gets 3
  // and the other 2 need a second call.
  size_t contiguous_read() const { return std::min(data.size(), size - offset); }
  long contiguous_write() const {
    if (data.size() == size) return -1;
    // The free run starts after the last byte and may wrap. With size 10 and 5 bytes held, offset
    // 7 gives position 12 % 10 = 2 and a run of min(5, 8) = 5, while offset 2 gives position 7 and
    // only min(5, 3) = 3.
    const size_t wo = (offset + data.size()) % size;
    return static_cast<long>(std::min(size - data.size(), size - wo));
  }
  void consume(size_t n) {
    for (size_t i = 0; i < n; ++i) data.pop_front();
    // An emptied ring starts again at 0, so the next zero-copy write is offered the whole buffer.
    // The real ring must do the same or the contiguous lengths stop matching.
    offset = data.empty() ? 0 : (offset + n) % size;
  }
};

TEST_F(PairBioTest, RandomisedAgainstModel) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    // The fixed seed, named in the trace, lets a failing run be repeated.
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const size_t sa = static_cast<size_t>(pick(1, 40));
    const size_t sb = static_cast<size_t>(pick(1, 40));
    BIO* half[2] = {nullptr, nullptr};
    ASSERT_EQ(BIO_new_bio_pair(&half[0], sa, &half[1], sb), 1);
    RingModel ring[2];  // ring[i]: what half i wrote, read by half 1 - i
    ring[0].size = sa;
    ring[1].size = sb;
    // The counter wraps at 256 and a ring holds at most 40 bytes, so bytes written one after
    // another differ and a misplaced one is noticed.
    unsigned char counter = 0;
    auto next_bytes = [&](size_t n) {
      std::string s(n, '\0');
      for (auto& c : s) c = static_cast<char>(counter++);
      return s;
    };

    for (int step = 0; step < 4000; ++step) {
      const int w = pick(0, 1);  // the writing half of this step
      BIO* wb = half[w];
      BIO* rb = half[1 - w];
      RingModel& m = ring[w];
      // The ranges act as weights: 30% writes, 30% reads, 15% for each zero-copy call, 9% queries
      // and 1% for a possible shutdown.
      const int op = pick(0, 99);
      if (op < 30) {  // write
        const size_t n = static_cast<size_t>(pick(1, 50));
        const std::string s = next_bytes(n);
        const int r = BIO_write(wb, s.data(), static_cast<int>(n));
        // Any write attempt clears the request, even one that is then refused.
        m.request = 0;
        if (m.closed) {
          ASSERT_EQ(r, -1);
          ERR_clear_error();
        } else if (m.data.size() == m.size) {
          ASSERT_EQ(r, -1);
          ASSERT_TRUE(BIO_should_write(wb));
        } else {
          const size_t exp = std::min(n, m.size - m.data.size());
          ASSERT_EQ(r, static_cast<int>(exp));
          m.data.insert(m.data.end(), s.begin(), s.begin() + static_cast<long>(exp));
        }
      } else if (op < 60) {  // read
        const size_t n = static_cast<size_t>(pick(1, 50));
        std::string buf(n, '\0');
        const int r = BIO_read(rb, buf.data(), static_cast<int>(n));
        if (m.data.empty()) {
          if (m.closed) {
            ASSERT_EQ(r, 0);
            m.request = 0;
          } else {
            ASSERT_EQ(r, -1);
            ASSERT_TRUE(BIO_should_read(rb));
            // The request is capped at the ring size, since a larger one could never be met at
            // once.
            m.request = std::min(n, m.size);
          }
        } else {
          const size_t exp = std::min(n, m.data.size());
          ASSERT_EQ(r, static_cast<int>(exp));
          ASSERT_TRUE(
              std::equal(buf.begin(), buf.begin() + static_cast<long>(exp), m.data.begin()));
          m.consume(exp);
          m.request = 0;
        }
      } else if (op < 75) {  // zero-copy read
        char* p = nullptr;
        const int n = pick(-1, 30);
        const int r = BIO_nread(rb, &p, n);
        if (m.data.empty()) {
          ASSERT_EQ(r, m.closed ? 0 : -1);
          m.request = m.closed ? 0 : 1;
        } else {
          const size_t avail = m.contiguous_read();
          // A count of 0 moves nothing from a filled ring, yet still clears the request below.
          const size_t exp = n < 0 ? avail : std::min(static_cast<size_t>(n), avail);
          ASSERT_EQ(r, static_cast<int>(exp));
          ASSERT_TRUE(std::equal(p, p + exp, m.data.begin()));
          m.consume(exp);
          m.request = 0;
        }
      } else if (op < 90) {  // zero-copy write
        char* p = nullptr;
        const int r0 = BIO_nwrite0(wb, &p);
        // Asking for the free run already clears the request, before anything is committed.
        m.request = 0;
        if (m.closed) {
          ASSERT_EQ(r0, -1);
          ERR_clear_error();
          continue;
        }
        ASSERT_EQ(r0, m.contiguous_write());
        if (r0 <= 0) continue;
        // The count may exceed the offer by up to 5 to check that the commit is clipped. Only the
        // clipped number of bytes is copied, so the copy stays inside the lent run.
        const int n = pick(0, r0 + 5);
        const int commit = std::min(n, r0);
        const std::string s = next_bytes(static_cast<size_t>(commit));
        std::memcpy(p, s.data(), s.size());
        ASSERT_EQ(BIO_nwrite(wb, &p, n), commit);
        m.data.insert(m.data.end(), s.begin(), s.end());
      } else if (op < 99) {  // queries
        // After shutdown the guarantee is 0 whatever room is left, while the pending counts still
        // show the unread bytes.
        ASSERT_EQ(BIO_ctrl_get_write_guarantee(wb), m.closed ? 0 : m.size - m.data.size());
        ASSERT_EQ(BIO_ctrl_get_read_request(wb), m.request);
        ASSERT_EQ(static_cast<size_t>(BIO_pending(rb)), m.data.size());
        ASSERT_EQ(static_cast<size_t>(BIO_wpending(wb)), m.data.size());
      } else if (!m.closed && pick(0, 3) == 0) {
        // Rare on purpose, about 1 step in 400, so that both open and closed rings get long runs.
        ASSERT_EQ(BIO_shutdown_wr(wb), 1);
        m.closed = true;
      }
    }
    // Drain both directions and check what is left matches.
    for (int w = 0; w < 2; ++w) {
      // One byte more than expected is requested, so a surplus byte in the ring would show in the
      // count.
      std::string rest(ring[w].data.size() + 1, '\0');
      const int r = BIO_read(half[1 - w], rest.data(), static_cast<int>(rest.size()));
      if (ring[w].data.empty()) {
        // An empty ring gives -1 while open and 0 once closed; both are accepted.
        EXPECT_LE(r, 0);
      } else {
        ASSERT_EQ(r, static_cast<int>(ring[w].data.size()));
        EXPECT_TRUE(std::equal(ring[w].data.begin(), ring[w].data.end(), rest.begin()));
      }
    }
    BIO_free(half[0]);
    BIO_free(half[1]);
  }
}

}  // namespace
