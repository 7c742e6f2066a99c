// tests/ui/console_test.cpp: the console method at a real terminal: console_pty.py runs
// console_helper in a pseudo-terminal and types the answers (and a Ctrl-C) like a user.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/vectors.h"

namespace {

TEST(UiConsoleTest, PromptsThroughAPseudoTerminal) {
  const std::string cmd = std::string("/usr/bin/python3 ") + OV_SOURCE_DIR +
                          "/tests/ui/console_pty.py " + OV_UI_CONSOLE_HELPER + " 2>&1";
  std::string out;
  const int rc = ov::test::run_command(cmd, &out);
  EXPECT_EQ(rc, 0) << out;
  for (const char* name :
       {"password-verified", "verify-failure", "ctrl-c-cancels", "fault-signal-left-alone",
        "sigterm-cancels", "boolean-echoes", "overlong-line-discarded"})
    EXPECT_NE(out.find(std::string("ok ") + name), std::string::npos) << name << "\n" << out;
}

}  // namespace
