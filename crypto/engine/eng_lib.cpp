// crypto/engine/eng_lib.cpp: the ENGINE record (creation, structural release, setters and
// getters, application data), the cleanup list and ENGINE_cleanup.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include <orvane/rand.h>
#include <orvane/stack.h>

#include "crypto/engine/eng_local.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/ex_data.h"
#include "crypto/internal/lock.h"
#include "crypto/internal/mem.h"

namespace ov::engine {
namespace {

// Manages the lifetime of the ENGINE record by counting, and gives access to its contents.
// ENGINE_new starts struct_ref at 1, ENGINE_up_ref raises it, and free_util destroys the record
// once it reaches 0. The setters and getters work on e->f without taking the lock, so an engine
// should be filled in before it is shared. Clean-up callbacks are queued through cleanup_add_first
// and cleanup_add_last, and ENGINE_cleanup runs them and discards the queue.
PTR_STACK* g_cleanup_stack = nullptr;  // of CleanupItem*
struct CleanupItem {
  CleanupFn* cb;
};

// Files cb at loc of the cleanup list (-1: at the end); when memory runs out it is dropped.
// A callback already filed is not filed again: the engine list files its cleanup each time it
// goes from empty to non-empty, which would otherwise grow the list by one item per cycle.
void cleanup_add(CleanupFn* cb, int loc) {
  if (g_cleanup_stack == nullptr) g_cleanup_stack = sk_new_null();
  if (g_cleanup_stack == nullptr) return;
  for (int i = 0; i < sk_num(g_cleanup_stack); ++i)
    if (static_cast<CleanupItem*>(sk_value(g_cleanup_stack, i))->cb == cb) return;
  auto* item = static_cast<CleanupItem*>(OV_MALLOC(sizeof(CleanupItem)));
  if (item == nullptr) return;
  item->cb = cb;
  if (sk_insert(g_cleanup_stack, item, loc) == 0) OV_FREE(item);
}

// Only its address matters: each copy of the library in a process has its own, so a loaded module
// can compare addresses to tell whether it shares this copy.
int g_static_state;

// ENGINE_set_id and ENGINE_set_name: both texts are required (func names the caller in the
// error); the engine keeps the pointer, not a copy.
int set_text(ENGINE* e, const char* Fields::*slot, const char* text, int func) {
  if (e == nullptr || text == nullptr) {
    ERR_put_error(ERR_LIB_ENGINE, func, ERR_R_PASSED_NULL_PARAMETER, __FILE__, __LINE__);
    return 0;
  }
  e->f.*slot = text;
  return 1;
}

}  // namespace

void cleanup_add_first(CleanupFn* cb) { cleanup_add(cb, 0); }
void cleanup_add_last(CleanupFn* cb) { cleanup_add(cb, -1); }

// Gives back one structural reference. Pass true when the engine lock is not held, as ENGINE_free
// does, and false under the lock, as unlocked_finish and list_remove do. For a built-in engine the
// count is 1 after ENGINE_new, 2 once listed, 1 after load_builtin frees its own reference, and 0
// on removal if nobody else holds one.
int free_util(ENGINE* e, bool use_add_lock) {
  if (e == nullptr) {
    OV_ERR_R(ENGINE, ENGINE_FREE_UTIL, ERR_R_PASSED_NULL_PARAMETER);
    return 0;
  }
  const int i = use_add_lock ? CRYPTO_add(&e->struct_ref, -1, CRYPTO_LOCK_ENGINE)
                             : --e->struct_ref;
  if (i > 0) return 1;
  // destroy must run before detach: for a loaded engine the handler may be code in the shared
  // object, whose handle sits in the application data and is released by ctx_free.
  if (e->f.destroy != nullptr) e->f.destroy(e);
  ov::ex_data::detach(CRYPTO_EX_INDEX_ENGINE, e);
  OV_FREE(e);
  return 1;
}

}  // namespace ov::engine

extern "C" OV_API ENGINE* ENGINE_new(void) {
  auto* ret = static_cast<ENGINE*>(OV_MALLOC(sizeof(ENGINE)));
  if (ret == nullptr) {
    OV_ERR_R(ENGINE, ENGINE_NEW, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  // Zeroing leaves the handlers null, which callers such as unlocked_init and ENGINE_get_cipher
  // read as not provided.
  std::memset(ret, 0, sizeof(ENGINE));
  ret->struct_ref = 1;
  if (!ov::ex_data::attach(CRYPTO_EX_INDEX_ENGINE, ret)) {
    OV_FREE(ret);
    OV_ERR_R(ENGINE, ENGINE_NEW, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  return ret;
}

extern "C" OV_API int ENGINE_free(ENGINE* e) { return ov::engine::free_util(e, true); }

extern "C" OV_API int ENGINE_up_ref(ENGINE* e) {
  if (e == nullptr) {
    OV_ERR_R(ENGINE, ENGINE_UP_REF, ERR_R_PASSED_NULL_PARAMETER);
    return 0;
  }
  // The caller must already hold a reference, or the record could be freed before the count rises.
  CRYPTO_add(&e->struct_ref, 1, CRYPTO_LOCK_ENGINE);
  return 1;
}

extern "C" OV_API void ENGINE_cleanup(void) {
  using ov::engine::g_cleanup_stack;
  if (g_cleanup_stack != nullptr) {
    // Table cleanups sit at the front (newest first), the list cleanup at the end.
    for (int i = 0; i < sk_num(g_cleanup_stack); ++i) {
      auto* item = static_cast<ov::engine::CleanupItem*>(sk_value(g_cleanup_stack, i));
      item->cb();
      OV_FREE(item);
    }
    sk_free(g_cleanup_stack);
    g_cleanup_stack = nullptr;
  }
  // Runs even when nothing was queued, so that a random method taken from an engine does not stay
  // selected.
  RAND_set_rand_method(nullptr);
}

OV_EX_DATA_FUNCTIONS(ENGINE, CRYPTO_EX_INDEX_ENGINE, const ENGINE)

extern "C" OV_API int ENGINE_set_id(ENGINE* e, const char* id) {
  return ov::engine::set_text(e, &ov::engine::Fields::id, id, ENGINE_F_ENGINE_SET_ID);
}

extern "C" OV_API int ENGINE_set_name(ENGINE* e, const char* name) {
  return ov::engine::set_text(e, &ov::engine::Fields::name, name, ENGINE_F_ENGINE_SET_NAME);
}

// ENGINE_set_X, which stores v in the field (and succeeds), and ENGINE_get_X, which reads it.
#define OV_ENGINE_FIELD(X, type, field)                                                  \
  extern "C" OV_API int ENGINE_set_##X(ENGINE* e, type v) {                              \
    e->f.field = v;                                                                      \
    return 1;                                                                            \
  }                                                                                      \
  extern "C" OV_API type ENGINE_get_##X(const ENGINE* e) { return e->f.field; }

OV_ENGINE_FIELD(RSA, const struct rsa_meth_st*, rsa_meth)
OV_ENGINE_FIELD(DSA, const struct dsa_method*, dsa_meth)
OV_ENGINE_FIELD(ECDH, const struct ecdh_method*, ecdh_meth)
OV_ENGINE_FIELD(ECDSA, const struct ecdsa_method*, ecdsa_meth)
OV_ENGINE_FIELD(DH, const struct dh_method*, dh_meth)
OV_ENGINE_FIELD(RAND, const struct rand_meth_st*, rand_meth)
OV_ENGINE_FIELD(STORE, const struct store_method_st*, store_meth)
OV_ENGINE_FIELD(destroy_function, ENGINE_GEN_INT_FUNC_PTR, destroy)
OV_ENGINE_FIELD(init_function, ENGINE_GEN_INT_FUNC_PTR, init)
OV_ENGINE_FIELD(finish_function, ENGINE_GEN_INT_FUNC_PTR, finish)
OV_ENGINE_FIELD(ctrl_function, ENGINE_CTRL_FUNC_PTR, ctrl)
OV_ENGINE_FIELD(load_privkey_function, ENGINE_LOAD_KEY_PTR, load_privkey)
OV_ENGINE_FIELD(load_pubkey_function, ENGINE_LOAD_KEY_PTR, load_pubkey)
OV_ENGINE_FIELD(ciphers, ENGINE_CIPHERS_PTR, ciphers)
OV_ENGINE_FIELD(digests, ENGINE_DIGESTS_PTR, digests)
OV_ENGINE_FIELD(flags, int, flags)
OV_ENGINE_FIELD(cmd_defns, const ENGINE_CMD_DEFN*, cmd_defns)

extern "C" OV_API const char* ENGINE_get_id(const ENGINE* e) { return e->f.id; }
extern "C" OV_API const char* ENGINE_get_name(const ENGINE* e) { return e->f.name; }

// Asks the engine's ciphers handler for a single nid; the null third argument means that no list
// of nids is wanted.
extern "C" OV_API const struct evp_cipher_st* ENGINE_get_cipher(ENGINE* e, int nid) {
  const struct evp_cipher_st* ret = nullptr;
  ENGINE_CIPHERS_PTR fn = e != nullptr ? e->f.ciphers : nullptr;
  // A null engine, a missing handler, a refusal, and a handler that reports success without
  // setting ret all end in the same error.
  if (fn == nullptr || fn(e, &ret, nullptr, nid) == 0 || ret == nullptr) {
    OV_ERR(ENGINE, ENGINE_GET_CIPHER, UNIMPLEMENTED_CIPHER);
    return nullptr;
  }
  return ret;
}

extern "C" OV_API const struct env_md_st* ENGINE_get_digest(ENGINE* e, int nid) {
  const struct env_md_st* ret = nullptr;
  ENGINE_DIGESTS_PTR fn = e != nullptr ? e->f.digests : nullptr;
  if (fn == nullptr || fn(e, &ret, nullptr, nid) == 0 || ret == nullptr) {
    OV_ERR(ENGINE, ENGINE_GET_DIGEST, UNIMPLEMENTED_DIGEST);
    return nullptr;
  }
  return ret;
}

// dynamic_load passes this address to the module as static_state.
extern "C" OV_API void* ENGINE_get_static_state(void) { return &ov::engine::g_static_state; }
