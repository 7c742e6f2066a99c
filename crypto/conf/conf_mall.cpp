// crypto/conf/conf_mall.cpp: the built-in configuration modules ("oid_section" and the ENGINE
// module "engines") and automatic configuration (ORVANE_config).
// SPDX-License-Identifier: Apache-2.0
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <orvane/bio.h>
#include <orvane/buffer.h>
#include <orvane/engine.h>
#include <orvane/err.h>
#include <orvane/objects.h>
#include <orvane/stack.h>

#include "crypto/conf/conf_local.h"
#include "crypto/internal/mem.h"

namespace ov::conf {
namespace {

// The object-identifier module reports in the ASN.1 library.
constexpr int kFuncOidModuleInit = 174;
constexpr int kReasonAddingObject = 171;
constexpr int kReasonErrorLoadingSection = 172;

bool g_no_config = false;

bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// 'name = oid' creates the object with short and long name 'name'; 'name = long name, oid'
// takes the text before the last comma, trimmed, as the long name.
bool create_oid(const char* value, const char* name) {
  const char* comma = std::strrchr(value, ',');
  if (comma == nullptr) return OBJ_create(value, name, name) != NID_undef;
  const char* oid = comma + 1;
  while (is_space(*oid)) ++oid;
  if (*oid == '\0') return false;
  const char* ln = value;
  while (ln < comma && is_space(*ln)) ++ln;
  const char* end = comma;
  while (end > ln && is_space(end[-1])) --end;
  if (end == ln) return false;
  ov::OwnedMem<char> long_name(BUF_strndup(ln, static_cast<size_t>(end - ln)));
  if (long_name == nullptr) return false;
  return OBJ_create(oid, name, long_name.get()) != NID_undef;
}

int oid_module_init(CONF_IMODULE* md, const CONF* cnf) {
  PTR_STACK* entries = NCONF_get_section(cnf, CONF_imodule_get_value(md));
  if (entries == nullptr) {
    ERR_put_error(ERR_LIB_ASN1, kFuncOidModuleInit, kReasonErrorLoadingSection, __FILE__,
                  __LINE__);
    return 0;
  }
  for (int i = 0; i < sk_num(entries); ++i) {
    const auto* oval = static_cast<const CONF_ENTRY*>(sk_value(entries, i));
    if (!create_oid(oval->value, oval->name)) {
      ERR_put_error(ERR_LIB_ASN1, kFuncOidModuleInit, kReasonAddingObject, __FILE__, __LINE__);
      return 0;
    }
  }
  return 1;
}

void oid_module_finish(CONF_IMODULE* /*md*/) { OBJ_cleanup(); }

}  // namespace
}  // namespace ov::conf

extern "C" OV_API void ORVANE_load_builtin_modules(void) {
  CONF_module_add("oid_section", ov::conf::oid_module_init, ov::conf::oid_module_finish);
  ENGINE_add_conf_module();
}

extern "C" OV_API void ORVANE_no_config(void) { ov::conf::g_no_config = true; }

extern "C" OV_API void ORVANE_config(const char* config_name) {
  if (ov::conf::g_no_config) return;
  ORVANE_load_builtin_modules();
  ENGINE_load_builtin_engines();
  ERR_clear_error();
  if (CONF_modules_load_file(nullptr, config_name,
                             CONF_MFLAGS_IGNORE_MISSING_FILE | CONF_MFLAGS_DEFAULT_SECTION) > 0)
    return;
  ERR_load_crypto_strings();
  if (BIO* bio_err = BIO_new_fp(stderr, BIO_NOCLOSE)) {
    BIO_printf(bio_err, "Auto configuration failed\n");
    ERR_print_errors(bio_err);
    BIO_free(bio_err);
  }
  std::exit(1);
}
