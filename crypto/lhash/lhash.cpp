// crypto/lhash/lhash.cpp: LHASH, a linear hash table. It grows and shrinks one bucket at a time
// (bucket p splits into p and p + pmax; the array doubles when p reaches pmax), so no operation
// rehashes the whole table. Full hash values are kept in the nodes and compared first.
#include <atomic>
#include <cstring>

#include <orvane/lhash.h>

#include "crypto/internal/lhash.h"
#include "crypto/internal/mem.h"

namespace ov::lhash {
namespace {

constexpr unsigned int kMinNodes = 16;
constexpr unsigned long kUpLoad = 2 * LH_LOAD_MULT;  // load factor 2.0
constexpr unsigned long kDownLoad = LH_LOAD_MULT;    // load factor 1.0

int default_compare(const void* a, const void* b) {
  return std::strcmp(static_cast<const char*>(a), static_cast<const char*>(b));
}
unsigned long default_hash(const void* a) { return lh_strhash(static_cast<const char*>(a)); }

// Lookups write the statistics and the error field, and many threads may look up at once in a
// table read without a lock or under a shared one (the name registry, the engine piles). Those
// fields therefore change through relaxed atomic operations; their types in the public struct
// stay as they are, and a single-threaded reader sees the same values as before.
static_assert(std::atomic_ref<unsigned long>::required_alignment <= alignof(unsigned long) &&
              std::atomic_ref<int>::required_alignment <= alignof(int));
static_assert(std::atomic_ref<unsigned long>::is_always_lock_free);

void count(unsigned long& counter) {
  std::atomic_ref<unsigned long>(counter).fetch_add(1, std::memory_order_relaxed);
}
void set_error(LHASH* lh, int value) {
  std::atomic_ref<int>(lh->error).store(value, std::memory_order_relaxed);
}
void add_error(LHASH* lh) {
  std::atomic_ref<int>(lh->error).fetch_add(1, std::memory_order_relaxed);
}

unsigned long load_of(const LHASH* lh) { return (lh->num_items * LH_LOAD_MULT) / lh->num_nodes; }

// The bucket of a hash value: buckets below p have already split, so they use the doubled range.
unsigned long bucket_of(const LHASH* lh, unsigned long hash) {
  const unsigned long nn = hash % lh->pmax;
  return nn < lh->p ? hash % lh->num_alloc_nodes : nn;
}

// Returns the link that points at the matching node (or the null link at the end of the chain),
// and the full hash of data.
LHASH_NODE** find_link(LHASH* lh, const void* data, unsigned long* rhash) {
  const unsigned long hash = lh->hash(data);
  count(lh->num_hash_calls);
  *rhash = hash;
  LHASH_NODE** ret = &lh->b[bucket_of(lh, hash)];
  for (LHASH_NODE* n = *ret; n != nullptr; n = n->next) {
    count(lh->num_hash_comps);
    if (n->hash == hash) {
      count(lh->num_comp_calls);
      if (lh->comp(n->data, data) == 0) break;
    }
    ret = &n->next;
  }
  return ret;
}

// Splits bucket p. When this split completes a doubling cycle, the array is doubled first, so a
// failed reallocation leaves the table exactly as it was.
void expand(LHASH* lh) {
  if (lh->p + 1 >= lh->pmax) {
    const unsigned int j = lh->num_alloc_nodes * 2;
    auto* n = static_cast<LHASH_NODE**>(OV_REALLOC(lh->b, sizeof(LHASH_NODE*) * j));
    if (n == nullptr) {
      add_error(lh);
      return;
    }
    for (unsigned int i = lh->num_alloc_nodes; i < j; ++i) n[i] = nullptr;
    lh->b = n;
  }
  lh->num_nodes++;
  count(lh->num_expands);
  const unsigned int old = lh->p++;
  LHASH_NODE** n1 = &lh->b[old];
  LHASH_NODE** n2 = &lh->b[old + lh->pmax];
  *n2 = nullptr;
  for (LHASH_NODE* np = *n1; np != nullptr; np = *n1) {
    if ((np->hash % lh->num_alloc_nodes) != old) {
      *n1 = np->next;
      np->next = *n2;
      *n2 = np;
    } else {
      n1 = &np->next;
    }
  }
  if (lh->p >= lh->pmax) {
    lh->pmax = lh->num_alloc_nodes;
    lh->num_alloc_nodes *= 2;
    lh->p = 0;
    count(lh->num_expand_reallocs);
  }
}

// Merges the last bucket back into its partner. When p is 0 the array is halved first; buckets
// from pmax up are all empty then, so a failed reallocation just skips the contraction.
void contract(LHASH* lh) {
  if (lh->p == 0) {
    auto* n = static_cast<LHASH_NODE**>(OV_REALLOC(lh->b, sizeof(LHASH_NODE*) * lh->pmax));
    if (n == nullptr) {
      add_error(lh);
      return;
    }
    lh->b = n;
  }
  const unsigned int last = lh->p + lh->pmax - 1;
  LHASH_NODE* np = lh->b[last];
  lh->b[last] = nullptr;
  if (lh->p == 0) {
    count(lh->num_contract_reallocs);
    lh->num_alloc_nodes /= 2;
    lh->pmax /= 2;
    lh->p = lh->pmax - 1;
  } else {
    lh->p--;
  }
  lh->num_nodes--;
  count(lh->num_contracts);
  LHASH_NODE** tail = &lh->b[lh->p];
  while (*tail != nullptr) tail = &(*tail)->next;
  *tail = np;
}

bool should_contract(const LHASH* lh) {
  return lh->num_nodes > kMinNodes && lh->down_load >= load_of(lh);
}

template <typename Visit>
void doall(LHASH* lh, Visit visit) {
  if (lh == nullptr) return;
  // A callback may delete the entry it is given. Contraction would move chains between
  // buckets under the traversal (visiting entries twice), so it waits until the end.
  lh->doall_depth++;
  for (unsigned int i = lh->num_nodes; i-- > 0;) {
    for (LHASH_NODE* a = lh->b[i]; a != nullptr;) {
      LHASH_NODE* next = a->next;
      visit(a->data);
      a = next;
    }
  }
  lh->doall_depth--;
  if (lh->doall_depth == 0)
    while (should_contract(lh)) {
      const unsigned int before = lh->num_nodes;
      contract(lh);
      if (lh->num_nodes == before) break;  // the array could not shrink; try again later
    }
}

}  // namespace
}  // namespace ov::lhash

using namespace ov::lhash;

extern "C" OV_API LHASH* lh_new(LHASH_HASH_FN_TYPE* h, LHASH_COMP_FN_TYPE* c) {
  auto* ret = static_cast<LHASH*>(OV_MALLOC(sizeof(LHASH)));
  if (ret == nullptr) return nullptr;
  std::memset(ret, 0, sizeof(*ret));
  ret->b = static_cast<LHASH_NODE**>(OV_MALLOC(sizeof(LHASH_NODE*) * kMinNodes));
  if (ret->b == nullptr) {
    OV_FREE(ret);
    return nullptr;
  }
  for (unsigned int i = 0; i < kMinNodes; ++i) ret->b[i] = nullptr;
  ret->comp = c != nullptr ? c : default_compare;
  ret->hash = h != nullptr ? h : default_hash;
  ret->num_nodes = kMinNodes / 2;
  ret->num_alloc_nodes = kMinNodes;
  ret->p = 0;
  ret->pmax = kMinNodes / 2;
  ret->up_load = kUpLoad;
  ret->down_load = kDownLoad;
  return ret;
}

extern "C" OV_API void lh_free(LHASH* lh) {
  if (lh == nullptr) return;
  for (unsigned int i = 0; i < lh->num_nodes; ++i) {
    for (LHASH_NODE* n = lh->b[i]; n != nullptr;) {
      LHASH_NODE* next = n->next;
      OV_FREE(n);
      n = next;
    }
  }
  OV_FREE(lh->b);
  OV_FREE(lh);
}

extern "C" OV_API void* lh_insert(LHASH* lh, void* data) {
  if (lh == nullptr) return nullptr;
  set_error(lh, 0);
  if (lh->up_load <= load_of(lh)) expand(lh);
  unsigned long hash = 0;
  LHASH_NODE** rn = find_link(lh, data, &hash);
  if (*rn != nullptr) {
    void* ret = (*rn)->data;
    (*rn)->data = data;
    count(lh->num_replace);
    return ret;
  }
  auto* nn = static_cast<LHASH_NODE*>(OV_MALLOC(sizeof(LHASH_NODE)));
  if (nn == nullptr) {
    add_error(lh);
    return nullptr;
  }
  nn->data = data;
  nn->next = nullptr;
  nn->hash = hash;
  *rn = nn;
  count(lh->num_insert);
  lh->num_items++;
  return nullptr;
}

extern "C" OV_API void* lh_delete(LHASH* lh, const void* data) {
  if (lh == nullptr) return nullptr;
  set_error(lh, 0);
  unsigned long hash = 0;
  LHASH_NODE** rn = find_link(lh, data, &hash);
  if (*rn == nullptr) {
    count(lh->num_no_delete);
    return nullptr;
  }
  LHASH_NODE* nn = *rn;
  *rn = nn->next;
  void* ret = nn->data;
  OV_FREE(nn);
  count(lh->num_delete);
  lh->num_items--;
  if (lh->doall_depth == 0 && should_contract(lh)) contract(lh);
  return ret;
}

extern "C" OV_API void* lh_retrieve(LHASH* lh, const void* data) {
  if (lh == nullptr) return nullptr;
  set_error(lh, 0);
  unsigned long hash = 0;
  LHASH_NODE** rn = find_link(lh, data, &hash);
  if (*rn == nullptr) {
    count(lh->num_retrieve_miss);
    return nullptr;
  }
  count(lh->num_retrieve);
  return (*rn)->data;
}

extern "C" OV_API void lh_doall(LHASH* lh, LHASH_DOALL_FN_TYPE* func) {
  if (func == nullptr) return;
  doall(lh, [func](void* d) { func(d); });
}

extern "C" OV_API void lh_doall_arg(LHASH* lh, LHASH_DOALL_ARG_FN_TYPE* func, void* arg) {
  if (func == nullptr) return;
  doall(lh, [func, arg](void* d) { func(d, arg); });
}

// Computed in 32 bits whatever the width of long, so stored hashes and traversal orders are the
// same on every platform. Characters are taken as signed bytes.
extern "C" OV_API unsigned long lh_strhash(const char* c) {
  if (c == nullptr || *c == '\0') return 0;
  uint32_t ret = 0;
  uint32_t n = 0x100;
  for (; *c; ++c) {
    const uint32_t v = n | static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*c)));
    n += 0x100;
    const unsigned int r = ((v >> 2) ^ v) & 0x0f;
    ret = r == 0 ? ret : (ret << r) | (ret >> (32 - r));
    ret ^= v * v;
  }
  return (ret >> 16) ^ ret;
}

extern "C" OV_API unsigned long lh_num_items(const LHASH* lh) {
  return lh != nullptr ? lh->num_items : 0;
}

void* ov::lhash::find(const LHASH* lh, const void* data) {
  if (lh == nullptr) return nullptr;
  const unsigned long hash = lh->hash(data);
  for (const LHASH_NODE* n = lh->b[bucket_of(lh, hash)]; n != nullptr; n = n->next)
    if (n->hash == hash && lh->comp(n->data, data) == 0) return n->data;
  return nullptr;
}
