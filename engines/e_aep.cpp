// engines/e_aep.cpp: the "aep" engine for Aep accelerators, bound at run time to the
// vendor's "aep" library.
// SPDX-License-Identifier: Apache-2.0
#include "engines/hw_engine.h"

namespace ov::hw {
namespace {

ENGINE_CMD_DEFN g_aep_defns[] = {
    {ENGINE_CMD_BASE, "SO_PATH", "Specifies the path to the 'aep' shared library",
     ENGINE_CMD_FLAG_STRING},
    {0, nullptr, nullptr, 0}};

Driver g_aep = {"aep", "Aep hardware engine support", "aep", g_aep_defns, nullptr};

}  // namespace
}  // namespace ov::hw

extern "C" OV_API void ENGINE_load_aep(void) { ov::hw::Bound<ov::hw::g_aep>::load(); }
