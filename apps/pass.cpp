// apps/pass.cpp: pass phrases from a file, the environment or the terminal.
// SPDX-License-Identifier: Apache-2.0
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <orvane/crypto.h>
#include <orvane/evp.h>

#include "apps/pass.h"

namespace ov::app {
namespace {

// Fetches a pass phrase from one of three sources into the caller's Pass. pass_source turns the
// options into a PassSource and rejects bad combinations; get_pass then picks the file, the
// variable or the terminal, in that order. All three end in set_pass, which accepts 1 to 1024
// bytes and otherwise leaves pass untouched.
bool set_pass(const Command& cmd, Pass* pass, const char* text, const char* from) {
  const size_t n = std::strlen(text);
  if (n == 0 || n > kMaxPass) {
    say(cmd, "the pass phrase from %s is %s", from, n == 0 ? "empty" : "longer than 1024 bytes");
    return false;
  }
  // The terminator is not copied: text ends in a zero byte because a new Pass starts zeroed, so
  // callers hand in a fresh one.
  std::memcpy(pass->text, text, n);
  pass->len = n;
  return true;
}

// First line of a file, without its line ending.
bool pass_from_file(const Command& cmd, const std::string& path, Pass* pass) {
  FILE* f = open_input(cmd, path);
  if (f == nullptr) return false;
  // Room for 1024 bytes, one line-ending byte and the terminator. A longer line fills 1025 bytes
  // with no ending to strip, which set_pass refuses.
  char line[kMaxPass + 2] = {};
  const bool got = std::fgets(line, sizeof(line), f) != nullptr;
  // Saved now because closing the file may change errno.
  const int err = errno;
  const bool failed = std::ferror(f) != 0;
  close_input(f);
  if (failed) {
    say(cmd, "%s: %s", path.c_str(), std::strerror(err));
    return false;
  }
  // Without a line ending, strcspn gives the terminator's index and the write changes nothing.
  line[std::strcspn(line, "\r\n")] = '\0';
  const bool ok = set_pass(cmd, pass, got ? line : "", path.c_str());
  ORVANE_cleanse(line, sizeof(line));
  return ok;
}

bool pass_from_terminal(const Command& cmd, bool verify, Pass* pass) {
  char buf[kMaxPass + 1] = {};
  const int r = EVP_read_pw_string(buf, sizeof(buf), "Enter pass phrase:", verify ? 1 : 0);
  bool ok = false;
  if (r == 0) {
    ok = set_pass(cmd, pass, buf, "the terminal");
  } else {
    fail_with_errors(cmd, "no pass phrase read (without a terminal, use --pass-file or --pass-env)");
  }
  ORVANE_cleanse(buf, sizeof(buf));
  return ok;
}

}  // namespace

Pass::~Pass() { ORVANE_cleanse(text, sizeof(text)); }

bool get_pass(const Command& cmd, const PassSource& src, bool verify, Pass* pass) {
  if (src.file) return pass_from_file(cmd, *src.file, pass);
  // set_pass takes the length of this text, so the variable must be set; pass_source checks that
  // beforehand.
  if (src.env) return set_pass(cmd, pass, std::getenv(src.env), src.env);
  return pass_from_terminal(cmd, verify, pass);
}

int pass_source(const Command& cmd, const Parsed& args, const char* prefix, PassSource* out) {
  const std::string file_opt = std::string(prefix) + "-file", env_opt = std::string(prefix) + "-env";
  out->file = args.value(file_opt.c_str());
  const std::string* env = args.value(env_opt.c_str());
  out->env = env ? env->c_str() : nullptr;
  if (out->file && out->env)
    return usage_error(cmd, "give at most one of --%s and --%s", file_opt.c_str(), env_opt.c_str());
  if (out->env && std::getenv(out->env) == nullptr)
    return usage_error(cmd, "environment variable '%s' is not set", out->env);
  return -1;
}

}  // namespace ov::app
