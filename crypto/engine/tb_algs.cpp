// crypto/engine/tb_algs.cpp: the cipher and digest tables, keyed by the NIDs that an engine's
// selector reports.
// SPDX-License-Identifier: Apache-2.0
#include "crypto/engine/eng_local.h"

namespace ov::engine {
namespace {

Table g_cipher_table{nullptr};
Table g_digest_table{nullptr};

void cleanup_ciphers() { table_cleanup(&g_cipher_table); }
void cleanup_digests() { table_cleanup(&g_digest_table); }

int register_ciphers(ENGINE* e, bool set_default) {
  if (e->f.ciphers == nullptr) return 1;
  const int* nids = nullptr;
  const int num = e->f.ciphers(e, nullptr, &nids, 0);
  if (num <= 0 || nids == nullptr) return 1;
  return table_register(&g_cipher_table, cleanup_ciphers, e, nids, num, set_default);
}

int register_digests(ENGINE* e, bool set_default) {
  if (e->f.digests == nullptr) return 1;
  const int* nids = nullptr;
  const int num = e->f.digests(e, nullptr, &nids, 0);
  if (num <= 0 || nids == nullptr) return 1;
  return table_register(&g_digest_table, cleanup_digests, e, nids, num, set_default);
}

}  // namespace
}  // namespace ov::engine

extern "C" OV_API int ENGINE_register_ciphers(ENGINE* e) {
  return ov::engine::register_ciphers(e, false);
}
extern "C" OV_API void ENGINE_unregister_ciphers(ENGINE* e) {
  ov::engine::table_unregister(&ov::engine::g_cipher_table, e);
}
extern "C" OV_API void ENGINE_register_all_ciphers(void) {
  for (ENGINE* e = ENGINE_get_first(); e != nullptr; e = ENGINE_get_next(e))
    ov::engine::register_ciphers(e, false);
}
extern "C" OV_API int ENGINE_set_default_ciphers(ENGINE* e) {
  return ov::engine::register_ciphers(e, true);
}
extern "C" OV_API ENGINE* ENGINE_get_cipher_engine(int nid) {
  return ov::engine::table_select(&ov::engine::g_cipher_table, nid);
}

extern "C" OV_API int ENGINE_register_digests(ENGINE* e) {
  return ov::engine::register_digests(e, false);
}
extern "C" OV_API void ENGINE_unregister_digests(ENGINE* e) {
  ov::engine::table_unregister(&ov::engine::g_digest_table, e);
}
extern "C" OV_API void ENGINE_register_all_digests(void) {
  for (ENGINE* e = ENGINE_get_first(); e != nullptr; e = ENGINE_get_next(e))
    ov::engine::register_digests(e, false);
}
extern "C" OV_API int ENGINE_set_default_digests(ENGINE* e) {
  return ov::engine::register_digests(e, true);
}
extern "C" OV_API ENGINE* ENGINE_get_digest_engine(int nid) {
  return ov::engine::table_select(&ov::engine::g_digest_table, nid);
}
