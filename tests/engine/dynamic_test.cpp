// tests/engine/dynamic_test.cpp: the "dynamic" engine over the fixture modules built by this
// directory (tests/engine/fixture_engine.c): loading by path and by id from a directory, the
// list-add modes, the version check, loading through ENGINE_by_id with ORVANE_ENGINES, the
// "dynamic_path" configuration entry, and what the module shares with the library.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>

#include <orvane/bio.h>
#include <orvane/conf.h>
#include <orvane/crypto.h>
#include <orvane/engine.h>
#include <orvane/err.h>

#include "crypto/engine/eng_local.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define OV_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define OV_TEST_SANITIZED 1
#endif
#endif

namespace {

const std::string kDir = OV_ENGINE_FIXTURE_DIR;
const std::string kFixture = kDir + "/libovengine_fixture.so";
const std::string kOld = kDir + "/libovengine_old.so";

// RTLD_NOLOAD yields a handle just when the module is already resident, so this probe cannot load
// the fixture by itself; -1 means it is not loaded. dlclose gives back the reference that dlopen
// took, otherwise the module would stay mapped and the later unload checks would fail. The name
// must be an int that the module exports.
int fixture_counter(const char* name) {
  void* h = dlopen(kFixture.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (h == nullptr) return -1;
  const int v = *static_cast<int*>(dlsym(h, name));
  dlclose(h);
  return v;
}

bool fixture_loaded() {
  void* h = dlopen(kFixture.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (h != nullptr) dlclose(h);
  return h != nullptr;
}

// Drains the error queue and returns the newest code, or 0 when it was empty. As the queue is left
// empty, the next case cannot pick up an old error; tests that need the queue intact use
// ERR_peek_last_error instead.
unsigned long last_error() {
  unsigned long code = 0, last = 0;
  while ((code = ERR_get_error()) != 0) last = code;
  return last;
}

// Each test starts with the dynamic loader registered and ends with the engine list emptied.
// Unsetting ORVANE_ENGINES keeps a directory chosen by one test from serving lookups in the next.
class DynamicEngine : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ERR_load_crypto_strings(); }
  void SetUp() override {
    ERR_clear_error();
    ENGINE_load_dynamic();
  }
  void TearDown() override {
    ENGINE_cleanup();
    ERR_clear_error();
    ::unsetenv("ORVANE_ENGINES");
  }
};

TEST_F(DynamicEngine, CommandsAndSettings) {
  ENGINE* d = ENGINE_by_id("dynamic");
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(ENGINE_get_name(d), "Dynamic engine loading support");
  EXPECT_EQ(ENGINE_init(d), 0);  // the loader itself cannot be initialised
  struct Case {
    const char* cmd;
    const char* arg;
    int rc;
    int reason;
  };
  // The rows run in order on the same engine, so accepted settings pile up: SO_PATH refuses the
  // empty string, then accepts "x", and the closing LOAD fails because it tries that path. A
  // reason of 0 means the queued code is not compared, even in the failing rows with an empty ID
  // or SO_PATH.
  const Case cases[] = {
      {"LIST_ADD", "3", 0, ENGINE_R_INVALID_ARGUMENT}, {"LIST_ADD", "2", 1, 0},
      {"DIR_LOAD", "-1", 0, ENGINE_R_INVALID_ARGUMENT}, {"DIR_LOAD", "0", 1, 0},
      {"DIR_ADD", "", 0, ENGINE_R_INVALID_ARGUMENT},    {"DIR_ADD", "/tmp", 1, 0},
      {"NO_VCHECK", "1", 1, 0},                         {"ID", "", 0, 0},
      {"SO_PATH", "", 0, 0},                            {"SO_PATH", "x", 1, 0},
      {"LOAD", nullptr, 0, ENGINE_R_DSO_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cmd) + "=" + (c.arg != nullptr ? c.arg : "(null)"));
    EXPECT_EQ(ENGINE_ctrl_cmd_string(d, c.cmd, c.arg, 0), c.rc);
    const unsigned long e = last_error();
    if (c.reason != 0) EXPECT_EQ(ERR_GET_REASON(e), c.reason);
  }
  // Each lookup gets its own copy with its own settings.
  ENGINE* other = ENGINE_by_id("dynamic");
  EXPECT_NE(other, d);
  EXPECT_EQ(ENGINE_ctrl_cmd_string(other, "LOAD", nullptr, 0), 0);  // no path, no id
  ENGINE_free(other);
  ENGINE_free(d);
}

TEST_F(DynamicEngine, LoadByPathAndListAddModes) {
  ENGINE* e = ENGINE_by_id("dynamic");
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(ENGINE_ctrl_cmd_string(e, "SO_PATH", kFixture.c_str(), 0), 1);
  ASSERT_EQ(ENGINE_ctrl_cmd_string(e, "LIST_ADD", "1", 0), 1);
  ASSERT_EQ(ENGINE_ctrl_cmd_string(e, "LOAD", nullptr, 0), 1);
  EXPECT_STREQ(ENGINE_get_id(e), "ovengine_fixture");
  EXPECT_EQ(fixture_counter("ov_fixture_shared_state"), 1);
  EXPECT_EQ(e->struct_ref, 2);  // ours and the list's

  // Now the module's own commands answer; the dynamic ones are gone.
  EXPECT_EQ(ENGINE_ctrl_cmd_string(e, "LOAD", nullptr, 0), 0);
  EXPECT_EQ(ERR_GET_REASON(last_error()), ENGINE_R_INVALID_CMD_NAME);
  ASSERT_EQ(ENGINE_init(e), 1);
  EXPECT_EQ(fixture_counter("ov_fixture_inits"), 1);
  ENGINE* listed = ENGINE_by_id("ovengine_fixture");
  EXPECT_EQ(listed, e);
  ENGINE_free(listed);

  // Mandatory list-add of a second copy fails on the id; optional list-add succeeds.
  ENGINE* again = ENGINE_by_id("dynamic");
  ENGINE_ctrl_cmd_string(again, "SO_PATH", kFixture.c_str(), 0);
  ENGINE_ctrl_cmd_string(again, "LIST_ADD", "2", 0);
  EXPECT_EQ(ENGINE_ctrl_cmd_string(again, "LOAD", nullptr, 0), 0);
  EXPECT_EQ(ERR_peek_last_error(),
            ERR_PACK(ERR_LIB_ENGINE, ENGINE_F_DYNAMIC_LOAD, ENGINE_R_CONFLICTING_ENGINE_ID));
  ENGINE_free(again);
  ERR_clear_error();
  again = ENGINE_by_id("dynamic");
  ENGINE_ctrl_cmd_string(again, "SO_PATH", kFixture.c_str(), 0);
  ENGINE_ctrl_cmd_string(again, "LIST_ADD", "1", 0);
  EXPECT_EQ(ENGINE_ctrl_cmd_string(again, "LOAD", nullptr, 0), 1);
  EXPECT_EQ(ERR_peek_error(), 0u);
  EXPECT_EQ(again->struct_ref, 1);  // not listed
  ENGINE_free(again);

  EXPECT_EQ(ENGINE_finish(e), 1);
  EXPECT_EQ(fixture_counter("ov_fixture_finishes"), 1);
  EXPECT_EQ(e->struct_ref, 2);
  const int destroys = fixture_counter("ov_fixture_destroys");
  // Both remaining references have to go before the module can be unloaded: this one, then the
  // list's in ENGINE_cleanup. After the cleanup e points to a destroyed engine and must not be
  // read.
  ENGINE_free(e);
  ENGINE_cleanup();  // the list's reference goes: destroyed, module unloaded
  EXPECT_FALSE(fixture_loaded());
  (void)destroys;
}

TEST_F(DynamicEngine, ModuleSharesErrorsLocksAndAllocator) {
  // These are static because the locking callback is a plain function pointer, so its lambda
  // cannot capture anything. The engine lock is really taken; other lock types are merely
  // recorded, which is enough on a single thread. locks_mutex guards the set itself.
  static std::set<int> locks_seen;
  static std::mutex locks_mutex;
  static std::mutex engine_lock;
  locks_seen.clear();
  CRYPTO_set_locking_callback([](int mode, int type, const char*, int) {
    if (type == CRYPTO_LOCK_ENGINE) {
      if ((mode & CRYPTO_LOCK) != 0) engine_lock.lock(); else engine_lock.unlock();
      return;
    }
    std::lock_guard<std::mutex> g(locks_mutex);
    locks_seen.insert(type);
  });
  ENGINE* e = ENGINE_by_id("dynamic");
  ENGINE_ctrl_cmd_string(e, "SO_PATH", kFixture.c_str(), 0);
  ASSERT_EQ(ENGINE_ctrl_cmd_string(e, "LOAD", nullptr, 0), 1);
  EXPECT_EQ(fixture_counter("ov_fixture_shared_state"), 1);
  ERR_clear_error();
  ASSERT_EQ(ENGINE_ctrl_cmd_string(e, "PUSH_ERROR", nullptr, 0), 1);
  EXPECT_EQ(ERR_get_error(), ERR_PACK(ERR_LIB_ENGINE, 0, ENGINE_R_PROVIDE_PARAMETERS));
  // Finding 41 in locks_seen shows that the module's lock request reached the callback installed
  // above, so the module and the test use the same library state.
  ASSERT_EQ(ENGINE_ctrl_cmd_string(e, "LOCK", "41", 0), 1);
  {
    std::lock_guard<std::mutex> g(locks_mutex);
    EXPECT_EQ(locks_seen.count(41), 1u);
  }
  ASSERT_EQ(ENGINE_ctrl_cmd_string(e, "ALLOC", "64", 0), 1);
  ENGINE_free(e);
  CRYPTO_set_locking_callback(nullptr);
}

TEST_F(DynamicEngine, VersionCheck) {
  ENGINE* e = ENGINE_by_id("dynamic");
  ENGINE_ctrl_cmd_string(e, "SO_PATH", kOld.c_str(), 0);
  EXPECT_EQ(ENGINE_ctrl_cmd_string(e, "LOAD", nullptr, 0), 0);
  EXPECT_EQ(ERR_peek_last_error(),
            ERR_PACK(ERR_LIB_ENGINE, ENGINE_F_DYNAMIC_LOAD, ENGINE_R_VERSION_INCOMPATIBILITY));
  EXPECT_STREQ(ENGINE_get_id(e), "dynamic");  // nothing bound
  ENGINE_free(e);
  // NO_VCHECK skips the check.
  ERR_clear_error();
  e = ENGINE_by_id("dynamic");
  ENGINE_ctrl_cmd_string(e, "SO_PATH", kOld.c_str(), 0);
  ENGINE_ctrl_cmd_string(e, "NO_VCHECK", "1", 0);
  EXPECT_EQ(ENGINE_ctrl_cmd_string(e, "LOAD", nullptr, 0), 1);
  EXPECT_STREQ(ENGINE_get_id(e), "ovengine_old");
  ENGINE_free(e);
  // A refused bind (wrong id) restores the record.
  e = ENGINE_by_id("dynamic");
  ENGINE_ctrl_cmd_string(e, "SO_PATH", kFixture.c_str(), 0);
  ENGINE_ctrl_cmd_string(e, "ID", "someone_else", 0);
  EXPECT_EQ(ENGINE_ctrl_cmd_string(e, "LOAD", nullptr, 0), 0);
  EXPECT_EQ(ERR_peek_last_error(),
            ERR_PACK(ERR_LIB_ENGINE, ENGINE_F_DYNAMIC_LOAD, ENGINE_R_INIT_FAILED));
  EXPECT_STREQ(ENGINE_get_id(e), "dynamic");
  // LIST_ADD belongs to the loader and not to the module, so its success shows that the commands
  // were restored along with the id.
  EXPECT_EQ(ENGINE_ctrl_cmd_string(e, "LIST_ADD", "0", 0), 1);  // still the dynamic engine
  ENGINE_free(e);
}

TEST_F(DynamicEngine, LoadByIdFromDirectories) {
  ENGINE* e = ENGINE_by_id("dynamic");
  // No SO_PATH is set, so the file is found from the id: ovengine_fixture in kDir is
  // libovengine_fixture.so. Adding /nonexistent first shows that a directory without the file does
  // not end the search.
  ENGINE_ctrl_cmd_string(e, "ID", "ovengine_fixture", 0);
  ENGINE_ctrl_cmd_string(e, "DIR_ADD", "/nonexistent", 0);
  ENGINE_ctrl_cmd_string(e, "DIR_ADD", kDir.c_str(), 0);
  // The bare name is tried first and fails; each directory gets its own attempt.
  EXPECT_EQ(ENGINE_ctrl_cmd_string(e, "LOAD", nullptr, 0), 1);
  EXPECT_STREQ(ENGINE_get_id(e), "ovengine_fixture");
  ENGINE_free(e);
}

TEST_F(DynamicEngine, ByIdLoadsFromOrvaneEngines) {
  ::setenv("ORVANE_ENGINES", kDir.c_str(), 1);
  ENGINE* e = ENGINE_by_id("ovengine_fixture");
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(ENGINE_get_id(e), "ovengine_fixture");
  // One reference means that the lookup handed the engine to the caller without listing it.
  // Freeing it therefore destroys it and unloads the module, which fixture_loaded confirms.
  EXPECT_EQ(e->struct_ref, 1);
  EXPECT_EQ(ENGINE_init(e), 1);
  EXPECT_EQ(ENGINE_finish(e), 1);
  ENGINE_free(e);
  EXPECT_FALSE(fixture_loaded());
  // Ids that would leave the directory are not looked for.
  ERR_clear_error();
  EXPECT_EQ(ENGINE_by_id("../engines/ovengine_fixture"), nullptr);
  EXPECT_EQ(last_error(), ERR_PACK(ERR_LIB_ENGINE, ENGINE_F_ENGINE_BY_ID, ENGINE_R_NO_SUCH_ENGINE));
  EXPECT_FALSE(fixture_loaded());
}

TEST_F(DynamicEngine, ConfigurationDynamicPath) {
  ENGINE_add_conf_module();
  // Sections are followed by name: orvane_conf leads to [mods], engines to [eng], and fix to
  // [fsec]. The entry name fix is not the engine's id; the lookup below uses ovengine_fixture,
  // which the module binds. dynamic_path stands first, so the module's commands are in place
  // before GO_MISSING is tried.
  const std::string text = "orvane_conf = mods\n[mods]\nengines = eng\n[eng]\nfix = fsec\n"
                           "[fsec]\ndynamic_path = " + kFixture + "\nGO_MISSING = EMPTY\n";
  CONF* conf = NCONF_new(nullptr);
  BIO* in = BIO_new_mem_buf(const_cast<char*>(text.data()), static_cast<int>(text.size()));
  ASSERT_EQ(NCONF_load_bio(conf, in, nullptr), 1);
  BIO_free(in);
  EXPECT_EQ(CONF_modules_load(conf, nullptr, 0), -1);  // the module has no GO_MISSING command
  ERR_clear_error();
  NCONF_free(conf);
  // The engine was listed (mandatory list-add) even though configuring it failed.
  ENGINE* listed = ENGINE_by_id("ovengine_fixture");
  ASSERT_NE(listed, nullptr);
  EXPECT_EQ(listed->funct_ref, 0);
  ENGINE_free(listed);

  // The first load left the fixture in the list, and a second mandatory list-add would fail on its
  // id. The cleanup removes it, but also the dynamic loader, which must be registered again.
  ENGINE_cleanup();
  ENGINE_load_dynamic();
  const std::string good = "orvane_conf = mods\n[mods]\nengines = eng\n[eng]\nfix = fsec\n"
                           "[fsec]\ndynamic_path = " + kFixture + "\nALLOC = 8\n";
  conf = NCONF_new(nullptr);
  in = BIO_new_mem_buf(const_cast<char*>(good.data()), static_cast<int>(good.size()));
  ASSERT_EQ(NCONF_load_bio(conf, in, nullptr), 1);
  BIO_free(in);
  EXPECT_EQ(CONF_modules_load(conf, nullptr, 0), 1);
  listed = ENGINE_by_id("ovengine_fixture");
  ASSERT_NE(listed, nullptr);
  EXPECT_EQ(listed->funct_ref, 1);  // kept initialised by the module
  // The variable listed still holds a structural reference, so the record stays readable after the
  // configuration module gives up the functional one.
  CONF_modules_free();
  EXPECT_EQ(listed->funct_ref, 0);
  ENGINE_free(listed);
  NCONF_free(conf);
}

}  // namespace

namespace {

// Runs a shell command and collects its standard output. A failure to start gives an empty string
// and the exit status is not examined, so callers compare the whole text.
std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof(buf), p) != nullptr) out += buf;
    pclose(p);
  }
  return out;
}

// In a set-user-id process the environment belongs to the caller: ORVANE_CONF and
// ORVANE_ENGINES must not choose the configuration file or the engine directory.
TEST(DynamicEngineSecure, EnvironmentIgnoredWhenSetuid) {
  const std::string env = "ORVANE_CONF=/etc/ov-from-env.cnf ORVANE_ENGINES=" + kDir + " ";
  // Without the set-user-id bit the helper must follow both variables. This control run shows that
  // the refusal further down comes from the changed privileges and not from a helper that cannot
  // load the engine.
  EXPECT_EQ(run(env + OV_ENGINE_SECURE_HELPER),
            "conf=/etc/ov-from-env.cnf engine=loaded\n");
  if (geteuid() != 0) GTEST_SKIP() << "installing a set-user-id copy needs root";
#ifdef OV_TEST_SANITIZED
  GTEST_SKIP() << "sanitizer runtimes do not run set-user-id programs";
#endif
  char dir[] = "/tmp/ovsecureXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  chmod(dir, 0755);
  const std::string copy = std::string(dir) + "/helper";
  // The order matters: chown can clear the set-user-id bit, so chmod 4755 comes last. With owner
  // 65534 and a root caller, the real and effective user ids differ when the copy runs.
  ASSERT_EQ(std::system(("cp " + std::string(OV_ENGINE_SECURE_HELPER) + " " + copy +
                         " && chown 65534:65534 " + copy + " && chmod 4755 " + copy)
                            .c_str()),
            0);
  EXPECT_EQ(run(env + copy), "conf=/usr/local/ssl/orvane.cnf engine=refused\n");
  std::remove(copy.c_str());
  rmdir(dir);
}

}  // namespace
