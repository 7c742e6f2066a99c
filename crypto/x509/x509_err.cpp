// crypto/x509/x509_err.cpp: error texts of the X.509 library (library 11).
// SPDX-License-Identifier: Apache-2.0
#include <orvane/x509.h>

#define OV_ERR_TABLE_LIB ERR_LIB_X509
#define OV_ERR_TABLE_ROWS "crypto/x509/x509_errors.inc"
#define OV_ERR_TABLE_LOADER ERR_load_X509_strings
#include "crypto/internal/err_table.h"
