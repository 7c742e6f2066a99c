// crypto/internal/engine_load.h: the one loader behind ENGINE_load_<name> for the engines built
// into the library, those of crypto/engine/ and the accelerator engines of engines/ alike.
#pragma once

#include <orvane/engine.h>

namespace ov::engine {

// Creates the engine's record for a loader: id, name, functions and command definitions are
// set by fill; on success it is added to the list and the loader's reference released.
void load_builtin(int (*fill)(ENGINE* e));

}  // namespace ov::engine
