// crypto/mem_dbg.cpp: leak tracking. Installed as the debug hooks (CRYPTO_dbg_*) and turned on
// with CRYPTO_mem_ctrl, it records every live block in an LHASH keyed by address, together with
// the thread's stack of information texts, and prints what is still live.
// Its own bookkeeping allocates with checking disabled for the calling thread (MemCheck_off),
// which holds CRYPTO_LOCK_DEBUG_MALLOC2 until checking is enabled again.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <orvane/bio.h>
#include <orvane/buffer.h>
#include <orvane/crypto.h>
#include <orvane/lhash.h>

#include "crypto/internal/lock.h"
#include "crypto/internal/mem.h"
#include "crypto/internal/print.h"

namespace ov::memdbg {
namespace {

// One pushed information text. Entries of a thread form a stack through next, and amih points at
// the top. The strings are kept as pointers, so they must outlive the entry, which can stay alive
// after its pop while a tracked block refers to it.
struct AppInfo {
  unsigned long thread;
  const char* file;
  int line;
  const char* info;
  AppInfo* next;  // the older entry of the same thread
  // One reference comes from the table or from the newer entry's next, plus one for each Mem whose
  // app_info points here.
  int references;
};

struct Mem {
  void* addr;
  int num;
  const char* file;
  int line;
  unsigned long thread;
  unsigned long order;
  time_t time;
  // Top of the allocating thread's info stack at that moment, or null if it had none. The record
  // owns one reference to it.
  AppInfo* app_info;
};

// The mode and the options are read without the lock (the cheap "is checking on at all" test on
// every allocation), so they are atomic; everything else here changes under the lock.
std::atomic<int> mh_mode{CRYPTO_MEM_CHECK_OFF};
unsigned long num_disable = 0;
unsigned long disabling_thread = 0;
std::atomic<long> options{0};  // V_CRYPTO_MDEBUG_TIME and _THREAD add fields to the report
unsigned long order = 0;
LHASH* mh = nullptr;    // Mem records by address
LHASH* amih = nullptr;  // newest AppInfo of each thread

// Hashes the address alone, so a lookup needs only a zeroed Mem with addr filled in. The shifts
// mix in higher bits, since aligned addresses have low bits that are always zero.
unsigned long mem_hash(const void* a) {
  auto ret = reinterpret_cast<unsigned long>(static_cast<const Mem*>(a)->addr);
  return ret * 17851 + (ret >> 14) * 7 + (ret >> 4) * 251;
}
// Follows the LHASH convention: zero means equal, so a differing address gives 1.
int mem_cmp(const void* a, const void* b) {
  return static_cast<const Mem*>(a)->addr != static_cast<const Mem*>(b)->addr;
}
unsigned long app_info_hash(const void* a) {
  const unsigned long ret = static_cast<const AppInfo*>(a)->thread;
  return ret * 17851 + (ret >> 14) * 7 + (ret >> 4) * 251;
}
int app_info_cmp(const void* a, const void* b) {
  return static_cast<const AppInfo*>(a)->thread != static_cast<const AppInfo*>(b)->thread;
}

// Drops one reference. An entry that reaches zero is freed and gives up its own reference to next,
// so the loop goes on down the stack until an entry is still in use.
void app_info_free(AppInfo* inf) {
  while (inf != nullptr && --inf->references <= 0) {
    AppInfo* next = inf->next;
    OV_FREE(inf);
    inf = next;
  }
}

// Removes the calling thread's newest entry and makes the one below it the top. With B above A and
// a block still holding B, B goes from 2 to 1 and stays, while A goes from 1 to 2: one for the
// table, one for B's link.
AppInfo* pop_info() {
  if (amih == nullptr) return nullptr;
  AppInfo tmp{};
  tmp.thread = CRYPTO_thread_id();
  auto* ret = static_cast<AppInfo*>(lh_delete(amih, &tmp));
  if (ret == nullptr) return nullptr;
  AppInfo* next = ret->next;
  if (next != nullptr) {
    // Taken for the table before ret lets go of its link, so next cannot drop to zero in between.
    next->references++;
    lh_insert(amih, next);
  }
  if (--ret->references <= 0) {
    ret->next = nullptr;
    if (next != nullptr) next->references--;
    OV_FREE(ret);
  }
  return ret;  // only compared with null by callers
}

// Formats one leak record through put(line): the block line, then the thread's info texts.
template <typename Put>
struct LeakPrinter {
  Put put;
  void* skip;  // the BIO being printed to is not a leak
  long bytes = 0;
  int chunks = 0;

  void print(const Mem* m) {
    if (m->addr == skip) return;
    char buf[1024];
    size_t n = 0;
    if (options & V_CRYPTO_MDEBUG_TIME) {
      struct tm lcl {};
      localtime_r(&m->time, &lcl);
      BIO_snprintf(buf, sizeof(buf), "[%02d:%02d:%02d] ", lcl.tm_hour, lcl.tm_min, lcl.tm_sec);
      n = std::strlen(buf);
    }
    BIO_snprintf(buf + n, sizeof(buf) - n, "%5lu file=%s, line=%d, ", m->order, m->file, m->line);
    n = std::strlen(buf);
    if (options & V_CRYPTO_MDEBUG_THREAD) {
      BIO_snprintf(buf + n, sizeof(buf) - n, "thread=%lu, ", m->thread);
      n = std::strlen(buf);
    }
    BIO_snprintf(buf + n, sizeof(buf) - n, "number=%d, address=%08lX\n", m->num,
                 static_cast<unsigned long>(reinterpret_cast<uintptr_t>(m->addr)));
    put(buf);
    chunks++;
    bytes += m->num;

    const AppInfo* amip = m->app_info;
    if (amip == nullptr) return;
    const unsigned long ti = amip->thread;
    size_t depth = 0;
    do {
      // The '>' indent grows with the depth; it is capped so a deep stack cannot overrun.
      depth = depth < 64 ? depth + 1 : depth;
      std::memset(buf, '>', depth);
      BIO_snprintf(buf + depth, sizeof(buf) - depth, " thread=%lu, file=%s, line=%d, info=\"",
                   amip->thread, amip->file, amip->line);
      size_t len = std::strlen(buf);
      const size_t info_len = std::strlen(amip->info);
      // Three bytes are kept for the closing quote, the newline and the terminator. With a 40-byte
      // prefix, a text longer than 85 bytes is cut to 85, and the terminator lands in byte 127.
      if (128 - len - 3 < info_len) {  // long texts are cut to keep the line within 128
        std::memcpy(buf + len, amip->info, 128 - len - 3);
        len = 128 - 3;
      } else {
        BUF_strlcpy(buf + len, amip->info, sizeof(buf) - len);
        len = std::strlen(buf);
      }
      BIO_snprintf(buf + len, sizeof(buf) - len, "\"\n");
      put(buf);
      // An entry can be reached from a record after it was popped, so the walk shows the stack as
      // it was when the block was allocated.
      amip = amip->next;
    } while (amip != nullptr && amip->thread == ti);
  }
};

template <typename Put>
void mem_leaks(Put put, void* skip) {
  if (mh == nullptr && amih == nullptr) return;
  // Printing may itself allocate. With checking off for this thread, those blocks are not recorded
  // and the table does not change during the walk.
  MemCheck_off();
  LeakPrinter<Put> printer{put, skip};
  if (mh != nullptr)
    lh_doall_arg(mh, [](void* m, void* l) {
      static_cast<LeakPrinter<Put>*>(l)->print(static_cast<const Mem*>(m));
    }, &printer);
  if (printer.chunks != 0) {
    char buf[128];
    BIO_snprintf(buf, sizeof(buf), "%ld bytes leaked in %d chunks\n", printer.bytes,
                 printer.chunks);
    put(buf);
  } else {
    // Nothing leaked: the tables themselves go, so they do not show as leaks later.
    const int old_mode = mh_mode;
    // With tracking off, the hooks return early for the frees made by lh_free and do not touch the
    // table being destroyed. The mode must be restored before MemCheck_on, which does nothing
    // unless the ON bit is set and would leave the lock held.
    mh_mode = CRYPTO_MEM_CHECK_OFF;
    lh_free(mh);
    mh = nullptr;
    if (amih != nullptr && lh_num_items(amih) == 0) {
      lh_free(amih);
      amih = nullptr;
    }
    mh_mode = old_mode;
  }
  MemCheck_on();
}

}  // namespace
}  // namespace ov::memdbg

using namespace ov::memdbg;

extern "C" OV_API int CRYPTO_mem_ctrl(int mode) {
  const int ret = mh_mode;
  ov::WriteLock lock(CRYPTO_LOCK_DEBUG_MALLOC);
  switch (mode) {
    case CRYPTO_MEM_CHECK_ON:
      mh_mode = CRYPTO_MEM_CHECK_ON | CRYPTO_MEM_CHECK_ENABLE;
      num_disable = 0;
      break;
    case CRYPTO_MEM_CHECK_OFF:
      mh_mode = 0;
      num_disable = 0;
      break;
    case CRYPTO_MEM_CHECK_DISABLE:
      if (mh_mode & CRYPTO_MEM_CHECK_ON) {
        if (num_disable == 0 || disabling_thread != CRYPTO_thread_id()) {
          // The long-held lock 2 must not be claimed while holding lock 1 (deadlock). It stays
          // held after this call, until checking is enabled again, so it is no scoped lock.
          lock.unlock();
          CRYPTO_w_lock(CRYPTO_LOCK_DEBUG_MALLOC2);
          lock.relock();
          mh_mode &= ~CRYPTO_MEM_CHECK_ENABLE;
          disabling_thread = CRYPTO_thread_id();
        }
        num_disable++;
      }
      break;
    case CRYPTO_MEM_CHECK_ENABLE:
      if ((mh_mode & CRYPTO_MEM_CHECK_ON) && num_disable != 0) {
        if (--num_disable == 0) {
          mh_mode |= CRYPTO_MEM_CHECK_ENABLE;
          CRYPTO_w_unlock(CRYPTO_LOCK_DEBUG_MALLOC2);
        }
      }
      break;
    default: break;
  }
  return ret;
}

extern "C" OV_API int CRYPTO_is_mem_check_on(void) {
  int ret = 0;
  if (mh_mode & CRYPTO_MEM_CHECK_ON) {
    ov::ReadLock lock(CRYPTO_LOCK_DEBUG_MALLOC);
    ret = (mh_mode & CRYPTO_MEM_CHECK_ENABLE) || disabling_thread != CRYPTO_thread_id();
  }
  return ret;
}

extern "C" OV_API void CRYPTO_dbg_set_options(long bits) { options = bits; }
extern "C" OV_API long CRYPTO_dbg_get_options(void) { return options; }

extern "C" OV_API void CRYPTO_dbg_malloc(void* addr, int num, const char* file, int line,
                                         int before_p) {
  // Acts only on the call after the allocation, when the address is known. The mask drops the 128
  // flag added by CRYPTO_dbg_realloc: 129 & 127 is 1.
  if ((before_p & 127) != 1 || addr == nullptr || !CRYPTO_is_mem_check_on()) return;
  MemCheck_off();
  auto* m = static_cast<Mem*>(OV_MALLOC(sizeof(Mem)));
  if (m != nullptr && mh == nullptr && (mh = lh_new(mem_hash, mem_cmp)) == nullptr) {
    OV_FREE(m);
    m = nullptr;
  }
  // Without memory for the record the block simply goes untracked; it stays the caller's.
  if (m != nullptr) {
    m->addr = addr;
    m->file = file;
    m->line = line;
    m->num = num;
    m->thread = (options & V_CRYPTO_MDEBUG_THREAD) ? CRYPTO_thread_id() : 0;
    m->order = order++;
    m->time = (options & V_CRYPTO_MDEBUG_TIME) ? std::time(nullptr) : 0;
    m->app_info = nullptr;
    if (amih != nullptr) {
      AppInfo tmp{};
      tmp.thread = CRYPTO_thread_id();
      auto* amim = static_cast<AppInfo*>(lh_retrieve(amih, &tmp));
      if (amim != nullptr) {
        m->app_info = amim;
        // Keeps the info text alive for the report even if the thread pops it before the block is
        // freed.
        amim->references++;
      }
    }
    auto* old = static_cast<Mem*>(lh_insert(mh, m));
    // A record already stored under this address is stale: its block was released without being
    // seen, for example while tracking was off.
    if (old != nullptr) {
      app_info_free(old->app_info);
      OV_FREE(old);
    }
  }
  MemCheck_on();
}

extern "C" OV_API void CRYPTO_dbg_free(void* addr, int before_p) {
  // The record goes before the block is released. Afterwards another thread could be given the
  // same address, and its new record would be removed instead.
  if (before_p != 0 || addr == nullptr || mh == nullptr || !CRYPTO_is_mem_check_on()) return;
  MemCheck_off();
  Mem m{};
  m.addr = addr;
  auto* mp = static_cast<Mem*>(lh_delete(mh, &m));
  if (mp != nullptr) {
    app_info_free(mp->app_info);
    OV_FREE(mp);
  }
  MemCheck_on();
}

extern "C" OV_API void CRYPTO_dbg_realloc(void* addr1, void* addr2, int num, const char* file,
                                          int line, int before_p) {
  // A null addr2 means the reallocation failed and the old block is still live, so its record
  // stays.
  if (before_p != 1 || addr2 == nullptr) return;
  if (addr1 == nullptr) {
    CRYPTO_dbg_malloc(addr2, num, file, line, 128 | before_p);
    return;
  }
  if (mh == nullptr || !CRYPTO_is_mem_check_on()) return;
  MemCheck_off();
  Mem m{};
  m.addr = addr1;
  // The address is the hash key, so the record is taken out, changed and inserted again. It keeps
  // the order, file, line and info of the first allocation.
  auto* mp = static_cast<Mem*>(lh_delete(mh, &m));
  if (mp != nullptr) {
    mp->addr = addr2;
    mp->num = num;
    lh_insert(mh, mp);
  }
  MemCheck_on();
}

extern "C" OV_API int CRYPTO_push_info_(const char* info, const char* file, int line) {
  if (!CRYPTO_is_mem_check_on()) return 0;
  int ret = 0;
  MemCheck_off();
  auto* ami = static_cast<AppInfo*>(OV_MALLOC(sizeof(AppInfo)));
  if (ami != nullptr && amih == nullptr && (amih = lh_new(app_info_hash, app_info_cmp)) == nullptr) {
    OV_FREE(ami);
    ami = nullptr;
  }
  if (ami != nullptr) {
    ami->thread = CRYPTO_thread_id();
    ami->file = file;
    ami->line = line;
    ami->info = info != nullptr ? info : "";
    ami->references = 1;
    // lh_insert returns the entry it replaces, which is this thread's former top. The table's
    // reference to it passes to next, so its count does not change.
    ami->next = static_cast<AppInfo*>(lh_insert(amih, ami));
    ret = 1;
  }
  MemCheck_on();
  return ret;
}

extern "C" OV_API int CRYPTO_pop_info(void) {
  if (!CRYPTO_is_mem_check_on()) return 0;
  MemCheck_off();
  const int ret = pop_info() != nullptr;
  MemCheck_on();
  return ret;
}

extern "C" OV_API int CRYPTO_remove_all_info(void) {
  if (!CRYPTO_is_mem_check_on()) return 0;
  int ret = 0;
  MemCheck_off();
  while (pop_info() != nullptr) ret++;
  MemCheck_on();
  return ret;
}

extern "C" OV_API void CRYPTO_mem_leaks(struct bio_st* b) {
  if (b == nullptr) return;
  // The BIO is itself a live block, so it is passed as skip to stay out of the report.
  mem_leaks([b](const char* text) { ov::print::bio_puts(b, text); }, b);
}

extern "C" OV_API void CRYPTO_mem_leaks_fp(FILE* fp) {
  if (fp == nullptr) return;
  // No record has a null address, so a null skip leaves nothing out.
  mem_leaks([fp](const char* text) { std::fputs(text, fp); }, nullptr);
}

extern "C" OV_API void CRYPTO_mem_leaks_cb(CRYPTO_MEM_LEAK_CB* cb) {
  if (mh == nullptr || cb == nullptr) return;
  ov::WriteLock lock(CRYPTO_LOCK_DEBUG_MALLOC2);
  lh_doall_arg(mh, [](void* m, void* f) {
    const auto* mem = static_cast<const Mem*>(m);
    reinterpret_cast<CRYPTO_MEM_LEAK_CB*>(f)(mem->order, mem->file, mem->line, mem->num, mem->addr);
  }, reinterpret_cast<void*>(cb));
}
