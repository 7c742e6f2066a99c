// tests/cipher_prims/layout_test.cpp: the key schedule records that callers allocate and may
// read keep their sizes and field offsets.
#include <gtest/gtest.h>
#include <orvane/aes.h>
#include <orvane/blowfish.h>
#include <orvane/cast.h>
#include <orvane/des.h>
#include <orvane/des_old.h>
#include <orvane/idea.h>
#include <orvane/rc2.h>
#include <orvane/rc4.h>

#include <cstddef>

TEST(CipherLayout, KeyScheduleRecords) {
  EXPECT_EQ(sizeof(DES_key_schedule), 128u);
  EXPECT_EQ(sizeof(_orv_old_des_key_schedule), 128u);
  EXPECT_EQ(sizeof(AES_KEY), 244u);
  EXPECT_EQ(offsetof(AES_KEY, rounds), 240u);
  EXPECT_EQ(sizeof(RC2_KEY), 256u);
  EXPECT_EQ(sizeof(RC4_KEY), 8u + 1024u);
  EXPECT_EQ(offsetof(RC4_KEY, data), 8u);
  EXPECT_EQ(sizeof(BF_KEY), 4168u);
  EXPECT_EQ(offsetof(BF_KEY, S), 72u);
  EXPECT_EQ(sizeof(CAST_KEY), 132u);
  EXPECT_EQ(offsetof(CAST_KEY, short_key), 128u);
  EXPECT_EQ(sizeof(IDEA_KEY_SCHEDULE), 216u);
}
