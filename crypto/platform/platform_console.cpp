// crypto/platform/platform_console.cpp: the terminal behind the console prompt. /dev/tty is
// preferred (so a prompt works with redirected standard streams), standard input and standard
// error are the fallback. Echo is turned off with termios for password reads and restored on
// every way out, including the cancelling signals.
// SPDX-License-Identifier: Apache-2.0
#include "crypto/platform/platform_io.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace ov::platform {

bool console_open(Console* c) {
  *c = Console{};
  const int fd = ::open("/dev/tty", O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd >= 0) {
    c->in_fd = fd;
    c->own_in = true;
  } else {
    c->in_fd = STDIN_FILENO;
  }
  FILE* out = std::fopen("/dev/tty", "we");
  if (out != nullptr) {
    c->out = out;
    c->own_out = true;
  } else {
    c->out = stderr;
  }
  return true;
}

void console_close(Console* c) {
  if (c->own_in && c->in_fd >= 0) ::close(c->in_fd);
  if (c->own_out && c->out != nullptr) std::fclose(c->out);
  *c = Console{};
}

void console_write(Console* c, const char* text) {
  if (c->out == nullptr) return;
  std::fputs(text, c->out);
  std::fflush(c->out);
}

namespace {

// Only these signals cancel a prompt. Faults (SIGSEGV, SIGILL, SIGFPE, SIGABRT) are left to
// their own handlers: returning from a handler of a real fault would re-run the faulting
// instruction forever.
constexpr int kCancelSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr size_t kNumSignals = sizeof(kCancelSignals) / sizeof(kCancelSignals[0]);

std::atomic<int> g_caught_signal{0};

extern "C" void record_signal(int sig) { g_caught_signal.store(sig, std::memory_order_relaxed); }

// Installs the recording handler for the cancelling signals and puts back the old ones (and
// the terminal settings) when it goes out of scope, whichever way the read ends.
class PromptGuard {
 public:
  PromptGuard(int fd, bool echo) : fd_(fd) {
    g_caught_signal.store(0, std::memory_order_relaxed);
    struct sigaction sa {};
    sa.sa_handler = record_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a blocked read returns EINTR so the prompt can end
    for (size_t i = 0; i < kNumSignals; ++i)
      saved_ok_[i] = sigaction(kCancelSignals[i], &sa, &saved_[i]) == 0;
    if (!echo && ::tcgetattr(fd_, &tty_) == 0) {
      termios quiet = tty_;
      quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL);
      tty_saved_ = ::tcsetattr(fd_, TCSAFLUSH, &quiet) == 0;
    }
  }
  PromptGuard(const PromptGuard&) = delete;
  PromptGuard& operator=(const PromptGuard&) = delete;
  ~PromptGuard() {
    if (tty_saved_) ::tcsetattr(fd_, TCSANOW, &tty_);
    for (size_t i = 0; i < kNumSignals; ++i)
      if (saved_ok_[i]) sigaction(kCancelSignals[i], &saved_[i], nullptr);
  }

 private:
  int fd_;
  termios tty_{};
  bool tty_saved_ = false;
  struct sigaction saved_[kNumSignals] {};
  bool saved_ok_[kNumSignals]{};
};

bool cancelled() { return g_caught_signal.load(std::memory_order_relaxed) != 0; }

// One character; 1 read, 0 end of input, -1 error, -2 cancelled by a signal.
int read_char(int fd, char* ch) {
  for (;;) {
    if (cancelled()) return -2;
    const ssize_t r = ::read(fd, ch, 1);
    if (r == 1) return 1;
    if (r == 0) return 0;
    if (errno == EINTR) {
      if (cancelled()) return -2;
      continue;
    }
    return -1;
  }
}

}  // namespace

ReadResult console_read_line(Console* c, char* buf, int size, bool echo, bool* overlong) {
  *overlong = false;
  if (size < 2) return ReadResult::kEof;
  buf[0] = '\0';
  PromptGuard guard(c->in_fd, echo);
  int n = 0;
  bool newline = false;
  while (n < size - 1) {
    char ch = 0;
    const int r = read_char(c->in_fd, &ch);
    if (r == -2) return ReadResult::kCancelled;
    if (r <= 0) {
      buf[n] = '\0';
      return ReadResult::kEof;
    }
    if (ch == '\r') ch = '\n';
    buf[n++] = ch;
    if (ch == '\n') {
      newline = true;
      break;
    }
  }
  buf[n] = '\0';
  // Discard the rest of an over-long line so that it is not taken as the next answer.
  while (!newline) {
    char ch = 0;
    const int r = read_char(c->in_fd, &ch);
    if (r == -2) return ReadResult::kCancelled;
    if (r <= 0) return ReadResult::kEof;
    *overlong = true;
    if (ch == '\n' || ch == '\r') newline = true;
  }
  return ReadResult::kOk;
}

}  // namespace ov::platform
