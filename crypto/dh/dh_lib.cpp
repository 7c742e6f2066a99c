// crypto/dh/dh_lib.cpp: Diffie-Hellman key records: creation through the default method or an
// engine's, reference counting and release, method switching, application data and the size
// of a shared secret.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/dh.h>
#include <orvane/engine.h>
#include <orvane/err.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/ex_data.h"
#include "crypto/internal/key_record.h"
#include "crypto/internal/mem.h"

namespace {
const DH_METHOD_TABLE* g_default_method = nullptr;
}  // namespace

// Records take their method at creation, so this affects only later ones. Passing null makes the
// next lookup fall back to DH_Orvane().
extern "C" OV_API void DH_set_default_method(const DH_METHOD_TABLE* meth) {
  g_default_method = meth;
}

extern "C" OV_API const DH_METHOD_TABLE* DH_get_default_method(void) {
  if (g_default_method == nullptr) g_default_method = DH_Orvane();
  return g_default_method;
}

extern "C" OV_API DH* DH_new(void) { return DH_new_method(nullptr); }

extern "C" OV_API DH* DH_new_method(ENGINE* engine) {
  ov::key_record::NewResult why;
  // The reason in why separates an allocation failure from an engine failure, so that each puts
  // its own error on the queue; ret is returned as it came.
  DH* ret = ov::key_record::make<DH>(
      engine, DH_get_default_method(),
      ov::key_record::EngineHooks<DH_METHOD_TABLE>{ENGINE_get_default_DH, ENGINE_get_DH},
      CRYPTO_EX_INDEX_DH, &why);
  if (why == ov::key_record::NewResult::kNoMemory)
    OV_ERR_R(DH, DH_NEW_METHOD, ERR_R_MALLOC_FAILURE);
  else if (why == ov::key_record::NewResult::kEngineFailed)
    OV_ERR_R(DH, DH_NEW_METHOD, ERR_R_ENGINE_LIB);
  return ret;
}

// Drops one reference; the fields are torn down only when release() reports that the record is to
// go.
extern "C" OV_API void DH_free(DH* r) {
  if (r == nullptr || !ov::key_record::release(r, CRYPTO_LOCK_DH, CRYPTO_EX_INDEX_DH)) return;
  for (BIGNUM* b : {r->p, r->g, r->q, r->j, r->counter, r->pub_key, r->priv_key})
    BN_clear_free(b);
  // The seed has to be freed before the wipe below, which destroys the pointer to it.
  OV_FREE(r->seed);
  ORVANE_cleanse(r, sizeof(*r));
  OV_FREE(r);
}

// CRYPTO_add returns the new count, so going from 1 to 2 gives 1, while a count that only reaches
// 1 had no holder before and gives 0.
extern "C" OV_API int DH_up_ref(DH* r) {
  return CRYPTO_add(&r->references, 1, CRYPTO_LOCK_DH) > 1 ? 1 : 0;
}

extern "C" OV_API int DH_set_method(DH* dh, const DH_METHOD_TABLE* meth) {
  return ov::key_record::set_method(dh, meth);
}

OV_EX_DATA_FUNCTIONS(DH, CRYPTO_EX_INDEX_DH, DH)

extern "C" OV_API int DH_size(const DH* dh) { return BN_num_bytes(dh->p); }
