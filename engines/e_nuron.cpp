// engines/e_nuron.cpp: the "nuron" engine for Nuron accelerators, bound at run time to the
// vendor's "nuronssl" library.
// SPDX-License-Identifier: Apache-2.0
#include "engines/hw_engine.h"

namespace ov::hw {
namespace {

ENGINE_CMD_DEFN g_nuron_defns[] = {
    {ENGINE_CMD_BASE, "SO_PATH", "Specifies the path to the 'nuronssl' shared library",
     ENGINE_CMD_FLAG_STRING},
    {0, nullptr, nullptr, 0}};

Driver g_nuron = {"nuron", "Nuron hardware engine support", "nuronssl", g_nuron_defns, nullptr};

}  // namespace
}  // namespace ov::hw

extern "C" OV_API void ENGINE_load_nuron(void) { ov::hw::Bound<ov::hw::g_nuron>::load(); }
