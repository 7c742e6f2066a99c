// crypto/internal/err_table.h: builds a family's error-string tables and its loader from the
// family's <family>_errors.inc, whose rows are
//     OV_ERR_FUNC(BN_F_BN_DIV, "BN_div")
//     OV_ERR_REASON(BN_R_DIV_BY_ZERO, "div by zero")
// (numeric constants from the family's public header). A family's <family>_err.cpp is:
//
//     // crypto/bn/bn_err.cpp: error texts of the bignum routines.
//     #include <orvane/bn.h>
//
//     #define OV_ERR_TABLE_LIB ERR_LIB_BN
//     #define OV_ERR_TABLE_ROWS "crypto/bn/bn_errors.inc"
//     #define OV_ERR_TABLE_LOADER ERR_load_BN_strings
//     #include "crypto/internal/err_table.h"
//
// which defines two null-terminated ERR_STRING_ENTRY arrays (functions packed as (lib, func, 0),
// reasons as (lib, 0, reason)) and `extern "C" OV_API void ERR_load_BN_strings(void)`. The
// loader registers both tables by pointer unless the text of the first function is already
// known. Declare the loader OV_API in the family's public header and add one call line to
// crypto/err/err_all.cpp. Include this header once per translation unit, last.
//
// One table per family. A family whose rows live in several files (crypto/bio) names one rows
// file that includes each of them, unconditionally, so the table is the same on every build;
// abi.layering checks that every *_errors.inc of a family is reached from its table.
#ifndef OV_ERR_TABLE_LIB
#error "define OV_ERR_TABLE_LIB (the ERR_LIB_* number) before including err_table.h"
#endif
#ifndef OV_ERR_TABLE_ROWS
#error "define OV_ERR_TABLE_ROWS (the path of the .inc file) before including err_table.h"
#endif
#ifndef OV_ERR_TABLE_LOADER
#error "define OV_ERR_TABLE_LOADER (the loader's name) before including err_table.h"
#endif

#include <orvane/err.h>

namespace {

// Registration is by pointer and ERR_load_strings may rewrite codes in place: mutable storage.
ERR_STRING_ENTRY ov_err_table_funcs[] = {
#define OV_ERR_FUNC(code, text) {ERR_PACK(OV_ERR_TABLE_LIB, (code), 0), text},
#define OV_ERR_REASON(code, text)
#include OV_ERR_TABLE_ROWS
#undef OV_ERR_FUNC
#undef OV_ERR_REASON
    {0, nullptr}};

ERR_STRING_ENTRY ov_err_table_reasons[] = {
#define OV_ERR_FUNC(code, text)
#define OV_ERR_REASON(code, text) {ERR_PACK(OV_ERR_TABLE_LIB, 0, (code)), text},
#include OV_ERR_TABLE_ROWS
#undef OV_ERR_FUNC
#undef OV_ERR_REASON
    {0, nullptr}};

}  // namespace

extern "C" OV_API void OV_ERR_TABLE_LOADER(void) {
  if (ov_err_table_funcs[0].error != 0 &&
      ERR_func_error_string(ov_err_table_funcs[0].error) != nullptr)
    return;
  // The codes already carry the library number, so both tables load with library 0.
  ERR_load_strings(0, ov_err_table_funcs);
  ERR_load_strings(0, ov_err_table_reasons);
}
