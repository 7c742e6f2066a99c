// crypto/bn/bn_err.cpp: error texts of the bignum routines, built from bn_errors.inc.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/bn.h>

#define OV_ERR_TABLE_LIB ERR_LIB_BN
#define OV_ERR_TABLE_ROWS "crypto/bn/bn_errors.inc"
#define OV_ERR_TABLE_LOADER ERR_load_BN_strings
#include "crypto/internal/err_table.h"
