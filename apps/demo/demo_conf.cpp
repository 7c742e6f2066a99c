// apps/demo/demo_conf.cpp: a small configuration file loaded, its values looked up (with a
// reference and a number), its module section run, and the built-in engines listed.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include <orvane/conf.h>
#include <orvane/engine.h>
#include <orvane/err.h>
#include <orvane/stack.h>

#include "apps/app.h"

namespace {

// Writes this text to a temporary file, loads it back through NCONF, and lets it drive the module
// loader. The names form a chain: demo_app names the demo_modules section, whose engines entry
// names engine_section, whose dyn entry names dyn_section with the engine's settings. Renaming a
// section means changing the entry that points to it.
const char kConfig[] =
    "# A small configuration file\n"
    "home = /srv/demo\n"
    "demo_app = demo_modules\n"
    "\n"
    "[paths]\n"
    "certs = $home/certs\n"
    "retries = 3\n"
    "\n"
    "[demo_modules]\n"
    "engines = engine_section\n"
    "\n"
    "[engine_section]\n"
    "dyn = dyn_section\n"
    "\n"
    "[dyn_section]\n"
    "engine_id = dynamic\n"
    "init = 0\n"
    "LIST_ADD = 0\n";

int demo_conf() {
  // mkstemp replaces the XXXXXX in place, so path needs a writable buffer that lives as long as
  // the name is used.
  std::string path_text = std::string(ov::app::demo_dir()) + "/XXXXXX";
  char* path = path_text.data();
  const int fd = mkstemp(path);
  if (fd < 0) return 1;
  const bool written = write(fd, kConfig, sizeof(kConfig) - 1) == sizeof(kConfig) - 1;
  close(fd);
  if (!written) return 1;

  // Has to come before CONF_modules_load, which needs a registered module to handle the engines
  // entry.
  ENGINE_load_builtin_engines();
  ORVANE_load_builtin_modules();

  CONF* conf = NCONF_new(nullptr);
  long line = 0;
  if (conf == nullptr || NCONF_load(conf, path, &line) != 1) {
    std::printf("  loading failed at line %ld\n", line);
    NCONF_free(conf);
    std::remove(path);
    return 1;
  }
  std::printf("  loaded %s (dialect \"%s\")\n", path, NCONF_default()->name);
  long retries = 0;
  NCONF_get_number_e(conf, "paths", "retries", &retries);
  // certs is written as $home/certs, and home is /srv/demo, so this prints /srv/demo/certs.
  std::printf("  [paths] certs = %s, retries = %ld\n", NCONF_get_string(conf, "paths", "certs"),
              retries);
  PTR_STACK* modules = NCONF_get_section(conf, "demo_modules");
  std::printf("  module section has %d entr%s\n", sk_num(modules),
              sk_num(modules) == 1 ? "y" : "ies");
  const int rc = CONF_modules_load(conf, "demo_app", 0);
  std::printf("  CONF_modules_load(\"demo_app\") = %d\n", rc);
  NCONF_free(conf);
  std::remove(path);

  std::printf("  built-in engines:\n");
  for (ENGINE* e = ENGINE_get_first(); e != nullptr; e = ENGINE_get_next(e))
    std::printf("    %-10s %s\n", ENGINE_get_id(e), ENGINE_get_name(e));

  // Cleanup waits until the engine list has been printed; rc was saved earlier for the exit
  // status.
  CONF_modules_free();
  ENGINE_cleanup();
  ERR_clear_error();
  return rc > 0 ? 0 : 1;
}

}  // namespace

OV_DEMO_STEP(40, "Configuration files and engines", demo_conf);
