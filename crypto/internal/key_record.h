// crypto/internal/key_record.h: the life cycle that the public-key records (RSA, DSA, DH) share:
// choosing the method through the ENGINE tables, running the method's init and finish,
// application data, and switching methods. Rec has the fields meth, engine, flags, references
// and ex_data; Meth has init, finish and flags.
#pragma once

#include <orvane/engine.h>

#include "crypto/internal/ex_data.h"
#include "crypto/internal/mem.h"

namespace ov::key_record {

// Engine queries of one algorithm: the default engine and the method an engine offers.
template <typename Meth>
struct EngineHooks {
  ENGINE* (*get_default)();
  const Meth* (*get)(const ENGINE*);
};

enum class NewResult { kOk, kNoMemory, kEngineFailed, kInitFailed };

// Allocates and sets up a record: the given engine's method (initialising the engine), or the
// default engine's, or dflt; flags from the method, one reference, the application data and
// then the method's init. prepare (optional) sets the record's own defaults before init. Null
// with the reason in *why on failure (nothing is left behind).
template <typename Rec, typename Meth>
Rec* make(ENGINE* engine, const Meth* dflt, EngineHooks<Meth> hooks, int ex_class,
          NewResult* why, void (*prepare)(Rec*) = nullptr) {
  auto* ret = static_cast<Rec*>(OV_MALLOC(sizeof(Rec)));
  if (ret == nullptr) {
    *why = NewResult::kNoMemory;
    return nullptr;
  }
  *ret = Rec{};
  ret->meth = dflt;
  if (engine != nullptr) {
    if (!ENGINE_init(engine)) {
      *why = NewResult::kEngineFailed;
      OV_FREE(ret);
      return nullptr;
    }
    ret->engine = engine;
  } else {
    ret->engine = hooks.get_default();
  }
  if (ret->engine != nullptr) {
    ret->meth = hooks.get(ret->engine);
    if (ret->meth == nullptr) {
      *why = NewResult::kEngineFailed;
      ENGINE_finish(ret->engine);
      OV_FREE(ret);
      return nullptr;
    }
  }
  ret->references = 1;
  ret->flags = ret->meth->flags;
  if (prepare != nullptr) prepare(ret);
  // The application data exist before the method's init runs, so that an engine's init may
  // keep its own per-key state there (and its finish may still read it).
  bool ok = ov::ex_data::attach(ex_class, ret);
  if (ok && ret->meth->init != nullptr && !ret->meth->init(ret)) {
    ov::ex_data::detach(ex_class, ret);
    ok = false;
  }
  if (!ok) {
    *why = NewResult::kInitFailed;
    if (ret->engine != nullptr) ENGINE_finish(ret->engine);
    OV_FREE(ret);
    return nullptr;
  }
  *why = NewResult::kOk;
  return ret;
}

// Drops a reference under the record's lock; at zero runs the method's finish, releases the
// engine and then runs the application data's free callbacks, and returns true: the caller
// then wipes and frees the fields and the record.
template <typename Rec>
[[nodiscard]] bool release(Rec* r, int lock, int ex_class) {
  if (CRYPTO_add(&r->references, -1, lock) > 0) return false;
  if (r->meth->finish != nullptr) r->meth->finish(r);
  if (r->engine != nullptr) ENGINE_finish(r->engine);
  ov::ex_data::detach(ex_class, r);
  return true;
}

// Finishes the old method, releases the engine and starts the new method.
template <typename Rec, typename Meth>
int set_method(Rec* r, const Meth* meth) {
  if (r->meth->finish != nullptr) r->meth->finish(r);
  if (r->engine != nullptr) {
    ENGINE_finish(r->engine);
    r->engine = nullptr;
  }
  r->meth = meth;
  if (meth->init != nullptr) meth->init(r);
  return 1;
}

}  // namespace ov::key_record
