// crypto/dso/dso_err.cpp: error texts of the shared-object routines (library 37).
// SPDX-License-Identifier: Apache-2.0
#include <orvane/dso.h>

#define OV_ERR_TABLE_LIB ERR_LIB_DSO
#define OV_ERR_TABLE_ROWS "crypto/dso/dso_errors.inc"
#define OV_ERR_TABLE_LOADER ERR_load_DSO_strings
#include "crypto/internal/err_table.h"
