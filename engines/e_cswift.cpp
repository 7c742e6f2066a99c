// engines/e_cswift.cpp: the "cswift" engine for CryptoSwift accelerators, bound at run time to the
// vendor's "swift" library.
// SPDX-License-Identifier: Apache-2.0
#include "engines/hw_engine.h"

namespace ov::hw {
namespace {

ENGINE_CMD_DEFN g_cswift_defns[] = {
    {ENGINE_CMD_BASE, "SO_PATH", "Specifies the path to the 'swift' shared library",
     ENGINE_CMD_FLAG_STRING},
    {0, nullptr, nullptr, 0}};

Driver g_cswift = {"cswift", "CryptoSwift hardware engine support", "swift", g_cswift_defns,
                   nullptr};

}  // namespace
}  // namespace ov::hw

extern "C" OV_API void ENGINE_load_cswift(void) { ov::hw::Bound<ov::hw::g_cswift>::load(); }
