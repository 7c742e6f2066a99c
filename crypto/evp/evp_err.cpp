// crypto/evp/evp_err.cpp: error texts of the EVP library, registered by ERR_load_EVP_strings.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/evp.h>

#define OV_ERR_TABLE_LIB ERR_LIB_EVP
#define OV_ERR_TABLE_ROWS "crypto/evp/evp_errors.inc"
#define OV_ERR_TABLE_LOADER ERR_load_EVP_strings
#include "crypto/internal/err_table.h"
