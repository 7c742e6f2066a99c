// apps/app.h: subcommand and demo-step registration for the orvane program, and the helpers every
// subcommand shares: option parsing with the usual conventions, files, output checks, messages.
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include <orvane/types.h>

namespace ov::app {

// One option of a subcommand. `arg` names the value ("NAME") or is null for a flag.
struct Option {
  const char* name;  // long name, without the dashes
  char key;          // short letter, or 0 for long-only
  const char* arg;
  const char* help;
};

// What the parser found, in command-line order; flags carry an empty value.
struct Parsed {
  std::vector<std::pair<std::string, std::string>> options;  // (long name, value)
  std::vector<std::string> operands;
  bool has(const char* name) const;
  const std::string* value(const char* name) const;  // the last one given, or null
};

struct Command;
using CommandFn = int (*)(const Command& self, const Parsed& args);
using DemoFn = int (*)();  // prints its part of the demo; 0 on success

struct Command {
  const char* name;
  const char* summary;
  const char* operands;  // synopsis of the operands, e.g. "[FILE...]"
  std::vector<Option> options;
  CommandFn fn;
  const char* details = nullptr;  // more usage text after the options, or null
};
struct DemoStep {
  int order;  // steps run in ascending order
  const char* title;
  DemoFn fn;
};

std::vector<Command>& commands();
std::vector<DemoStep>& demo_steps();

// Exit codes: as coreutils, 1 for a failure at work, 2 for a usage error.
inline constexpr int kFailure = 1;
inline constexpr int kUsage = 2;

// Parses argv (argv[0] is the subcommand name) into *out. Returns -1 to go on, or the exit code
// after -h/--help or --version (0) or a usage error (2), which names the offending text.
int parse(const Command& cmd, int argc, char** argv, Parsed* out);
void print_usage(const Command& cmd, FILE* to);

// "orvane NAME: " + message on stderr; the *_errors forms also print the library's error queue.
void say(const Command& cmd, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
int usage_error(const Command& cmd, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
int fail_with_errors(const Command& cmd, const char* what);

// Opens an input operand: "-" is standard input. On failure says why (errno) and returns null.
FILE* open_input(const Command& cmd, const std::string& path);
void close_input(FILE* f);
// Reads up to n bytes; false on a read error (said with the system's reason), n=0 at the end.
bool read_some(const Command& cmd, FILE* f, const std::string& path, unsigned char* buf, size_t* n);

// Writes to an output stream; a failed write or flush is reported with the system's reason.
class Output {
 public:
  Output(const Command& cmd, FILE* f, std::string name) : cmd_(cmd), f_(f), name_(std::move(name)) {}
  bool write(const void* p, size_t n);
  bool print(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  bool finish();  // flushes; true if every write succeeded
 private:
  bool failed(int err);
  const Command& cmd_;
  FILE* f_;
  std::string name_;
  bool ok_ = true;
};

// Finishes a subcommand that wrote to standard output: a failed write turns success into 1.
int finish_stdout(const Command& cmd, int rc);

std::string hex(const unsigned char* p, size_t n);
// What a memory BIO holds, as text.
std::string mem_text(BIO* mem);
// Names of the registered algorithms of one kind (lower case, sorted, no aliases).
std::vector<std::string> algorithm_names(int obj_name_type);
std::string join(const std::vector<std::string>& items, const char* sep);

struct RegisterCommand {
  explicit RegisterCommand(Command c) { commands().push_back(std::move(c)); }
};
struct RegisterDemo {
  RegisterDemo(int order, const char* title, DemoFn fn) { demo_steps().push_back({order, title, fn}); }
};

// The directory the running demo writes its files in (made fresh by "orvane demo").
const char* demo_dir();

}  // namespace ov::app

#define OV_APP_CONCAT2(a, b) a##b
#define OV_APP_CONCAT(a, b) OV_APP_CONCAT2(a, b)
#define OV_COMMAND(...) \
  static ::ov::app::RegisterCommand OV_APP_CONCAT(ov_command_, __LINE__)(::ov::app::Command{__VA_ARGS__})
#define OV_DEMO_STEP(order, title, fn) \
  static ::ov::app::RegisterDemo OV_APP_CONCAT(ov_demo_, __LINE__)(order, title, fn)
