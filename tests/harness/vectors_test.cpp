// tests/harness/vectors_test.cpp: the vector loader itself: stanzas, groups and where each case
// starts, and that a loop over a group without cases fails instead of passing on nothing.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "tests/support/vectors.h"

namespace ov::test {
namespace {

constexpr char kText[] =
    "# made by hand for this test\n"
    "[Alpha]\n"
    "Key = 00ff\n"
    "Name = one\n"
    "\n"
    "Key = 01\n"
    "[Beta]\n"
    "Key = 02\n";

TEST(VectorLoader, CasesKnowTheirGroupAndLine) {
  const auto cases = parse_vectors(kText, "t.txt");
  ASSERT_EQ(cases.size(), 3u);
  EXPECT_EQ(cases[0].where(), "t.txt:3");
  EXPECT_EQ(cases[0].group, "Alpha");
  EXPECT_EQ(cases[0].bytes("Key"), (std::vector<uint8_t>{0x00, 0xff}));
  EXPECT_EQ(cases[1].where(), "t.txt:6");
  EXPECT_EQ(cases[2].group, "Beta");
  EXPECT_EQ(select_group(cases, "Alpha", "t.txt").size(), 2u);
}

TEST(VectorLoader, EmptyGroupFails) {
  const auto cases = parse_vectors(kText, "t.txt");
  EXPECT_NONFATAL_FAILURE(EXPECT_TRUE(select_group(cases, "Gamma", "t.txt").empty()),
                          "t.txt: no cases in group [Gamma]");
  EXPECT_NONFATAL_FAILURE(EXPECT_TRUE(select_group(cases, "alpha", "t.txt").empty()),
                          "no cases in group [alpha]");
}

TEST(VectorLoader, MalformedLineAndMissingFieldFail) {
  EXPECT_NONFATAL_FAILURE(parse_vectors("[A]\nKey 00\n", "bad.txt"), "bad.txt:2");
  const auto cases = parse_vectors("Key = 00\n", "t.txt");
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(cases.at(0).get("Other"), ""), "t.txt:1: missing field Other");
}

}  // namespace
}  // namespace ov::test
