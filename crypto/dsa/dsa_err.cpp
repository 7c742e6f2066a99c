// crypto/dsa/dsa_err.cpp: error texts of the DSA routines.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/dsa.h>

#define OV_ERR_TABLE_LIB ERR_LIB_DSA
#define OV_ERR_TABLE_ROWS "crypto/dsa/dsa_errors.inc"
#define OV_ERR_TABLE_LOADER ERR_load_DSA_strings
#include "crypto/internal/err_table.h"
