// crypto/stack/stack.cpp: PTR_STACK. The array doubles from 4 slots and always keeps one free;
// a stack never owns its elements (sk_pop_free takes the destructor) and never locks.
#include <cstdlib>
#include <cstring>

#include <orvane/objects.h>

#include "crypto/internal/bsearch.h"
#include <orvane/stack.h>

#include "crypto/internal/checked.h"
#include "crypto/internal/mem.h"

namespace ov::stack {
namespace {

// Implements a growable array of untyped pointers with optional ordering by a caller's comparator.
// Each insertion goes through sk_insert, which asks reserve_one for space before it shifts
// anything, and each single removal goes through sk_delete, which closes the gap. The sorted flag
// ties the two halves together: insertions and a changed comparator clear it, and sk_sort sets it.
// Searches sort on demand and then use a binary search, so a lookup may reorder the stack. Without
// a comparator they scan for the same pointer instead.
constexpr int kMinNodes = 4;

// Makes room for one more element; false (stack unchanged) when the array cannot grow.
bool reserve_one(PTR_STACK* st) {
  // With 4 slots, three elements fit; the fourth insertion finds 3 + 1 < 4 false and doubles the
  // array to 8.
  if (st->num + 1 < st->num_alloc) return true;
  int n = 0;
  // The largest array allowed is 2^28 slots; the doubling after that is refused.
  if (!ov::checked_mul(st->num_alloc, 2, &n) || n > (1 << 28)) return false;
  void** s = static_cast<void**>(OV_REALLOC(st->data, sizeof(void*) * static_cast<size_t>(n)));
  if (s == nullptr) return false;
  for (int i = st->num_alloc; i < n; ++i) s[i] = nullptr;
  // The fields change only after the reallocation has succeeded, so a failure leaves the old array
  // valid.
  st->data = s;
  st->num_alloc = n;
  return true;
}

using QsortCmp = int (*)(const void*, const void*);

}  // namespace
}  // namespace ov::stack

using namespace ov::stack;

extern "C" OV_API PTR_STACK* sk_new(PTR_STACK_cmp* c) {
  auto* ret = static_cast<PTR_STACK*>(OV_MALLOC(sizeof(PTR_STACK)));
  if (ret == nullptr) return nullptr;
  ret->data = static_cast<void**>(OV_MALLOC(sizeof(void*) * kMinNodes));
  if (ret->data == nullptr) {
    OV_FREE(ret);
    return nullptr;
  }
  for (int i = 0; i < kMinNodes; ++i) ret->data[i] = nullptr;
  ret->comp = c;
  ret->num_alloc = kMinNodes;
  ret->num = 0;
  ret->sorted = 0;
  return ret;
}

extern "C" OV_API PTR_STACK* sk_new_null(void) { return sk_new(nullptr); }

// Copies the pointers, not what they point to, so both stacks refer to the same elements and only
// one of them may be freed with a destructor.
extern "C" OV_API PTR_STACK* sk_dup(const PTR_STACK* sk) {
  if (sk == nullptr) return nullptr;
  PTR_STACK* ret = sk_new(sk->comp);
  if (ret == nullptr) return nullptr;
  void** s = static_cast<void**>(
      OV_REALLOC(ret->data, sizeof(void*) * static_cast<size_t>(sk->num_alloc)));
  // The failed reallocation left the first array in place, so sk_free releases both allocations.
  if (s == nullptr) {
    sk_free(ret);
    return nullptr;
  }
  ret->data = s;
  ret->num = sk->num;
  std::memcpy(ret->data, sk->data, sizeof(void*) * static_cast<size_t>(sk->num));
  for (int i = sk->num; i < sk->num_alloc; ++i) ret->data[i] = nullptr;
  ret->sorted = sk->sorted;
  ret->num_alloc = sk->num_alloc;
  ret->comp = sk->comp;
  return ret;
}

extern "C" OV_API void sk_free(PTR_STACK* st) {
  if (st == nullptr) return;
  OV_FREE(st->data);
  OV_FREE(st);
}

extern "C" OV_API void sk_pop_free(PTR_STACK* st, void (*func)(void*)) {
  if (st == nullptr) return;
  // A null func frees just the stack, and null slots are never passed to the destructor.
  if (func != nullptr)
    for (int i = 0; i < st->num; ++i)
      if (st->data[i] != nullptr) func(st->data[i]);
  sk_free(st);
}

extern "C" OV_API int sk_num(const PTR_STACK* st) { return st == nullptr ? -1 : st->num; }

extern "C" OV_API void* sk_value(const PTR_STACK* st, int i) {
  if (st == nullptr || i < 0 || i >= st->num) return nullptr;
  return st->data[i];
}

extern "C" OV_API void* sk_set(PTR_STACK* st, int i, void* value) {
  if (st == nullptr || i < 0 || i >= st->num) return nullptr;
  return st->data[i] = value;
}

// Returns the new element count, so 0 can only mean failure. A negative loc, or one at or past the
// end, appends.
extern "C" OV_API int sk_insert(PTR_STACK* st, void* data, int loc) {
  if (st == nullptr) return 0;
  if (!reserve_one(st)) return 0;
  if (loc < 0 || loc >= st->num) {
    st->data[st->num] = data;
  } else {
    // With 3 elements and loc 1, slots 1 and 2 move to 2 and 3; the slot kept free by reserve_one
    // takes the last one.
    std::memmove(&st->data[loc + 1], &st->data[loc],
                 sizeof(void*) * static_cast<size_t>(st->num - loc));
    st->data[loc] = data;
  }
  st->num++;
  st->sorted = 0;
  return st->num;
}

// A null stack is a caller error that fails like a full one (0), rather than a crash.
extern "C" OV_API int sk_push(PTR_STACK* st, void* data) {
  if (st == nullptr) return 0;
  return sk_insert(st, data, st->num);
}

extern "C" OV_API int sk_unshift(PTR_STACK* st, void* data) { return sk_insert(st, data, 0); }

// Hands the removed pointer back to the caller. Closing the gap keeps the relative order, so the
// sorted flag stays valid.
extern "C" OV_API void* sk_delete(PTR_STACK* st, int loc) {
  if (st == nullptr || loc < 0 || loc >= st->num) return nullptr;
  void* ret = st->data[loc];
  std::memmove(&st->data[loc], &st->data[loc + 1],
               sizeof(void*) * static_cast<size_t>(st->num - loc - 1));
  st->num--;
  st->data[st->num] = nullptr;
  return ret;
}

extern "C" OV_API void* sk_delete_ptr(PTR_STACK* st, void* p) {
  if (st == nullptr) return nullptr;
  for (int i = 0; i < st->num; ++i)
    if (st->data[i] == p) return sk_delete(st, i);
  return nullptr;
}

extern "C" OV_API void* sk_shift(PTR_STACK* st) {
  if (st == nullptr || st->num <= 0) return nullptr;
  return sk_delete(st, 0);
}

extern "C" OV_API void* sk_pop(PTR_STACK* st) {
  if (st == nullptr || st->num <= 0) return nullptr;
  return sk_delete(st, st->num - 1);
}

extern "C" OV_API void sk_zero(PTR_STACK* st) {
  if (st == nullptr || st->num <= 0) return;
  for (int i = 0; i < st->num; ++i) st->data[i] = nullptr;
  st->num = 0;
}

// Without a comparator there is no order to sort by: the call leaves the stack as it is.
extern "C" OV_API void sk_sort(PTR_STACK* st) {
  if (st == nullptr || st->sorted || st->comp == nullptr) return;
  // The comparator takes pointers to two slots, which is what qsort hands it.
  std::qsort(st->data, static_cast<size_t>(st->num), sizeof(void*),
             reinterpret_cast<QsortCmp>(st->comp));
  st->sorted = 1;
}

extern "C" OV_API int sk_is_sorted(const PTR_STACK* st) { return st == nullptr ? 1 : st->sorted; }

extern "C" OV_API PTR_STACK_cmp* sk_set_cmp_func(PTR_STACK* st, PTR_STACK_cmp* c) {
  if (st == nullptr) return nullptr;
  PTR_STACK_cmp* old = st->comp;
  // Setting the same comparator again keeps the flag and saves a new sort.
  if (st->comp != c) st->sorted = 0;
  st->comp = c;
  return old;
}

namespace ov::stack {
namespace {

int find(PTR_STACK* st, void* data, int flags) {
  if (st == nullptr) return -1;
  if (st->comp == nullptr) {
    for (int i = 0; i < st->num; ++i)
      if (st->data[i] == data) return i;
    return -1;
  }
  // Sorting may move elements, so indexes obtained before a search can be stale after it.
  sk_sort(st);
  if (data == nullptr) return -1;
  auto cmp = [st](const char* k, const char* e) {
    return st->comp(reinterpret_cast<const void* const*>(k), reinterpret_cast<const void* const*>(e));
  };
  // The key is the address of data, so the comparator sees a pointer to a slot on both sides, as
  // it does in sk_sort.
  const char* r = ov::bsearch(reinterpret_cast<const char*>(&data), reinterpret_cast<const char*>(st->data),
                              st->num, static_cast<int>(sizeof(void*)), cmp, flags);
  if (r == nullptr) return -1;
  return static_cast<int>(reinterpret_cast<void* const*>(r) - st->data);
}

}  // namespace
}  // namespace ov::stack

extern "C" OV_API int sk_find(PTR_STACK* st, void* data) {
  return ov::stack::find(st, data, OBJ_BSEARCH_FIRST_OF_EQUALS);
}

// Asks the binary search for a position even when nothing matches, so the caller must compare the
// element itself. Without a comparator a miss still gives -1.
extern "C" OV_API int sk_find_ex(PTR_STACK* st, void* data) {
  return ov::stack::find(st, data, OBJ_BSEARCH_VALUE_ON_NOMATCH);
}
