/* tests/conf/fixture_module.c: a configuration module loaded from a shared object. It logs
 * every start-up and finish into ov_module_log, keeps a block from the library's allocator as
 * its per-initialisation data, and fails its start-up for the value "fail". */
#include <stdio.h>
#include <string.h>

#include <orvane/conf.h>
#include <orvane/crypto.h>
#include <orvane/err.h>

#define EXPORT __attribute__((visibility("default")))

EXPORT char ov_module_log[1024];

static void log_event(const char *what, const CONF_IMODULE *md) {
  size_t used = strlen(ov_module_log);
  snprintf(ov_module_log + used, sizeof(ov_module_log) - used, "%s:%s=%s;", what,
           CONF_imodule_get_name(md), CONF_imodule_get_value(md));
}

EXPORT int ORVANE_init(CONF_IMODULE *md, const CONF *cnf) {
  (void)cnf;
  log_event("init", md);
  if (strcmp(CONF_imodule_get_value(md), "fail") == 0) {
    ERR_put_error(ERR_LIB_USER, 1, 100, __FILE__, __LINE__);
    return 0;
  }
  CONF_imodule_set_usr_data(md, CRYPTO_malloc(16, __FILE__, __LINE__));
  return 1;
}

EXPORT void ORVANE_finish(CONF_IMODULE *md) {
  log_event("finish", md);
  CRYPTO_free(CONF_imodule_get_usr_data(md));
}
