// crypto/ec/ecp_nistz_portable.cpp: the portable build of the 64-bit NIST curve kernels
// (unsigned __int128 products) and the run-time choice between it and the BMI2/ADX build
// (ORVANE_EC_PORTABLE forces the portable one).
// SPDX-License-Identifier: Apache-2.0
#define OV_NZ
#include "crypto/ec/ecp_nistz_impl.h"
#include "crypto/internal/dispatch.h"

namespace ov::ec::nistz {

const KernelSet kPortable = make_kernel_set();

namespace {

#if defined(__x86_64__)
constinit ov::dispatch::Family<KernelSet, 2> g_nistz{"ec_nistz", {{
    {.name = "adx",
     .needs = ov::platform::kCpuX86_64 | ov::platform::kCpuBmi2 | ov::platform::kCpuAdx,
     .table = &kAdx},
    {.name = "portable", .cap_switch = "ORVANE_EC_PORTABLE", .table = &kPortable},
}}};
#else
constinit ov::dispatch::Family<KernelSet, 1> g_nistz{"ec_nistz", {{
    {.name = "portable", .table = &kPortable},
}}};
#endif

}  // namespace

const KernelSet& kernels() { return g_nistz.get(); }

}  // namespace ov::ec::nistz
