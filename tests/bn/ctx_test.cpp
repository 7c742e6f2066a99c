// tests/bn/ctx_test.cpp: the BN_CTX pool: frames hand records back for reuse, nesting deeper
// than the initial frame stack, and many records across pool blocks.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "tests/bn/bn_helpers.h"

namespace ov::test {
namespace {

TEST(BnCtx, FramesReuseRecords) {
  CtxPtr ctx(BN_CTX_new());
  ASSERT_NE(ctx, nullptr);
  BN_CTX_start(ctx.get());
  BIGNUM* a = BN_CTX_get(ctx.get());
  ASSERT_NE(a, nullptr);
  ASSERT_TRUE(BN_set_word(a, 5));
  BN_CTX_start(ctx.get());
  std::vector<BIGNUM*> inner;
  for (int i = 0; i < 40; ++i) {  // spans three blocks of 16
    BIGNUM* t = BN_CTX_get(ctx.get());
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(BN_is_zero(t));
    ASSERT_TRUE(BN_set_word(t, static_cast<BN_ULONG>(i + 100)));
    inner.push_back(t);
  }
  EXPECT_EQ(std::set<BIGNUM*>(inner.begin(), inner.end()).size(), inner.size());
  EXPECT_EQ(BN_get_word(a), 5u);
  BN_CTX_end(ctx.get());
  // The same records come back, set to zero, in the same order.
  BN_CTX_start(ctx.get());
  for (int i = 0; i < 40; ++i) {
    BIGNUM* t = BN_CTX_get(ctx.get());
    ASSERT_EQ(t, inner[static_cast<size_t>(i)]);
    EXPECT_TRUE(BN_is_zero(t));
  }
  BN_CTX_end(ctx.get());
  EXPECT_EQ(BN_get_word(a), 5u);
  BN_CTX_end(ctx.get());
}

TEST(BnCtx, DeepNesting) {
  CtxPtr ctx(BN_CTX_new());
  std::vector<BIGNUM*> got;
  for (int depth = 0; depth < 200; ++depth) {  // beyond the 32 initial frames
    BN_CTX_start(ctx.get());
    BIGNUM* t = BN_CTX_get(ctx.get());
    ASSERT_NE(t, nullptr) << depth;
    ASSERT_TRUE(BN_set_word(t, static_cast<BN_ULONG>(depth)));
    got.push_back(t);
  }
  for (int depth = 199; depth >= 0; --depth) {
    EXPECT_EQ(BN_get_word(got[static_cast<size_t>(depth)]), static_cast<BN_ULONG>(depth));
    BN_CTX_end(ctx.get());
  }
  BN_CTX_start(ctx.get());
  EXPECT_EQ(BN_CTX_get(ctx.get()), got[0]);
  BN_CTX_end(ctx.get());
}

}  // namespace
}  // namespace ov::test
