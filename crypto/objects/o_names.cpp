// crypto/objects/o_names.cpp: the name registry, which maps (type, name) to a pointer (digest and
// cipher descriptors, among others), with aliases that stand for another name of the same type.
// Names and data are stored by pointer, never copied. The registry is filled at start-up and is
// not locked. Its records are allocated with the leak tracker paused: they live for the process.
// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <cstring>

#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/lhash.h>
#include <orvane/objects.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

// The functions of one registry type; a type without a record uses the defaults.
struct name_funcs_st {
  // Called without a null test whenever a type has a record, so OBJ_NAME_new_index puts a default
  // here before any caller's function. It must agree with cmp_func: two names that compare equal
  // need the same hash, or lookups miss.
  OBJ_NAME_hash_fn* hash_func;
  OBJ_NAME_cmp_fn* cmp_func;
  // May stay null; release then frees only the record, not the name or data.
  OBJ_NAME_free_fn* free_func;
};

namespace {

// An alias chain longer than this ends the lookup (it guards against alias loops).
constexpr int kMaxAliasSteps = 10;

LHASH* g_names = nullptr;
// Indexed directly by type number. The array can move when OBJ_NAME_new_index grows it, so a
// pointer from funcs_of must not be held across that call.
OBJ_NAME_TYPE_FUNCS* g_funcs = nullptr;
int g_funcs_num = 0;
// The next type number to hand out. A full cleanup leaves it alone, so numbers given out earlier
// are not reused.
int g_names_type_num = OBJ_NAME_TYPE_NUM;

unsigned long default_hash(const char* s) { return lh_strhash(s); }
int default_cmp(const char* a, const char* b) { return strcmp(a, b); }

const OBJ_NAME_TYPE_FUNCS* funcs_of(int type) {
  return (type >= 0 && type < g_funcs_num) ? &g_funcs[type] : nullptr;
}

// Mixes the type into the hash, so one name used under several types tends to land in different
// buckets.
unsigned long name_hash(const void* p) {
  const auto* a = static_cast<const OBJ_NAME*>(p);
  const OBJ_NAME_TYPE_FUNCS* f = funcs_of(a->type);
  const unsigned long h = f != nullptr ? f->hash_func(a->name) : lh_strhash(a->name);
  return h ^ static_cast<unsigned long>(a->type);
}

int name_cmp(const void* stored, const void* probe) {
  const auto* a = static_cast<const OBJ_NAME*>(stored);
  const auto* b = static_cast<const OBJ_NAME*>(probe);
  // Types are settled first, so the comparison function chosen below belongs to both records.
  if (a->type != b->type) return a->type - b->type;
  const OBJ_NAME_TYPE_FUNCS* f = funcs_of(a->type);
  return f != nullptr ? f->cmp_func(a->name, b->name) : strcmp(a->name, b->name);
}

// Must run while g_funcs still exists, because the type's free function is looked up there.
void release(OBJ_NAME* rec) {
  const OBJ_NAME_TYPE_FUNCS* f = funcs_of(rec->type);
  if (f != nullptr && f->free_func != nullptr) f->free_func(rec->name, rec->type, rec->data);
  OV_FREE(rec);
}

// Allocations that live as long as the registry; the leak tracker does not count them.
void* alloc_untracked(size_t n) {
  CRYPTO_mem_ctrl(CRYPTO_MEM_CHECK_DISABLE);
  void* p = OV_MALLOC(n);
  CRYPTO_mem_ctrl(CRYPTO_MEM_CHECK_ENABLE);
  return p;
}

struct DoAllArg {
  int type;
  OBJ_NAME_do_all_fn* fn;
  void* arg;
};

// Stored types have the alias bit stripped, so aliases are passed to the callback too, with their
// alias field nonzero.
void do_all_one(void* rec, void* arg) {
  const auto* a = static_cast<const DoAllArg*>(arg);
  const auto* r = static_cast<const OBJ_NAME*>(rec);
  if (r->type == a->type) a->fn(r, a->arg);
}

struct Collect {
  int type;
  const OBJ_NAME** recs;
  size_t n;
  size_t cap;
};

void collect_one(void* rec, void* arg) {
  auto* c = static_cast<Collect*>(arg);
  const auto* r = static_cast<const OBJ_NAME*>(rec);
  if (r->type == c->type && c->n < c->cap) c->recs[c->n++] = r;
}

void cleanup_one(void* rec, void* arg) {
  const int type = *static_cast<const int*>(arg);
  const auto* r = static_cast<const OBJ_NAME*>(rec);
  if (type < 0 || r->type == type) OBJ_NAME_remove(r->name, r->type);
}

}  // namespace

extern "C" OV_API int OBJ_NAME_init(void) {
  if (g_names != nullptr) return 1;
  CRYPTO_mem_ctrl(CRYPTO_MEM_CHECK_DISABLE);
  g_names = lh_new(name_hash, name_cmp);
  CRYPTO_mem_ctrl(CRYPTO_MEM_CHECK_ENABLE);
  return g_names != nullptr;
}

extern "C" OV_API int OBJ_NAME_new_index(OBJ_NAME_hash_fn* hash_func, OBJ_NAME_cmp_fn* cmp_func,
                                         OBJ_NAME_free_fn* free_func) {
  // The new type number is also its index in g_funcs. If it is 5 and the array is empty, six slots
  // are made and 0 to 4 get the defaults.
  const int ret = g_names_type_num;
  if (ret >= g_funcs_num) {
    CRYPTO_mem_ctrl(CRYPTO_MEM_CHECK_DISABLE);
    auto* grown = static_cast<OBJ_NAME_TYPE_FUNCS*>(
        OV_REALLOC(g_funcs, sizeof(OBJ_NAME_TYPE_FUNCS) * static_cast<size_t>(ret + 1)));
    CRYPTO_mem_ctrl(CRYPTO_MEM_CHECK_ENABLE);
    // Neither g_funcs nor the type counter has changed yet, so a failure here uses up no number.
    if (grown == nullptr) {
      OV_ERR(OBJ, OBJ_NAME_NEW_INDEX, MALLOC_FAILURE);
      return 0;
    }
    g_funcs = grown;
    for (int i = g_funcs_num; i <= ret; ++i)
      g_funcs[i] = OBJ_NAME_TYPE_FUNCS{default_hash, default_cmp, nullptr};
    g_funcs_num = ret + 1;
  }
  g_names_type_num++;
  if (hash_func != nullptr) g_funcs[ret].hash_func = hash_func;
  if (cmp_func != nullptr) g_funcs[ret].cmp_func = cmp_func;
  if (free_func != nullptr) g_funcs[ret].free_func = free_func;
  return ret;
}

// A lookup never creates the registry: it may run on many threads at once, so it must not
// write anything the registration calls set up.
extern "C" OV_API const char* OBJ_NAME_get(const char* name, int type) {
  if (name == nullptr || g_names == nullptr) return nullptr;
  const bool alias = (type & OBJ_NAME_ALIAS) != 0;
  OBJ_NAME on{type & ~OBJ_NAME_ALIAS, 0, name, nullptr};
  for (int steps = 0;;) {
    const auto* ret = static_cast<const OBJ_NAME*>(lh_retrieve(g_names, &on));
    if (ret == nullptr) return nullptr;
    if (ret->alias == 0 || alias) return ret->data;
    if (++steps > kMaxAliasSteps) return nullptr;
    on.name = ret->data;
  }
}

extern "C" OV_API int OBJ_NAME_add(const char* name, int type, const char* data) {
  if (name == nullptr) return 0;
  if (!OBJ_NAME_init()) return 0;
  auto* onp = static_cast<OBJ_NAME*>(alloc_untracked(sizeof(OBJ_NAME)));
  if (onp == nullptr) return 0;
  *onp = OBJ_NAME{type & ~OBJ_NAME_ALIAS, type & OBJ_NAME_ALIAS, name, data};
  auto* old = static_cast<OBJ_NAME*>(lh_insert(g_names, onp));
  // The key ignores the alias bit, so an alias replaces an ordinary record of the same name, and
  // the reverse.
  if (old != nullptr) {
    release(old);
    return 1;
  }
  // A null from lh_insert can mean a new entry or a failed one, so the lookup checks whether the
  // table really holds onp. On failure the free function is not called, and name and data stay
  // with the caller.
  if (g_names->error != 0 && lh_retrieve(g_names, onp) != onp) {
    // The table could not grow: the record was not stored.
    OV_FREE(onp);
    return 0;
  }
  return 1;
}

extern "C" OV_API int OBJ_NAME_remove(const char* name, int type) {
  if (g_names == nullptr || name == nullptr) return 0;
  OBJ_NAME on{type & ~OBJ_NAME_ALIAS, 0, name, nullptr};
  auto* ret = static_cast<OBJ_NAME*>(lh_delete(g_names, &on));
  if (ret == nullptr) return 0;
  release(ret);
  return 1;
}

extern "C" OV_API void OBJ_NAME_do_all(int type, OBJ_NAME_do_all_fn* fn, void* arg) {
  if (g_names == nullptr || fn == nullptr) return;
  DoAllArg d{type, fn, arg};
  lh_doall_arg(g_names, do_all_one, &d);
}

extern "C" OV_API void OBJ_NAME_do_all_sorted(int type, OBJ_NAME_do_all_fn* fn, void* arg) {
  if (g_names == nullptr || fn == nullptr) return;
  // Counts the records of every type, so it is an upper bound for the one type collected.
  const size_t cap = lh_num_items(g_names);
  if (cap == 0) return;
  ov::OwnedMem<const OBJ_NAME*> recs(
      static_cast<const OBJ_NAME**>(OV_MALLOC(sizeof(const OBJ_NAME*) * cap)));
  if (!recs) return;
  Collect c{type, recs.get(), 0, cap};
  lh_doall_arg(g_names, collect_one, &c);
  // The order is plain strcmp, even for a type with its own cmp_func.
  std::sort(recs.get(), recs.get() + c.n,
            [](const OBJ_NAME* a, const OBJ_NAME* b) { return strcmp(a->name, b->name) < 0; });
  // The array points at the live records, so fn must not remove ones still to be visited.
  for (size_t i = 0; i < c.n; ++i) fn(recs.get()[i], arg);
}

extern "C" OV_API void OBJ_NAME_cleanup(int type) {
  if (g_names == nullptr) return;
  const unsigned long down_load = g_names->down_load;
  // Keeps the table from shrinking and moving its buckets while cleanup_one deletes entries during
  // the walk.
  g_names->down_load = 0;
  lh_doall_arg(g_names, cleanup_one, &type);
  // A negative type has emptied the whole registry, so the tables go as well. g_funcs is freed
  // only after the walk, since release needed it.
  if (type < 0) {
    lh_free(g_names);
    OV_FREE(g_funcs);
    g_names = nullptr;
    g_funcs = nullptr;
    g_funcs_num = 0;
    return;
  }
  g_names->down_load = down_load;
}
