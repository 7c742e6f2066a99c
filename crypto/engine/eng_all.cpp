// crypto/engine/eng_all.cpp: ENGINE_load_builtin_engines, in its fixed order, and the
// cryptodev loader, which has nothing to load on this platform.
// SPDX-License-Identifier: Apache-2.0
#include "crypto/engine/eng_local.h"

extern "C" OV_API void ENGINE_load_builtin_engines(void) {
  ENGINE_load_padlock();
  ENGINE_load_dynamic();
  ENGINE_load_4758cca();
  ENGINE_load_aep();
  ENGINE_load_atalla();
  ENGINE_load_cswift();
  ENGINE_load_chil();
  ENGINE_load_nuron();
  ENGINE_load_sureware();
  ENGINE_load_ubsec();
}

extern "C" OV_API void ENGINE_load_cryptodev(void) {}
