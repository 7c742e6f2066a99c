// crypto/cpt_err.cpp: error texts of the common routines (locks and per-object data).
#include <orvane/crypto.h>

#define OV_ERR_TABLE_LIB ERR_LIB_CRYPTO
#define OV_ERR_TABLE_ROWS "crypto/crypto_errors.inc"
#define OV_ERR_TABLE_LOADER ERR_load_CRYPTO_strings
#include "crypto/internal/err_table.h"
