// crypto/dso/dso_null.cpp: the null method, every slot empty (loading and binding report
// "functionality not supported"), and the methods of other platforms, which do not exist here.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/dso.h>

namespace ov::dso {
namespace {

DSO_METHOD g_null_method = {
    "NULL shared library method",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

}  // namespace
}  // namespace ov::dso

extern "C" OV_API DSO_METHOD* DSO_METHOD_null(void) { return &ov::dso::g_null_method; }
// The HP-UX shl_load and VMS methods do not exist on this platform.
extern "C" OV_API DSO_METHOD* DSO_METHOD_dl(void) { return nullptr; }
extern "C" OV_API DSO_METHOD* DSO_METHOD_vms(void) { return nullptr; }
