// crypto/pkcs12/pkcs12_err.cpp: error texts of the PKCS12 library, registered by
// ERR_load_PKCS12_strings.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/pkcs12.h>

#define OV_ERR_TABLE_LIB ERR_LIB_PKCS12
#define OV_ERR_TABLE_ROWS "crypto/pkcs12/pkcs12_errors.inc"
#define OV_ERR_TABLE_LOADER ERR_load_PKCS12_strings
#include "crypto/internal/err_table.h"
