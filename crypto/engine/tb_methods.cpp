// crypto/engine/tb_methods.cpp: the seven method tables (RSA, DSA, DH, ECDH, ECDSA, RAND,
// STORE). Each uses the single key kMethodNid; an engine is registered when it has the method.
// SPDX-License-Identifier: Apache-2.0
#include "crypto/engine/eng_local.h"

namespace {

using ov::engine::AlgTable;
using ov::engine::Fields;
using ov::engine::kMethodNid;

using Rsa = AlgTable<&Fields::rsa_meth>;
using Dsa = AlgTable<&Fields::dsa_meth>;
using Dh = AlgTable<&Fields::dh_meth>;
using Ecdh = AlgTable<&Fields::ecdh_meth>;
using Ecdsa = AlgTable<&Fields::ecdsa_meth>;
using Rand = AlgTable<&Fields::rand_meth>;
using Store = AlgTable<&Fields::store_meth>;

}  // namespace

// ENGINE_register_X, ENGINE_unregister_X and ENGINE_register_all_X of the table T.
#define OV_ENGINE_REGISTER_FUNCTIONS(X, T)                                               \
  extern "C" OV_API int ENGINE_register_##X(ENGINE* e) { return T::add(e, false); }      \
  extern "C" OV_API void ENGINE_unregister_##X(ENGINE* e) { T::remove(e); }              \
  extern "C" OV_API void ENGINE_register_all_##X(void) { T::add_all(); }

// The above with ENGINE_set_default_X and ENGINE_get_default_X.
#define OV_ENGINE_METHOD_FUNCTIONS(X, T)                                                 \
  OV_ENGINE_REGISTER_FUNCTIONS(X, T)                                                     \
  extern "C" OV_API int ENGINE_set_default_##X(ENGINE* e) { return T::add(e, true); }    \
  extern "C" OV_API ENGINE* ENGINE_get_default_##X(void) { return T::select(kMethodNid); }

OV_ENGINE_METHOD_FUNCTIONS(RSA, Rsa)
OV_ENGINE_METHOD_FUNCTIONS(DSA, Dsa)
OV_ENGINE_METHOD_FUNCTIONS(DH, Dh)
OV_ENGINE_METHOD_FUNCTIONS(ECDH, Ecdh)
OV_ENGINE_METHOD_FUNCTIONS(ECDSA, Ecdsa)
OV_ENGINE_METHOD_FUNCTIONS(RAND, Rand)
OV_ENGINE_REGISTER_FUNCTIONS(STORE, Store)
