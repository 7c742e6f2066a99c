// tests/engine/secure_helper.cpp: prints what the environment could steer: the default
// configuration file and whether ENGINE_by_id loads an engine from ORVANE_ENGINES. The test runs
// it once plainly and once installed set-user-id, where both variables must be ignored.
#include <cstdio>

#include <orvane/conf.h>
#include <orvane/crypto.h>
#include <orvane/engine.h>

int main() {
  char* file = CONF_get1_default_config_file();
  ENGINE_load_dynamic();
  ENGINE* e = ENGINE_by_id("ovengine_fixture");
  std::printf("conf=%s engine=%s\n", file != nullptr ? file : "(null)",
              e != nullptr ? "loaded" : "refused");
  CRYPTO_free(file);
  ENGINE_free(e);
  ENGINE_cleanup();
  return 0;
}
