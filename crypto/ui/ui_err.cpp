// crypto/ui/ui_err.cpp: error texts of the prompting routines (library 40).
// SPDX-License-Identifier: Apache-2.0
#include <orvane/ui.h>

#define OV_ERR_TABLE_LIB ERR_LIB_UI
#define OV_ERR_TABLE_ROWS "crypto/ui/ui_errors.inc"
#define OV_ERR_TABLE_LOADER ERR_load_UI_strings
#include "crypto/internal/err_table.h"
