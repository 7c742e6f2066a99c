// engines/hw_engine.cpp: loading and naming the vendor driver library of an accelerator engine.
// SPDX-License-Identifier: Apache-2.0
#include "engines/hw_engine.h"

#include <orvane/buffer.h>
#include <orvane/err.h>

#include "crypto/internal/err_put.h"

namespace ov::hw {

int driver_init(Driver& d) {
  // Initialisation runs with the engine lock held, so the path cannot change under us.
  const char* lib = d.so_path != nullptr ? d.so_path : d.libname;
  DSO* dso = DSO_load(nullptr, lib, nullptr, 0);
  if (dso == nullptr) {
    OV_ERR(ENGINE, ENGINE_INIT, DSO_FAILURE);
    ERR_add_error_data(4, "id=", d.id, ", library=", lib);
    return 0;
  }
  // The library is there, but this build carries no binding to the vendor's interface.
  DSO_free(dso);
  OV_ERR(ENGINE, ENGINE_INIT, COULD_NOT_OBTAIN_HARDWARE_HANDLE);
  ERR_add_error_data(2, "id=", d.id);
  return 0;
}

int driver_ctrl(Driver& d, int cmd, void* p) {
  if (cmd != ENGINE_CMD_BASE) {
    OV_ERR(ENGINE, ENGINE_CTRL, CTRL_COMMAND_NOT_IMPLEMENTED);
    return 0;
  }
  const auto* path = static_cast<const char*>(p);
  if (path == nullptr || *path == '\0') {
    OV_ERR_R(ENGINE, ENGINE_CTRL, ERR_R_PASSED_NULL_PARAMETER);
    return 0;
  }
  char* copy = BUF_strdup(path);
  if (copy == nullptr) {
    OV_ERR_R(ENGINE, ENGINE_CTRL, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  ov::WriteLock lock(CRYPTO_LOCK_ENGINE);
  OV_FREE(d.so_path);
  d.so_path = copy;
  return 1;
}

int driver_fill(ENGINE* e, Driver& d, ENGINE_GEN_INT_FUNC_PTR init, ENGINE_CTRL_FUNC_PTR ctrl) {
  return ENGINE_set_id(e, d.id) && ENGINE_set_name(e, d.name) &&
         ENGINE_set_init_function(e, init) && ENGINE_set_finish_function(e, [](ENGINE*) {
           return 1;
         }) && ENGINE_set_ctrl_function(e, ctrl) && ENGINE_set_cmd_defns(e, d.defns);
}

}  // namespace ov::hw
