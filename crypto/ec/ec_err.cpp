// crypto/ec/ec_err.cpp: error texts of the elliptic curve routines, built from ec_errors.inc.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/ec.h>

#define OV_ERR_TABLE_LIB ERR_LIB_EC
#define OV_ERR_TABLE_ROWS "crypto/ec/ec_errors.inc"
#define OV_ERR_TABLE_LOADER ERR_load_EC_strings
#include "crypto/internal/err_table.h"
