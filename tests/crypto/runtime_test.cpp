// tests/crypto/runtime_test.cpp: locks and lock names, dynamic locks, thread identity, version
// texts, processor capabilities, the wipe, directory iteration, UTC time, the CPU stopwatch and
// the fatal path. Cases that need a process that never allocated run hooks_helper.
#include <pthread.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <orvane/crypto.h>
#include <orvane/err.h>

#include "tests/support/vectors.h"

// The application defines the dynamic lock record.
struct CRYPTO_dynlock_value {
  // Creation number, counted from 1 by dyn_create.
  int id;
  // Counts calls of dyn_lock, so a lock followed by an unlock adds 2.
  int locks;
};

// Declared by hand, so it has to match the library's definition exactly. With C linkage the
// parameter types are not part of the symbol, and a mismatch would still link.
extern "C" struct tm* ORVANE_gmtime(const time_t* timer, struct tm* result);

namespace {

// The parameter is the case name that is passed to the helper as its only argument.
class HooksHelper : public ::testing::TestWithParam<const char*> {};

TEST_P(HooksHelper, FreshProcessCase) {
  std::string out;
  const int rc = ov::test::run_command(std::string(OV_HOOKS_HELPER) + " " + GetParam() + " 2>&1", &out);
  EXPECT_EQ(rc, 0) << out;
}
INSTANTIATE_TEST_SUITE_P(Runtime, HooksHelper,
                         ::testing::Values("nonpositive_sizes", "freeze", "ex_hooks",
                                           "debug_hooks", "realloc_clean", "leaks",
                                           "lhash_alloc_failure", "bn_growth_wipes"));

// Runs the helper with ORVANE_ia32cap set to value, or removed from the environment when value is
// null. The variable is read at load time, so each value needs a new process. value stands inside
// single quotes in a shell command and must not contain one itself.
std::string cpuid_with_env(const char* value) {
  std::string out;
  const std::string cmd = value == nullptr
                              ? std::string("env -u ORVANE_ia32cap ") + OV_HOOKS_HELPER + " print_cpuid"
                              : std::string("ORVANE_ia32cap='") + value + "' " + OV_HOOKS_HELPER + " print_cpuid";
  EXPECT_EQ(ov::test::run_command(cmd, &out), 0);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

TEST(Runtime, CapabilityWord) {
  // Bit 10 (0x400) is set whatever the variable says: 0x10 becomes 0x410 and 0 becomes 0x400. The
  // base follows the C prefixes, so 0x10, 020 and 16 all mean sixteen.
  EXPECT_EQ(cpuid_with_env("0x10"), "0x410");
  EXPECT_EQ(cpuid_with_env("0"), "0x400");
  EXPECT_EQ(cpuid_with_env("020"), "0x410");  // octal
  EXPECT_EQ(cpuid_with_env("16"), "0x410");
  const unsigned long word = std::stoul(cpuid_with_env(nullptr), nullptr, 16);
  EXPECT_TRUE(word & 0x400);
  // Independent oracle: the kernel's reading of the same feature bits.
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line;
  // Stops at the first processor's flags line. If the file cannot be opened, line stays empty and
  // the comparison is skipped.
  while (std::getline(cpuinfo, line))
    if (line.rfind("flags", 0) == 0) break;
  if (line.empty()) GTEST_SKIP() << "no /proc/cpuinfo flags";
  // The spaces put around the line and the name make only whole words match, so "tsc" is not found
  // inside "rdtscp" or "constant_tsc".
  auto has = [&](const std::string& f) { return (" " + line + " ").find(" " + f + " ") != std::string::npos; };
  // Bits 26, 23 and 4 are where the CPUID instruction reports SSE2, MMX and TSC.
  EXPECT_EQ((word >> 26) & 1, has("sse2") ? 1u : 0u);
  EXPECT_EQ((word >> 23) & 1, has("mmx") ? 1u : 0u);
  EXPECT_EQ((word >> 4) & 1, has("tsc") ? 1u : 0u);
  // The forced bit must also be there in this process, read directly rather than through the
  // helper.
  EXPECT_EQ(*ORVANE_ia32cap_loc() & 0x400, 0x400u);
}

TEST(Runtime, Version) {
  EXPECT_EQ(Zornith(), 0x00908070UL);
  EXPECT_STREQ(Zornith_version(ZORNITH_VERSION), "Orvane 0.9.8f 11 Oct 2007");
  // A type number without a text yields a fixed string, not null.
  EXPECT_STREQ(Zornith_version(1), "not available");
  EXPECT_STREQ(Zornith_version(99), "not available");
  EXPECT_STREQ(Zornith_version(ZORNITH_PLATFORM), "platform: linux-x86_64");
  EXPECT_STREQ(Zornith_version(ZORNITH_DIR), "ORVANEDIR: \"/usr/local/ssl\"");
  // rfind with start 0 matches only at the very beginning. The rest of the text depends on the
  // build and is left open.
  EXPECT_EQ(std::string(Zornith_version(ZORNITH_CFLAGS)).rfind("compiler: ", 0), 0u);
  const std::string built = Zornith_version(ZORNITH_BUILT_ON);
  ASSERT_TRUE(std::regex_match(built, std::regex(
      "built on: (Sun|Mon|Tue|Wed|Thu|Fri|Sat) [A-Z][a-z]{2} [ 123][0-9] \\d\\d:\\d\\d:\\d\\d \\d{4}")))
      << built;
  // The weekday agrees with the C library's reading of the same date.
  struct tm tm {};
  // Offset 14 skips "built on: " (10 characters), the weekday (3) and a space, so parsing starts
  // at the month and the weekday under test cannot influence the result.
  ASSERT_NE(strptime(built.c_str() + 14, "%b %d %H:%M:%S %Y", &tm), nullptr);
  // -1 lets mktime work out whether daylight saving applied on that date; a wrong fixed value
  // could shift the time by an hour and, near midnight, the weekday.
  tm.tm_isdst = -1;
  const time_t t = mktime(&tm);
  struct tm back {};
  localtime_r(&t, &back);
  char wd[8];
  // %a gives the English short name only in the "C" locale, which a program has until it calls
  // setlocale.
  strftime(wd, sizeof(wd), "%a", &back);
  EXPECT_EQ(built.substr(10, 3), wd);
}

std::vector<std::string> lock_log;
void record_lock(int mode, int type, const char*, int) {
  lock_log.push_back(std::to_string(mode) + ":" + std::to_string(type));
}
// Multiplies the amount by ten so that the result tells who did the addition: adding 1 to 3 gives
// 13 here and 4 in the library.
int add_lock_cb(int* p, int amount, int, const char*, int) { return *p += amount * 10; }

TEST(Runtime, StaticLocksAndNames) {
  // The built-in locks are numbered 0 to 38. Number 0 and numbers past the end get error texts,
  // and a negative number names a dynamic lock.
  EXPECT_EQ(CRYPTO_num_locks(), 39);
  EXPECT_STREQ(CRYPTO_get_lock_name(0), "<<ERROR>>");
  EXPECT_STREQ(CRYPTO_get_lock_name(1), "err");
  EXPECT_STREQ(CRYPTO_get_lock_name(-3), "dynamic");
  EXPECT_STREQ(CRYPTO_get_lock_name(21), "BIO");
  EXPECT_STREQ(CRYPTO_get_lock_name(29), "dynlock");
  EXPECT_STREQ(CRYPTO_get_lock_name(38), "comp");
  EXPECT_STREQ(CRYPTO_get_lock_name(39), "ERROR");
  EXPECT_STREQ(CRYPTO_get_lock_name(40), "ERROR");
  char name[] = "my application lock";
  // The first registered name gets 40, not 39, so 39 never names a lock here.
  EXPECT_EQ(CRYPTO_get_new_lockid(name), 40);
  name[0] = 'X';  // the library keeps its own copy
  EXPECT_STREQ(CRYPTO_get_lock_name(40), "my application lock");
  EXPECT_STREQ(CRYPTO_get_lock_name(41), "ERROR");

  CRYPTO_set_locking_callback(record_lock);
  EXPECT_EQ(CRYPTO_get_locking_callback(), record_lock);
  int refs = 1;
  // Without an add callback the library takes the write lock around the addition, which puts the
  // first two entries in the log.
  EXPECT_EQ(CRYPTO_add(&refs, 2, CRYPTO_LOCK_X509), 3);
  CRYPTO_r_lock(CRYPTO_LOCK_RSA);
  CRYPTO_r_unlock(CRYPTO_LOCK_RSA);
  // Entries read mode:type. Mode 9 is CRYPTO_LOCK | CRYPTO_WRITE and 10 the matching unlock; 5 and
  // 6 are the same pair for reading. Type 3 is the X509 lock and 9 the RSA lock.
  EXPECT_EQ(lock_log, (std::vector<std::string>{"9:3", "10:3", "5:9", "6:9"}));
  CRYPTO_set_add_lock_callback(add_lock_cb);
  EXPECT_EQ(CRYPTO_get_add_lock_callback(), add_lock_cb);
  EXPECT_EQ(CRYPTO_add(&refs, 1, CRYPTO_LOCK_X509), 13);  // the callback replaces the lock
  // Still the four entries from before, so the addition took no lock.
  EXPECT_EQ(lock_log.size(), 4u);
  // Both callbacks are global to the process and would otherwise stay active in the tests that
  // follow.
  CRYPTO_set_add_lock_callback(nullptr);
  CRYPTO_set_locking_callback(nullptr);
  EXPECT_EQ(CRYPTO_add(&refs, -13, CRYPTO_LOCK_X509), 0);  // a no-op lock without callbacks
}

int dyn_made = 0, dyn_destroyed = 0;
std::vector<int> dyn_modes;
// The record is created with new here and deleted in dyn_destroy, so the library only ever holds
// the pointer.
CRYPTO_dynlock_value* dyn_create(const char*, int) { return new CRYPTO_dynlock_value{++dyn_made, 0}; }
void dyn_lock(int mode, CRYPTO_dynlock_value* v, const char*, int) {
  dyn_modes.push_back(mode);
  v->locks++;
}
void dyn_destroy(CRYPTO_dynlock_value* v, const char*, int) {
  ++dyn_destroyed;
  delete v;
}

TEST(Runtime, DynamicLocks) {
  // ERR_get_error returns the oldest queued error, so leftovers of earlier tests must go first.
  ERR_clear_error();
  // Without a create callback there is nothing to make a lock with. Zero can signal this because
  // real dynamic numbers are negative.
  EXPECT_EQ(CRYPTO_get_new_dynlockid(), 0);
  EXPECT_EQ(ERR_get_error(), ERR_PACK(ERR_LIB_CRYPTO, 103, 100));

  CRYPTO_set_dynlock_create_callback(dyn_create);
  CRYPTO_set_dynlock_lock_callback(dyn_lock);
  CRYPTO_set_dynlock_destroy_callback(dyn_destroy);
  EXPECT_EQ(CRYPTO_get_dynlock_create_callback(), dyn_create);
  EXPECT_EQ(CRYPTO_get_dynlock_lock_callback(), dyn_lock);
  EXPECT_EQ(CRYPTO_get_dynlock_destroy_callback(), dyn_destroy);
  // Slot i of the list gets the number -(i + 1), so the first two locks are -1 and -2.
  const int a = CRYPTO_get_new_dynlockid();
  const int b = CRYPTO_get_new_dynlockid();
  EXPECT_EQ(a, -1);
  EXPECT_EQ(b, -2);
  CRYPTO_destroy_dynlockid(a);
  EXPECT_EQ(dyn_destroyed, 1);
  EXPECT_EQ(CRYPTO_get_new_dynlockid(), -1);  // the emptied slot is reused

  CRYPTO_lock(CRYPTO_LOCK | CRYPTO_WRITE, b, __FILE__, __LINE__);
  CRYPTO_lock(CRYPTO_UNLOCK | CRYPTO_WRITE, b, __FILE__, __LINE__);
  EXPECT_EQ(dyn_modes, (std::vector<int>{9, 10}));
  // A held reference keeps the lock alive across a destroy.
  CRYPTO_dynlock_value* v = CRYPTO_get_dynlock_value(b);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->locks, 2);
  // Two references exist, the creation's and the one from CRYPTO_get_dynlock_value. This call
  // drops one, so the destroy callback has not run again and the count is still 1; the next call
  // drops the last.
  CRYPTO_destroy_dynlockid(b);
  EXPECT_EQ(dyn_destroyed, 1);
  CRYPTO_destroy_dynlockid(b);
  EXPECT_EQ(dyn_destroyed, 2);
  EXPECT_EQ(CRYPTO_get_dynlock_value(b), nullptr);
  EXPECT_EQ(CRYPTO_get_dynlock_value(-100), nullptr);
  CRYPTO_destroy_dynlockid(-100);  // beyond the list: nothing happens
  // A dead lock number ends the process through the fatal path.
  EXPECT_DEATH(CRYPTO_lock(CRYPTO_LOCK | CRYPTO_WRITE, b, "app.c", 1),
               "crypto/cryptlib.cpp\\([0-9]+\\): Orvane internal error, assertion failed: "
               "pointer != NULL");
  // Releases the lock made in the reused slot, so that all three created locks are destroyed. The
  // callbacks are removed only afterwards, because this call still needs them.
  CRYPTO_destroy_dynlockid(-1);
  EXPECT_EQ(dyn_destroyed, 3);
  CRYPTO_set_dynlock_create_callback(nullptr);
  CRYPTO_set_dynlock_lock_callback(nullptr);
  CRYPTO_set_dynlock_destroy_callback(nullptr);
}

unsigned long fixed_id() { return 4242; }

TEST(Runtime, ThreadIdentity) {
  EXPECT_EQ(CRYPTO_thread_id(), static_cast<unsigned long>(pthread_self()));
  unsigned long other = 0;
  pthread_t t;
  pthread_create(&t, nullptr, [](void* p) -> void* {
    *static_cast<unsigned long*>(p) = CRYPTO_thread_id();
    return nullptr;
  }, &other);
  // The join makes the other thread's write to other visible before it is read here.
  pthread_join(t, nullptr);
  EXPECT_NE(other, CRYPTO_thread_id());
  // Threads share one process id, so an id taken from getpid could not tell them apart.
  EXPECT_NE(other, static_cast<unsigned long>(getpid()));
  CRYPTO_set_id_callback(fixed_id);
  EXPECT_EQ(CRYPTO_get_id_callback(), fixed_id);
  EXPECT_EQ(CRYPTO_thread_id(), 4242u);
  // Goes back to the pthread_self identity; otherwise every thread in later tests would appear as
  // 4242.
  CRYPTO_set_id_callback(nullptr);
  EXPECT_EQ(ORVANE_issetugid(), 0);
}

TEST(Runtime, Cleanse) {
  unsigned char buf[64];
  std::memset(buf, 0x5A, sizeof(buf));
  // Length 0 must leave the buffer untouched, and with length 0 a null pointer is accepted too.
  ORVANE_cleanse(buf, 0);
  for (unsigned char c : buf) ASSERT_EQ(c, 0x5A);
  ORVANE_cleanse(nullptr, 0);
  ORVANE_cleanse(buf, sizeof(buf));
  int same = 0;
  for (unsigned char c : buf) same += c == 0x5A;
  // The wipe leaves a changing pattern rather than zeros, so a few bytes may come out as 0x5A by
  // chance; an untouched buffer would count 64.
  EXPECT_LT(same, 8);
  // Successive bytes follow (c + 17 + (address of the next byte & 15)) mod 256.
  for (size_t i = 0; i + 1 < sizeof(buf); ++i) {
    // Each byte is checked against its neighbour because the starting value is not fixed. For
    // example, 0x20 followed by an address ending in hex 3 gives 32 + 17 + 3 = 52, or 0x34. The
    // cast does the wrap at 256.
    const auto next = reinterpret_cast<uintptr_t>(&buf[i + 1]);
    ASSERT_EQ(buf[i + 1], static_cast<unsigned char>(buf[i] + 17 + (next & 15)));
  }
}

// The wipe computed byte by byte, as the pattern is defined: store the counter, add 17 plus the
// low four bits of the next byte's address; then search the bytes for the final counter and, on
// a hit, add 63 plus the low byte of its address. Returns the counter afterwards.
static unsigned model_cleanse(std::vector<unsigned char>& want, const unsigned char* at, size_t len,
                              unsigned ctr) {
  want.assign(len, 0);
  for (size_t i = 0; i < len; ++i) {
    want[i] = static_cast<unsigned char>(ctr);
    ctr = (ctr + 17 + (reinterpret_cast<uintptr_t>(at + i + 1) & 15)) & 0xff;
  }
  for (size_t i = 0; i < len; ++i) {
    if (want[i] == ctr) {
      ctr = (ctr + 63 + (reinterpret_cast<uintptr_t>(at + i) & 0xff)) & 0xff;
      break;
    }
  }
  return ctr;
}

// Every length up to a few blocks past 16-byte boundaries, at every alignment, then long
// buffers: the bytes written and the counter left behind match the byte-by-byte definition.
// The counter is read back through a one-byte wipe, whose own effect the model follows too.
TEST(Runtime, CleanseMatchesBytewiseDefinition) {
  alignas(64) static unsigned char buf[4096 + 64];
  unsigned char probe_byte[2];
  std::vector<unsigned char> want;
  auto read_ctr = [&] {
    ORVANE_cleanse(&probe_byte[0], 1);
    return static_cast<unsigned>(probe_byte[0]);
  };
  unsigned ctr = read_ctr();
  ctr = model_cleanse(want, &probe_byte[0], 1, ctr);
  std::vector<std::pair<size_t, size_t>> cases;  // (alignment, length)
  for (size_t align = 0; align < 16; ++align)
    for (size_t len = 0; len <= 80; ++len) cases.push_back({align, len});
  // Sizes of the state blocks wiped per message (a counter match inside the middle blocks,
  // after the first 16 bytes, is found by a second pass).
  for (size_t len = 81; len <= 320; ++len)
    for (size_t align : {0, 5, 11}) cases.push_back({align, len});
  for (size_t len : {127, 128, 129, 255, 1000, 4095, 4096})
    for (size_t align : {0, 1, 7, 15, 33}) cases.push_back({align, len});
  for (auto [align, len] : cases) {
    unsigned char* at = buf + align;
    std::memset(buf, 0xA5, sizeof buf);
    ORVANE_cleanse(at, len);
    ctr = model_cleanse(want, at, len, ctr);
    ASSERT_EQ(0, len ? std::memcmp(at, want.data(), len) : 0) << "align " << align << " len " << len;
    if (align > 0) ASSERT_EQ(buf[align - 1], 0xA5);
    ASSERT_EQ(at[len], 0xA5) << "wrote past the end";
    ASSERT_EQ(read_ctr(), ctr) << "counter after align " << align << " len " << len;
    ctr = model_cleanse(want, &probe_byte[0], 1, ctr);
  }
}

TEST(Runtime, DirectoryIteration) {
  // A writable array, since mkdtemp replaces the X characters in place.
  char tmpl[] = "/tmp/ov_dir_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  for (const char* n : {"alpha", "beta", "gamma.txt"}) std::ofstream(dir + "/" + n) << "x";
  // Must start as null: the first read opens the directory and stores its state here, and later
  // reads continue from it.
  ORVANE_DIR_CTX* ctx = nullptr;
  // A set, because directory entries come in no particular order.
  std::set<std::string> names;
  const char* n;
  while ((n = ORVANE_DIR_read(&ctx, dir.c_str())) != nullptr) names.insert(n);
  // Looked at before further calls can change errno; it is what separates the end of the listing
  // from a failed read, as both return null.
  EXPECT_EQ(errno, 0);  // the end is not an error
  EXPECT_EQ(names, (std::set<std::string>{".", "..", "alpha", "beta", "gamma.txt"}));
  // Ending also resets the pointer to null, which is why a second end finds nothing to close and
  // reports EINVAL.
  EXPECT_EQ(ORVANE_DIR_end(&ctx), 1);
  EXPECT_EQ(ctx, nullptr);
  EXPECT_EQ(ORVANE_DIR_end(&ctx), 0);
  EXPECT_EQ(errno, EINVAL);

  // A directory that cannot be opened is reported as EINVAL, not ENOENT, and leaves the context
  // null, so there is nothing to end.
  EXPECT_EQ(ORVANE_DIR_read(&ctx, (dir + "/missing").c_str()), nullptr);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(ctx, nullptr);
  EXPECT_EQ(ORVANE_DIR_read(nullptr, dir.c_str()), nullptr);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(ORVANE_DIR_read(&ctx, nullptr), nullptr);
  EXPECT_EQ(errno, EINVAL);
  // The files go first because rmdir removes only empty directories.
  for (const char* f : {"alpha", "beta", "gamma.txt"}) std::remove((dir + "/" + f).c_str());
  rmdir(dir.c_str());
}

TEST(Runtime, UtcTime) {
  struct tm out {};
  const time_t epoch = 0, t = 1234567890;  // 2009-02-13 23:31:30 UTC
  // The result is the caller's own structure, not a static one.
  ASSERT_EQ(ORVANE_gmtime(&epoch, &out), &out);
  EXPECT_EQ(out.tm_year, 70);
  EXPECT_EQ(out.tm_mday, 1);
  ASSERT_EQ(ORVANE_gmtime(&t, &out), &out);
  EXPECT_EQ(out.tm_year + 1900, 2009);
  // tm_mon counts from 0, so 1 is February; tm_wday counts from Sunday as 0, so 5 is Friday.
  EXPECT_EQ(out.tm_mon, 1);
  EXPECT_EQ(out.tm_mday, 13);
  EXPECT_EQ(out.tm_hour, 23);
  EXPECT_EQ(out.tm_min, 31);
  EXPECT_EQ(out.tm_sec, 30);
  EXPECT_EQ(out.tm_wday, 5);
  // 2^62 seconds is roughly 146 billion years, far more than the int tm_year can hold, so the
  // conversion has to fail.
  const time_t huge = static_cast<time_t>(1) << 62;
  EXPECT_EQ(ORVANE_gmtime(&huge, &out), nullptr);
}

TEST(Runtime, CpuStopwatch) {
  MS_TM* a = ms_time_new();
  MS_TM* b = ms_time_new();
  ASSERT_NE(a, nullptr);
  ms_time_get(a);
  // A zero difference is raised to a tiny positive value, so a rate can be computed by dividing by
  // the result.
  EXPECT_DOUBLE_EQ(ms_time_diff(a, a), 0.0000001);
  EXPECT_EQ(ms_time_cmp(a, a), 0);
  // volatile keeps the compiler from removing the work that is there to use up processor time.
  volatile double sink = 0;
  ms_time_get(b);
  // The two readings may be equal at first because the clock advances in steps. The loop burns
  // processor time and reads b again every 100000 rounds until it is later than a; the upper limit
  // ends the loop if the clock never moves.
  for (long i = 0; ms_time_cmp(a, b) == 0 && i < 2000000000L; ++i) {
    sink = sink + 1.0 / static_cast<double>(i + 1);
    if (i % 100000 == 0) ms_time_get(b);
  }
  // The sign tells whether the second reading is later: 1 for (a, b) when b came after a.
  // ms_time_diff likewise measures from its first argument to its second.
  EXPECT_EQ(ms_time_cmp(a, b), 1);
  EXPECT_EQ(ms_time_cmp(b, a), -1);
  EXPECT_GT(ms_time_diff(a, b), 0.0);
  EXPECT_DOUBLE_EQ(ms_time_diff(b, a), 0.0000001);  // negative differences are clamped
  ms_time_free(a);
  ms_time_free(b);
  ms_time_free(nullptr);
}

TEST(Runtime, FatalPath) {
  // The expected text is a regular expression matched against the child's stderr, so the
  // parentheses are escaped.
  EXPECT_DEATH(OrvaneDie("crypto/x.cpp", 12, "n > 0"),
               "crypto/x.cpp\\(12\\): Orvane internal error, assertion failed: n > 0");
}

}  // namespace
