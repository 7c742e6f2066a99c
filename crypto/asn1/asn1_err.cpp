// crypto/asn1/asn1_err.cpp: error texts of the ASN.1 library.
#include <orvane/asn1.h>
#include <orvane/evp.h> /* the key codec error codes */

#define OV_ERR_TABLE_LIB ERR_LIB_ASN1
#define OV_ERR_TABLE_ROWS "crypto/asn1/asn1_errors.inc"
#define OV_ERR_TABLE_LOADER ERR_load_ASN1_strings
#include "crypto/internal/err_table.h"
