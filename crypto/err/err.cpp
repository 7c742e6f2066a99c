// crypto/err/err.cpp: the per-thread error queues (a ring of 16 slots per thread, in a table keyed
// by thread id) and the table that maps packed codes to texts. Both tables sit behind a
// replaceable implementation table; the default one guards them with CRYPTO_LOCK_ERR.
#include <atomic>
#include <cstdarg>
#include <cstring>

#include <orvane/buffer.h>
#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/lhash.h>

#include "crypto/err/err_local.h"
#include "crypto/internal/lhash.h"
#include "crypto/internal/lock.h"
#include "crypto/internal/mem.h"

namespace ov::err {
namespace {

// Default implementation.

LHASH* int_error_hash = nullptr;
// Per-thread states keyed by thread id. The table is created by the first insertion and freed by
// int_thread_del_item once it is empty and unused elsewhere.
LHASH* int_thread_hash = nullptr;
// Counts the outstanding int_thread_get calls that returned a table. Each needs one
// int_thread_release, or the count never drops to the level at which the table may be freed.
int int_thread_hash_references = 0;
int int_err_library_number = ERR_LIB_USER;

// Folds the higher bits of the code into the low ones, then mixes in a remainder. For 0x02001002
// the shifts give 2 and 1, so h is 0x02001001; h % 19 is 7, and XOR with 7 * 13 = 91 yields
// 0x0200105A.
unsigned long err_hash(const void* a) {
  const unsigned long l = static_cast<const ERR_STRING_ENTRY*>(a)->error;
  const unsigned long h = l ^ (l >> 24) ^ ((l >> 12) & 0xFFF);
  return h ^ ((h % 19) * 13);
}
// Reports only equal (0) or different (1), with no ordering, which is enough for a hash table
// lookup.
int err_cmp(const void* a, const void* b) {
  return static_cast<const ERR_STRING_ENTRY*>(a)->error !=
         static_cast<const ERR_STRING_ENTRY*>(b)->error;
}
// Reads nothing but thread_id, as does pid_cmp, so a lookup key needs only that field set.
unsigned long pid_hash(const void* a) {
  return static_cast<const ERR_THREAD_STATE*>(a)->thread_id * 13;
}
int pid_cmp(const void* a, const void* b) {
  return static_cast<const ERR_THREAD_STATE*>(a)->thread_id !=
         static_cast<const ERR_THREAD_STATE*>(b)->thread_id;
}

// With create zero the result is null until some row has been stored, so lookups and removals do
// not bring a table into being.
LHASH* int_err_get(int create) {
  ov::WriteLock lock(CRYPTO_LOCK_ERR);
  if (int_error_hash == nullptr && create) int_error_hash = lh_new(err_hash, err_cmp);
  return int_error_hash;
}

void int_err_del(void) {
  ov::WriteLock lock(CRYPTO_LOCK_ERR);
  lh_free(int_error_hash);
  int_error_hash = nullptr;
}

ERR_STRING_ENTRY* int_err_get_item(const ERR_STRING_ENTRY* d) {
  LHASH* hash = int_err_get(0);
  if (hash == nullptr) return nullptr;
  ov::ReadLock lock(CRYPTO_LOCK_ERR);
  return static_cast<ERR_STRING_ENTRY*>(ov::lhash::find(hash, d));
}

// The table keeps the caller's row itself, not a copy, so the row must stay in place until it is
// removed.
ERR_STRING_ENTRY* int_err_set_item(ERR_STRING_ENTRY* d) {
  LHASH* hash = int_err_get(1);
  if (hash == nullptr) return nullptr;
  ov::WriteLock lock(CRYPTO_LOCK_ERR);
  return static_cast<ERR_STRING_ENTRY*>(lh_insert(hash, d));
}

ERR_STRING_ENTRY* int_err_del_item(ERR_STRING_ENTRY* d) {
  LHASH* hash = int_err_get(0);
  if (hash == nullptr) return nullptr;
  ov::WriteLock lock(CRYPTO_LOCK_ERR);
  return static_cast<ERR_STRING_ENTRY*>(lh_delete(hash, d));
}

// Takes a reference whenever it returns a table, and none when it returns null. The count changes
// under the same lock that guards the table pointer.
LHASH* int_thread_get(int create) {
  ov::WriteLock lock(CRYPTO_LOCK_ERR);
  if (int_thread_hash == nullptr && create) int_thread_hash = lh_new(pid_hash, pid_cmp);
  if (int_thread_hash != nullptr) int_thread_hash_references++;
  return int_thread_hash;
}

// Gives back one reference and clears the caller's pointer only when the count has reached zero.
// CRYPTO_add takes CRYPTO_LOCK_ERR, so the caller must not hold it.
void int_thread_release(LHASH** hash) {
  if (hash == nullptr || *hash == nullptr) return;
  const int i = CRYPTO_add(&int_thread_hash_references, -1, CRYPTO_LOCK_ERR);
  if (i > 0) return;
  *hash = nullptr;
}

ERR_THREAD_STATE* int_thread_get_item(const ERR_THREAD_STATE* d) {
  LHASH* hash = int_thread_get(0);
  if (hash == nullptr) return nullptr;
  ERR_THREAD_STATE* p;
  {
    ov::ReadLock lock(CRYPTO_LOCK_ERR);
    p = static_cast<ERR_THREAD_STATE*>(ov::lhash::find(hash, d));
  }
  int_thread_release(&hash);  // takes the lock itself
  return p;
}

// Returns the state that was displaced under the same thread id, or null. ERR_get_state frees that
// displaced state.
ERR_THREAD_STATE* int_thread_set_item(ERR_THREAD_STATE* d) {
  LHASH* hash = int_thread_get(1);
  if (hash == nullptr) return nullptr;
  ERR_THREAD_STATE* p;
  {
    ov::WriteLock lock(CRYPTO_LOCK_ERR);
    p = static_cast<ERR_THREAD_STATE*>(lh_insert(hash, d));
  }
  int_thread_release(&hash);
  return p;
}

// Unlinks the state under the lock but frees it only after the lock and the table reference have
// been given up. An unknown thread id leaves p null and frees nothing.
void int_thread_del_item(const ERR_THREAD_STATE* d) {
  LHASH* hash = int_thread_get(0);
  if (hash == nullptr) return;
  ERR_THREAD_STATE* p;
  {
    ov::WriteLock lock(CRYPTO_LOCK_ERR);
    p = static_cast<ERR_THREAD_STATE*>(lh_delete(hash, d));
    // The last state is gone and nobody else holds the table: free it.
    if (int_thread_hash_references == 1 && int_thread_hash != nullptr &&
        lh_num_items(int_thread_hash) == 0) {
      lh_free(int_thread_hash);
      int_thread_hash = nullptr;
    }
  }
  // The local pointer may refer to a table just freed above. That does no harm, because the
  // release only compares it with null and lowers the count.
  int_thread_release(&hash);
  if (p != nullptr) free_state(p);
}

int int_err_get_next_lib(void) {
  ov::WriteLock lock(CRYPTO_LOCK_ERR);
  return int_err_library_number++;
}

// The initialiser is positional, so the order must match the fields of ERR_IMPLEMENTATION.
constexpr ERR_IMPLEMENTATION err_defaults = {
    int_err_get,        int_err_del,         int_err_get_item,    int_err_set_item,
    int_err_del_item,   int_thread_get,      int_thread_release,  int_thread_get_item,
    int_thread_set_item, int_thread_del_item, int_err_get_next_lib,
};

// Selected once; an atomic pointer so that threads reading it need no lock.
std::atomic<const ERR_IMPLEMENTATION*> err_fns{nullptr};

// Used when no state can be allocated; shared by every thread in that case.
ERR_THREAD_STATE fallback;

// Frees the text only if it is flagged as allocated; any other text belongs to whoever supplied
// it.
void clear_data(ERR_THREAD_STATE* s, int i) {
  if (s->data[i] != nullptr && (s->data_flags[i] & ERR_DATA_ALLOCATED)) {
    OV_FREE(s->data[i]);
    s->data[i] = nullptr;
  }
  s->data_flags[i] = 0;
}

void clear_slot(ERR_THREAD_STATE* s, int i) {
  s->flags[i] = 0;
  s->codes[i] = 0;
  clear_data(s, i);
  s->files[i] = nullptr;
  s->lines[i] = -1;
}

// The get, peek and peek-last families: remove (inc) and/or read the oldest or newest (top).
unsigned long get_error_values(bool inc, bool top, const char** file, int* line,
                               const char** data, int* flags) {
  ERR_THREAD_STATE* es = ERR_get_state();
  // The ring is empty when both indexes meet. bottom names the slot before the oldest entry and
  // top the newest, so 16 slots hold at most 15 errors.
  if (es->bottom == es->top) return 0;
  // The oldest entry follows bottom with wrap-around: with bottom at 15 it is in slot 0.
  const int i = top ? es->top : (es->bottom + 1) % ERR_NUM_ERRORS;
  const unsigned long ret = es->codes[i];
  if (inc) {
    es->bottom = i;
    es->codes[i] = 0;
  }
  if (file != nullptr && line != nullptr) {
    if (es->files[i] == nullptr) {
      *file = "NA";
      *line = 0;
    } else {
      *file = es->files[i];
      *line = es->lines[i];
    }
  }
  // A caller that asks for the text gets a pointer into the slot, so removal leaves the text in
  // place until the slot is cleared or reused. If nobody asks, removal frees it at once.
  if (data == nullptr) {
    if (inc) clear_data(es, i);
  } else if (es->data[i] == nullptr) {
    *data = "";
    if (flags != nullptr) *flags = 0;
  } else {
    *data = es->data[i];
    if (flags != nullptr) *flags = es->data_flags[i];
  }
  return ret;
}

}  // namespace

// Picks the default table on first use. The second load under the lock keeps a table installed
// meanwhile by ERR_set_implementation from being overwritten.
const ERR_IMPLEMENTATION* fns() {
  const ERR_IMPLEMENTATION* f = err_fns.load(std::memory_order_acquire);
  if (f != nullptr) return f;
  ov::WriteLock lock(CRYPTO_LOCK_ERR);
  f = err_fns.load(std::memory_order_relaxed);
  if (f == nullptr) {
    f = &err_defaults;
    err_fns.store(f, std::memory_order_release);
  }
  return f;
}

// The fallback state is a static object and must not reach OV_FREE.
void free_state(ERR_THREAD_STATE* s) {
  if (s == nullptr || s == &fallback) return;
  for (int i = 0; i < ERR_NUM_ERRORS; ++i) clear_data(s, i);
  OV_FREE(s);
}

namespace {

// Hands each row of a table to op (an implementation slot), OR-ing lib into its code first when
// lib is non-zero.
void for_each_row(int lib, ERR_STRING_ENTRY* str, ERR_STRING_ENTRY* (*op)(ERR_STRING_ENTRY*)) {
  // A row with code zero ends the table.
  for (; str->error != 0; ++str) {
    if (lib != 0) {
      // Written only when it changes, so reloading a table writes nothing.
      const unsigned long v = str->error | ERR_PACK(lib, 0, 0);
      if (v != str->error) str->error = v;
    }
    op(str);
  }
}

}  // namespace

void load_table(int lib, ERR_STRING_ENTRY* str) { for_each_row(lib, str, fns()->cb_err_set_item); }

// Passing the same lib as at loading gives the rows the same packed codes, so the removal finds
// them.
void unload_table(int lib, ERR_STRING_ENTRY* str) {
  for_each_row(lib, str, fns()->cb_err_del_item);
}

}  // namespace ov::err

using ov::err::fns;

extern "C" OV_API const ERR_IMPLEMENTATION* ERR_get_implementation(void) { return fns(); }

// Works only before anything has called fns(), since the first use fixes the choice for good. A
// null table or a late call returns 0.
extern "C" OV_API int ERR_set_implementation(const ERR_IMPLEMENTATION* table) {
  ov::WriteLock lock(CRYPTO_LOCK_ERR);
  if (ov::err::err_fns.load(std::memory_order_relaxed) != nullptr || table == nullptr) return 0;
  ov::err::err_fns.store(table, std::memory_order_release);
  return 1;
}

// Finds or creates the calling thread's state and never returns null: when memory runs out,
// callers get the shared fallback instead.
extern "C" OV_API ERR_THREAD_STATE* ERR_get_state(void) {
  const ERR_IMPLEMENTATION* f = fns();
  ERR_THREAD_STATE tmp;
  tmp.thread_id = CRYPTO_thread_id();
  ERR_THREAD_STATE* ret = f->cb_thread_get_item(&tmp);
  if (ret != nullptr) return ret;

  ret = static_cast<ERR_THREAD_STATE*>(OV_MALLOC(sizeof(ERR_THREAD_STATE)));
  if (ret == nullptr) return &ov::err::fallback;
  // Zeroed indexes make the new queue empty, and a line of -1 marks an unused slot.
  std::memset(ret, 0, sizeof(*ret));
  ret->thread_id = tmp.thread_id;
  for (int i = 0; i < ERR_NUM_ERRORS; ++i) ret->lines[i] = -1;
  ERR_THREAD_STATE* replaced = f->cb_thread_set_item(ret);
  // Confirm that the insertion took: without memory for the table the state is not kept.
  if (f->cb_thread_get_item(ret) != ret) {
    ov::err::free_state(ret);
    return &ov::err::fallback;
  }
  // Two racing first calls for the same id: the older record lost its place.
  if (replaced != nullptr) ov::err::free_state(replaced);
  return ret;
}

// An id of 0 stands for the calling thread.
extern "C" OV_API void ERR_remove_state(unsigned long pid) {
  ERR_THREAD_STATE tmp;
  tmp.thread_id = pid != 0 ? pid : CRYPTO_thread_id();
  fns()->cb_thread_del_item(&tmp);
}

extern "C" OV_API void ERR_put_error(int lib, int func, int reason, const char* file, int line) {
  ERR_THREAD_STATE* es = ERR_get_state();
  // A full ring drops its oldest error. With bottom 0 and top 15, top wraps to 0 and meets bottom,
  // which moves to 1; slots 2 to 15 and 0 then hold the 15 newest.
  es->top = (es->top + 1) % ERR_NUM_ERRORS;
  if (es->top == es->bottom) es->bottom = (es->bottom + 1) % ERR_NUM_ERRORS;
  // Clears any mark left by the slot's previous entry, which would otherwise stop ERR_pop_to_mark
  // too early.
  es->flags[es->top] = 0;
  es->codes[es->top] = ERR_PACK(lib, func, reason);
  // Only the pointer is stored, so the file name must outlive the entry; a string literal does.
  es->files[es->top] = file;
  es->lines[es->top] = line;
  ov::err::clear_data(es, es->top);
}

extern "C" OV_API void ERR_clear_error(void) {
  ERR_THREAD_STATE* es = ERR_get_state();
  for (int i = 0; i < ERR_NUM_ERRORS; ++i) ov::err::clear_slot(es, i);
  es->top = es->bottom = 0;
}

// The ERR_get_ functions remove the oldest error as they report it.
extern "C" OV_API unsigned long ERR_get_error(void) {
  return ov::err::get_error_values(true, false, nullptr, nullptr, nullptr, nullptr);
}
extern "C" OV_API unsigned long ERR_get_error_line(const char** file, int* line) {
  return ov::err::get_error_values(true, false, file, line, nullptr, nullptr);
}
extern "C" OV_API unsigned long ERR_get_error_line_data(const char** file, int* line,
                                                        const char** data, int* flags) {
  return ov::err::get_error_values(true, false, file, line, data, flags);
}
// The ERR_peek_ functions report the oldest error and leave it queued.
extern "C" OV_API unsigned long ERR_peek_error(void) {
  return ov::err::get_error_values(false, false, nullptr, nullptr, nullptr, nullptr);
}
extern "C" OV_API unsigned long ERR_peek_error_line(const char** file, int* line) {
  return ov::err::get_error_values(false, false, file, line, nullptr, nullptr);
}
extern "C" OV_API unsigned long ERR_peek_error_line_data(const char** file, int* line,
                                                         const char** data, int* flags) {
  return ov::err::get_error_values(false, false, file, line, data, flags);
}
// The peek-last functions report the newest error, the one ERR_put_error stored last, and leave it
// queued.
extern "C" OV_API unsigned long ERR_peek_last_error(void) {
  return ov::err::get_error_values(false, true, nullptr, nullptr, nullptr, nullptr);
}
extern "C" OV_API unsigned long ERR_peek_last_error_line(const char** file, int* line) {
  return ov::err::get_error_values(false, true, file, line, nullptr, nullptr);
}
extern "C" OV_API unsigned long ERR_peek_last_error_line_data(const char** file, int* line,
                                                              const char** data, int* flags) {
  return ov::err::get_error_values(false, true, file, line, data, flags);
}

// Attaches the text to the newest entry, so it must follow the ERR_put_error it describes. With
// ERR_DATA_ALLOCATED the queue takes ownership and later releases the text with OV_FREE.
extern "C" OV_API void ERR_set_error_data(char* data, int flags) {
  ERR_THREAD_STATE* es = ERR_get_state();
  const int i = es->top;
  ov::err::clear_data(es, i);
  es->data[i] = data;
  es->data_flags[i] = flags;
}

// Joins num strings into one text for the newest error, skipping null arguments. On any failure it
// returns before touching the entry, which keeps the text it had.
extern "C" OV_API void ERR_add_error_data(int num, ...) {
  // s is the capacity without the terminator, hence the extra byte in each allocation.
  int s = 80;
  auto* str = static_cast<char*>(OV_MALLOC(s + 1));
  if (str == nullptr) return;
  str[0] = '\0';
  va_list args;
  va_start(args, num);
  int n = 0;
  for (int i = 0; i < num; ++i) {
    const char* a = va_arg(args, const char*);
    if (a == nullptr) continue;
    const size_t alen = std::strlen(a);
    if (alen > static_cast<size_t>(INT32_MAX - 21 - n)) {  // the total must stay an int
      OV_FREE(str);
      va_end(args);
      return;
    }
    n += static_cast<int>(alen);
    // Growth leaves 20 spare characters. After "id=" and a 100-character id, n is 103, so 124
    // bytes are allocated and s becomes 123.
    if (n > s) {
      auto* p = static_cast<char*>(OV_REALLOC(str, n + 21));
      if (p == nullptr) {
        OV_FREE(str);
        va_end(args);
        return;
      }
      str = p;
      s = n + 20;
    }
    BUF_strlcat(str, a, static_cast<size_t>(s) + 1);
  }
  va_end(args);
  ERR_set_error_data(str, ERR_DATA_ALLOCATED | ERR_DATA_STRING);
}

// Marks the newest entry so that ERR_pop_to_mark can discard whatever is queued after it. An empty
// queue has no entry to mark and gives 0; a later pop then empties the queue, which restores the
// same state.
extern "C" OV_API int ERR_set_mark(void) {
  ERR_THREAD_STATE* es = ERR_get_state();
  if (es->bottom == es->top) return 0;
  es->flags[es->top] |= ERR_MARK_FLAG;
  return 1;
}

extern "C" OV_API int ERR_pop_to_mark(void) {
  ERR_THREAD_STATE* es = ERR_get_state();
  // Discards from the newest entry backwards until a marked one is found, or the queue is empty if
  // there is none.
  while (es->bottom != es->top && (es->flags[es->top] & ERR_MARK_FLAG) == 0) {
    ov::err::clear_slot(es, es->top);
    // Steps back with wrap-around, from slot 0 to slot 15.
    es->top = es->top == 0 ? ERR_NUM_ERRORS - 1 : es->top - 1;
  }
  if (es->bottom == es->top) return 0;
  // The marked entry itself stays queued and loses only its mark, so an earlier mark can be
  // reached by the next pop.
  es->flags[es->top] &= ~ERR_MARK_FLAG;
  return 1;
}

extern "C" OV_API int ERR_get_next_error_library(void) { return fns()->cb_get_next_lib(); }

extern "C" OV_API LHASH* ERR_get_string_table(void) { return fns()->cb_err_get(0); }
// With the default implementation a non-null result carries a reference, to be returned through
// ERR_release_err_state_table. Until then the table is not freed, even when its last state goes.
extern "C" OV_API LHASH* ERR_get_err_state_table(void) { return fns()->cb_thread_get(0); }
extern "C" OV_API void ERR_release_err_state_table(LHASH** hash) {
  fns()->cb_thread_release(hash);
}
