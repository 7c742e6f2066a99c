// tests/bio/chain_core_test.cpp: chains (push, pop, find by type or class, free down to a shared
// member, duplication through BIO_CTRL_DUP with the application data), the retry protocol
// through a filter, and the application data of class 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <orvane/bio.h>
#include <orvane/crypto.h>
#include <orvane/err.h>

#include "tests/bio/core_test_method.h"

namespace {

using namespace ov::test;

class BioChainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ERR_clear_error();
    lifecycle().clear();
    g_create_uninitialised = false;
    g_create_fails = false;
  }
  // filter a -> filter b -> sink
  void make_chain() {
    a_ = BIO_new(test_filter_a());
    b_ = BIO_new(test_filter_b());
    s_ = BIO_new(test_sink());
    ASSERT_TRUE(a_ && b_ && s_);
    ASSERT_EQ(BIO_push(a_, b_), a_);
    ASSERT_EQ(BIO_push(a_, s_), a_);
  }
  BIO* a_ = nullptr;
  BIO* b_ = nullptr;
  BIO* s_ = nullptr;
};

TEST_F(BioChainTest, PushLinksAndNotifiesTheHead) {
  make_chain();
  EXPECT_EQ(BIO_next(a_), b_);
  EXPECT_EQ(BIO_next(b_), s_);
  EXPECT_EQ(BIO_next(s_), nullptr);
  EXPECT_EQ(b_->prev_bio, a_);
  EXPECT_EQ(s_->prev_bio, b_);
  EXPECT_EQ(filter(a_)->ctrls, (std::vector<int>{BIO_CTRL_PUSH, BIO_CTRL_PUSH}));
  EXPECT_TRUE(filter(b_)->ctrls.empty());
  EXPECT_EQ(BIO_push(nullptr, s_), s_);
  EXPECT_EQ(BIO_next(nullptr), nullptr);

  // Writes travel down to the sink.
  EXPECT_EQ(BIO_write(a_, "through", 7), 7);
  EXPECT_EQ(sink(s_)->out, "through");
  EXPECT_EQ(BIO_number_written(a_), 7u);
  EXPECT_EQ(BIO_number_written(s_), 7u);
  EXPECT_EQ(BIO_free_all(a_), 1);
  EXPECT_EQ(destroyed(a_) + destroyed(b_) + destroyed(s_), 3);
}

TEST_F(BioChainTest, PopUnlinksAMiddleMember) {
  make_chain();
  EXPECT_EQ(BIO_pop(b_), s_);
  EXPECT_EQ(filter(b_)->ctrls, (std::vector<int>{BIO_CTRL_POP}));
  EXPECT_EQ(BIO_next(a_), s_);
  EXPECT_EQ(s_->prev_bio, a_);
  EXPECT_EQ(b_->next_bio, nullptr);
  EXPECT_EQ(b_->prev_bio, nullptr);
  EXPECT_EQ(BIO_pop(s_), nullptr);  // the tail
  EXPECT_EQ(a_->next_bio, nullptr);
  EXPECT_EQ(BIO_pop(nullptr), nullptr);
  BIO_free(a_);
  BIO_free(b_);
  BIO_free(s_);
}

TEST_F(BioChainTest, FindTypeByExactTypeOrByClass) {
  make_chain();
  struct Case {
    int type;
    BIO* want;
  };
  const Case cases[] = {
      {BIO_TYPE_FILTER, a_},       // zero low byte: the first filter
      {BIO_TYPE_SOURCE_SINK, s_},  // the first source/sink
      {kFilterBType, b_},          // exact type
      {kSinkType, s_},
  };
  for (const Case& c : cases) EXPECT_EQ(BIO_find_type(a_, c.type), c.want) << c.type;
  EXPECT_EQ(BIO_find_type(b_, kFilterAType), nullptr);  // the walk only goes forward
  EXPECT_EQ(BIO_find_type(a_, BIO_TYPE_DESCRIPTOR), nullptr);
  EXPECT_EQ(BIO_find_type(a_, kFdSinkType), nullptr);
  EXPECT_EQ(BIO_find_type(a_, BIO_TYPE_MEM), nullptr);
  EXPECT_EQ(BIO_find_type(nullptr, BIO_TYPE_FILTER), nullptr);
  BIO_free_all(a_);
}

TEST_F(BioChainTest, FreeAllStopsAtASharedMember) {
  make_chain();
  CRYPTO_add(&b_->references, 1, CRYPTO_LOCK_BIO);
  EXPECT_EQ(BIO_free_all(a_), 1);
  EXPECT_EQ(destroyed(a_), 1);
  EXPECT_EQ(destroyed(b_), 0);  // still held elsewhere
  EXPECT_EQ(destroyed(s_), 0);  // and so is what follows it
  EXPECT_EQ(b_->references, 1);
  EXPECT_EQ(BIO_write(b_, "still", 5), 5);
  EXPECT_EQ(sink(s_)->out, "still");
  EXPECT_EQ(BIO_free_all(b_), 1);
  EXPECT_EQ(destroyed(b_), 1);
  EXPECT_EQ(destroyed(s_), 1);
  EXPECT_EQ(BIO_free_all(nullptr), 0);
}

// The application data, copied by BIO_dup_chain through the class's dup callback.
int g_dup_calls = 0;
int tag_dup(CRYPTO_EX_SLOTS*, CRYPTO_EX_SLOTS*, void* from_d, int, long, void* argp) {
  g_dup_calls++;
  *static_cast<void**>(from_d) = argp;
  return 1;
}
long noop_cb(BIO*, int, const char*, int, long, long ret) { return ret; }

TEST_F(BioChainTest, DupChainCopiesFieldsStateAndApplicationData) {
  static int copied_tag = 0;
  const int idx = BIO_get_ex_new_index(0, &copied_tag, nullptr, tag_dup, nullptr);
  ASSERT_GE(idx, 0);
  make_chain();
  int original_tag = 0;
  ASSERT_EQ(BIO_set_ex_data(s_, idx, &original_tag), 1);
  char cb_arg[] = "arg";
  BIO_set_callback(a_, noop_cb);
  BIO_set_callback_arg(a_, cb_arg);
  a_->num = 17;
  BIO_set_flags(s_, BIO_FLAGS_WRITE);
  s_->shutdown = BIO_NOCLOSE;
  sink(s_)->out = "sink state";
  g_dup_calls = 0;

  BIO* copy = BIO_dup_chain(a_);
  ASSERT_NE(copy, nullptr);
  BIO* c1 = BIO_next(copy);
  ASSERT_NE(c1, nullptr);
  BIO* c2 = BIO_next(c1);
  ASSERT_NE(c2, nullptr);
  EXPECT_EQ(BIO_next(c2), nullptr);
  EXPECT_EQ(c2->prev_bio, c1);
  EXPECT_EQ(c1->prev_bio, copy);
  EXPECT_EQ(BIO_method_type(copy), kFilterAType);
  EXPECT_EQ(BIO_method_type(c1), kFilterBType);
  EXPECT_EQ(BIO_method_type(c2), kSinkType);
  EXPECT_EQ(BIO_get_callback(copy), noop_cb);
  EXPECT_EQ(BIO_get_callback_arg(copy), cb_arg);
  EXPECT_EQ(copy->num, 17);
  EXPECT_EQ(BIO_get_flags(c2), BIO_FLAGS_WRITE);
  EXPECT_EQ(c2->shutdown, BIO_NOCLOSE);
  EXPECT_EQ(sink(c2)->out, "sink state");  // through control 12 of the source
  EXPECT_EQ(sink(s_)->ctrls.back(), BIO_CTRL_DUP);
  EXPECT_EQ(filter(a_)->ctrls.back(), BIO_CTRL_DUP);
  EXPECT_EQ(g_dup_calls, 1);
  EXPECT_EQ(BIO_get_ex_data(c2, idx), &copied_tag);
  EXPECT_EQ(BIO_get_ex_data(s_, idx), &original_tag);
  EXPECT_EQ(BIO_get_ex_data(c1, idx), nullptr);

  BIO_set_callback(a_, nullptr);
  BIO_set_callback(copy, nullptr);
  BIO_free_all(copy);
  BIO_free_all(a_);
  EXPECT_EQ(BIO_dup_chain(nullptr), nullptr);
}

TEST_F(BioChainTest, FailedDupReleasesEveryCopyAndClosesNothingOfTheSource) {
  make_chain();
  sink(s_)->dup_result = 0;  // the sink cannot copy its state
  s_->num = 5;               // a resource the copy would share
  lifecycle().clear();
  EXPECT_EQ(BIO_dup_chain(a_), nullptr);
  // Both filter copies and the sink copy were destroyed, none of the originals.
  int copies_destroyed = 0;
  for (const Lifecycle& e : lifecycle()) {
    if (e.what != "destroy") continue;
    copies_destroyed++;
    EXPECT_NE(e.bio, a_);
    EXPECT_NE(e.bio, b_);
    EXPECT_NE(e.bio, s_);
    if (e.type == kSinkType) EXPECT_EQ(e.shutdown, BIO_NOCLOSE);
  }
  EXPECT_EQ(copies_destroyed, 3);
  EXPECT_EQ(BIO_write(a_, "intact", 6), 6);
  BIO_free_all(a_);
}

TEST_F(BioChainTest, RetryPropagatesUpThroughFilters) {
  make_chain();
  char buf[8];
  struct Case {
    int flags;
    int reason;
  };
  constexpr Case cases[] = {{BIO_FLAGS_READ, 0},
                            {BIO_FLAGS_WRITE, 0},
                            {BIO_FLAGS_IO_SPECIAL, BIO_RR_CONNECT},
                            {BIO_FLAGS_IO_SPECIAL, BIO_RR_SSL_X509_LOOKUP}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    sink(s_)->retry = true;
    sink(s_)->retry_flags = c.flags;
    sink(s_)->retry_reason = c.reason;
    BIO_set_flags(a_, 0x100);  // a type flag outside the retry bits survives
    EXPECT_EQ(BIO_read(a_, buf, sizeof(buf)), -1);
    EXPECT_TRUE(BIO_should_retry(a_));
    EXPECT_EQ(BIO_retry_type(a_), c.flags);
    EXPECT_EQ(BIO_get_retry_flags(a_), c.flags | BIO_FLAGS_SHOULD_RETRY);
    EXPECT_EQ(BIO_get_retry_reason(a_), c.reason);
    EXPECT_TRUE(BIO_test_flags(a_, 0x100));
    int reason = -1;
    EXPECT_EQ(BIO_get_retry_BIO(a_, &reason), s_);
    EXPECT_EQ(reason, c.reason);
    BIO_clear_flags(a_, 0x100);
  }
  // Once the sink succeeds, every filter clears its retry state on the way up.
  sink(s_)->retry = false;
  sink(s_)->in = "ok";
  EXPECT_EQ(BIO_read(a_, buf, sizeof(buf)), 2);
  EXPECT_FALSE(BIO_should_retry(a_));
  EXPECT_FALSE(BIO_should_retry(b_));
  EXPECT_EQ(BIO_get_retry_BIO(a_, nullptr), a_);  // no retry anywhere: the head itself

  // The walk stops at the first member without the flag.
  BIO_set_retry_write(a_);
  BIO_clear_retry_flags(b_);
  BIO_set_retry_write(s_);
  EXPECT_EQ(BIO_get_retry_BIO(a_, nullptr), a_);
  BIO_set_retry_special(b_);
  b_->retry_reason = BIO_RR_ACCEPT;
  s_->retry_reason = 0;
  int reason = 0;
  EXPECT_EQ(BIO_get_retry_BIO(a_, &reason), s_);
  EXPECT_EQ(reason, 0);
  BIO_clear_retry_flags(s_);
  EXPECT_EQ(BIO_get_retry_BIO(a_, &reason), b_);
  EXPECT_EQ(reason, BIO_RR_ACCEPT);
  EXPECT_EQ(BIO_get_flags(b_), BIO_FLAGS_IO_SPECIAL | BIO_FLAGS_SHOULD_RETRY);
  BIO_copy_next_retry(s_);  // no successor: nothing to copy
  EXPECT_EQ(BIO_get_flags(s_), 0);
  BIO_free_all(a_);
}

// Application data of class 0: new callbacks see the built BIO, free callbacks run before the
// type's destroy, with the BIO still whole.
std::vector<std::string> g_events;
int bio_new_cb(void* parent, void* ptr, CRYPTO_EX_SLOTS*, int, long, void*) {
  BIO* b = static_cast<BIO*>(parent);
  g_events.push_back(std::string("new:") + BIO_method_name(b) + (ptr == nullptr ? ":null" : ""));
  return 0;  // ignored: a new callback cannot make creation fail
}
void bio_free_cb(void* parent, void* ptr, CRYPTO_EX_SLOTS*, int, long, void*) {
  BIO* b = static_cast<BIO*>(parent);
  g_events.push_back(std::string("free:") + (b->ptr != nullptr ? "whole" : "torn") +
                     (ptr != nullptr ? ":" + *static_cast<std::string*>(ptr) : ""));
}

TEST_F(BioChainTest, ApplicationDataCallbacksFrameTheBiosLife) {
  const int idx = BIO_get_ex_new_index(0, nullptr, bio_new_cb, nullptr, bio_free_cb);
  ASSERT_GE(idx, 0);
  g_events.clear();
  BIO* b = BIO_new(test_sink());
  ASSERT_NE(b, nullptr);
  std::string value = "mine";
  EXPECT_EQ(BIO_set_ex_data(b, idx, &value), 1);
  EXPECT_EQ(BIO_get_ex_data(b, idx), &value);
  EXPECT_EQ(BIO_set_app_data(b, &value), 1);  // index 0
  EXPECT_EQ(BIO_get_app_data(b), &value);
  EXPECT_EQ(BIO_set_ex_data(b, -1, &value), 0);
  ERR_clear_error();
  BIO_free(b);
  ASSERT_GE(g_events.size(), 2u);
  EXPECT_EQ(g_events.front(), "new:test sink:null");
  EXPECT_EQ(g_events.back(), "free:whole:mine");
}

}  // namespace
