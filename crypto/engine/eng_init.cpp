// crypto/engine/eng_init.cpp: functional references. The first one runs the engine's init, the
// last one its finish; each also holds a structural reference.
// SPDX-License-Identifier: Apache-2.0
#include "crypto/engine/eng_local.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/lock.h"

namespace ov::engine {

// Counts the users of a running engine in funct_ref. Both unlocked functions expect the engine
// write lock to be held, as ENGINE_init and ENGINE_finish arrange. A refused init leaves both
// counts as they were. With funct_ref at 2, one finish only lowers it to 1, and the next runs the
// handler.
int unlocked_init(ENGINE* e) {
  int to_return = 1;
  if (e->funct_ref == 0 && e->f.init != nullptr) to_return = e->f.init(e);
  if (to_return != 0) {
    ++e->struct_ref;
    ++e->funct_ref;
  }
  return to_return;
}

int unlocked_finish(ENGINE* e, WriteLock* release_for_handlers) {
  int to_return = 1;
  --e->funct_ref;
  if (e->funct_ref == 0 && e->f.finish != nullptr) {
    // The engine's finish handler may call back into the engine list.
    if (release_for_handlers != nullptr) release_for_handlers->unlock();
    to_return = e->f.finish(e);
    if (release_for_handlers != nullptr) release_for_handlers->relock();
    if (to_return == 0) return 0;
  }
  if (free_util(e, false) == 0) {
    OV_ERR(ENGINE, ENGINE_UNLOCKED_FINISH, FINISH_FAILED);
    return 0;
  }
  return to_return;
}

}  // namespace ov::engine

extern "C" OV_API int ENGINE_init(ENGINE* e) {
  if (e == nullptr) {
    OV_ERR_R(ENGINE, ENGINE_INIT, ERR_R_PASSED_NULL_PARAMETER);
    return 0;
  }
  ov::WriteLock lock(CRYPTO_LOCK_ENGINE);
  return ov::engine::unlocked_init(e);
}

extern "C" OV_API int ENGINE_finish(ENGINE* e) {
  if (e == nullptr) {
    OV_ERR_R(ENGINE, ENGINE_FINISH, ERR_R_PASSED_NULL_PARAMETER);
    return 0;
  }
  int to_return;
  {
    ov::WriteLock lock(CRYPTO_LOCK_ENGINE);
    to_return = ov::engine::unlocked_finish(e, &lock);
  }
  if (to_return == 0) {
    OV_ERR(ENGINE, ENGINE_FINISH, FINISH_FAILED);
    return 0;
  }
  return to_return;
}
