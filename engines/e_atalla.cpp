// engines/e_atalla.cpp: the "atalla" engine for Atalla accelerators, bound at run time to the
// vendor's "atasi" library.
// SPDX-License-Identifier: Apache-2.0
#include "engines/hw_engine.h"

namespace ov::hw {
namespace {

ENGINE_CMD_DEFN g_atalla_defns[] = {
    {ENGINE_CMD_BASE, "SO_PATH", "Specifies the path to the 'atasi' shared library",
     ENGINE_CMD_FLAG_STRING},
    {0, nullptr, nullptr, 0}};

Driver g_atalla = {"atalla", "Atalla hardware engine support", "atasi", g_atalla_defns, nullptr};

}  // namespace
}  // namespace ov::hw

extern "C" OV_API void ENGINE_load_atalla(void) { ov::hw::Bound<ov::hw::g_atalla>::load(); }
