// tests/fuzz/conf_modules_fuzz.cpp: CONF_modules_load on arbitrary configuration text with the
// built-in modules (oid_section and engines) and the built-in engines. Byte 0 picks the flags.
// After a successful load every name of the oid section resolves to an object; then the modules
// are finished and the added objects dropped, so each input starts from the same state.
// Nothing here may load a shared object: module DSOs are off (CONF_MFLAGS_NO_DSO), engine files
// come from a directory that does not exist, and inputs that name the dynamic engine or set a
// library path are skipped.
#include <strings.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <orvane/bio.h>
#include <orvane/conf.h>
#include <orvane/engine.h>
#include <orvane/err.h>
#include <orvane/objects.h>
#include <orvane/stack.h>

namespace {

bool names_a_library(const std::string& text) {
  for (const char* word : {"dynamic", "so_path"})
    for (size_t i = 0; i + std::strlen(word) <= text.size(); ++i)
      if (strncasecmp(text.c_str() + i, word, std::strlen(word)) == 0) return true;
  return false;
}

// The section named by the application section's "oid_section" entry, if there is one.
const char* oid_section(CONF* conf) {
  const char* app = NCONF_get_string(conf, nullptr, "orvane_conf");
  ERR_clear_error();
  if (app == nullptr) return nullptr;
  PTR_STACK* sk = NCONF_get_section(conf, app);
  for (int i = 0; i < sk_num(sk); ++i) {
    const auto* v = static_cast<const CONF_ENTRY*>(sk_value(sk, i));
    if (std::strcmp(v->name, "oid_section") == 0) return v->value;
  }
  return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("ORVANE_ENGINES", "/nonexistent/orvane-fuzz-engines", 1);
  ORVANE_load_builtin_modules();
  ENGINE_load_builtin_engines();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 8192) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (names_a_library(text)) return 0;
  const unsigned long flags =
      CONF_MFLAGS_NO_DSO | (data[0] & (CONF_MFLAGS_IGNORE_ERRORS | CONF_MFLAGS_SILENT));
  CONF* conf = NCONF_new(nullptr);
  BIO* in = BIO_new_mem_buf(const_cast<char*>(text.data()), static_cast<int>(text.size()));
  if (conf != nullptr && in != nullptr && NCONF_load_bio(conf, in, nullptr) == 1) {
    const int ret = CONF_modules_load(conf, nullptr, flags);
    const char* oids = ret > 0 ? oid_section(conf) : nullptr;
    PTR_STACK* sk = oids != nullptr ? NCONF_get_section(conf, oids) : nullptr;
    for (int i = 0; ret == 1 && (flags & CONF_MFLAGS_IGNORE_ERRORS) == 0 && i < sk_num(sk); ++i) {
      const auto* v = static_cast<const CONF_ENTRY*>(sk_value(sk, i));
      if (OBJ_sn2nid(v->name) == NID_undef) abort();
    }
    CONF_modules_finish();
  }
  BIO_free(in);
  NCONF_free(conf);
  OBJ_cleanup();
  ERR_clear_error();
  return 0;
}
