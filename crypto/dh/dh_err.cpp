// crypto/dh/dh_err.cpp: error texts of the Diffie-Hellman routines.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/dh.h>

#define OV_ERR_TABLE_LIB ERR_LIB_DH
#define OV_ERR_TABLE_ROWS "crypto/dh/dh_errors.inc"
#define OV_ERR_TABLE_LOADER ERR_load_DH_strings
#include "crypto/internal/err_table.h"
