// crypto/rsa/rsa_err.cpp: error texts of the RSA routines, built from rsa_errors.inc.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/rsa.h>

#define OV_ERR_TABLE_LIB ERR_LIB_RSA
#define OV_ERR_TABLE_ROWS "crypto/rsa/rsa_errors.inc"
#define OV_ERR_TABLE_LOADER ERR_load_RSA_strings
#include "crypto/internal/err_table.h"
