// tests/err/rows_test.cpp: every row of every <family>_errors.inc has its text once the strings
// are loaded: ERR_load_crypto_strings alone covers the cryptcore libraries it is meant to load,
// and each library prefix has its ERR_load_<LIB>_strings loader.
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include <orvane/err.h>

#include "tests/err/err_rows.h"

namespace {

using ov::test::ErrRow;
using ov::test::kErrRows;

// Compares the compiled error tables with the strings registered at run time. For each row,
// prefix_of takes the library prefix from the name, this map turns it into a library number, and
// check_rows packs a code, looks up its text and collects mismatches in one string. The first test
// does this in a child process after ERR_load_crypto_strings alone; the second also runs each
// prefix's own loader and checks all rows.
const std::map<std::string, int>& libraries() {
  static const std::map<std::string, int> m = {
      {"SYS", ERR_LIB_SYS},       {"BN", ERR_LIB_BN},         {"RSA", ERR_LIB_RSA},
      {"DH", ERR_LIB_DH},         {"EVP", ERR_LIB_EVP},       {"BUF", ERR_LIB_BUF},
      {"OBJ", ERR_LIB_OBJ},       {"PEM", ERR_LIB_PEM},       {"DSA", ERR_LIB_DSA},
      {"X509", ERR_LIB_X509},     {"ASN1", ERR_LIB_ASN1},     {"CONF", ERR_LIB_CONF},
      {"CRYPTO", ERR_LIB_CRYPTO}, {"EC", ERR_LIB_EC},         {"SSL", ERR_LIB_SSL},
      {"BIO", ERR_LIB_BIO},       {"PKCS7", ERR_LIB_PKCS7},   {"X509V3", ERR_LIB_X509V3},
      {"PKCS12", ERR_LIB_PKCS12}, {"RAND", ERR_LIB_RAND},     {"DSO", ERR_LIB_DSO},
      {"ENGINE", ERR_LIB_ENGINE}, {"OCSP", ERR_LIB_OCSP},     {"UI", ERR_LIB_UI},
      {"COMP", ERR_LIB_COMP},     {"ECDSA", ERR_LIB_ECDSA},   {"ECDH", ERR_LIB_ECDH},
      {"STORE", ERR_LIB_STORE}};
  return m;
}

// "BN_F_BN_DIV" -> "BN"; "" when the name has no _F_ / _R_ part.
std::string prefix_of(const ErrRow& r) {
  const std::string name = r.name;
  // The separator depends on the kind of row, and the first match ends the prefix.
  const size_t p = name.find(r.is_function ? "_F_" : "_R_");
  return p == std::string::npos ? "" : name.substr(0, p);
}

// Checks the rows that `wanted` selects; returns one message per problem.
template <typename Wanted>
std::string check_rows(Wanted wanted) {
  std::string problems;
  for (const ErrRow* r = kErrRows; r->name != nullptr; ++r) {
    const std::string prefix = prefix_of(*r);
    // Filtering comes before the library lookup, so a row left out is never reported, even if its
    // prefix is unknown.
    if (!wanted(prefix)) continue;
    const auto lib = libraries().find(prefix);
    // An unknown or empty prefix counts as a problem, so a new family cannot go unchecked.
    if (lib == libraries().end()) {
      problems += std::string(r->inc) + ": " + r->name + ": no library for this prefix\n";
      continue;
    }
    // Function texts are looked up with reason 0 and reason texts with function 0.
    const unsigned long code = r->is_function ? ERR_PACK(lib->second, r->code, 0)
                                              : ERR_PACK(lib->second, 0, r->code);
    const char* got = r->is_function ? ERR_func_error_string(code) : ERR_reason_error_string(code);
    if (got == nullptr || std::strcmp(got, r->text) != 0)
      problems += std::string(r->inc) + ": " + r->name + " expects \"" + r->text + "\", has " +
                  (got == nullptr ? std::string("no text") : "\"" + std::string(got) + "\"") +
                  "\n";
  }
  return problems;
}

// These families are exempt from the first test only; the second loads and checks them too.
bool loaded_separately(const std::string& prefix) {
  return prefix == "SSL" || prefix == "COMP" || prefix == "STORE";
}

TEST(ErrRows, CryptoStringsCoverTheirLibraries) {
  ASSERT_NE(kErrRows[0].name, nullptr) << "no error tables found";
  // A fresh process, so that no other loader has run yet.
  int fds[2];
  // Created before the fork so that both processes share it.
  ASSERT_EQ(pipe(fds), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(fds[0]);
    ERR_load_crypto_strings();
    const std::string problems =
        check_rows([](const std::string& p) { return !loaded_separately(p); });
    if (write(fds[1], problems.data(), problems.size()) < 0) _exit(2);
    // _exit skips exit handlers and the flushing of inherited stdio buffers, and keeps the child
    // from running on into the test framework.
    _exit(0);
  }
  // The parent must close its own write end, or the read loop would never see end of file.
  close(fds[1]);
  std::string problems;
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof(buf))) > 0) problems.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  // Waiting comes after draining: a report larger than the pipe's capacity would block the child
  // in write while the parent waited for it.
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(problems, "") << "missing after ERR_load_crypto_strings (add the loader's line to "
                             "crypto/err/err_all.cpp):\n"
                          << problems;
}

TEST(ErrRows, EveryRowHasItsTextAndEveryLibraryItsLoader) {
  ERR_load_crypto_strings();
  // The set reduces the rows to one loader call per prefix.
  std::set<std::string> prefixes;
  for (const ErrRow* r = kErrRows; r->name != nullptr; ++r) prefixes.insert(prefix_of(*r));
  for (const auto& p : prefixes) {
    // For example, "BN" gives "ERR_load_BN_strings".
    const std::string loader = "ERR_load_" + p + "_strings";
    // The lookup by name only finds exported symbols; a missing one is recorded and the loop goes
    // on.
    void* fn = dlsym(RTLD_DEFAULT, loader.c_str());
    EXPECT_NE(fn, nullptr) << loader << " is not exported";
    // The cast relies on every loader taking no arguments. Those already run by
    // ERR_load_crypto_strings are simply called again.
    if (fn != nullptr) reinterpret_cast<void (*)()>(fn)();
  }
  const std::string problems = check_rows([](const std::string&) { return true; });
  EXPECT_EQ(problems, "") << problems;
}

}  // namespace
