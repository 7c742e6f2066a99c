// engines/e_ubsec.cpp: the "ubsec" engine for Broadcom uBSec accelerators, bound at run time to the
// vendor's "ubsec" library.
// SPDX-License-Identifier: Apache-2.0
#include "engines/hw_engine.h"

namespace ov::hw {
namespace {

ENGINE_CMD_DEFN g_ubsec_defns[] = {
    {ENGINE_CMD_BASE, "SO_PATH", "Specifies the path to the 'ubsec' shared library",
     ENGINE_CMD_FLAG_STRING},
    {0, nullptr, nullptr, 0}};

Driver g_ubsec = {"ubsec", "UBSEC hardware engine support", "ubsec", g_ubsec_defns, nullptr};

}  // namespace
}  // namespace ov::hw

extern "C" OV_API void ENGINE_load_ubsec(void) { ov::hw::Bound<ov::hw::g_ubsec>::load(); }
