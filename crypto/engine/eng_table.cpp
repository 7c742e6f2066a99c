// crypto/engine/eng_table.cpp: the per-algorithm tables. Each is an LHASH of piles keyed by
// NID: the engines registered for the NID in registration order and the chosen default, which
// holds a functional reference. A choice is cached until a registration touches the pile.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/err.h>
#include <orvane/stack.h>

#include "crypto/engine/eng_local.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/lock.h"
#include "crypto/internal/mem.h"

namespace ov::engine {
namespace {

struct Pile {
  int nid;
  PTR_STACK* sk;  // candidates
  ENGINE* funct;  // the default, holding a functional reference, or null
  int uptodate;
};

std::atomic<unsigned int> g_table_flags{0};

unsigned long pile_hash(const void* p) {
  return static_cast<unsigned long>(static_cast<const Pile*>(p)->nid);
}

int pile_cmp(const void* a, const void* b) {
  return static_cast<const Pile*>(a)->nid - static_cast<const Pile*>(b)->nid;
}

Pile* find_pile(LHASH* t, int nid) {
  Pile probe{nid, nullptr, nullptr, 0};
  return static_cast<Pile*>(lh_retrieve(t, &probe));
}

void remove_candidate(Pile* pile, ENGINE* e) {
  for (int i = sk_num(pile->sk) - 1; i >= 0; --i) {
    if (sk_value(pile->sk, i) == e) {
      sk_delete(pile->sk, i);
      pile->uptodate = 0;
    }
  }
}

void unregister_cb(void* p, void* arg) {
  auto* pile = static_cast<Pile*>(p);
  auto* e = static_cast<ENGINE*>(arg);
  remove_candidate(pile, e);
  if (pile->funct == e) {
    unlocked_finish(e, nullptr);
    pile->funct = nullptr;
  }
}

void cleanup_cb(void* p) {
  auto* pile = static_cast<Pile*>(p);
  sk_free(pile->sk);
  if (pile->funct != nullptr) unlocked_finish(pile->funct, nullptr);
  OV_FREE(pile);
}

Pile* new_pile(LHASH* t, int nid) {
  auto* pile = static_cast<Pile*>(OV_MALLOC(sizeof(Pile)));
  if (pile == nullptr) return nullptr;
  pile->nid = nid;
  pile->sk = sk_new_null();
  pile->funct = nullptr;
  pile->uptodate = 0;
  if (pile->sk == nullptr) {
    OV_FREE(pile);
    return nullptr;
  }
  lh_insert(t, pile);
  if (t->error > 0) {
    sk_free(pile->sk);
    OV_FREE(pile);
    return nullptr;
  }
  return pile;
}

}  // namespace

int table_register(Table* table, CleanupFn* cleanup, ENGINE* e, const int* nids, int num,
                   bool set_default) {
  ov::WriteLock lock(CRYPTO_LOCK_ENGINE);
  LHASH* t = table->load(std::memory_order_acquire);
  if (t == nullptr) {
    t = lh_new(pile_hash, pile_cmp);
    if (t == nullptr) return 0;
    table->store(t, std::memory_order_release);
    cleanup_add_first(cleanup);
  }
  for (int k = 0; k < num; ++k) {
    Pile* pile = find_pile(t, nids[k]);
    if (pile == nullptr) pile = new_pile(t, nids[k]);
    if (pile == nullptr) return 0;
    // A repeated registration moves the engine to the end.
    remove_candidate(pile, e);
    if (sk_push(pile->sk, e) == 0) return 0;
    pile->uptodate = 0;
    if (set_default) {
      if (unlocked_init(e) == 0) {
        OV_ERR(ENGINE, ENGINE_TABLE_REGISTER, INIT_FAILED);
        return 0;
      }
      if (pile->funct != nullptr) unlocked_finish(pile->funct, nullptr);
      pile->funct = e;
    }
  }
  return 1;
}

void table_unregister(Table* table, ENGINE* e) {
  ov::WriteLock lock(CRYPTO_LOCK_ENGINE);
  LHASH* t = table->load(std::memory_order_acquire);
  if (t != nullptr) lh_doall_arg(t, unregister_cb, e);
}

void table_cleanup(Table* table) {
  ov::WriteLock lock(CRYPTO_LOCK_ENGINE);
  LHASH* t = table->load(std::memory_order_acquire);
  if (t == nullptr) return;
  lh_doall(t, cleanup_cb);
  lh_free(t);
  table->store(nullptr, std::memory_order_release);
}

ENGINE* table_select(Table* table, int nid) {
  // Nothing registered: no lock, no error.
  if (table->load(std::memory_order_acquire) == nullptr) return nullptr;
  // Failed initialisations during a choice are not the caller's errors.
  ERR_set_mark();
  ENGINE* ret = nullptr;
  {
    ov::WriteLock lock(CRYPTO_LOCK_ENGINE);
    LHASH* t = table->load(std::memory_order_acquire);
    Pile* pile = t != nullptr ? find_pile(t, nid) : nullptr;
    if (pile != nullptr) {
      if (pile->funct != nullptr && unlocked_init(pile->funct) != 0) {
        ret = pile->funct;
      } else if (pile->uptodate == 0) {
        const bool noinit = (g_table_flags.load() & ENGINE_TABLE_FLAG_NOINIT) != 0;
        for (int i = 0; i < sk_num(pile->sk); ++i) {
          auto* e = static_cast<ENGINE*>(sk_value(pile->sk, i));
          if (noinit && e->funct_ref == 0) continue;
          if (unlocked_init(e) == 0) continue;
          ret = e;
          // The pile keeps a functional reference of its own on its default.
          if (pile->funct != e && unlocked_init(e) != 0) {
            if (pile->funct != nullptr) unlocked_finish(pile->funct, nullptr);
            pile->funct = e;
          }
          break;
        }
      }
      pile->uptodate = 1;
    }
  }
  ERR_pop_to_mark();
  return ret;
}

}  // namespace ov::engine

extern "C" OV_API unsigned int ENGINE_get_table_flags(void) {
  return ov::engine::g_table_flags.load();
}

extern "C" OV_API void ENGINE_set_table_flags(unsigned int flags) {
  ov::engine::g_table_flags.store(flags);
}
