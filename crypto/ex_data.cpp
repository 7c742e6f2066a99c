// crypto/ex_data.cpp: per-object application data: numbered classes of slot indices with their
// callbacks, the per-object value lists and the replaceable implementation table.
// Class records are created and extended under the write lock CRYPTO_LOCK_EX_DATA and read under
// its read lock; callbacks always run outside the lock on a private copy of the callback list,
// so a callback may itself ask for indices or create objects.
// SPDX-License-Identifier: Apache-2.0
#include <atomic>
#include <cstring>

#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/lhash.h>
#include <orvane/stack.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/lock.h"
#include "crypto/internal/mem.h"

namespace ov::ex {
namespace {

// The callback sets of one class: element i of `meth` belongs to slot index i.
struct EX_CLASS_RECORD {
  int class_index;
  PTR_STACK* meth;
  int meth_num;  // indices handed out so far
};

LHASH* ex_data = nullptr;           // EX_CLASS_RECORD by class number; guarded by the lock
int ex_class = CRYPTO_EX_INDEX_USER;  // next application class; guarded by the lock
std::atomic<const CRYPTO_EX_DATA_IMPLEMENTATION*> impl{nullptr};

// The locking callback sees each call site of this file.
#define OV_EX_WRITE_LOCK() ::ov::WriteLock ov_ex_lock(CRYPTO_LOCK_EX_DATA, __FILE__, __LINE__)
#define OV_EX_READ_LOCK() ::ov::ReadLock ov_ex_lock(CRYPTO_LOCK_EX_DATA, __FILE__, __LINE__)

unsigned long class_hash(const void* p) {
  return static_cast<unsigned long>(static_cast<const EX_CLASS_RECORD*>(p)->class_index);
}
int class_cmp(const void* a, const void* b) {
  return static_cast<const EX_CLASS_RECORD*>(a)->class_index -
         static_cast<const EX_CLASS_RECORD*>(b)->class_index;
}

// Looks the class up, creating the table and the record on first mention. Null (with the error
// pushed) only when memory runs out.
EX_CLASS_RECORD* def_get_class(int class_index) {
  EX_CLASS_RECORD* found = nullptr;
  {
    OV_EX_WRITE_LOCK();
    if (ex_data == nullptr) ex_data = lh_new(class_hash, class_cmp);
    if (ex_data == nullptr) return nullptr;
    EX_CLASS_RECORD key{class_index, nullptr, 0};
    found = static_cast<EX_CLASS_RECORD*>(lh_retrieve(ex_data, &key));
    if (found == nullptr) {
      auto* rec = static_cast<EX_CLASS_RECORD*>(OV_MALLOC(sizeof(EX_CLASS_RECORD)));
      PTR_STACK* meth = rec != nullptr ? sk_new_null() : nullptr;
      if (meth != nullptr) {
        *rec = EX_CLASS_RECORD{class_index, meth, 0};
        lh_insert(ex_data, rec);
        if (ex_data->error == 0) found = rec;
      }
      if (found == nullptr) {
        sk_free(meth);
        OV_FREE(rec);
      }
    }
  }
  if (found == nullptr) OV_ERR_R(CRYPTO, DEF_GET_CLASS, ERR_R_MALLOC_FAILURE);
  return found;
}

void free_callback_set(void* p) { OV_FREE(p); }

void free_class(void* p) {
  auto* rec = static_cast<EX_CLASS_RECORD*>(p);
  sk_pop_free(rec->meth, free_callback_set);
  OV_FREE(rec);
}

// A private copy of the first n callback-set pointers of a class, taken under the read lock.
// The sets themselves live until CRYPTO_cleanup_all_ex_data, so the copied pointers stay valid
// while the callbacks run unlocked. Small classes are copied without touching the heap.
class CallbackSnapshot {
 public:
  CallbackSnapshot() = default;
  CallbackSnapshot(const CallbackSnapshot&) = delete;
  CallbackSnapshot& operator=(const CallbackSnapshot&) = delete;
  ~CallbackSnapshot() {
    if (sets_ != inline_) OV_FREE(sets_);
  }

  // Copies min(class count, limit) pointers; false when the copy cannot be allocated.
  [[nodiscard]] bool take(const EX_CLASS_RECORD* rec, int limit) {
    OV_EX_READ_LOCK();
    n_ = sk_num(rec->meth);
    if (limit >= 0 && limit < n_) n_ = limit;
    if (n_ <= 0) {
      n_ = 0;
      return true;
    }
    if (n_ > kInline) {
      sets_ = static_cast<EX_CALLBACK_SET**>(OV_MALLOC(sizeof(EX_CALLBACK_SET*) * size_t(n_)));
      if (sets_ == nullptr) {
        sets_ = inline_;
        n_ = 0;
        return false;
      }
    }
    for (int i = 0; i < n_; i++) sets_[i] = static_cast<EX_CALLBACK_SET*>(sk_value(rec->meth, i));
    return true;
  }
  int size() const { return n_; }
  const EX_CALLBACK_SET* operator[](int i) const { return sets_[i]; }

 private:
  static constexpr int kInline = 16;
  EX_CALLBACK_SET* inline_[kInline] = {};
  EX_CALLBACK_SET** sets_ = inline_;
  int n_ = 0;
};

// The default implementation.

int int_new_class() {
  OV_EX_WRITE_LOCK();
  return ex_class++;
}

void int_cleanup() {
  LHASH* table = nullptr;
  {
    OV_EX_WRITE_LOCK();
    table = ex_data;
    ex_data = nullptr;
    impl.store(nullptr, std::memory_order_release);
  }
  if (table == nullptr) return;
  lh_doall(table, free_class);
  lh_free(table);
}

int def_add_index(EX_CLASS_RECORD* rec, long argl, void* argp, CRYPTO_EX_new* new_func,
                  CRYPTO_EX_dup* dup_func, CRYPTO_EX_free* free_func) {
  auto* set = static_cast<EX_CALLBACK_SET*>(OV_MALLOC(sizeof(EX_CALLBACK_SET)));
  if (set == nullptr) {
    OV_ERR_R(CRYPTO, DEF_ADD_INDEX, ERR_R_MALLOC_FAILURE);
    return -1;
  }
  *set = EX_CALLBACK_SET{argl, argp, new_func, free_func, dup_func};
  int index = -1;
  {
    OV_EX_WRITE_LOCK();
    bool grown = true;
    while (grown && sk_num(rec->meth) <= rec->meth_num) grown = sk_push(rec->meth, nullptr) != 0;
    if (grown) {
      index = rec->meth_num++;
      sk_set(rec->meth, index, set);
    }
  }
  if (index < 0) {
    OV_ERR_R(CRYPTO, DEF_ADD_INDEX, ERR_R_MALLOC_FAILURE);
    OV_FREE(set);
  }
  return index;
}

int int_get_new_index(int class_index, long argl, void* argp, CRYPTO_EX_new* new_func,
                      CRYPTO_EX_dup* dup_func, CRYPTO_EX_free* free_func) {
  EX_CLASS_RECORD* rec = def_get_class(class_index);
  if (rec == nullptr) return -1;
  return def_add_index(rec, argl, argp, new_func, dup_func, free_func);
}

int int_new_ex_data(int class_index, void* obj, CRYPTO_EX_SLOTS* ad) {
  EX_CLASS_RECORD* rec = def_get_class(class_index);
  if (rec == nullptr) return 0;
  ad->sk = nullptr;
  CallbackSnapshot sets;
  if (!sets.take(rec, -1)) {
    OV_ERR_R(CRYPTO, INT_NEW_EX_DATA, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  for (int i = 0; i < sets.size(); i++) {
    const EX_CALLBACK_SET* s = sets[i];
    if (s != nullptr && s->new_func != nullptr)
      s->new_func(obj, CRYPTO_get_ex_data(ad, i), ad, i, s->argl, s->argp);
  }
  return 1;
}

int int_dup_ex_data(int class_index, CRYPTO_EX_SLOTS* to, CRYPTO_EX_SLOTS* from) {
  if (from->sk == nullptr) return 1;
  EX_CLASS_RECORD* rec = def_get_class(class_index);
  if (rec == nullptr) return 0;
  CallbackSnapshot sets;
  if (!sets.take(rec, sk_num(from->sk))) {
    OV_ERR_R(CRYPTO, INT_DUP_EX_DATA, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  bool all = true;
  for (int i = 0; i < sets.size(); i++) {
    void* value = CRYPTO_get_ex_data(from, i);
    const EX_CALLBACK_SET* s = sets[i];
    if (s != nullptr && s->dup_func != nullptr)
      s->dup_func(to, from, &value, i, s->argl, s->argp);
    // A failure pushes its own error; the remaining slots are still copied, but the copy as a
    // whole fails: a duplicate that silently lost an application's value is not a duplicate.
    all = CRYPTO_set_ex_data(to, i, value) != 0 && all;
  }
  return all ? 1 : 0;
}

void int_free_ex_data(int class_index, void* obj, CRYPTO_EX_SLOTS* ad) {
  bool have_table = false;
  {
    OV_EX_READ_LOCK();
    have_table = ex_data != nullptr;
  }
  // After CRYPTO_cleanup_all_ex_data the classes are gone: no callbacks are left to run, but the
  // value list is still ours to release.
  if (have_table) {
    EX_CLASS_RECORD* rec = def_get_class(class_index);
    if (rec == nullptr) return;
    CallbackSnapshot sets;
    if (!sets.take(rec, -1)) {
      OV_ERR_R(CRYPTO, INT_FREE_EX_DATA, ERR_R_MALLOC_FAILURE);
      return;
    }
    for (int i = 0; i < sets.size(); i++) {
      const EX_CALLBACK_SET* s = sets[i];
      if (s != nullptr && s->free_func != nullptr)
        s->free_func(obj, CRYPTO_get_ex_data(ad, i), ad, i, s->argl, s->argp);
    }
  }
  sk_free(ad->sk);
  ad->sk = nullptr;
}

constexpr CRYPTO_EX_DATA_IMPLEMENTATION impl_default = {
    .int_new_class = int_new_class,
    .int_cleanup = int_cleanup,
    .int_get_new_index = int_get_new_index,
    .int_new_ex_data = int_new_ex_data,
    .int_dup_ex_data = int_dup_ex_data,
    .int_free_ex_data = int_free_ex_data,
};

// The selected table, installing the default on first use.
const CRYPTO_EX_DATA_IMPLEMENTATION* get_impl() {
  const CRYPTO_EX_DATA_IMPLEMENTATION* p = impl.load(std::memory_order_acquire);
  if (p != nullptr) return p;
  OV_EX_WRITE_LOCK();
  p = impl.load(std::memory_order_relaxed);
  if (p == nullptr) {
    p = &impl_default;
    impl.store(p, std::memory_order_release);
  }
  return p;
}

}  // namespace
}  // namespace ov::ex

extern "C" OV_API const CRYPTO_EX_DATA_IMPLEMENTATION* CRYPTO_get_ex_data_implementation(void) {
  return ov::ex::get_impl();
}

extern "C" OV_API int CRYPTO_set_ex_data_implementation(const CRYPTO_EX_DATA_IMPLEMENTATION* i) {
  OV_EX_WRITE_LOCK();
  if (ov::ex::impl.load(std::memory_order_relaxed) != nullptr) return 0;
  ov::ex::impl.store(i, std::memory_order_release);
  return 1;
}

extern "C" OV_API int CRYPTO_ex_data_new_class(void) { return ov::ex::get_impl()->int_new_class(); }

extern "C" OV_API void CRYPTO_cleanup_all_ex_data(void) { ov::ex::get_impl()->int_cleanup(); }

extern "C" OV_API int CRYPTO_get_ex_new_index(int class_index, long argl, void* argp,
                                              CRYPTO_EX_new* new_func, CRYPTO_EX_dup* dup_func,
                                              CRYPTO_EX_free* free_func) {
  return ov::ex::get_impl()->int_get_new_index(class_index, argl, argp, new_func, dup_func,
                                               free_func);
}

extern "C" OV_API int CRYPTO_new_ex_data(int class_index, void* obj, CRYPTO_EX_SLOTS* ad) {
  if (ad == nullptr) {
    OV_ERR_R(CRYPTO, INT_NEW_EX_DATA, ERR_R_PASSED_NULL_PARAMETER);
    return 0;
  }
  return ov::ex::get_impl()->int_new_ex_data(class_index, obj, ad);
}

extern "C" OV_API int CRYPTO_dup_ex_data(int class_index, CRYPTO_EX_SLOTS* to,
                                         CRYPTO_EX_SLOTS* from) {
  if (to == nullptr || from == nullptr) {
    OV_ERR_R(CRYPTO, INT_DUP_EX_DATA, ERR_R_PASSED_NULL_PARAMETER);
    return 0;
  }
  return ov::ex::get_impl()->int_dup_ex_data(class_index, to, from);
}

extern "C" OV_API void CRYPTO_free_ex_data(int class_index, void* obj, CRYPTO_EX_SLOTS* ad) {
  if (ad == nullptr) return;
  ov::ex::get_impl()->int_free_ex_data(class_index, obj, ad);
}

extern "C" OV_API int CRYPTO_set_ex_data(CRYPTO_EX_SLOTS* ad, int idx, void* val) {
  // A negative index names no slot: refuse it rather than report a store that never happened.
  if (ad == nullptr || idx < 0) {
    OV_ERR_R(CRYPTO, CRYPTO_SET_EX_DATA, ERR_R_PASSED_NULL_PARAMETER);
    return 0;
  }
  if (ad->sk == nullptr) ad->sk = sk_new_null();
  if (ad->sk == nullptr) {
    OV_ERR_R(CRYPTO, CRYPTO_SET_EX_DATA, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  while (sk_num(ad->sk) <= idx) {
    if (sk_push(ad->sk, nullptr) == 0) {
      OV_ERR_R(CRYPTO, CRYPTO_SET_EX_DATA, ERR_R_MALLOC_FAILURE);
      return 0;
    }
  }
  sk_set(ad->sk, idx, val);
  return 1;
}

extern "C" OV_API void* CRYPTO_get_ex_data(const CRYPTO_EX_SLOTS* ad, int idx) {
  if (ad == nullptr || ad->sk == nullptr || idx < 0 || idx >= sk_num(ad->sk)) return nullptr;
  return sk_value(ad->sk, idx);
}
