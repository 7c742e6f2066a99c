// crypto/ecdh/ech_err.cpp: error texts of the ECDH routines, built from ech_errors.inc.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/ecdh.h>
#include <orvane/err.h>

#define OV_ERR_TABLE_LIB ERR_LIB_ECDH
#define OV_ERR_TABLE_ROWS "crypto/ecdh/ech_errors.inc"
#define OV_ERR_TABLE_LOADER ERR_load_ECDH_strings
#include "crypto/internal/err_table.h"
