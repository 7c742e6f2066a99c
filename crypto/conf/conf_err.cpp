// crypto/conf/conf_err.cpp: error texts of the configuration routines (library 14).
// SPDX-License-Identifier: Apache-2.0
#include <orvane/conf.h>

#define OV_ERR_TABLE_LIB ERR_LIB_CONF
#define OV_ERR_TABLE_ROWS "crypto/conf/conf_errors.inc"
#define OV_ERR_TABLE_LOADER ERR_load_CONF_strings
#include "crypto/internal/err_table.h"
