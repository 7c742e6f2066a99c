// crypto/conf/conf_mall.cpp: registers the built-in configuration modules ("oid_section" and the
// ENGINE module "engines") and runs automatic configuration (ORVANE_config).
// SPDX-License-Identifier: Apache-2.0
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <orvane/asn1.h>
#include <orvane/bio.h>
#include <orvane/engine.h>
#include <orvane/err.h>

#include "crypto/conf/conf_local.h"
#include "crypto/internal/mem.h"

namespace ov::conf {
namespace {

// Runs the default configuration once the built-in modules and engines are registered, and ends
// the process if that fails. ORVANE_no_config sets this flag, which makes later ORVANE_config
// calls return at once, so it has to be called first.
bool g_no_config = false;

}  // namespace
}  // namespace ov::conf

extern "C" OV_API void ORVANE_load_builtin_modules(void) {
  ASN1_add_oid_module();
  ENGINE_add_conf_module();
}

extern "C" OV_API void ORVANE_no_config(void) { ov::conf::g_no_config = true; }

extern "C" OV_API void ORVANE_config(const char* config_name) {
  if (ov::conf::g_no_config) return;
  ORVANE_load_builtin_modules();
  ENGINE_load_builtin_engines();
  // Leftovers from registration are dropped so that the report below shows only errors of the
  // configuration run.
  ERR_clear_error();
  if (CONF_modules_load_file(nullptr, config_name,
                             CONF_MFLAGS_IGNORE_MISSING_FILE | CONF_MFLAGS_DEFAULT_SECTION) > 0)
    return;
  // The texts must be loaded before printing, or the report would show bare codes.
  ERR_load_crypto_strings();
  if (BIO* bio_err = BIO_new_fp(stderr, BIO_NOCLOSE)) {
    BIO_printf(bio_err, "Auto configuration failed\n");
    ERR_print_errors(bio_err);
    BIO_free(bio_err);
  }
  std::exit(1);
}
