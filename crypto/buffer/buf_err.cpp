// crypto/buffer/buf_err.cpp: error texts of the memory buffer routines.
#include <orvane/buffer.h>

#define OV_ERR_TABLE_LIB ERR_LIB_BUF
#define OV_ERR_TABLE_ROWS "crypto/buffer/buf_errors.inc"
#define OV_ERR_TABLE_LOADER ERR_load_BUF_strings
#include "crypto/internal/err_table.h"
