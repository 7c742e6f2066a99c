// engines/e_4758cca.cpp: the "4758cca" engine for IBM 4758 CCA accelerators, bound at run time to
// the vendor's "CSUNSAPI" library.
// SPDX-License-Identifier: Apache-2.0
#include "engines/hw_engine.h"

namespace ov::hw {
namespace {

ENGINE_CMD_DEFN g_e4758cca_defns[] = {
    {ENGINE_CMD_BASE, "SO_PATH", "Specifies the path to the 'CSUNSAPI' shared library",
     ENGINE_CMD_FLAG_STRING},
    {0, nullptr, nullptr, 0}};

Driver g_e4758cca = {"4758cca", "IBM 4758 CCA hardware engine support", "CSUNSAPI",
                     g_e4758cca_defns, nullptr};

}  // namespace
}  // namespace ov::hw

extern "C" OV_API void ENGINE_load_4758cca(void) { ov::hw::Bound<ov::hw::g_e4758cca>::load(); }
