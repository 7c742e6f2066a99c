// engines/e_sureware.cpp: the "sureware" engine for SureWare accelerators, bound at run time to the
// vendor's "SureWareHook" library.
// SPDX-License-Identifier: Apache-2.0
#include "engines/hw_engine.h"

namespace ov::hw {
namespace {

ENGINE_CMD_DEFN g_sureware_defns[] = {
    {ENGINE_CMD_BASE, "SO_PATH", "Specifies the path to the 'SureWareHook' shared library",
     ENGINE_CMD_FLAG_STRING},
    {0, nullptr, nullptr, 0}};

Driver g_sureware = {"sureware", "SureWare hardware engine support", "SureWareHook",
                     g_sureware_defns, nullptr};

}  // namespace
}  // namespace ov::hw

extern "C" OV_API void ENGINE_load_sureware(void) { ov::hw::Bound<ov::hw::g_sureware>::load(); }
