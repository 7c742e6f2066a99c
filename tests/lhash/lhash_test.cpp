// tests/lhash/lhash_test.cpp: the linear hash table against a model of its bucket splitting and
// merging (statistics text and traversal order after random inserts and deletes), the string
// hash, and deletion from inside a traversal.
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <orvane/lhash.h>

namespace {

// A model of the table: chains as vectors, the same growth rules, the same counters.
struct Model {
  // The node keeps the caller's pointer, not a copy, so results can be compared with the table's
  // by address. The stored hash lets expand() split a chain without touching hash_calls.
  struct Node {
    const char* data;
    unsigned long hash;
  };
  std::vector<std::vector<Node>> b = std::vector<std::vector<Node>>(16);
  // Between calls num_nodes == p + pmax, num_alloc == 2 * pmax == b.size() and p < pmax. Buckets
  // below p have already been split in the current round.
  unsigned num_nodes = 8, num_alloc = 16, p = 0, pmax = 8;
  unsigned long items = 0, expands = 0, expand_reallocs = 0, contracts = 0, contract_reallocs = 0,
                hash_calls = 0, comp_calls = 0, inserts = 0, replaces = 0, deletes = 0,
                no_deletes = 0, retrieves = 0, misses = 0, hash_comps = 0;

  // Returns the bucket and the index of the match in it (or -1).
  std::pair<unsigned, int> find(const char* key, unsigned long* h) {
    *h = lh_strhash(key);
    hash_calls++;
    // A bucket below p has been split, so its keys need the larger modulus. With p = 1 and pmax =
    // 8, hash 24 first gives 0, which is below p, and 24 % 16 then places it in bucket 8. Hash 25
    // gives 1 and stays there.
    unsigned nn = static_cast<unsigned>(*h % pmax);
    if (nn < p) nn = static_cast<unsigned>(*h % num_alloc);
    for (size_t i = 0; i < b[nn].size(); ++i) {
      // Each node passed counts as a hash comparison, but the strings are compared only when the
      // hashes agree. The two counters therefore depend on chain order, which the model has to
      // reproduce as well.
      hash_comps++;
      if (b[nn][i].hash == *h) {
        comp_calls++;
        if (std::strcmp(b[nn][i].data, key) == 0) return {nn, static_cast<int>(i)};
      }
    }
    return {nn, -1};
  }
  void expand() {
    expands++;
    const unsigned old = p++;
    num_nodes++;
    std::vector<Node> keep, moved;
    for (const Node& n : b[old]) {
      // Nodes that stay keep their order, while nodes that move are put in front and so end up
      // reversed. A chain A, B, C of which A and C move leaves B behind and gives C, A in the new
      // bucket.
      if (n.hash % num_alloc != old) {
        moved.insert(moved.begin(), n);
      } else {
        keep.push_back(n);
      }
    }
    b[old] = keep;
    b[old + pmax] = moved;
    // The round ends once the pmax original buckets are split: from 8/16 the moduli become 16/32
    // and p restarts at 0, with 16 buckets in use.
    if (p >= pmax) {
      b.resize(num_alloc * 2);
      pmax = num_alloc;
      num_alloc *= 2;
      p = 0;
      expand_reallocs++;
    }
  }
  void contract() {
    // The bucket in use with the highest index is emptied into its split partner. With p = 3 and
    // pmax = 16, bucket 18 goes to the end of bucket 2. With p = 0 and pmax = 32, the moduli are
    // halved first, p becomes 15, and bucket 31 joins bucket 15.
    std::vector<Node> chain = b[p + pmax - 1];
    b[p + pmax - 1].clear();
    if (p == 0) {
      b.resize(pmax);
      contract_reallocs++;
      num_alloc /= 2;
      pmax /= 2;
      p = pmax - 1;
    } else {
      p--;
    }
    num_nodes--;
    contracts++;
    b[p].insert(b[p].end(), chain.begin(), chain.end());
  }
  const char* insert(const char* key) {
    // The load is tested before the lookup, so even a replacement can split a bucket. With 16
    // items in 8 buckets, 16 * 256 / 8 = 512 triggers it; with 15 items the value is 480.
    if (512 <= items * 256 / num_nodes) expand();
    unsigned long h;
    auto [nn, i] = find(key, &h);
    if (i >= 0) {
      const char* old = b[nn][i].data;
      b[nn][i].data = key;
      replaces++;
      return old;
    }
    b[nn].push_back({key, h});
    inserts++;
    items++;
    return nullptr;
  }
  const char* remove(const char* key) {
    unsigned long h;
    auto [nn, i] = find(key, &h);
    if (i < 0) {
      no_deletes++;
      return nullptr;
    }
    const char* old = b[nn][i].data;
    b[nn].erase(b[nn].begin() + i);
    deletes++;
    items--;
    // This runs after items has dropped, and the lower bound keeps at least 16 buckets. With 17
    // buckets, going from 18 to 17 items gives 256 and merges one.
    if (num_nodes > 16 && 256 >= items * 256 / num_nodes) contract();
    return old;
  }
  const char* retrieve(const char* key) {
    unsigned long h;
    auto [nn, i] = find(key, &h);
    if (i < 0) {
      misses++;
      return nullptr;
    }
    retrieves++;
    return b[nn][i].data;
  }
  std::string stats() const {
    char buf[2048];
    std::snprintf(buf, sizeof(buf),
                  "num_items             = %lu\nnum_nodes             = %u\n"
                  "num_alloc_nodes       = %u\nnum_expands           = %lu\n"
                  "num_expand_reallocs   = %lu\nnum_contracts         = %lu\n"
                  "num_contract_reallocs = %lu\nnum_hash_calls        = %lu\n"
                  "num_comp_calls        = %lu\nnum_insert            = %lu\n"
                  "num_replace           = %lu\nnum_delete            = %lu\n"
                  "num_no_delete         = %lu\nnum_retrieve          = %lu\n"
                  "num_retrieve_miss     = %lu\nnum_hash_comps        = %lu\n",
                  items, num_nodes, num_alloc, expands, expand_reallocs, contracts,
                  contract_reallocs, hash_calls, comp_calls, inserts, replaces, deletes,
                  no_deletes, retrieves, misses, hash_comps);
    return buf;
  }
  // Traversal runs from the highest bucket in use down to bucket 0, and along each chain from its
  // head.
  std::vector<std::string> order() const {
    std::vector<std::string> out;
    for (unsigned i = num_nodes; i-- > 0;)
      for (const Node& n : b[i]) out.push_back(n.data);
    return out;
  }
};

template <typename Fn>
std::string capture(Fn fn) {
  FILE* f = std::tmpfile();
  fn(f);
  std::string out;
  std::rewind(f);
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) out.append(buf, n);
  std::fclose(f);
  return out;
}

// The lambda captures nothing, so that it converts to a plain callback pointer; the output vector
// travels through the argument instead.
std::vector<std::string> traversal(LHASH* lh) {
  std::vector<std::string> out;
  lh_doall_arg(lh, [](void* d, void* a) {
    static_cast<std::vector<std::string>*>(a)->push_back(static_cast<const char*>(d));
  }, &out);
  return out;
}

TEST(Lhash, MatchesModelAfterRandomOperations) {
  std::vector<std::string> keys;
  // The vector is complete before the first insert and stays unchanged, because both the table and
  // the model hold pointers into its strings.
  for (int i = 0; i < 600; ++i) keys.push_back("key-" + std::to_string(i * 7919));
  LHASH* lh = lh_new(nullptr, nullptr);
  ASSERT_NE(lh, nullptr);
  Model m;
  // The fixed seed makes a failing step repeatable.
  std::mt19937 rng(42);
  for (int step = 0; step < 20000; ++step) {
    // Phases of growth and shrinkage, so that both doubling and halving happen.
    const bool growing = (step / 2500) % 2 == 0;
    const char* k = keys[rng() % keys.size()].c_str();
    const unsigned op = rng() % 20;
    // Growing phases insert in 12 of 20 draws and delete in 6; shrinking phases insert in 1 and
    // delete in 17. Draws 18 and 19 retrieve in both.
    if (op < (growing ? 12u : 1u)) {
      ASSERT_EQ(lh_insert(lh, const_cast<char*>(k)), m.insert(k));
      ASSERT_EQ(lh->error, 0);
    } else if (op < 18) {
      ASSERT_EQ(lh_delete(lh, k), m.remove(k));
    } else {
      ASSERT_EQ(lh_retrieve(lh, k), m.retrieve(k));
    }
  }
  // These two checks guard the test itself: without halvings and repeated doublings, the
  // comparisons below would miss the reallocation paths.
  EXPECT_GT(m.contract_reallocs, 0u) << m.stats();
  EXPECT_GT(m.expand_reallocs, 1u);
  EXPECT_EQ(capture([&](FILE* f) { lh_stats(lh, f); }), m.stats());
  EXPECT_EQ(traversal(lh), m.order());
  EXPECT_EQ(lh_num_items(lh), m.items);

  std::string nodes;
  unsigned long used = 0, total = 0;
  for (unsigned i = 0; i < m.num_nodes; ++i) {
    char line[64];
    std::snprintf(line, sizeof(line), "node %6u -> %3zu\n", i, m.b[i].size());
    nodes += line;
    used += m.b[i].empty() ? 0 : 1;
    total += m.b[i].size();
  }
  EXPECT_EQ(capture([&](FILE* f) { lh_node_stats(lh, f); }), nodes);
  char usage[256];
  // Both loads are cut to two decimals with integer arithmetic: 45 items in 20 buckets give 2 and
  // 5 * 100 / 20 = 25, hence 2.25. The second load divides by the non-empty buckets, so at least
  // one must exist.
  std::snprintf(usage, sizeof(usage), "%lu nodes used out of %u\n%lu items\nload %d.%02d  actual load %d.%02d\n",
                used, m.num_nodes, total, static_cast<int>(total / m.num_nodes),
                static_cast<int>((total % m.num_nodes) * 100 / m.num_nodes),
                static_cast<int>(total / used), static_cast<int>((total % used) * 100 / used));
  EXPECT_EQ(capture([&](FILE* f) { lh_node_usage_stats(lh, f); }), usage);
  lh_free(lh);
}

TEST(Lhash, StringHash) {
  EXPECT_EQ(lh_strhash(""), 0u);
  EXPECT_EQ(lh_strhash(nullptr), 0u);
  EXPECT_EQ(lh_strhash("a"), 0x1e6c0u);
  EXPECT_EQ(lh_strhash("abc"), 0xf547ad32u);
  // Bytes from 0x80 count as negative: the value never exceeds 32 bits.
  EXPECT_LE(lh_strhash("\xe9t\xe9"), 0xffffffffUL);
  // The two bytes differ only in the top bit, so this shows that the bit reaches the hash.
  EXPECT_NE(lh_strhash("\xe9"), lh_strhash("\x69"));
}

TEST(Lhash, GrowthRulesAndReplacement) {
  LHASH* lh = lh_new(nullptr, nullptr);
  std::vector<std::string> keys;
  // All keys exist before their addresses are taken. Short strings may hold their characters
  // inside the string object, so a later reallocation of the vector would leave the table with
  // dangling pointers.
  for (int i = 0; i < 17; ++i) keys.push_back("k" + std::to_string(i));
  for (int i = 0; i < 16; ++i) lh_insert(lh, keys[i].data());
  EXPECT_EQ(lh->num_nodes, 8u);  // 16 items in 8 buckets: load 2.0, not yet above
  lh_insert(lh, keys[16].data());
  EXPECT_EQ(lh->num_nodes, 9u);
  EXPECT_EQ(lh->num_expands, 1u);
  // Equal text at another address, so the checks below can tell the old pointer from the new one.
  std::string again = "k3";
  EXPECT_EQ(lh_insert(lh, again.data()), keys[3].data());  // the replaced pointer
  EXPECT_EQ(lh_num_items(lh), 17u);
  EXPECT_EQ(lh_retrieve(lh, "k3"), again.data());
  EXPECT_EQ(lh_retrieve(lh, "nope"), nullptr);
  for (int i = 0; i < 17; ++i) lh_delete(lh, keys[i].c_str());
  EXPECT_EQ(lh->num_contracts, 0u);  // never below 16 buckets in use, so no contraction
  EXPECT_EQ(lh_num_items(lh), 0u);
  EXPECT_EQ(lh_delete(lh, "k1"), nullptr);
  EXPECT_EQ(lh->num_no_delete, 1u);
  lh_free(lh);
  EXPECT_EQ(lh_num_items(nullptr), 0u);
  lh_free(nullptr);
}

// A traversal whose callback deletes the entry it is given visits every entry exactly once,
// although the deletes would contract the table under it.
TEST(Lhash, DeleteInsideTraversalVisitsEachOnce) {
  std::vector<std::string> keys;
  for (int i = 0; i < 500; ++i) keys.push_back("entry" + std::to_string(i));
  LHASH* lh = lh_new(nullptr, nullptr);
  for (auto& k : keys) lh_insert(lh, k.data());
  // Splitting one bucket whenever the load reaches 2 gives about 250 buckets for 500 items, which
  // leaves plenty to contract during the deletes.
  ASSERT_GT(lh->num_nodes, 200u);
  struct Ctx {
    LHASH* lh;
    std::vector<int> seen;
  } ctx{lh, std::vector<int>(500)};
  lh_doall_arg(lh, [](void* d, void* a) {
    auto* c = static_cast<Ctx*>(a);
    // Skipping the five letters of "entry" leaves the key's index. A count, not a flag, also
    // exposes a second visit.
    c->seen[std::stoi(static_cast<const char*>(d) + 5)]++;
    lh_delete(c->lh, d);
  }, &ctx);
  for (int i = 0; i < 500; ++i) EXPECT_EQ(ctx.seen[i], 1) << i;
  EXPECT_EQ(lh_num_items(lh), 0u);
  EXPECT_EQ(lh->num_nodes, 16u);  // the deferred contractions ran after the traversal
  lh_free(lh);
}

}  // namespace
