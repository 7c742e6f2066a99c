// engines/hw_engine.h: the common shape of the accelerator engines that bind at run time to a
// vendor driver library. Each has an id, a name, the driver's library name and one control
// command, SO_PATH, that names another file for it. Initialisation loads the driver library;
// without the driver it fails with the loader's error and "DSO failure".
#pragma once

#include <orvane/dso.h>
#include <orvane/engine.h>

#include "crypto/internal/engine_load.h"
#include "crypto/internal/lock.h"
#include "crypto/internal/mem.h"

namespace ov::hw {

struct Driver {
  const char* id;
  const char* name;
  const char* libname;    // the vendor library, in platform-neutral form
  ENGINE_CMD_DEFN* defns;  // SO_PATH and the terminator
  char* so_path;          // set through SO_PATH, else null
};

int driver_init(Driver& d);
int driver_ctrl(Driver& d, int cmd, void* p);
int driver_fill(ENGINE* e, Driver& d, ENGINE_GEN_INT_FUNC_PTR init, ENGINE_CTRL_FUNC_PTR ctrl);

// Binds the helpers above to one engine's static state.
template <Driver& D>
struct Bound {
  static int init(ENGINE* /*e*/) { return driver_init(D); }
  static int ctrl(ENGINE* /*e*/, int cmd, long /*i*/, void* p, void (*/*f*/)(void)) {
    return driver_ctrl(D, cmd, p);
  }
  static int fill(ENGINE* e) { return driver_fill(e, D, init, ctrl); }
  static void load() { ov::engine::load_builtin(fill); }
};

}  // namespace ov::hw
