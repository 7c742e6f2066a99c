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

// Files e as a candidate without initialising it. An engine without an RSA method also gives 1; 0
// means that the table, its pile or the candidate entry could not be allocated.
extern "C" OV_API int ENGINE_register_RSA(ENGINE* e) {
  return Rsa::add(e, false);
}
// If e is also the current default, the functional reference the pile holds on it is released.
extern "C" OV_API void ENGINE_unregister_RSA(ENGINE* e) {
  Rsa::remove(e);
}
// Registration appends, so the order of the engine list becomes the order in which table_select
// tries candidates. The result for a single engine is dropped.
extern "C" OV_API void ENGINE_register_all_RSA(void) {
  Rsa::add_all();
}

// e is initialised before the former default is released. If that fails the result is 0, the old
// default stays, and e remains a candidate.
extern "C" OV_API int ENGINE_set_default_RSA(ENGINE* e) {
  return Rsa::add(e, true);
}
// The default is tried first, then, if the pile has changed since the last choice, the candidates
// in order. The caller owns the functional reference on the result.
extern "C" OV_API ENGINE* ENGINE_get_default_RSA(void) {
  return Rsa::select(kMethodNid);
}

extern "C" OV_API int ENGINE_register_DSA(ENGINE* e) {
  return Dsa::add(e, false);
}
extern "C" OV_API void ENGINE_unregister_DSA(ENGINE* e) {
  Dsa::remove(e);
}
extern "C" OV_API void ENGINE_register_all_DSA(void) {
  Dsa::add_all();
}

extern "C" OV_API int ENGINE_set_default_DSA(ENGINE* e) {
  return Dsa::add(e, true);
}
// A search that finds no usable engine is remembered too: null comes back until a registration or
// removal touches the pile.
extern "C" OV_API ENGINE* ENGINE_get_default_DSA(void) {
  return Dsa::select(kMethodNid);
}

extern "C" OV_API int ENGINE_register_DH(ENGINE* e) {
  return Dh::add(e, false);
}
extern "C" OV_API void ENGINE_unregister_DH(ENGINE* e) {
  Dh::remove(e);
}
extern "C" OV_API void ENGINE_register_all_DH(void) { Dh::add_all(); }

extern "C" OV_API int ENGINE_set_default_DH(ENGINE* e) {
  return Dh::add(e, true);
}
extern "C" OV_API ENGINE* ENGINE_get_default_DH(void) {
  return Dh::select(kMethodNid);
}

// Each method field instantiates its own table, so an ECDH choice never affects DH or ECDSA.
extern "C" OV_API int ENGINE_register_ECDH(ENGINE* e) {
  return Ecdh::add(e, false);
}
extern "C" OV_API void ENGINE_unregister_ECDH(ENGINE* e) {
  Ecdh::remove(e);
}
extern "C" OV_API void ENGINE_register_all_ECDH(void) {
  Ecdh::add_all();
}

extern "C" OV_API int ENGINE_set_default_ECDH(ENGINE* e) {
  return Ecdh::add(e, true);
}
extern "C" OV_API ENGINE* ENGINE_get_default_ECDH(void) {
  return Ecdh::select(kMethodNid);
}

extern "C" OV_API int ENGINE_register_ECDSA(ENGINE* e) {
  return Ecdsa::add(e, false);
}
extern "C" OV_API void ENGINE_unregister_ECDSA(ENGINE* e) {
  Ecdsa::remove(e);
}
extern "C" OV_API void ENGINE_register_all_ECDSA(void) {
  Ecdsa::add_all();
}

extern "C" OV_API int ENGINE_set_default_ECDSA(ENGINE* e) {
  return Ecdsa::add(e, true);
}
extern "C" OV_API ENGINE* ENGINE_get_default_ECDSA(void) {
  return Ecdsa::select(kMethodNid);
}

extern "C" OV_API int ENGINE_register_RAND(ENGINE* e) {
  return Rand::add(e, false);
}
extern "C" OV_API void ENGINE_unregister_RAND(ENGINE* e) {
  Rand::remove(e);
}
// Running this again moves each engine to the end in turn, which restores list order.
extern "C" OV_API void ENGINE_register_all_RAND(void) {
  Rand::add_all();
}

extern "C" OV_API int ENGINE_set_default_RAND(ENGINE* e) {
  return Rand::add(e, true);
}
extern "C" OV_API ENGINE* ENGINE_get_default_RAND(void) {
  return Rand::select(kMethodNid);
}

extern "C" OV_API int ENGINE_register_STORE(ENGINE* e) {
  return Store::add(e, false);
}
extern "C" OV_API void ENGINE_unregister_STORE(ENGINE* e) {
  Store::remove(e);
}
extern "C" OV_API void ENGINE_register_all_STORE(void) {
  Store::add_all();
}
