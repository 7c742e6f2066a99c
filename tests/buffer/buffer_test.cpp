// tests/buffer/buffer_test.cpp: BUF_MEM growth (plain and clean), refused lengths, and the string
// helpers.
#include <climits>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include <orvane/buffer.h>
#include <orvane/crypto.h>
#include <orvane/err.h>

namespace {

TEST(Buffer, GrowAndShrink) {
  BUF_MEM* b = BUF_MEM_new();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->length, 0);
  EXPECT_EQ(b->max, 0);
  EXPECT_EQ(b->data, nullptr);
  EXPECT_EQ(BUF_MEM_grow(b, 10), 10);
  EXPECT_EQ(b->max, 16);  // (10 + 3) / 3 * 4
  for (int i = 0; i < 10; ++i) EXPECT_EQ(b->data[i], 0);
  std::memcpy(b->data, "0123456789", 10);
  EXPECT_EQ(BUF_MEM_grow(b, 5), 5);  // shrinking only moves the length
  EXPECT_EQ(std::memcmp(b->data, "0123456789", 10), 0);
  EXPECT_EQ(BUF_MEM_grow(b, 12), 12);  // within max: the new bytes are zero
  EXPECT_EQ(std::memcmp(b->data, "01234\0\0\0\0\0\0\0", 12), 0);
  EXPECT_EQ(BUF_MEM_grow(b, 100), 100);
  EXPECT_EQ(b->max, 136);
  EXPECT_EQ(std::memcmp(b->data, "01234", 5), 0);
  BUF_MEM_free(b);
  BUF_MEM_free(nullptr);
}

TEST(Buffer, CleanGrowthWipes) {
  BUF_MEM* b = BUF_MEM_new();
  ASSERT_EQ(BUF_MEM_grow_clean(b, 10), 10);
  std::memcpy(b->data, "0123456789", 10);
  EXPECT_EQ(BUF_MEM_grow_clean(b, 5), 5);
  EXPECT_EQ(std::memcmp(b->data, "01234\0\0\0\0\0", 10), 0);
  std::memcpy(b->data, "abcde", 5);
  EXPECT_EQ(BUF_MEM_grow_clean(b, 1000), 1000);  // moves to a fresh block
  EXPECT_EQ(std::memcmp(b->data, "abcde", 5), 0);
  for (int i = 5; i < 1000; ++i) ASSERT_EQ(b->data[i], 0);
  BUF_MEM_free(b);
}

// Lengths arrive from decoders: a negative one, or one whose growth overflows int, is refused
// with an error before any size arithmetic, and the buffer is left as it was.
TEST(Buffer, RefusesBadLengths) {
  BUF_MEM* b = BUF_MEM_new();
  ASSERT_EQ(BUF_MEM_grow(b, 4), 4);
  for (int len : {-1, INT_MIN, INT_MAX, INT_MAX - 2, (INT_MAX / 4) * 3}) {
    for (auto grow : {BUF_MEM_grow, BUF_MEM_grow_clean}) {
      ERR_clear_error();
      EXPECT_EQ(grow(b, len), 0) << len;
      const unsigned long e = ERR_get_error();
      EXPECT_EQ(ERR_GET_LIB(e), ERR_LIB_BUF) << len;
      EXPECT_TRUE(ERR_GET_FUNC(e) == BUF_F_BUF_MEM_GROW || ERR_GET_FUNC(e) == BUF_F_BUF_MEM_GROW_CLEAN);
      EXPECT_EQ(b->length, 4);
      EXPECT_EQ(b->max, 8);
    }
  }
  BUF_MEM_free(b);
}

TEST(Buffer, StringHelpers) {
  char dst[8];
  EXPECT_EQ(BUF_strlcpy(dst, "hello", 3), 5u);
  EXPECT_STREQ(dst, "he");
  EXPECT_EQ(BUF_strlcpy(dst, "hello", sizeof(dst)), 5u);
  EXPECT_STREQ(dst, "hello");
  std::memcpy(dst, "XY", 3);
  EXPECT_EQ(BUF_strlcpy(dst, "abc", 0), 3u);
  EXPECT_STREQ(dst, "XY");
  EXPECT_EQ(BUF_strlcat(dst, "12345678", sizeof(dst)), 10u);
  EXPECT_STREQ(dst, "XY12345");
  char full[4] = {'a', 'b', 'c', 'd'};  // no terminator within size
  EXPECT_EQ(BUF_strlcat(full, "xyz", sizeof(full)), 7u);

  char* s = BUF_strdup("text");
  EXPECT_STREQ(s, "text");
  ORVANE_free(s);
  s = BUF_strndup("abcdef", 3);
  EXPECT_STREQ(s, "abc");
  ORVANE_free(s);
  s = BUF_strndup("ab", 10);
  EXPECT_STREQ(s, "ab");
  ORVANE_free(s);
  void* m = BUF_memdup("\x01\x02\x00\x03", 4);
  EXPECT_EQ(std::memcmp(m, "\x01\x02\x00\x03", 4), 0);
  ORVANE_free(m);
  EXPECT_EQ(BUF_strdup(nullptr), nullptr);
  EXPECT_EQ(BUF_strndup(nullptr, 3), nullptr);
  EXPECT_EQ(BUF_memdup(nullptr, 3), nullptr);
}

}  // namespace
