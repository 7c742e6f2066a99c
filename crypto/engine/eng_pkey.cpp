// crypto/engine/eng_pkey.cpp: loading keys through an initialised engine's loaders.
// SPDX-License-Identifier: Apache-2.0
#include "crypto/engine/eng_local.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/lock.h"

namespace ov::engine {
namespace {

// Shared body of both loaders. func and failed carry the caller's function and reason codes into
// the error queue, so each entry point reports under its own name. The result is null on every
// failure, with an error queued here; otherwise the loader's key is handed on unchanged.
struct evp_pkey_st* load_key(ENGINE* e, int func, int failed, const char* key_id,
                             UI_METHOD* ui_method, void* data, bool private_key) {
  if (e == nullptr) {
    ERR_put_error(ERR_LIB_ENGINE, func, ERR_R_PASSED_NULL_PARAMETER, __FILE__, __LINE__);
    return nullptr;
  }
  bool initialised;
  {
    // funct_ref changes under this lock, so it is read under it too. The block ends before the
    // loader is called, which keeps an engine's own code from running with the lock held. The
    // caller must therefore keep its functional reference until the call returns.
    ov::WriteLock lock(CRYPTO_LOCK_ENGINE);
    initialised = e->funct_ref > 0;
  }
  if (!initialised) {
    ERR_put_error(ERR_LIB_ENGINE, func, ENGINE_R_NOT_INITIALISED, __FILE__, __LINE__);
    return nullptr;
  }
  ENGINE_LOAD_KEY_PTR loader = private_key ? e->f.load_privkey : e->f.load_pubkey;
  if (loader == nullptr) {
    ERR_put_error(ERR_LIB_ENGINE, func, ENGINE_R_NO_LOAD_FUNCTION, __FILE__, __LINE__);
    return nullptr;
  }
  struct evp_pkey_st* pkey = loader(e, key_id, ui_method, data);
  // The engine may have queued errors of its own; this one goes on top, so it is the one
  // ERR_peek_last_error reports.
  if (pkey == nullptr) {
    ERR_put_error(ERR_LIB_ENGINE, func, failed, __FILE__, __LINE__);
    return nullptr;
  }
  return pkey;
}

}  // namespace
}  // namespace ov::engine

extern "C" OV_API struct evp_pkey_st* ENGINE_load_private_key(ENGINE* e, const char* key_id,
                                                              UI_METHOD* ui_method,
                                                              void* callback_data) {
  return ov::engine::load_key(e, ENGINE_F_ENGINE_LOAD_PRIVATE_KEY,
                              ENGINE_R_FAILED_LOADING_PRIVATE_KEY, key_id, ui_method, callback_data,
                              true);
}

extern "C" OV_API struct evp_pkey_st* ENGINE_load_public_key(ENGINE* e, const char* key_id,
                                                             UI_METHOD* ui_method,
                                                             void* callback_data) {
  return ov::engine::load_key(e, ENGINE_F_ENGINE_LOAD_PUBLIC_KEY,
                              ENGINE_R_FAILED_LOADING_PUBLIC_KEY, key_id, ui_method, callback_data,
                              false);
}
