// tests/conf/modules_test.cpp: the module runner with built-in modules and a module loaded from
// a shared object (tests/conf/fixture_module.c): entry matching, init and finish order, flags,
// failures and their reports, the default file and ORVANE_config.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <orvane/bio.h>
#include <orvane/conf.h>
#include <orvane/err.h>
#include <orvane/objects.h>

#include "tests/support/conf_text.h"
#include "tests/support/temp_file.h"

namespace {

const std::string kModule = std::string(OV_CONF_FIXTURE_DIR) + "/libovconf_module.so";

std::vector<std::string> g_events;

int builtin_init(CONF_IMODULE* md, const CONF* /*cnf*/) {
  g_events.push_back(std::string("init ") + CONF_imodule_get_name(md) + "=" +
                     CONF_imodule_get_value(md));
  return std::string(CONF_imodule_get_value(md)) == "bad" ? -3 : 2;
}
void builtin_finish(CONF_IMODULE* md) {
  g_events.push_back(std::string("finish ") + CONF_imodule_get_name(md));
}

using ov::test::conf_from;

std::string first_error_data(unsigned long* code) {
  const char* data = nullptr;
  int flags = 0;
  *code = ERR_get_error_line_data(nullptr, nullptr, &data, &flags);
  return (flags & ERR_DATA_STRING) != 0 && data != nullptr ? data : "";
}

class ConfModules : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ERR_load_crypto_strings(); }
  void SetUp() override {
    ERR_clear_error();
    g_events.clear();
    ASSERT_EQ(CONF_module_add("testmod", builtin_init, builtin_finish), 1);
  }
  void TearDown() override {
    CONF_modules_free();
    ERR_clear_error();
  }
};

TEST_F(ConfModules, EntriesRunTheirModuleAndFinishInReverse) {
  CONF* conf = conf_from(
      "myapp = app_section\n[app_section]\ntestmod.1 = one\ntestmod.2 = two\ntestmod = three\n");
  EXPECT_EQ(CONF_modules_load(conf, "myapp", 0), 1);
  CONF_modules_finish();
  EXPECT_EQ(g_events, (std::vector<std::string>{"init testmod.1=one", "init testmod.2=two",
                                                "init testmod=three", "finish testmod",
                                                "finish testmod.2", "finish testmod.1"}));
  NCONF_free(conf);
}

TEST_F(ConfModules, NamesMatchInFullLength) {
  // "test" is a prefix of "testmod" and "testmodx" extends it: neither may run it.
  CONF* conf = conf_from("orvane_conf = mods\n[mods]\ntest = a\ntestmodx.1 = b\n");
  EXPECT_EQ(CONF_modules_load(conf, nullptr, CONF_MFLAGS_NO_DSO | CONF_MFLAGS_IGNORE_ERRORS), 1);
  EXPECT_TRUE(g_events.empty());
  unsigned long code = 0;
  EXPECT_EQ(first_error_data(&code), "module=test");
  EXPECT_EQ(code, ERR_PACK(ERR_LIB_CONF, CONF_F_MODULE_RUN, CONF_R_UNKNOWN_MODULE_NAME));
  EXPECT_EQ(first_error_data(&code), "module=testmodx.1");
  NCONF_free(conf);
}

TEST_F(ConfModules, SectionChoiceAndFailures) {
  CONF* conf = conf_from("orvane_conf = fallback\n[fallback]\ntestmod = f\n[bad]\ntestmod = bad\n"
                         "[other]\ntestmod = o\n");
  // Unknown application: nothing to do, unless the default section is asked for.
  EXPECT_EQ(CONF_modules_load(conf, "unknown_app", 0), 1);
  EXPECT_TRUE(g_events.empty());
  EXPECT_EQ(ERR_peek_error(), 0u);
  EXPECT_EQ(CONF_modules_load(conf, "unknown_app", CONF_MFLAGS_DEFAULT_SECTION), 1);
  EXPECT_EQ(g_events, std::vector<std::string>{"init testmod=f"});
  ERR_clear_error();  // the miss of the application's own entry stays queued
  EXPECT_EQ(CONF_modules_load(nullptr, "x", 0), 1);
  NCONF_free(conf);

  // A failing start-up ends the load with -1 and the report carries the result.
  g_events.clear();
  conf = conf_from("app = bad\nmissing = nosuch\n[bad]\ntestmod = bad\ntestmod.2 = ok\n");
  EXPECT_EQ(CONF_modules_load(conf, "app", 0), -1);
  EXPECT_EQ(g_events, (std::vector<std::string>{"init testmod=bad", "finish testmod"}));
  unsigned long code = 0;
  EXPECT_EQ(first_error_data(&code), "module=testmod, value=bad, retcode=-1      ");
  EXPECT_EQ(code, ERR_PACK(ERR_LIB_CONF, CONF_F_MODULE_RUN, CONF_R_MODULE_INITIALIZATION_ERROR));
  // Silent: no report; ignoring errors: the next entry still runs.
  g_events.clear();
  EXPECT_EQ(CONF_modules_load(conf, "app", CONF_MFLAGS_SILENT | CONF_MFLAGS_IGNORE_ERRORS), 1);
  EXPECT_EQ(ERR_peek_error(), 0u);
  EXPECT_EQ(g_events.back(), "init testmod.2=ok");
  // A named section that does not exist fails.
  EXPECT_EQ(CONF_modules_load(conf, "missing", 0), 0);
  NCONF_free(conf);
}

// The module's log lives in the shared object: read it through the loader.
std::string module_log() {
  void* h = dlopen(kModule.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (h == nullptr) return "<not loaded>";
  std::string log = static_cast<const char*>(dlsym(h, "ov_module_log"));
  dlclose(h);
  return log;
}

TEST_F(ConfModules, SharedObjectModule) {
  const std::string text = "orvane_conf = mods\n[mods]\n" + kModule + " = plain\nfix.1 = fixsec\n"
                           "fix.2 = failsec\n[fixsec]\npath = " + kModule +
                           "\n[failsec]\npath = " + kModule + "\n";
  CONF* conf = conf_from(text);
  EXPECT_EQ(CONF_modules_load(conf, nullptr, CONF_MFLAGS_IGNORE_ERRORS), 1);
  // "fix.2" reuses the module registered by "fix.1"; its value is not "fail", so it succeeds.
  EXPECT_EQ(module_log(), "init:" + kModule + "=plain;init:fix.1=fixsec;init:fix.2=failsec;");
  CONF_modules_finish();
  EXPECT_EQ(module_log(), "init:" + kModule + "=plain;init:fix.1=fixsec;init:fix.2=failsec;"
                          "finish:fix.2=failsec;finish:fix.1=fixsec;finish:" + kModule +
                          "=plain;");
  // Unloading drops the shared-object modules that are no longer initialised.
  CONF_modules_unload(0);
  EXPECT_EQ(module_log(), "<not loaded>");
  NCONF_free(conf);
}

TEST_F(ConfModules, SharedObjectFailures) {
  CONF* conf = conf_from("m = mods\n[mods]\nnosuch = s\n[s]\npath = /nonexistent/libnope.so\n"
                         "n = nomod\n[nomod]\nself = x\n");
  EXPECT_EQ(CONF_modules_load(conf, "m", 0), -1);
  unsigned long code = 0;
  std::string data;
  // The loader's own errors come first; the module runner's report follows.
  for (std::string d = first_error_data(&code); code != 0; d = first_error_data(&code)) {
    if (ERR_GET_LIB(code) == ERR_LIB_CONF && ERR_GET_FUNC(code) == CONF_F_MODULE_LOAD_DSO) {
      EXPECT_EQ(ERR_GET_REASON(code), CONF_R_ERROR_LOADING_DSO);
      data = d;
    }
  }
  EXPECT_EQ(data, "module=nosuch, path=/nonexistent/libnope.so");
  // A shared object without ORVANE_init.
  NCONF_free(conf);
  // A fixture library of ours that has no ORVANE_init, named by its full path.
  const std::string noinit_path = std::string(OV_CONF_FIXTURE_DIR) + "/libovconf_noinit.so";
  conf = conf_from("m = mods\n[mods]\nnoinit = s\n[s]\npath = " + noinit_path + "\n");
  EXPECT_EQ(CONF_modules_load(conf, "m", 0), -1);
  bool missing_init = false;
  for (first_error_data(&code); code != 0; first_error_data(&code))
    missing_init |= code == ERR_PACK(ERR_LIB_CONF, CONF_F_MODULE_LOAD_DSO,
                                     CONF_R_MISSING_INIT_FUNCTION);
  EXPECT_TRUE(missing_init);
  NCONF_free(conf);
}

TEST_F(ConfModules, LoadFile) {
  EXPECT_EQ(CONF_modules_load_file("/nonexistent/x.cnf", nullptr, 0), 0);
  ERR_clear_error();
  EXPECT_EQ(CONF_modules_load_file("/nonexistent/x.cnf", nullptr, CONF_MFLAGS_IGNORE_MISSING_FILE),
            1);
  EXPECT_EQ(ERR_peek_error(), 0u);
  const ov::test::TempFile file("orvane_conf = s\n[s]\ntestmod = fromfile\n", "ovconf");
  EXPECT_EQ(CONF_modules_load_file(file.c_str(), nullptr, 0), 1);
  EXPECT_EQ(g_events, std::vector<std::string>{"init testmod=fromfile"});
  // A parse error is a failure even with the missing-file flag.
  const ov::test::TempFile broken("[oops\n", "ovconf");
  EXPECT_EQ(CONF_modules_load_file(broken.c_str(), nullptr, CONF_MFLAGS_IGNORE_MISSING_FILE), 0);
}

TEST_F(ConfModules, DefaultFile) {
  ::setenv("ORVANE_CONF", "/etc/from-env.cnf", 1);
  char* f = CONF_get1_default_config_file();
  EXPECT_STREQ(f, "/etc/from-env.cnf");
  CRYPTO_free(f);
  ::unsetenv("ORVANE_CONF");
  f = CONF_get1_default_config_file();
  EXPECT_STREQ(f, "/usr/local/ssl/orvane.cnf");
  CRYPTO_free(f);
}

TEST_F(ConfModules, OidSection) {
  ORVANE_load_builtin_modules();
  CONF* conf = conf_from("orvane_conf = mods\n[mods]\noid_section = oids\n[oids]\n"
                         "ovTestOid = 1.3.6.1.4.1.99999.1\n"
                         "ovTestOid2 = Orvane test object, 1.3.6.1.4.1.99999.2\n");
  EXPECT_EQ(CONF_modules_load(conf, nullptr, 0), 1);
  const int nid = OBJ_sn2nid("ovTestOid");
  EXPECT_NE(nid, NID_undef);
  EXPECT_STREQ(OBJ_nid2ln(nid), "ovTestOid");
  const int nid2 = OBJ_txt2nid("1.3.6.1.4.1.99999.2");
  EXPECT_NE(nid2, NID_undef);
  EXPECT_STREQ(OBJ_nid2sn(nid2), "ovTestOid2");
  EXPECT_STREQ(OBJ_nid2ln(nid2), "Orvane test object");
  NCONF_free(conf);

  conf = conf_from("orvane_conf = mods\n[mods]\noid_section = nosuch\n");
  EXPECT_EQ(CONF_modules_load(conf, nullptr, 0), -1);
  EXPECT_EQ(ERR_GET_LIB(ERR_peek_error()), ERR_LIB_ASN1);
  NCONF_free(conf);
}

TEST(ConfAutoConfigDeathTest, FailureExitsWithMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const ov::test::TempFile file("orvane_conf = mods\n[mods]\nno_such_module_here = x\n", "ovconf");
  EXPECT_EXIT(
      {
        ::setenv("ORVANE_CONF", file.c_str(), 1);
        ORVANE_config(nullptr);
        std::exit(0);
      },
      ::testing::ExitedWithCode(1), "Auto configuration failed\n.*unknown module name");
  // A missing file is fine, and ORVANE_no_config turns the whole thing off.
  EXPECT_EXIT(
      {
        ::setenv("ORVANE_CONF", "/nonexistent/orvane.cnf", 1);
        ORVANE_config(nullptr);
        std::exit(7);
      },
      ::testing::ExitedWithCode(7), "");
  EXPECT_EXIT(
      {
        ::setenv("ORVANE_CONF", file.c_str(), 1);
        ORVANE_no_config();
        ORVANE_config(nullptr);
        std::exit(8);
      },
      ::testing::ExitedWithCode(8), "");
}

}  // namespace
