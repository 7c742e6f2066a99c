// apps/orvane.cpp: the orvane program: "orvane <command> [args]"; "orvane demo" runs every demo
// step in order.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "apps/app.h"

namespace ov::app {

// Commands and demo steps sit in two lists, which main and run_demo walk to find what to call.
// Each list is a local static built on first use, so code that runs during static initialisation
// can reach it whatever the order of the source files.
std::vector<Command>& commands() {
  static std::vector<Command> list;
  return list;
}
std::vector<DemoStep>& demo_steps() {
  static std::vector<DemoStep> list;
  return list;
}

namespace {

int run_demo(int, char**) {
  auto steps = demo_steps();
  // Sorting a copy leaves the registry alone, and steps of equal order keep their registration
  // order.
  std::stable_sort(steps.begin(), steps.end(),
                   [](const DemoStep& a, const DemoStep& b) { return a.order < b.order; });
  int failures = 0;
  for (const auto& s : steps) {
    std::printf("\n== %s ==\n", s.title);
    std::fflush(stdout);
    // A failing step is counted and the run goes on, so one failure doesn't hide later results.
    if (s.fn() != 0) {
      std::printf("!! step failed: %s\n", s.title);
      ++failures;
    }
    std::fflush(stdout);
  }
  std::printf("\n%zu demo steps, %d failed\n", steps.size(), failures);
  return failures == 0 ? 0 : 1;
}

OV_COMMAND("demo", "show what the libraries do, step by step", run_demo);

void usage() {
  std::printf("usage: orvane <command> [arguments]\n\ncommands:\n");
  auto list = commands();
  std::sort(list.begin(), list.end(),
            [](const Command& a, const Command& b) { return std::strcmp(a.name, b.name) < 0; });
  for (const auto& c : list) std::printf("  %-12s %s\n", c.name, c.summary);
}

}  // namespace
}  // namespace ov::app

int main(int argc, char** argv) {
  using namespace ov::app;
  // Asking for help exits with 0, while giving no command prints the same text but exits with 1.
  if (argc < 2 || std::strcmp(argv[1], "help") == 0 || std::strcmp(argv[1], "--help") == 0) {
    usage();
    return argc < 2 ? 1 : 0;
  }
  // The command sees its own name as argv[0]: "orvane demo x" reaches it with argc 2.
  for (const auto& c : commands())
    if (std::strcmp(c.name, argv[1]) == 0) return c.fn(argc - 1, argv + 1);
  std::fprintf(stderr, "orvane: unknown command '%s'\n", argv[1]);
  usage();
  return 1;
}
