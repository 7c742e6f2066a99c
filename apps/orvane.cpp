// apps/orvane.cpp: the orvane program: "orvane COMMAND [options] [operands]". Exit status 0 on
// success, 1 when the work failed, 2 for a usage error. "orvane demo" runs every demo step in
// order inside a fresh temporary directory.
// SPDX-License-Identifier: Apache-2.0
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <orvane/crypto.h>

#include "apps/app.h"

namespace ov::app {

// Holds the lists of commands and demo steps and runs the command named on the command line. Both
// lists are function-local statics, so they exist from their first use, even when that comes
// during static initialization. main answers help and version itself, then hands a matching
// entry's arguments to parse and, if parse returns -1, to the entry's function, whose result is
// the exit status. run_demo is one such function: it sets g_demo_dir, which demo_dir reads, before
// the first step runs.
std::vector<Command>& commands() {
  static std::vector<Command> list;
  return list;
}
std::vector<DemoStep>& demo_steps() {
  static std::vector<DemoStep> list;
  return list;
}

namespace {

std::string g_demo_dir;

int run_demo(const Command& cmd, const Parsed& args) {
  if (!args.operands.empty()) return usage_error(cmd, "unexpected operand '%s'", args.operands[0].c_str());
  // mkdtemp overwrites the six X characters in place, so the template has to be a writable string.
  std::string templ = (std::filesystem::temp_directory_path() / "orvane-demo-XXXXXX").string();
  if (mkdtemp(templ.data()) == nullptr) {
    say(cmd, "cannot make a temporary directory: %s", std::strerror(errno));
    return kFailure;
  }
  g_demo_dir = templ;
  // Sorting a copy leaves the registered list alone. The sort is stable: steps registered with
  // orders 2, 1, 2 run as second, first, third.
  auto steps = demo_steps();
  std::stable_sort(steps.begin(), steps.end(),
                   [](const DemoStep& a, const DemoStep& b) { return a.order < b.order; });
  int failures = 0;
  for (const auto& s : steps) {
    std::printf("\n== %s ==\n", s.title);
    // Flushed before the step runs, so the title comes ahead of anything the step writes to
    // standard error.
    std::fflush(stdout);
    if (s.fn() != 0) {
      std::printf("!! step failed: %s\n", s.title);
      ++failures;
    }
    std::fflush(stdout);
  }
  std::printf("\n%zu demo steps, %d failed\n", steps.size(), failures);
  // With an error_code, a directory that cannot be removed neither throws nor changes the exit
  // status.
  std::error_code ignored;
  std::filesystem::remove_all(g_demo_dir, ignored);
  return finish_stdout(cmd, failures == 0 ? 0 : kFailure);
}

OV_COMMAND("demo", "Show what the libraries do, step by step", "", {}, run_demo,
           "Files the steps write go to a fresh temporary directory, removed at the end.");

void usage(FILE* to) {
  std::fprintf(to, "usage: orvane COMMAND [options] [operands]\n\ncommands:\n");
  auto list = commands();
  std::sort(list.begin(), list.end(),
            [](const Command& a, const Command& b) { return std::strcmp(a.name, b.name) < 0; });
  for (const auto& c : list) std::fprintf(to, "  %-10s %s\n", c.name, c.summary);
  std::fprintf(to, "\n'orvane COMMAND --help' describes one command.\n");
}

std::string command_names() {
  std::vector<std::string> names;
  for (const auto& c : commands()) names.emplace_back(c.name);
  std::sort(names.begin(), names.end());
  return join(names, ", ");
}

}  // namespace

const char* demo_dir() { return g_demo_dir.empty() ? "." : g_demo_dir.c_str(); }

}  // namespace ov::app

int main(int argc, char** argv) {
  using namespace ov::app;
  if (argc < 2) {
    usage(stderr);
    return kUsage;
  }
  const char* name = argv[1];
  if (std::strcmp(name, "help") == 0 || std::strcmp(name, "--help") == 0 || std::strcmp(name, "-h") == 0) {
    usage(stdout);
    // A full disk may show only when the buffer is flushed, so the flush comes before ferror.
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : kFailure;
  }
  if (std::strcmp(name, "--version") == 0) {
    std::printf("%s\n", Zornith_version(ZORNITH_VERSION));
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : kFailure;
  }
  for (const auto& c : commands()) {
    if (std::strcmp(c.name, name) != 0) continue;
    Parsed args;
    // parse sees the command name as its first argument: "orvane demo x" gives it two, "demo" and
    // "x".
    if (const int rc = parse(c, argc - 1, argv + 1, &args); rc != -1) return rc;
    return c.fn(c, args);
  }
  std::fprintf(stderr, "orvane: unknown command '%s' (commands: %s)\n", name, command_names().c_str());
  return kUsage;
}
