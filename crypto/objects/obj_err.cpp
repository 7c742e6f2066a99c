// crypto/objects/obj_err.cpp: error texts of the object-identifier routines.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/objects.h>

#define OV_ERR_TABLE_LIB ERR_LIB_OBJ
#define OV_ERR_TABLE_ROWS "crypto/objects/objects_errors.inc"
#define OV_ERR_TABLE_LOADER ERR_load_OBJ_strings
#include "crypto/internal/err_table.h"
