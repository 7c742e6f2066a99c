// tests/objects/names_test.cpp: the name registry: records, aliases and their chain limit,
// replacement with release callbacks, per-type functions, walks and clean-up.
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include <orvane/lhash.h>
#include <orvane/objects.h>

namespace {

std::vector<std::tuple<std::string, int, std::string>> g_released;

void record_release(const char* name, int type, const char* data) {
  g_released.emplace_back(name, type, data != nullptr ? data : "");
}

// ASCII case-insensitive functions for a registry type.
unsigned long fold_hash(const char* s) {
  std::string lower(s);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lh_strhash(lower.c_str());
}
int fold_cmp(const char* a, const char* b) { return strcasecmp(a, b); }

class NamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OBJ_NAME_cleanup(-1);
    g_released.clear();
  }
  void TearDown() override { OBJ_NAME_cleanup(-1); }
};

TEST_F(NamesTest, AddGetRemove) {
  static const char kData[] = "descriptor";
  EXPECT_EQ(nullptr, OBJ_NAME_get("md5", OBJ_NAME_TYPE_MD_METH));
  EXPECT_EQ(1, OBJ_NAME_init());
  EXPECT_EQ(1, OBJ_NAME_add("md5", OBJ_NAME_TYPE_MD_METH, kData));
  EXPECT_EQ(kData, OBJ_NAME_get("md5", OBJ_NAME_TYPE_MD_METH));
  EXPECT_EQ(nullptr, OBJ_NAME_get("md5", OBJ_NAME_TYPE_CIPHER_METH));  // types are separate
  EXPECT_EQ(nullptr, OBJ_NAME_get("MD5", OBJ_NAME_TYPE_MD_METH));      // byte-wise by default
  EXPECT_EQ(nullptr, OBJ_NAME_get(nullptr, OBJ_NAME_TYPE_MD_METH));

  // An alias: followed on lookup, returned as itself with the alias bit.
  EXPECT_EQ(1, OBJ_NAME_add("ssl3-md5", OBJ_NAME_TYPE_MD_METH | OBJ_NAME_ALIAS, "md5"));
  EXPECT_EQ(kData, OBJ_NAME_get("ssl3-md5", OBJ_NAME_TYPE_MD_METH));
  EXPECT_STREQ("md5", OBJ_NAME_get("ssl3-md5", OBJ_NAME_TYPE_MD_METH | OBJ_NAME_ALIAS));

  EXPECT_EQ(1, OBJ_NAME_remove("md5", OBJ_NAME_TYPE_MD_METH));
  EXPECT_EQ(0, OBJ_NAME_remove("md5", OBJ_NAME_TYPE_MD_METH));
  EXPECT_EQ(nullptr, OBJ_NAME_get("ssl3-md5", OBJ_NAME_TYPE_MD_METH));
}

TEST_F(NamesTest, AliasChainLimit) {
  // a0 -> a1 -> ... -> aN -> target: N + 1 alias steps.
  // The registry keeps name pointers: the texts must outlive it.
  static std::vector<std::string> names;
  names.clear();
  for (int i = 0; i <= 11; ++i) names.push_back("a" + std::to_string(i));
  ASSERT_EQ(1, OBJ_NAME_add("target", 1, "data"));
  for (int i = 0; i <= 11; ++i) {
    const char* next = i == 11 ? "target" : names[static_cast<size_t>(i) + 1].c_str();
    ASSERT_EQ(1, OBJ_NAME_add(names[static_cast<size_t>(i)].c_str(), 1 | OBJ_NAME_ALIAS, next));
  }
  EXPECT_STREQ("data", OBJ_NAME_get("a2", 1));   // 10 aliases
  EXPECT_EQ(nullptr, OBJ_NAME_get("a1", 1));     // 11 aliases
  EXPECT_EQ(nullptr, OBJ_NAME_get("a0", 1));
  // A loop ends too.
  ASSERT_EQ(1, OBJ_NAME_add("x", 1 | OBJ_NAME_ALIAS, "y"));
  ASSERT_EQ(1, OBJ_NAME_add("y", 1 | OBJ_NAME_ALIAS, "x"));
  EXPECT_EQ(nullptr, OBJ_NAME_get("x", 1));
}

TEST_F(NamesTest, ReplaceCallsReleaseAndNewIndexFunctions) {
  const int t = OBJ_NAME_new_index(fold_hash, fold_cmp, record_release);
  ASSERT_GE(t, OBJ_NAME_TYPE_NUM);
  const int t2 = OBJ_NAME_new_index(nullptr, nullptr, nullptr);
  EXPECT_EQ(t + 1, t2);

  EXPECT_EQ(1, OBJ_NAME_add("Alpha", t, "first"));
  EXPECT_EQ(1, OBJ_NAME_add("ALPHA", t, "second"));  // same name under this type's compare
  ASSERT_EQ(1u, g_released.size());
  EXPECT_EQ(std::make_tuple(std::string("Alpha"), t, std::string("first")), g_released[0]);
  EXPECT_STREQ("second", OBJ_NAME_get("alpha", t));

  // Types with default functions are byte-wise and call no release function.
  EXPECT_EQ(1, OBJ_NAME_add("Alpha", t2, "x"));
  EXPECT_EQ(1, OBJ_NAME_add("Alpha", t2, "y"));
  EXPECT_EQ(nullptr, OBJ_NAME_get("alpha", t2));
  EXPECT_EQ(1u, g_released.size());

  EXPECT_EQ(1, OBJ_NAME_remove("aLpHa", t));
  EXPECT_EQ(2u, g_released.size());
}

TEST_F(NamesTest, WalksAndCleanup) {
  const int t = OBJ_NAME_new_index(nullptr, nullptr, record_release);
  const char* names[] = {"delta", "Bravo", "alpha", "charlie"};
  for (const char* n : names) ASSERT_EQ(1, OBJ_NAME_add(n, t, n));
  ASSERT_EQ(1, OBJ_NAME_add("other-type", 2, "z"));

  std::vector<std::string> seen;
  auto collect = [](const OBJ_NAME* rec, void* arg) {
    static_cast<std::vector<std::string>*>(arg)->push_back(rec->name);
  };
  OBJ_NAME_do_all(t, collect, &seen);
  EXPECT_EQ(4u, seen.size());
  seen.clear();
  OBJ_NAME_do_all_sorted(t, collect, &seen);
  EXPECT_EQ((std::vector<std::string>{"Bravo", "alpha", "charlie", "delta"}), seen);

  OBJ_NAME_cleanup(t);
  EXPECT_EQ(4u, g_released.size());
  EXPECT_EQ(nullptr, OBJ_NAME_get("alpha", t));
  EXPECT_STREQ("z", OBJ_NAME_get("other-type", 2));
  OBJ_NAME_cleanup(-1);
  EXPECT_EQ(nullptr, OBJ_NAME_get("other-type", 2));
  // The registry can be created again.
  EXPECT_EQ(1, OBJ_NAME_add("again", 1, "v"));
  EXPECT_STREQ("v", OBJ_NAME_get("again", 1));
}

}  // namespace
