// crypto/conf/conf_mod.cpp: the module runner. Known modules (built in, or loaded from shared
// objects on first mention) are initialised once per entry of the module section; finishing
// runs in the reverse order of initialisation. Also CONF_parse_list.
// SPDX-License-Identifier: Apache-2.0
#include <cctype>
#include <cstdlib>
#include <cstring>

#include <orvane/bio.h>
#include <orvane/buffer.h>
#include <orvane/crypto.h>
#include <orvane/dso.h>
#include <orvane/err.h>
#include <orvane/stack.h>

#include "crypto/conf/conf_local.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

// Keeps a registry of modules and a separate list of their live initialisations. CONF_modules_load
// finds the module section and passes each entry to module_run, which looks up the module, loads a
// shared object if need be, and lets module_init call it and record the instance. Each recorded
// instance raises links on its module, and module_finish lowers it again. Instances must be
// finished before their module is freed, since the callbacks may live in its shared object. The
// lists are plain globals, and nothing here locks them.
struct conf_module_st {
  DSO* dso;  // null for built-in modules
  char* name;
  conf_init_func* init;
  conf_finish_func* finish;
  int links;  // live initialisations
  void* usr_data;
};

// One initialisation of a module. It owns copies of the entry's name and value, while pmod is
// borrowed from the registry.
struct conf_imodule_st {
  CONF_MODULE* pmod;
  char* name;
  char* value;
  // Starts at 0 and changes only through CONF_imodule_set_flags; the flags given to
  // CONF_modules_load are not stored here.
  unsigned long flags;
  void* usr_data;
};

// The certificate area belongs to the X.509 family; until it is part of this library the
// documented default stands in (the weak reference resolves as soon as it is).
extern "C" const char* X509_get_default_cert_area(void) __attribute__((weak));

namespace ov::conf {
namespace {

PTR_STACK* g_supported_modules = nullptr;
// Kept in order of initialisation, so popping from the end finishes the newest first.
PTR_STACK* g_initialized_modules = nullptr;

// Registers a module under a copy of name. On failure dso stays with the caller, which has to free
// it. Names are not checked for duplicates, and module_find returns the earliest match.
CONF_MODULE* module_add(DSO* dso, const char* name, conf_init_func* ifunc,
                        conf_finish_func* ffunc) {
  if (g_supported_modules == nullptr) g_supported_modules = sk_new_null();
  if (g_supported_modules == nullptr) return nullptr;
  auto* tmod = static_cast<CONF_MODULE*>(OV_MALLOC(sizeof(CONF_MODULE)));
  if (tmod == nullptr) return nullptr;
  tmod->dso = dso;
  tmod->name = BUF_strdup(name);
  tmod->init = ifunc;
  tmod->finish = ffunc;
  tmod->links = 0;
  tmod->usr_data = nullptr;
  if (tmod->name == nullptr || sk_push(g_supported_modules, tmod) == 0) {
    OV_FREE(tmod->name);
    OV_FREE(tmod);
    return nullptr;
  }
  return tmod;
}

// The module an entry name stands for: the name up to its last '.', matched in full, so that
// "engines.1" runs "engines" but "e" does not.
CONF_MODULE* module_find(const char* name) {
  // Only the last dot counts, so "a.b.1" stands for "a.b".
  const char* dot = std::strrchr(name, '.');
  const size_t nchar = dot != nullptr ? static_cast<size_t>(dot - name) : std::strlen(name);
  for (int i = 0; i < sk_num(g_supported_modules); ++i) {
    auto* tmod = static_cast<CONF_MODULE*>(sk_value(g_supported_modules, i));
    if (std::strlen(tmod->name) == nchar && std::strncmp(tmod->name, name, nchar) == 0)
      return tmod;
  }
  return nullptr;
}

CONF_MODULE* module_load_dso(const CONF* cnf, const char* name, const char* value) {
  // The entry's value names a section that may hold a "path"; without one the entry name itself
  // serves as the path, and the failed lookup is wiped from the queue.
  const char* path = NCONF_get_string(cnf, value, "path");
  if (path == nullptr) {
    ERR_clear_error();
    path = name;
  }
  // Holds the reason for the step being tried, so the single report at the end fits whichever one
  // failed.
  int errcode = CONF_R_ERROR_LOADING_DSO;
  DSO* dso = DSO_load(nullptr, path, nullptr, 0);
  if (dso != nullptr) {
    auto* ifunc = reinterpret_cast<conf_init_func*>(DSO_bind_func(dso, "ORVANE_init"));
    if (ifunc != nullptr) {
      auto* ffunc = reinterpret_cast<conf_finish_func*>(DSO_bind_func(dso, "ORVANE_finish"));
      // The finish function is optional.
      if (ffunc == nullptr) ERR_clear_error();
      if (CONF_MODULE* md = module_add(dso, name, ifunc, ffunc)) return md;
      errcode = ERR_R_MALLOC_FAILURE;
    } else {
      errcode = CONF_R_MISSING_INIT_FUNCTION;
    }
    // Reached only when the module was not registered; a registered one keeps its object open
    // until module_free.
    DSO_free(dso);
  }
  ERR_put_error(ERR_LIB_CONF, CONF_F_MODULE_LOAD_DSO, errcode, __FILE__, __LINE__);
  ERR_add_error_data(4, "module=", name, ", path=", path);
  return nullptr;
}

void imodule_free(CONF_IMODULE* imod) {
  OV_FREE(imod->name);
  OV_FREE(imod->value);
  OV_FREE(imod);
}

// Returns the positive result of the module's init function, or 1 if it has none. Failures,
// including a 0 from init, come back as -1.
int module_init(CONF_MODULE* pmod, const char* name, const char* value, const CONF* cnf) {
  auto* imod = static_cast<CONF_IMODULE*>(OV_MALLOC(sizeof(CONF_IMODULE)));
  if (imod == nullptr) return -1;
  imod->pmod = pmod;
  // Copies are needed because the configuration may go first: CONF_modules_load_file frees it as
  // soon as the modules have run.
  imod->name = BUF_strdup(name);
  imod->value = BUF_strdup(value);
  imod->flags = 0;
  imod->usr_data = nullptr;
  if (imod->name == nullptr || imod->value == nullptr) {
    imodule_free(imod);
    return -1;
  }
  int ret = 1;
  if (pmod->init != nullptr) {
    ret = pmod->init(imod, cnf);
    if (ret <= 0) {
      // finish is called even though init failed, so a finish function must cope with an instance
      // that is only partly set up.
      if (pmod->finish != nullptr) pmod->finish(imod);
      imodule_free(imod);
      return -1;
    }
  }
  if (g_initialized_modules == nullptr) g_initialized_modules = sk_new_null();
  if (g_initialized_modules == nullptr || sk_push(g_initialized_modules, imod) == 0) {
    OV_ERR_R(CONF, MODULE_INIT, ERR_R_MALLOC_FAILURE);
    if (pmod->finish != nullptr) pmod->finish(imod);
    imodule_free(imod);
    return -1;
  }
  // Counted only once the instance is listed, which keeps links in step with module_finish.
  ++pmod->links;
  return ret;
}

int module_run(const CONF* cnf, const char* name, const char* value, unsigned long flags) {
  CONF_MODULE* md = module_find(name);
  // A registered module takes precedence; a shared object is tried only when none matches and the
  // flags allow it.
  if (md == nullptr && (flags & CONF_MFLAGS_NO_DSO) == 0) md = module_load_dso(cnf, name, value);
  if (md == nullptr) {
    if ((flags & CONF_MFLAGS_SILENT) == 0) {
      OV_ERR(CONF, MODULE_RUN, UNKNOWN_MODULE_NAME);
      ERR_add_error_data(2, "module=", name);
    }
    return -1;
  }
  const int ret = module_init(md, name, value, cnf);
  if (ret <= 0 && (flags & CONF_MFLAGS_SILENT) == 0) {
    char rcode[32];
    BIO_snprintf(rcode, sizeof(rcode), "%-8d", ret);
    OV_ERR(CONF, MODULE_RUN, MODULE_INITIALIZATION_ERROR);
    ERR_add_error_data(6, "module=", name, ", value=", value, ", retcode=", rcode);
  }
  return ret;
}

void module_finish(CONF_IMODULE* imod) {
  // The callback still needs the instance and its name and value, so it runs before they are
  // freed.
  if (imod->pmod->finish != nullptr) imod->pmod->finish(imod);
  --imod->pmod->links;
  imodule_free(imod);
}

void module_free(CONF_MODULE* md) {
  // The module's init and finish pointers may refer to code in this object and must not be called
  // afterwards.
  if (md->dso != nullptr) DSO_free(md->dso);
  OV_FREE(md->name);
  OV_FREE(md);
}

}  // namespace
}  // namespace ov::conf

// Looks up the name of the module section under appname and then, if appname is null or the flags
// allow the fallback, under orvane_conf. Having no configuration or no such key counts as success,
// but a key naming a section that does not exist gives 0.
extern "C" OV_API int CONF_modules_load(const CONF* cnf, const char* appname,
                                        unsigned long flags) {
  if (cnf == nullptr) return 1;
  const char* vsection = nullptr;
  if (appname != nullptr) vsection = NCONF_get_string(cnf, nullptr, appname);
  if (appname == nullptr || (vsection == nullptr && (flags & CONF_MFLAGS_DEFAULT_SECTION) != 0))
    vsection = NCONF_get_string(cnf, nullptr, "orvane_conf");
  if (vsection == nullptr) {
    ERR_clear_error();
    return 1;
  }
  PTR_STACK* values = NCONF_get_section(cnf, vsection);
  if (values == nullptr) return 0;
  for (int i = 0; i < sk_num(values); ++i) {
    const auto* vl = static_cast<const CONF_ENTRY*>(sk_value(values, i));
    const int ret = ov::conf::module_run(cnf, vl->name, vl->value, flags);
    // Stops at the first failure unless told to go on. Modules initialised earlier in the loop
    // stay initialised until CONF_modules_finish.
    if (ret <= 0 && (flags & CONF_MFLAGS_IGNORE_ERRORS) == 0) return ret;
  }
  return 1;
}

extern "C" OV_API int CONF_modules_load_file(const char* filename, const char* appname,
                                             unsigned long flags) {
  int ret = 0;
  char* file = nullptr;
  CONF* conf = NCONF_new(nullptr);
  if (conf != nullptr) {
    const char* name = filename;
    // file is set only when the name was allocated here, so a name passed in by the caller is not
    // freed.
    if (name == nullptr) name = file = CONF_get1_default_config_file();
    if (name != nullptr) {
      if (NCONF_load(conf, name, nullptr) <= 0) {
        const unsigned long last = ERR_peek_last_error();
        // Only a missing file is excused, recognised by the error def_load puts on top; an
        // unreadable or malformed file still fails.
        if ((flags & CONF_MFLAGS_IGNORE_MISSING_FILE) != 0 && ERR_GET_LIB(last) == ERR_LIB_CONF &&
            ERR_GET_REASON(last) == CONF_R_NO_SUCH_FILE) {
          ERR_clear_error();
          ret = 1;
        }
      } else {
        ret = CONF_modules_load(conf, appname, flags);
      }
    }
  }
  OV_FREE(file);
  // The configuration ends here, so a module has to copy whatever it wants to keep from it during
  // init.
  NCONF_free(conf);
  return ret;
}

extern "C" OV_API void CONF_modules_finish(void) {
  using ov::conf::g_initialized_modules;
  while (sk_num(g_initialized_modules) > 0)
    ov::conf::module_finish(static_cast<CONF_IMODULE*>(sk_pop(g_initialized_modules)));
  sk_free(g_initialized_modules);
  // Reset so that module_init can start a new list if modules are loaded again.
  g_initialized_modules = nullptr;
}

extern "C" OV_API void CONF_modules_unload(int all) {
  using ov::conf::g_supported_modules;
  // Finishing first lets every listed instance run its callback while the module's code is still
  // loaded, and brings links down again.
  CONF_modules_finish();
  // Counts downwards because sk_delete moves the later elements up one place, which would make an
  // ascending loop skip one.
  for (int i = sk_num(g_supported_modules) - 1; i >= 0; --i) {
    auto* md = static_cast<CONF_MODULE*>(sk_value(g_supported_modules, i));
    // Unless everything goes, keep built-in modules and those still initialised.
    if ((md->links > 0 || md->dso == nullptr) && all == 0) continue;
    sk_delete(g_supported_modules, i);
    ov::conf::module_free(md);
  }
  if (sk_num(g_supported_modules) == 0) {
    sk_free(g_supported_modules);
    g_supported_modules = nullptr;
  }
}

extern "C" OV_API void CONF_modules_free(void) {
  CONF_modules_finish();
  CONF_modules_unload(1);
}

extern "C" OV_API int CONF_module_add(const char* name, conf_init_func* ifunc,
                                      conf_finish_func* ffunc) {
  if (name == nullptr) return 0;
  // A null DSO marks the module as built in, so CONF_modules_unload(0) leaves it registered.
  return ov::conf::module_add(nullptr, name, ifunc, ffunc) != nullptr ? 1 : 0;
}

// The name and value strings belong to the instance and last until module_finish; callers must not
// free them.
extern "C" OV_API const char* CONF_imodule_get_name(const CONF_IMODULE* md) { return md->name; }
extern "C" OV_API const char* CONF_imodule_get_value(const CONF_IMODULE* md) {
  return md->value;
}
extern "C" OV_API void* CONF_imodule_get_usr_data(const CONF_IMODULE* md) { return md->usr_data; }
// The pointer is stored as is and never freed here, so the module's finish function is the place
// to release it.
extern "C" OV_API void CONF_imodule_set_usr_data(CONF_IMODULE* md, void* usr_data) {
  md->usr_data = usr_data;
}
extern "C" OV_API CONF_MODULE* CONF_imodule_get_module(const CONF_IMODULE* md) {
  return md->pmod;
}
extern "C" OV_API unsigned long CONF_imodule_get_flags(const CONF_IMODULE* md) {
  return md->flags;
}
extern "C" OV_API void CONF_imodule_set_flags(CONF_IMODULE* md, unsigned long flags) {
  md->flags = flags;
}
// Shared by all instances of the module, unlike the data attached to a single CONF_IMODULE.
extern "C" OV_API void* CONF_module_get_usr_data(CONF_MODULE* pmod) { return pmod->usr_data; }
extern "C" OV_API void CONF_module_set_usr_data(CONF_MODULE* pmod, void* usr_data) {
  pmod->usr_data = usr_data;
}

// Returns a new string that the caller frees, or null when memory runs out.
extern "C" OV_API char* CONF_get1_default_config_file(void) {
  // The environment names the file, except in set-user-id processes, whose environment belongs
  // to someone else.
  if (ORVANE_issetugid() == 0) {
    if (const char* file = std::getenv("ORVANE_CONF")) return BUF_strdup(file);
  }
  const char* area =
      X509_get_default_cert_area != nullptr ? X509_get_default_cert_area() : "/usr/local/ssl";
  // The last 1 is for the terminator: "/usr/local/ssl" needs 14 + 11 + 1 = 26 bytes.
  const size_t len = std::strlen(area) + std::strlen("/orvane.cnf") + 1;
  auto* file = static_cast<char*>(OV_MALLOC(len));
  if (file == nullptr) return nullptr;
  BIO_snprintf(file, len, "%s/orvane.cnf", area);
  return file;
}

// Calls list_cb for each element between separators, with null and length 0 for an empty one. With
// sep ',' and nospc set, "a, b,,c" gives a, b, an empty element and c. Elements point into list
// and are not terminated, so the callback must go by len. A result of 0 or less stops the walk and
// is returned.
extern "C" OV_API int CONF_parse_list(const char* list, int sep, int nospc,
                                      int (*list_cb)(const char* elem, int len, void* usr),
                                      void* arg) {
  if (list == nullptr || list_cb == nullptr) return 0;
  const char* lstart = list;
  for (;;) {
    if (nospc != 0)
      while (*lstart != '\0' && std::isspace(static_cast<unsigned char>(*lstart))) ++lstart;
    // With sep 0 the whole list is one element; strchr would otherwise find the terminator and the
    // walk would go on behind it.
    const char* p = sep != 0 ? std::strchr(lstart, sep) : nullptr;
    int ret;
    if (p == lstart || *lstart == '\0') {
      ret = list_cb(nullptr, 0, arg);
    } else {
      const char* tmpend = p != nullptr ? p - 1 : lstart + std::strlen(lstart) - 1;
      // The trim cannot run past lstart, which is known to hold a non-space character after the
      // skip above.
      if (nospc != 0)
        while (std::isspace(static_cast<unsigned char>(*tmpend))) --tmpend;
      ret = list_cb(lstart, static_cast<int>(tmpend - lstart + 1), arg);
    }
    if (ret <= 0) return ret;
    // Tested after the callback, so a trailing separator still reports one last empty element:
    // "a," gives a and then null.
    if (p == nullptr) return 1;
    lstart = p + 1;
  }
}
