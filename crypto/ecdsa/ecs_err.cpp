// crypto/ecdsa/ecs_err.cpp: error texts of the ECDSA routines, built from ecs_errors.inc.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/ecdsa.h>
#include <orvane/err.h>

#define OV_ERR_TABLE_LIB ERR_LIB_ECDSA
#define OV_ERR_TABLE_ROWS "crypto/ecdsa/ecs_errors.inc"
#define OV_ERR_TABLE_LOADER ERR_load_ECDSA_strings
#include "crypto/internal/err_table.h"
