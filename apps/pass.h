// apps/pass.h: pass phrases for the commands that encrypt files and keys: from the first line of a
// file, from an environment variable or from the terminal, held in a buffer wiped on release.
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <cstddef>
#include <string>

#include "apps/app.h"

namespace ov::app {

inline constexpr size_t kMaxPass = 1024;

// A pass phrase that is wiped when it goes out of scope.
struct Pass {
  char text[kMaxPass + 1] = {};
  size_t len = 0;
  Pass() = default;
  Pass(const Pass&) = delete;
  Pass& operator=(const Pass&) = delete;
  ~Pass();
};

// Where a pass phrase comes from: a file, an environment variable, or (neither) the terminal.
struct PassSource {
  const std::string* file = nullptr;
  const char* env = nullptr;
};

// Reads the pass phrase; on the terminal it is asked twice when `verify`. False after saying why.
bool get_pass(const Command& cmd, const PassSource& src, bool verify, Pass* pass);

// Takes --NAME-file and --NAME-env (prefix "pass" gives --pass-file, --pass-env) from args. Returns
// -1 to go on, or the exit code of a usage error (both given, an unset variable).
int pass_source(const Command& cmd, const Parsed& args, const char* prefix, PassSource* out);

}  // namespace ov::app
