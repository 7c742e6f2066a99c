// crypto/lhash/lh_stats.cpp: the statistics texts of a hash table, to a BIO or a C stream.
#include <atomic>
#include <cstdio>

#include <orvane/bio.h>
#include <orvane/lhash.h>

#include "crypto/internal/print.h"

namespace ov::lhash {
namespace {

// Both sinks print the same texts: Put takes one finished line (BIO or C stream).
#define OV_LH_OUT(...)                                  \
  do {                                                  \
    char line[128];                                     \
    BIO_snprintf(line, sizeof(line), __VA_ARGS__);      \
    put(line);                                          \
  } while (0)

// Lookups in other threads may be bumping the counters (see lhash.cpp): read them atomically.
unsigned long counter(const unsigned long& c) {
  // std::atomic_ref cannot bind to a const object in the standards before C++26, so the const is
  // cast away here. The reference is used for a load alone, and the table is not modified.
  auto& counter = const_cast<unsigned long&>(c);
  // Relaxed order gives an untorn value for each counter but no common snapshot, so totals printed
  // next to each other may differ by lookups still in progress.
  return std::atomic_ref<unsigned long>(counter).load(std::memory_order_relaxed);
}

// The first three fields are read plainly because lookups leave them alone. Insertion and deletion
// change them without atomics, so neither may run in another thread during this call.
template <typename Put>
void stats(const LHASH* lh, Put put) {
  OV_LH_OUT("num_items             = %lu\n", lh->num_items);
  OV_LH_OUT("num_nodes             = %u\n", lh->num_nodes);
  OV_LH_OUT("num_alloc_nodes       = %u\n", lh->num_alloc_nodes);
  OV_LH_OUT("num_expands           = %lu\n", counter(lh->num_expands));
  // Counts completed doublings, not single splits. A new table has 8 buckets in use, and the
  // eighth split is the first to add one here.
  OV_LH_OUT("num_expand_reallocs   = %lu\n", counter(lh->num_expand_reallocs));
  OV_LH_OUT("num_contracts         = %lu\n", counter(lh->num_contracts));
  OV_LH_OUT("num_contract_reallocs = %lu\n", counter(lh->num_contract_reallocs));
  OV_LH_OUT("num_hash_calls        = %lu\n", counter(lh->num_hash_calls));
  // The comparison function runs just for nodes whose full hash matches, so this stays at or below
  // num_hash_comps, which counts the nodes visited.
  OV_LH_OUT("num_comp_calls        = %lu\n", counter(lh->num_comp_calls));
  OV_LH_OUT("num_insert            = %lu\n", counter(lh->num_insert));
  OV_LH_OUT("num_replace           = %lu\n", counter(lh->num_replace));
  OV_LH_OUT("num_delete            = %lu\n", counter(lh->num_delete));
  OV_LH_OUT("num_no_delete         = %lu\n", counter(lh->num_no_delete));
  OV_LH_OUT("num_retrieve          = %lu\n", counter(lh->num_retrieve));
  OV_LH_OUT("num_retrieve_miss     = %lu\n", counter(lh->num_retrieve_miss));
  OV_LH_OUT("num_hash_comps        = %lu\n", counter(lh->num_hash_comps));
}

// The index must be below num_nodes. The walk takes no lock, so the chain must not change
// meanwhile.
unsigned int chain_length(const LHASH* lh, unsigned int i) {
  unsigned int num = 0;
  for (const LHASH_NODE* n = lh->b[i]; n != nullptr; n = n->next) ++num;
  return num;
}

template <typename Put>
void node_stats(const LHASH* lh, Put put) {
  for (unsigned int i = 0; i < lh->num_nodes; ++i) OV_LH_OUT("node %6u -> %3u\n", i, chain_length(lh, i));
}

// Items are counted by walking the chains rather than read from num_items, which gives an
// independent figure to compare with the one stats() prints.
template <typename Put>
void node_usage_stats(const LHASH* lh, Put put) {
  unsigned long total = 0, n_used = 0;
  for (unsigned int i = 0; i < lh->num_nodes; ++i) {
    const unsigned int num = chain_length(lh, i);
    if (num != 0) {
      n_used++;
      total += num;
    }
  }
  OV_LH_OUT("%lu nodes used out of %u\n", n_used, lh->num_nodes);
  OV_LH_OUT("%lu items\n", total);
  // With no used bucket the average below would divide by zero, so an empty table gets the first
  // two lines and no load line.
  if (n_used == 0) return;
  // Both ratios are printed in integer arithmetic, with the second decimal truncated. With 12
  // items in 5 of 8 buckets, 12/8 gives 1 and 4*100/8 = 50, hence "1.50", while 12/5 gives 2 and
  // 2*100/5 = 40, hence "2.40". The zero padding matters: 17 items in 16 buckets give 1 and 6,
  // which must read "1.06".
  OV_LH_OUT("load %d.%02d  actual load %d.%02d\n", static_cast<int>(total / lh->num_nodes),
            static_cast<int>((total % lh->num_nodes) * 100 / lh->num_nodes),
            static_cast<int>(total / n_used), static_cast<int>((total % n_used) * 100 / n_used));
}

auto to_bio(struct bio_st* bp) {
  return [bp](const char* text) { ov::print::bio_puts(bp, text); };
}
// The line is already formatted, so it goes out as plain text and is not interpreted as a format
// again. fputs adds no newline, which is why each format string carries its own.
auto to_file(FILE* fp) {
  return [fp](const char* text) { std::fputs(text, fp); };
}

}  // namespace
}  // namespace ov::lhash

using namespace ov::lhash;

// A null table or sink makes this and the five functions below print nothing. The sink stays the
// caller's and is not closed here.
extern "C" OV_API void lh_stats_bio(const LHASH* lh, struct bio_st* out) {
  if (lh != nullptr && out != nullptr) stats(lh, to_bio(out));
}
extern "C" OV_API void lh_node_stats_bio(const LHASH* lh, struct bio_st* out) {
  if (lh != nullptr && out != nullptr) node_stats(lh, to_bio(out));
}
extern "C" OV_API void lh_node_usage_stats_bio(const LHASH* lh, struct bio_st* out) {
  if (lh != nullptr && out != nullptr) node_usage_stats(lh, to_bio(out));
}
extern "C" OV_API void lh_stats(const LHASH* lh, FILE* fp) {
  if (lh != nullptr && fp != nullptr) stats(lh, to_file(fp));
}
extern "C" OV_API void lh_node_stats(const LHASH* lh, FILE* fp) {
  if (lh != nullptr && fp != nullptr) node_stats(lh, to_file(fp));
}
extern "C" OV_API void lh_node_usage_stats(const LHASH* lh, FILE* fp) {
  if (lh != nullptr && fp != nullptr) node_usage_stats(lh, to_file(fp));
}
