// crypto/x509v3/v3_err.cpp: error texts of the X.509 v3 extension routines.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/x509v3.h>

#define OV_ERR_TABLE_LIB ERR_LIB_X509V3
#define OV_ERR_TABLE_ROWS "crypto/x509v3/x509v3_errors.inc"
#define OV_ERR_TABLE_LOADER ERR_load_X509V3_strings
#include "crypto/internal/err_table.h"
