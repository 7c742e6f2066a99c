// crypto/rsa/rsa_null.cpp: the null method, whose raw operations all refuse (for keys whose
// operations live elsewhere, such as an engine that only signs).
// SPDX-License-Identifier: Apache-2.0
#include "crypto/internal/err_put.h"
#include "crypto/rsa/rsa_local.h"

namespace {

template <int Func>
int refuse(int, const unsigned char*, unsigned char*, RSA*, int) {
  ERR_put_error(ERR_LIB_RSA, Func, RSA_R_RSA_OPERATIONS_NOT_SUPPORTED, __FILE__, __LINE__);
  return -1;
}

int null_init(RSA*) { return 1; }
int null_finish(RSA*) { return 1; }

const RSA_METHOD_TABLE kNullMethod = {
    "Null RSA",
    refuse<RSA_F_RSA_NULL_PUBLIC_ENCRYPT>,
    refuse<RSA_F_RSA_NULL_PUBLIC_DECRYPT>,
    refuse<RSA_F_RSA_NULL_PRIVATE_ENCRYPT>,
    refuse<RSA_F_RSA_NULL_PRIVATE_DECRYPT>,
    nullptr,
    nullptr,
    null_init,
    null_finish,
    0,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

}  // namespace

extern "C" OV_API const RSA_METHOD_TABLE* RSA_null_method(void) { return &kNullMethod; }
