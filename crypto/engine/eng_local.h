// crypto/engine/eng_local.h: the ENGINE record and the framework's internal helpers. Every
// list, table and reference operation runs under CRYPTO_LOCK_ENGINE (write mode); the helpers
// named unlocked_* expect the caller to hold it.
#pragma once

#include <atomic>
#include <type_traits>

#include <orvane/engine.h>
#include <orvane/lhash.h>

#include "crypto/internal/engine_load.h"
#include "crypto/internal/lock.h"

namespace ov::engine {

// The fields a lookup copies and the dynamic engine saves and clears, id through flags.
struct Fields {
  const char* id;
  const char* name;
  const struct rsa_meth_st* rsa_meth;
  const struct dsa_method* dsa_meth;
  const struct dh_method* dh_meth;
  const struct ecdh_method* ecdh_meth;
  const struct ecdsa_method* ecdsa_meth;
  const struct rand_meth_st* rand_meth;
  const struct store_method_st* store_meth;
  ENGINE_CIPHERS_PTR ciphers;
  ENGINE_DIGESTS_PTR digests;
  ENGINE_GEN_INT_FUNC_PTR destroy;
  ENGINE_GEN_INT_FUNC_PTR init;
  ENGINE_GEN_INT_FUNC_PTR finish;
  ENGINE_CTRL_FUNC_PTR ctrl;
  ENGINE_LOAD_KEY_PTR load_privkey;
  ENGINE_LOAD_KEY_PTR load_pubkey;
  const ENGINE_CMD_DEFN* cmd_defns;
  int flags;
};

}  // namespace ov::engine

struct engine_st {
  ov::engine::Fields f;
  int struct_ref;  // holders of the record
  int funct_ref;   // users of its implementations; each also holds a structural reference
  CRYPTO_EX_SLOTS ex_data;
  engine_st* prev;
  engine_st* next;
};

namespace ov::engine {

using CleanupFn = void();
// Cleanup callbacks run by ENGINE_cleanup: tables go to the front, the list to the end.
// Both expect the lock to be held.
void cleanup_add_first(CleanupFn* cb);
void cleanup_add_last(CleanupFn* cb);

// Reference helpers (lock held).
[[nodiscard]] int unlocked_init(ENGINE* e);
// With release_for_handlers (the caller's guard of CRYPTO_LOCK_ENGINE), the lock is dropped
// while the engine's finish handler runs.
int unlocked_finish(ENGINE* e, WriteLock* release_for_handlers);
// Releases a structural reference; with use_add_lock the count changes through CRYPTO_add_lock
// (the lock must then not be held).
int free_util(ENGINE* e, bool use_add_lock);

// Per-algorithm tables: LHASH of piles keyed by NID; the pointer is read without the lock so
// that a lookup with nothing registered costs no locking.
using Table = std::atomic<LHASH*>;
[[nodiscard]] int table_register(Table* table, CleanupFn* cleanup, ENGINE* e, const int* nids,
                                 int num, bool set_default);
void table_unregister(Table* table, ENGINE* e);
void table_cleanup(Table* table);
ENGINE* table_select(Table* table, int nid);

// The key of the method tables (RSA, DSA, DH, ECDH, ECDSA, RAND, STORE), which hold one pile.
inline constexpr int kMethodNid = 1;

// One per-algorithm table. Slot is the field through which an engine offers the algorithm; an
// engine without it is not registered (and that is no failure). A method is filed under
// kMethodNid, a selector (ciphers, digests) under every NID it reports.
template <auto Slot>
struct AlgTable {
  static inline Table table{nullptr};

  static void cleanup() { table_cleanup(&table); }

  static int add(ENGINE* e, bool set_default) {
    const auto offer = e->f.*Slot;
    if (offer == nullptr) return 1;
    const int* nids = &kMethodNid;
    int num = 1;
    if constexpr (std::is_function_v<std::remove_pointer_t<decltype(offer)>>) {
      nids = nullptr;
      num = offer(e, nullptr, &nids, 0);
      if (num <= 0 || nids == nullptr) return 1;
    }
    return table_register(&table, cleanup, e, nids, num, set_default);
  }

  static void add_all() {
    for (ENGINE* e = ENGINE_get_first(); e != nullptr; e = ENGINE_get_next(e)) add(e, false);
  }

  static void remove(ENGINE* e) { table_unregister(&table, e); }

  static ENGINE* select(int nid) { return table_select(&table, nid); }
};

}  // namespace ov::engine
