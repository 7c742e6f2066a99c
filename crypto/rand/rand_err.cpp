// crypto/rand/rand_err.cpp: error texts of the random generator, registered by
// ERR_load_RAND_strings.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/rand.h>

#define OV_ERR_TABLE_LIB ERR_LIB_RAND
#define OV_ERR_TABLE_ROWS "crypto/rand/rand_errors.inc"
#define OV_ERR_TABLE_LOADER ERR_load_RAND_strings
#include "crypto/internal/err_table.h"
