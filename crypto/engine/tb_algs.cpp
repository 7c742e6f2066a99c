// crypto/engine/tb_algs.cpp: the cipher and digest tables, keyed by the NIDs that an engine's
// selector reports.
// SPDX-License-Identifier: Apache-2.0
#include "crypto/engine/eng_local.h"

namespace {

using Ciphers = ov::engine::AlgTable<&ov::engine::Fields::ciphers>;
using Digests = ov::engine::AlgTable<&ov::engine::Fields::digests>;

}  // namespace

// A result of 1 also covers an engine with no cipher selector, or one that reports no NIDs;
// nothing is filed then.
extern "C" OV_API int ENGINE_register_ciphers(ENGINE* e) { return Ciphers::add(e, false); }
extern "C" OV_API void ENGINE_unregister_ciphers(ENGINE* e) { Ciphers::remove(e); }
extern "C" OV_API void ENGINE_register_all_ciphers(void) { Ciphers::add_all(); }
// Adds e under every NID it reports and stops at the first failure, so NIDs handled before it keep
// e as their default.
extern "C" OV_API int ENGINE_set_default_ciphers(ENGINE* e) { return Ciphers::add(e, true); }
// A non-null engine comes with a functional reference taken for the caller, who has to give it
// back.
extern "C" OV_API ENGINE* ENGINE_get_cipher_engine(int nid) { return Ciphers::select(nid); }

extern "C" OV_API int ENGINE_register_digests(ENGINE* e) { return Digests::add(e, false); }
extern "C" OV_API void ENGINE_unregister_digests(ENGINE* e) { Digests::remove(e); }
extern "C" OV_API void ENGINE_register_all_digests(void) { Digests::add_all(); }
extern "C" OV_API int ENGINE_set_default_digests(ENGINE* e) { return Digests::add(e, true); }
// The digest table is separate from the cipher table, so equal NIDs could not clash.
extern "C" OV_API ENGINE* ENGINE_get_digest_engine(int nid) { return Digests::select(nid); }
