// crypto/engine/eng_err.cpp: error texts of the engine routines (library 38).
// SPDX-License-Identifier: Apache-2.0
#include <orvane/engine.h>

#define OV_ERR_TABLE_LIB ERR_LIB_ENGINE
#define OV_ERR_TABLE_ROWS "crypto/engine/engine_errors.inc"
#define OV_ERR_TABLE_LOADER ERR_load_ENGINE_strings
#include "crypto/internal/err_table.h"
