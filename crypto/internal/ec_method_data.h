// crypto/internal/ec_method_data.h: the per-key method record that ECDSA and ECDH attach to an
// EC key on first use: the method in force (the default engine's when one is registered, else
// the default method), the engine holding a functional reference for it, the method's flags
// and the application data slots of the algorithm's class.
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <orvane/crypto.h>
#include <orvane/ec.h>
#include <orvane/engine.h>
#include <orvane/err.h>

#include "crypto/internal/mem.h"

namespace ov::ec {

template <typename Method, int ExClass, ENGINE* (*EngineDefault)(),
          const Method* (*EngineGet)(const ENGINE*), const Method* (*DefaultMethod)()>
struct MethodData {
  int init;
  ENGINE* engine;
  int flags;
  const Method* meth;
  CRYPTO_EX_SLOTS ex_data;

  // A record with the method in force now; 0 in *reason on success, else the reason code.
  static MethodData* create(int* reason) {
    auto* d = static_cast<MethodData*>(OV_MALLOC(sizeof(MethodData)));
    if (d == nullptr) {
      *reason = ERR_R_MALLOC_FAILURE;
      return nullptr;
    }
    *d = MethodData{};
    d->meth = DefaultMethod();
    d->engine = EngineDefault();
    if (d->engine != nullptr) {
      d->meth = EngineGet(d->engine);
      if (d->meth == nullptr) {
        ENGINE_finish(d->engine);
        OV_FREE(d);
        *reason = ERR_R_ENGINE_LIB;
        return nullptr;
      }
    }
    d->flags = d->meth->flags;
    if (!CRYPTO_new_ex_data(ExClass, d, &d->ex_data)) {
      if (d->engine != nullptr) ENGINE_finish(d->engine);
      OV_FREE(d);
      *reason = ERR_R_MALLOC_FAILURE;
      return nullptr;
    }
    *reason = 0;
    return d;
  }

  // The duplicate key's record: the same method, its own reference on the engine and a copy
  // of the application data.
  static void* dup(void* p) {
    const auto* from = static_cast<MethodData*>(p);
    auto* d = static_cast<MethodData*>(OV_MALLOC(sizeof(MethodData)));
    if (d == nullptr) return nullptr;
    *d = MethodData{};
    if (!CRYPTO_new_ex_data(ExClass, d, &d->ex_data)) {
      OV_FREE(d);
      return nullptr;
    }
    if (from->engine != nullptr && !ENGINE_init(from->engine)) {
      CRYPTO_free_ex_data(ExClass, d, &d->ex_data);
      OV_FREE(d);
      return nullptr;
    }
    d->engine = from->engine;
    d->meth = from->meth;
    d->flags = from->flags;
    d->init = from->init;
    CRYPTO_dup_ex_data(ExClass, &d->ex_data, const_cast<CRYPTO_EX_SLOTS*>(&from->ex_data));
    return d;
  }

  static void release(void* p) {
    if (p == nullptr) return;
    auto* d = static_cast<MethodData*>(p);
    CRYPTO_free_ex_data(ExClass, d, &d->ex_data);
    if (d->engine != nullptr) ENGINE_finish(d->engine);
    ORVANE_cleanse(d, sizeof(MethodData));
    OV_FREE(d);
  }

  // The key's record, created on first use. The insertion under the key's lock keeps the
  // first of two racing records; the loser finds it on the re-check and releases its own.
  static MethodData* of(EC_KEY* key, int* reason) {
    *reason = 0;
    auto* d = static_cast<MethodData*>(EC_KEY_get_key_method_data(key, dup, release, release));
    if (d != nullptr) return d;
    MethodData* fresh = create(reason);
    if (fresh == nullptr) return nullptr;
    EC_KEY_insert_key_method_data(key, fresh, dup, release, release);
    d = static_cast<MethodData*>(EC_KEY_get_key_method_data(key, dup, release, release));
    if (d != fresh) release(fresh);
    if (d == nullptr) *reason = ERR_R_MALLOC_FAILURE;
    return d;
  }
};

}  // namespace ov::ec

// The public functions over a key's record R (found or made by Check): the switch of its
// method, which gives up the engine the record held, and the application data of class Cls.
#define OV_EC_METHOD_DATA_FUNCTIONS(L, M, R, Check, Cls)                                     \
  extern "C" OV_API int L##_set_method(EC_KEY* key, const M* meth) {                         \
    R* d = Check(key);                                                                        \
    if (d == nullptr) return 0;                                                               \
    if (d->engine != nullptr) {                                                               \
      ENGINE_finish(d->engine);                                                               \
      d->engine = nullptr;                                                                    \
    }                                                                                         \
    d->meth = meth;                                                                           \
    return 1;                                                                                 \
  }                                                                                           \
  extern "C" OV_API int L##_get_ex_new_index(long argl, void* argp, CRYPTO_EX_new* new_func, \
                                             CRYPTO_EX_dup* dup_func,                         \
                                             CRYPTO_EX_free* free_func) {                     \
    return CRYPTO_get_ex_new_index(Cls, argl, argp, new_func, dup_func, free_func);           \
  }                                                                                           \
  extern "C" OV_API int L##_set_ex_data(EC_KEY* key, int idx, void* arg) {                   \
    R* d = Check(key);                                                                        \
    return d != nullptr ? CRYPTO_set_ex_data(&d->ex_data, idx, arg) : 0;                      \
  }                                                                                           \
  extern "C" OV_API void* L##_get_ex_data(EC_KEY* key, int idx) {                            \
    R* d = Check(key);                                                                        \
    return d != nullptr ? CRYPTO_get_ex_data(&d->ex_data, idx) : nullptr;                     \
  }
