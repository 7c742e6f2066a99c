// crypto/bio/bio_err.cpp: error texts of the BIO library (library 32): the core's rows and those
// of the source, sink and filter types, registered by one loader.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/bio.h>

#define OV_ERR_TABLE_LIB ERR_LIB_BIO
#define OV_ERR_TABLE_ROWS "crypto/bio/bio_err_rows.inc"
#define OV_ERR_TABLE_LOADER ERR_load_BIO_strings
#include "crypto/internal/err_table.h"
