// crypto/internal/err_put.h: the one way library code pushes an error.
//   OV_ERR(BN, BN_DIV, DIV_BY_ZERO)      -> library ERR_LIB_BN, BN_F_BN_DIV, BN_R_DIV_BY_ZERO
//   OV_ERR_R(BN, BN_DIV, ERR_R_MALLOC_FAILURE) for the library-independent reasons.
// The macros expand to a single call and never hide a return.
#pragma once

#include <orvane/err.h>

#define OV_ERR(lib, func, reason) \
  ERR_put_error(ERR_LIB_##lib, lib##_F_##func, lib##_R_##reason, __FILE__, __LINE__)
#define OV_ERR_R(lib, func, reason) \
  ERR_put_error(ERR_LIB_##lib, lib##_F_##func, (reason), __FILE__, __LINE__)
