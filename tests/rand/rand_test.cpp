// tests/rand/rand_test.cpp: the random generator: front-end dispatch with custom methods, the
// pool's entropy estimate made deterministic in a child process whose system randomness is
// switched off, parent and child drawing different bytes after fork(), the seed file (mode,
// devices, limits), its default name, and concurrent draws under real locks.
// SPDX-License-Identifier: Apache-2.0
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/rand.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/pthread_locks.h"

namespace {

// ---- front end with a custom method ----

struct Calls {
  int seed = 0, bytes = 0, cleanup = 0, add = 0, pseudo = 0, status = 0;
  double last_entropy = -1;
};
Calls g_calls;

void c_seed(const void*, int) { ++g_calls.seed; }
int c_bytes(unsigned char* buf, int num) {
  ++g_calls.bytes;
  std::memset(buf, 0xab, static_cast<size_t>(num));
  return 1;
}
void c_cleanup() { ++g_calls.cleanup; }
void c_add(const void*, int, double e) {
  ++g_calls.add;
  g_calls.last_entropy = e;
}
int c_pseudo(unsigned char*, int) {
  ++g_calls.pseudo;
  return 7;
}
int c_status() {
  ++g_calls.status;
  return 5;
}

const RAND_METHOD_TABLE kCounting = {c_seed, c_bytes, c_cleanup, c_add, c_pseudo, c_status};
const RAND_METHOD_TABLE kEmpty = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

TEST(RandFrontEnd, ForwardsToTheSelectedMethod) {
  g_calls = {};
  ASSERT_EQ(RAND_set_rand_method(&kCounting), 1);
  EXPECT_EQ(RAND_get_rand_method(), &kCounting);
  unsigned char buf[8];
  RAND_seed("x", 1);
  RAND_add("x", 1, 0.25);
  EXPECT_EQ(RAND_bytes(buf, 8), 1);
  EXPECT_EQ(buf[7], 0xab);
  EXPECT_EQ(RAND_pseudo_bytes(buf, 8), 7);
  EXPECT_EQ(RAND_status(), 5);
  EXPECT_EQ(g_calls.seed, 1);
  EXPECT_EQ(g_calls.add, 1);
  EXPECT_EQ(g_calls.last_entropy, 0.25);
  // Cleanup runs the method's cleanup and deselects it; the built-in pool is the default.
  RAND_cleanup();
  EXPECT_EQ(g_calls.cleanup, 1);
  EXPECT_EQ(RAND_get_rand_method(), RAND_Zornith());
}

TEST(RandFrontEnd, MissingSlotsGiveMinusOneOrZero) {
  ASSERT_EQ(RAND_set_rand_method(&kEmpty), 1);
  unsigned char buf[4];
  EXPECT_EQ(RAND_bytes(buf, 4), -1);
  EXPECT_EQ(RAND_pseudo_bytes(buf, 4), -1);
  EXPECT_EQ(RAND_status(), 0);
  RAND_seed("x", 1);  // no slot: nothing happens
  RAND_add("x", 1, 1.0);
  RAND_cleanup();
  // A null engine clears the selection, which then falls back to the built-in pool.
  ASSERT_EQ(RAND_set_rand_method(&kCounting), 1);
  EXPECT_EQ(RAND_set_rand_engine(nullptr), 1);
  EXPECT_EQ(RAND_get_rand_method(), RAND_Zornith());
}

// The built-in pseudo-bytes accepts unseeded output: it clears a "PRNG not seeded" error but
// keeps any other.
int unseeded_bytes(unsigned char*, int) {
  ERR_put_error(ERR_LIB_RAND, RAND_F_ZORNITH_RAND_BYTES, RAND_R_PRNG_NOT_SEEDED, __FILE__,
                __LINE__);
  return 0;
}
int other_failure(unsigned char*, int) {
  ERR_put_error(ERR_LIB_RAND, RAND_F_ZORNITH_RAND_BYTES, 99, __FILE__, __LINE__);
  return 0;
}

TEST(RandFrontEnd, PseudoBytesForgivesOnlyUnseeded) {
  RAND_METHOD_TABLE m = *RAND_Zornith();
  m.bytes = unseeded_bytes;
  ASSERT_EQ(RAND_set_rand_method(&m), 1);
  ERR_clear_error();
  unsigned char buf[4];
  EXPECT_EQ(RAND_pseudo_bytes(buf, 4), 0);
  EXPECT_EQ(ERR_peek_error(), 0u);
  m.bytes = other_failure;
  EXPECT_EQ(RAND_pseudo_bytes(buf, 4), 0);
  EXPECT_EQ(ERR_GET_REASON(ERR_peek_error()), 99);
  ERR_clear_error();
  RAND_set_rand_method(nullptr);
}

TEST(RandFrontEnd, EgdIsUnavailable) {
  unsigned char buf[4];
  EXPECT_EQ(RAND_egd("any"), -1);
  EXPECT_EQ(RAND_egd_bytes("any", 4), -1);
  EXPECT_EQ(RAND_query_egd_bytes("any", buf, 4), -1);
}

// ---- the pool, deterministic in a child without system randomness ----

// Runs fn in a child process; the child reports failed checks as text through a pipe.
template <typename Fn>
std::string in_child(Fn fn) {
  int p[2];
  if (pipe(p) != 0) return "pipe failed";
  const pid_t pid = fork();
  if (pid == 0) {
    close(p[0]);
    const std::string problems = fn();
    ssize_t ignored = write(p[1], problems.data(), problems.size());
    (void)ignored;
    _exit(0);
  }
  close(p[1]);
  std::string out;
  char buf[512];
  ssize_t n;
  while ((n = read(p[0], buf, sizeof(buf))) > 0) out.append(buf, static_cast<size_t>(n));
  close(p[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out += "child did not exit cleanly";
  return out;
}

#define CHILD_CHECK(cond)                                                                       \
  do {                                                                                          \
    if (!(cond)) problems += std::string("line ") + std::to_string(__LINE__) + ": " #cond "\n"; \
  } while (0)

// Refuses getrandom(2) and the generator's read-only open of /dev/urandom (recognised by its
// flags), so the poll finds no system randomness and credits nothing.
bool block_system_randomness() {
  const unsigned kUrandomFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY;
  struct sock_filter f[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_getrandom, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, args[2])),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kUrandomFlags, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EACCES),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  struct sock_fprog prog = {static_cast<unsigned short>(sizeof(f) / sizeof(f[0])), f};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &prog) == 0;
}

TEST(RandPool, EntropyEstimateEdgeCases) {
  const std::string dir = testing::TempDir();
  const std::string problems = in_child([&dir] {
    std::string problems;
    RAND_set_rand_method(nullptr);
    RAND_cleanup();
    if (!block_system_randomness()) return std::string("seccomp unavailable");
    const unsigned char in[32] = {1, 2, 3};
    unsigned char buf[64];

    // A draw of 0 bytes succeeds without polling; the first status runs the poll, which finds
    // nothing creditable.
    CHILD_CHECK(RAND_bytes(buf, 0) == 1);
    CHILD_CHECK(RAND_poll() == 0);
    CHILD_CHECK(RAND_status() == 0);
    // Unseeded pseudo bytes: 0, with no error left behind.
    ERR_clear_error();
    CHILD_CHECK(RAND_pseudo_bytes(buf, 10) == 0);
    CHILD_CHECK(ERR_peek_error() == 0);
    // Unseeded strong bytes: 0 and "PRNG not seeded" with the FAQ text, bytes still written.
    std::memset(buf, 0, sizeof(buf));
    CHILD_CHECK(RAND_bytes(buf, 40) == 0);
    const char* data = nullptr;
    int flags = 0;
    const unsigned long e = ERR_get_error_line_data(nullptr, nullptr, &data, &flags);
    CHILD_CHECK(ERR_GET_LIB(e) == ERR_LIB_RAND);
    CHILD_CHECK(ERR_GET_FUNC(e) == RAND_F_ZORNITH_RAND_BYTES);
    CHILD_CHECK(ERR_GET_REASON(e) == RAND_R_PRNG_NOT_SEEDED);
    CHILD_CHECK(data != nullptr &&
                std::strncmp(data, "You need to read the Orvane FAQ, ", 33) == 0);
    int nonzero = 0;
    for (int i = 0; i < 40; ++i) nonzero += buf[i] != 0;
    CHILD_CHECK(nonzero > 20);
    ERR_clear_error();

    // 31.5 plus 10 reaches 41.5: seeded.
    RAND_add(in, 20, 31.5);
    CHILD_CHECK(RAND_status() == 0);
    RAND_add(in, 20, 10.0);
    CHILD_CHECK(RAND_status() == 1);
    CHILD_CHECK(RAND_bytes(buf, 33) == 1);
    CHILD_CHECK(ERR_peek_error() == 0);

    // Below 32 a draw of n lowers the estimate by n (here 20 - 5 = 15, so 15 + 16.5 < 32).
    RAND_cleanup();
    RAND_add(in, 20, 20.0);
    CHILD_CHECK(RAND_bytes(buf, 5) == 0);
    ERR_clear_error();
    RAND_add(in, 20, 16.5);
    CHILD_CHECK(RAND_status() == 0);
    RAND_add(in, 20, 0.5);
    CHILD_CHECK(RAND_status() == 1);
    // ... but never below 0: 3 - 50 stops at 0, and 32 then suffices.
    RAND_cleanup();
    RAND_add(in, 3, 3.0);
    CHILD_CHECK(RAND_bytes(buf, 50) == 0);
    ERR_clear_error();
    RAND_add(in, 32, 32.0);
    CHILD_CHECK(RAND_status() == 1);

    // A fresh pool given 32 bytes credited 32 before its first draw is seeded at once.
    RAND_cleanup();
    RAND_add(in, 32, 32.0);
    CHILD_CHECK(RAND_status() == 1);
    CHILD_CHECK(RAND_bytes(buf, 64) == 1);
    CHILD_CHECK(ERR_peek_error() == 0);

    // The seed file of an unseeded generator: 1024 bytes written, -1 returned.
    RAND_cleanup();
    const std::string path = dir + "/ov_unseeded_seed_" + std::to_string(getpid());
    CHILD_CHECK(RAND_write_file(path.c_str()) == -1);
    struct stat st {};
    CHILD_CHECK(stat(path.c_str(), &st) == 0 && st.st_size == 1024);
    unlink(path.c_str());
    ERR_clear_error();
    return problems;
  });
  if (problems == "seccomp unavailable") GTEST_SKIP() << problems;
  EXPECT_EQ(problems, "");
}

TEST(RandPool, ParentAndChildDrawDifferentBytesAfterFork) {
  RAND_set_rand_method(nullptr);
  unsigned char warm[16];
  ASSERT_EQ(RAND_bytes(warm, sizeof(warm)), 1);  // the pool is seeded and in use before fork
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    unsigned char c[32];
    const int ok = RAND_bytes(c, sizeof(c));
    ssize_t ignored = write(p[1], c, ok == 1 ? sizeof(c) : 0);
    (void)ignored;
    _exit(0);
  }
  close(p[1]);
  unsigned char parent[32], child[32];
  ASSERT_EQ(RAND_bytes(parent, sizeof(parent)), 1);
  ASSERT_EQ(read(p[0], child, sizeof(child)), static_cast<ssize_t>(sizeof(child)));
  close(p[0]);
  waitpid(pid, nullptr, 0);
  EXPECT_NE(std::memcmp(parent, child, sizeof(parent)), 0);
}

TEST(RandPool, ScreenAndEventsMix) {
  RAND_set_rand_method(nullptr);
  RAND_screen();
  EXPECT_EQ(RAND_event(0x100, 'a', 0), 1);
  EXPECT_EQ(RAND_event(0x200, 0, (20 << 16) | 10), 1);
  EXPECT_EQ(RAND_status(), 1);
}

// ---- seed file ----

class RandSeedFile : public testing::Test {
 protected:
  void SetUp() override {
    RAND_set_rand_method(nullptr);
    path_ = testing::TempDir() + "/ov_seed_" + std::to_string(getpid());
    unlink(path_.c_str());
  }
  void TearDown() override { unlink(path_.c_str()); }
  std::string path_;
};

TEST_F(RandSeedFile, WrittenPrivateAndReadBack) {
  const mode_t old = umask(0);  // the file must be 0600 even when the umask allows more
  EXPECT_EQ(RAND_write_file(path_.c_str()), 1024);
  umask(old);
  struct stat st {};
  ASSERT_EQ(stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 1024);
  EXPECT_EQ(RAND_load_file(path_.c_str(), -1), 1024);
  EXPECT_EQ(RAND_load_file(path_.c_str(), 100), 100);
  EXPECT_EQ(RAND_load_file(path_.c_str(), 1500), 1024);
  EXPECT_EQ(RAND_load_file(path_.c_str(), 0), 0);
}

TEST_F(RandSeedFile, ExistingOpenFileIsRestrictedBeforeWriting) {
  const int fd = open(path_.c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(fchmod(fd, 0644), 0);
  close(fd);
  EXPECT_EQ(RAND_write_file(path_.c_str()), 1024);
  struct stat st {};
  ASSERT_EQ(stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(RandSeedFile, DevicesAndMissingFiles) {
  EXPECT_EQ(RAND_write_file("/dev/null"), 1);           // a device is left alone
  EXPECT_EQ(RAND_load_file("/dev/urandom", -1), 2048);  // bounded read of an endless device
  EXPECT_EQ(RAND_load_file("/dev/urandom", 10), 10);
  EXPECT_EQ(RAND_load_file(path_.c_str(), -1), 0);  // missing
  EXPECT_EQ(RAND_load_file(nullptr, -1), 0);
  EXPECT_EQ(RAND_write_file((testing::TempDir() + "/no/such/dir/seed").c_str()), 0);
}

TEST(RandFileName, EnvironmentRules) {
  char buf[256];
  const char* old_rf = std::getenv("RANDFILE");
  const char* old_home = std::getenv("HOME");
  const std::string keep_rf = old_rf ? old_rf : "", keep_home = old_home ? old_home : "";

  setenv("RANDFILE", "/var/seed", 1);
  EXPECT_STREQ(RAND_file_name(buf, sizeof(buf)), "/var/seed");
  setenv("HOME", "/home/u", 1);
  EXPECT_STREQ(RAND_file_name(buf, 11), "/var/seed");  // 9 characters: shorter than 11 - 1
  EXPECT_STREQ(RAND_file_name(buf, 10), "");           // neither name fits
  unsetenv("RANDFILE");
  EXPECT_STREQ(RAND_file_name(buf, sizeof(buf)), "/home/u/.rnd");
  setenv("RANDFILE", "", 1);  // empty counts as unset
  EXPECT_STREQ(RAND_file_name(buf, sizeof(buf)), "/home/u/.rnd");
  unsetenv("RANDFILE");
  unsetenv("HOME");
  EXPECT_STREQ(RAND_file_name(buf, sizeof(buf)), "");  // no "C:" default on this platform
  EXPECT_EQ(RAND_file_name(buf, 0), nullptr);

  if (old_rf) setenv("RANDFILE", keep_rf.c_str(), 1);
  if (old_home) setenv("HOME", keep_home.c_str(), 1);
}

// ---- threads ----

TEST(RandThreads, ConcurrentDrawsAreDistinct) {
  std::optional<ov::test::PthreadLocks> locks;
  locks.emplace();
  RAND_set_rand_method(nullptr);

  static constexpr int kThreads = 8, kDraws = 200, kLen = 37;
  std::vector<std::vector<std::string>> out(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &out] {
      unsigned char buf[kLen];
      for (int i = 0; i < kDraws; ++i) {
        if (RAND_bytes(buf, kLen) != 1) return;
        if (i % 50 == 0) RAND_add(buf, 8, 0.0);
        out[t].emplace_back(reinterpret_cast<char*>(buf), kLen);
      }
    });
  }
  for (auto& th : threads) th.join();
  locks.reset();

  std::set<std::string> all;
  for (const auto& v : out) {
    EXPECT_EQ(v.size(), static_cast<size_t>(kDraws));
    all.insert(v.begin(), v.end());
  }
  EXPECT_EQ(all.size(), static_cast<size_t>(kThreads * kDraws));
}

}  // namespace
