// engines/e_chil.cpp: the "chil" engine for nCipher CHIL accelerators, bound at run time to the
// vendor's "nfhwcrhk" library.
// SPDX-License-Identifier: Apache-2.0
#include "engines/hw_engine.h"

namespace ov::hw {
namespace {

ENGINE_CMD_DEFN g_chil_defns[] = {
    {ENGINE_CMD_BASE, "SO_PATH", "Specifies the path to the 'nfhwcrhk' shared library",
     ENGINE_CMD_FLAG_STRING},
    {0, nullptr, nullptr, 0}};

Driver g_chil = {"chil", "CHIL hardware engine support", "nfhwcrhk", g_chil_defns, nullptr};

}  // namespace
}  // namespace ov::hw

extern "C" OV_API void ENGINE_load_chil(void) { ov::hw::Bound<ov::hw::g_chil>::load(); }
