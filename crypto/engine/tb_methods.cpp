// crypto/engine/tb_methods.cpp: the seven method tables (RSA, DSA, DH, ECDH, ECDSA, RAND,
// STORE). Each uses the single key 1; an engine is registered when it has the method.
// SPDX-License-Identifier: Apache-2.0
#include "crypto/engine/eng_local.h"

namespace ov::engine {
namespace {

constexpr int kDummyNid = 1;

struct MethodTable {
  Table table{nullptr};
  CleanupFn* cleanup;
  bool (*has)(const ENGINE* e);
};

void cleanup_rsa();
MethodTable g_rsa = {
    {nullptr}, cleanup_rsa, [](const ENGINE* e) { return e->f.rsa_meth != nullptr; }};
void cleanup_rsa() { table_cleanup(&g_rsa.table); }

void cleanup_dsa();
MethodTable g_dsa = {
    {nullptr}, cleanup_dsa, [](const ENGINE* e) { return e->f.dsa_meth != nullptr; }};
void cleanup_dsa() { table_cleanup(&g_dsa.table); }

void cleanup_dh();
MethodTable g_dh = {{nullptr}, cleanup_dh, [](const ENGINE* e) { return e->f.dh_meth != nullptr; }};
void cleanup_dh() { table_cleanup(&g_dh.table); }

void cleanup_ecdh();
MethodTable g_ecdh = {
    {nullptr}, cleanup_ecdh, [](const ENGINE* e) { return e->f.ecdh_meth != nullptr; }};
void cleanup_ecdh() { table_cleanup(&g_ecdh.table); }

void cleanup_ecdsa();
MethodTable g_ecdsa = {
    {nullptr}, cleanup_ecdsa, [](const ENGINE* e) { return e->f.ecdsa_meth != nullptr; }};
void cleanup_ecdsa() { table_cleanup(&g_ecdsa.table); }

void cleanup_rand();
MethodTable g_rand = {
    {nullptr}, cleanup_rand, [](const ENGINE* e) { return e->f.rand_meth != nullptr; }};
void cleanup_rand() { table_cleanup(&g_rand.table); }

void cleanup_store();
MethodTable g_store = {
    {nullptr}, cleanup_store, [](const ENGINE* e) { return e->f.store_meth != nullptr; }};
void cleanup_store() { table_cleanup(&g_store.table); }

int register_one(MethodTable& t, ENGINE* e, bool set_default) {
  if (!t.has(e)) return 1;
  return table_register(&t.table, t.cleanup, e, &kDummyNid, 1, set_default);
}

void register_all(MethodTable& t) {
  for (ENGINE* e = ENGINE_get_first(); e != nullptr; e = ENGINE_get_next(e))
    register_one(t, e, false);
}

}  // namespace
}  // namespace ov::engine

extern "C" OV_API int ENGINE_register_RSA(ENGINE* e) {
  return ov::engine::register_one(ov::engine::g_rsa, e, false);
}
extern "C" OV_API void ENGINE_unregister_RSA(ENGINE* e) {
  ov::engine::table_unregister(&ov::engine::g_rsa.table, e);
}
extern "C" OV_API void ENGINE_register_all_RSA(void) {
  ov::engine::register_all(ov::engine::g_rsa);
}

extern "C" OV_API int ENGINE_set_default_RSA(ENGINE* e) {
  return ov::engine::register_one(ov::engine::g_rsa, e, true);
}
extern "C" OV_API ENGINE* ENGINE_get_default_RSA(void) {
  return ov::engine::table_select(&ov::engine::g_rsa.table, ov::engine::kDummyNid);
}

extern "C" OV_API int ENGINE_register_DSA(ENGINE* e) {
  return ov::engine::register_one(ov::engine::g_dsa, e, false);
}
extern "C" OV_API void ENGINE_unregister_DSA(ENGINE* e) {
  ov::engine::table_unregister(&ov::engine::g_dsa.table, e);
}
extern "C" OV_API void ENGINE_register_all_DSA(void) {
  ov::engine::register_all(ov::engine::g_dsa);
}

extern "C" OV_API int ENGINE_set_default_DSA(ENGINE* e) {
  return ov::engine::register_one(ov::engine::g_dsa, e, true);
}
extern "C" OV_API ENGINE* ENGINE_get_default_DSA(void) {
  return ov::engine::table_select(&ov::engine::g_dsa.table, ov::engine::kDummyNid);
}

extern "C" OV_API int ENGINE_register_DH(ENGINE* e) {
  return ov::engine::register_one(ov::engine::g_dh, e, false);
}
extern "C" OV_API void ENGINE_unregister_DH(ENGINE* e) {
  ov::engine::table_unregister(&ov::engine::g_dh.table, e);
}
extern "C" OV_API void ENGINE_register_all_DH(void) { ov::engine::register_all(ov::engine::g_dh); }

extern "C" OV_API int ENGINE_set_default_DH(ENGINE* e) {
  return ov::engine::register_one(ov::engine::g_dh, e, true);
}
extern "C" OV_API ENGINE* ENGINE_get_default_DH(void) {
  return ov::engine::table_select(&ov::engine::g_dh.table, ov::engine::kDummyNid);
}

extern "C" OV_API int ENGINE_register_ECDH(ENGINE* e) {
  return ov::engine::register_one(ov::engine::g_ecdh, e, false);
}
extern "C" OV_API void ENGINE_unregister_ECDH(ENGINE* e) {
  ov::engine::table_unregister(&ov::engine::g_ecdh.table, e);
}
extern "C" OV_API void ENGINE_register_all_ECDH(void) {
  ov::engine::register_all(ov::engine::g_ecdh);
}

extern "C" OV_API int ENGINE_set_default_ECDH(ENGINE* e) {
  return ov::engine::register_one(ov::engine::g_ecdh, e, true);
}
extern "C" OV_API ENGINE* ENGINE_get_default_ECDH(void) {
  return ov::engine::table_select(&ov::engine::g_ecdh.table, ov::engine::kDummyNid);
}

extern "C" OV_API int ENGINE_register_ECDSA(ENGINE* e) {
  return ov::engine::register_one(ov::engine::g_ecdsa, e, false);
}
extern "C" OV_API void ENGINE_unregister_ECDSA(ENGINE* e) {
  ov::engine::table_unregister(&ov::engine::g_ecdsa.table, e);
}
extern "C" OV_API void ENGINE_register_all_ECDSA(void) {
  ov::engine::register_all(ov::engine::g_ecdsa);
}

extern "C" OV_API int ENGINE_set_default_ECDSA(ENGINE* e) {
  return ov::engine::register_one(ov::engine::g_ecdsa, e, true);
}
extern "C" OV_API ENGINE* ENGINE_get_default_ECDSA(void) {
  return ov::engine::table_select(&ov::engine::g_ecdsa.table, ov::engine::kDummyNid);
}

extern "C" OV_API int ENGINE_register_RAND(ENGINE* e) {
  return ov::engine::register_one(ov::engine::g_rand, e, false);
}
extern "C" OV_API void ENGINE_unregister_RAND(ENGINE* e) {
  ov::engine::table_unregister(&ov::engine::g_rand.table, e);
}
extern "C" OV_API void ENGINE_register_all_RAND(void) {
  ov::engine::register_all(ov::engine::g_rand);
}

extern "C" OV_API int ENGINE_set_default_RAND(ENGINE* e) {
  return ov::engine::register_one(ov::engine::g_rand, e, true);
}
extern "C" OV_API ENGINE* ENGINE_get_default_RAND(void) {
  return ov::engine::table_select(&ov::engine::g_rand.table, ov::engine::kDummyNid);
}

extern "C" OV_API int ENGINE_register_STORE(ENGINE* e) {
  return ov::engine::register_one(ov::engine::g_store, e, false);
}
extern "C" OV_API void ENGINE_unregister_STORE(ENGINE* e) {
  ov::engine::table_unregister(&ov::engine::g_store.table, e);
}
extern "C" OV_API void ENGINE_register_all_STORE(void) {
  ov::engine::register_all(ov::engine::g_store);
}
