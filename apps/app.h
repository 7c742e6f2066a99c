// apps/app.h: subcommand and demo-step registration for the orvane program.
#pragma once

#include <string>
#include <vector>

namespace ov::app {

using CommandFn = int (*)(int argc, char** argv);  // argv[0] is the subcommand name
using DemoFn = int (*)();                           // prints its part of the demo; 0 on success

struct Command {
  const char* name;
  const char* summary;
  CommandFn fn;
};
struct DemoStep {
  int order;  // steps run in ascending order
  const char* title;
  DemoFn fn;
};

std::vector<Command>& commands();
std::vector<DemoStep>& demo_steps();

struct RegisterCommand {
  RegisterCommand(const char* name, const char* summary, CommandFn fn) {
    commands().push_back({name, summary, fn});
  }
};
struct RegisterDemo {
  RegisterDemo(int order, const char* title, DemoFn fn) { demo_steps().push_back({order, title, fn}); }
};

}  // namespace ov::app

#define OV_APP_CONCAT2(a, b) a##b
#define OV_APP_CONCAT(a, b) OV_APP_CONCAT2(a, b)
#define OV_COMMAND(name, summary, fn) \
  static ::ov::app::RegisterCommand OV_APP_CONCAT(ov_command_, __LINE__)(name, summary, fn)
#define OV_DEMO_STEP(order, title, fn) \
  static ::ov::app::RegisterDemo OV_APP_CONCAT(ov_demo_, __LINE__)(order, title, fn)
