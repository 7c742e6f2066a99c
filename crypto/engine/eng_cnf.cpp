// crypto/engine/eng_cnf.cpp: the "engines" configuration module. Its value names a section
// whose entries each name an engine's section; the engine section's entries pick or load the
// engine, run control commands, set defaults and initialise it. Engines initialised here stay
// initialised until the module finishes.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include <orvane/conf.h>
#include <orvane/stack.h>

#include "crypto/engine/eng_local.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/lock.h"

namespace ov::engine {
namespace {

PTR_STACK* g_initialized_engines = nullptr;

// "1.init" and "init" are the same entry: the name counts from after its first '.'.
const char* skip_dot(const char* name) {
  const char* p = std::strchr(name, '.');
  return p != nullptr ? p + 1 : name;
}

bool configured_init(ENGINE* e) {
  if (ENGINE_init(e) == 0) return false;
  bool listed = false;
  {
    ov::WriteLock lock(CRYPTO_LOCK_ENGINE);
    if (g_initialized_engines == nullptr) g_initialized_engines = sk_new_null();
    listed = g_initialized_engines != nullptr && sk_push(g_initialized_engines, e) != 0;
  }
  if (!listed) ENGINE_finish(e);
  return listed;
}

// One engine entry: returns false on any failure (the error is queued).
bool configure(ENGINE*& e, const char* name, const char* value, const CONF* cnf,
               PTR_STACK* ecmds) {
  long do_init = -1;
  for (int i = 0; i < sk_num(ecmds); ++i) {
    const auto* ecmd = static_cast<const CONF_ENTRY*>(sk_value(ecmds, i));
    const char* ctrlname = skip_dot(ecmd->name);
    const char* ctrlvalue = ecmd->value;
    if (std::strcmp(ctrlname, "engine_id") == 0) {
      name = ctrlvalue;
      continue;
    }
    if (std::strcmp(ctrlname, "dynamic_path") == 0) {
      if (e != nullptr) ENGINE_free(e);
      e = ENGINE_by_id("dynamic");
      if (e == nullptr || ENGINE_ctrl_cmd_string(e, "SO_PATH", ctrlvalue, 0) == 0 ||
          ENGINE_ctrl_cmd_string(e, "LIST_ADD", "2", 0) == 0 ||
          ENGINE_ctrl_cmd_string(e, "LOAD", nullptr, 0) == 0)
        return false;
      continue;
    }
    if (e == nullptr) e = ENGINE_by_id(name);
    if (e == nullptr) return false;
    if (std::strcmp(ctrlvalue, "EMPTY") == 0) ctrlvalue = nullptr;
    if (std::strcmp(ctrlname, "init") == 0) {
      if (NCONF_get_number_e(cnf, value, "init", &do_init) == 0) return false;
      if (do_init == 1) {
        if (!configured_init(e)) return false;
      } else if (do_init != 0) {
        OV_ERR(ENGINE, INT_ENGINE_CONFIGURE, INVALID_INIT_VALUE);
        return false;
      }
    } else if (std::strcmp(ctrlname, "default_algorithms") == 0) {
      if (ENGINE_set_default_string(e, ctrlvalue) == 0) return false;
    } else if (ENGINE_ctrl_cmd_string(e, ctrlname, ctrlvalue, 0) == 0) {
      return false;
    }
  }
  // Without an "init" entry an engine in use is initialised and kept.
  if (e != nullptr && do_init == -1 && !configured_init(e)) return false;
  return true;
}

int configure_engine(const char* name, const char* value, const CONF* cnf) {
  name = skip_dot(name);
  PTR_STACK* ecmds = NCONF_get_section(cnf, value);
  if (ecmds == nullptr) {
    OV_ERR(ENGINE, INT_ENGINE_CONFIGURE, ENGINE_SECTION_ERROR);
    return 0;
  }
  ENGINE* e = nullptr;
  const bool ok = configure(e, name, value, cnf, ecmds);
  if (e != nullptr) ENGINE_free(e);
  return ok ? 1 : 0;
}

int engine_module_init(CONF_IMODULE* md, const CONF* cnf) {
  PTR_STACK* elist = NCONF_get_section(cnf, CONF_imodule_get_value(md));
  if (elist == nullptr) {
    OV_ERR(ENGINE, INT_ENGINE_MODULE_INIT, ENGINES_SECTION_ERROR);
    return 0;
  }
  for (int i = 0; i < sk_num(elist); ++i) {
    const auto* cval = static_cast<const CONF_ENTRY*>(sk_value(elist, i));
    if (configure_engine(cval->name, cval->value, cnf) == 0) return 0;
  }
  return 1;
}

void engine_module_finish(CONF_IMODULE* /*md*/) {
  for (;;) {
    ENGINE* e = nullptr;
    {
      ov::WriteLock lock(CRYPTO_LOCK_ENGINE);
      e = static_cast<ENGINE*>(sk_pop(g_initialized_engines));
      if (e == nullptr) {
        sk_free(g_initialized_engines);
        g_initialized_engines = nullptr;
      }
    }
    if (e == nullptr) return;
    ENGINE_finish(e);
  }
}

}  // namespace
}  // namespace ov::engine

extern "C" OV_API void ENGINE_add_conf_module(void) {
  CONF_module_add("engines", ov::engine::engine_module_init, ov::engine::engine_module_finish);
}
