// crypto/pem/pem_err.cpp: error texts of the PEM routines (library 9).
// SPDX-License-Identifier: Apache-2.0
#include <orvane/pem.h>

#define OV_ERR_TABLE_LIB ERR_LIB_PEM
#define OV_ERR_TABLE_ROWS "crypto/pem/pem_errors.inc"
#define OV_ERR_TABLE_LOADER ERR_load_PEM_strings
#include "crypto/internal/err_table.h"
