// tests/crypto/state_machine_test.cpp: the driver loop of crypto/internal/state_machine.h on a
// toy machine: the order of handlers, reports and the end hook, retries that resume where they
// stopped, failures that keep their state and error, and the results threaded through.
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <orvane/err.h>

#include "crypto/internal/state_machine.h"

namespace {

namespace sm = ov::sm;

enum class Toy : int { kHello = 1, kWait = 2, kSend = 3, kSendMore = 4, kQuiet = 5, kFinish = 6 };

const char* ending_name(sm::Ending e) {
  switch (e) {
    case sm::Ending::kDone:
      return "done";
    case sm::Ending::kRetry:
      return "retry";
    case sm::Ending::kFailed:
      return "failed";
    case sm::Ending::kStopped:
      return "stopped";
    case sm::Ending::kUnknownState:
      return "unknown";
  }
  return "?";
}

// Hello -> Wait (retries until input is ready) -> Send (may block, then resumes in SendMore)
// -> Quiet (skipped without a report) -> Finish. The log records every hook call.
template <sm::Report R>
struct ToyMachine {
  using State = Toy;
  using Step = sm::Step<Toy>;
  static constexpr int kInitialResult = -1;
  static constexpr sm::Report kReport = R;

  int state_ = static_cast<int>(Toy::kHello);  // the caller-visible field
  bool input_ready = false;
  bool send_blocks = false;
  bool send_fails = false;
  int stop_at = 0;  // a report entering this state answers 0
  std::vector<std::string> log;

  State state() const { return static_cast<State>(state_); }
  void set_state(State s) { state_ = static_cast<int>(s); }

  Step handle(State s) {
    log.push_back("handle " + std::to_string(static_cast<int>(s)));
    switch (s) {
      case Toy::kHello:
        return Step::go(Toy::kWait);
      case Toy::kWait:
        if (!input_ready) return Step::retry();
        return Step::go(Toy::kSend, 7);
      case Toy::kSend:
        if (send_fails) {
          ERR_put_error(ERR_LIB_USER, 1, 2, __FILE__, __LINE__);
          return Step::fail(0);
        }
        if (send_blocks) return Step::retry(-3).at(Toy::kSendMore);
        return Step::skip_to(Toy::kQuiet);
      case Toy::kSendMore:
        return Step::skip_to(Toy::kQuiet);
      case Toy::kQuiet:
        return Step::go(Toy::kFinish);
      case Toy::kFinish:
        return Step::done(1);
    }
    return Step::unknown_state();
  }

  bool report_step(State from, State to, int& result) {
    log.push_back("report " + std::to_string(static_cast<int>(from)) + "->" +
                  std::to_string(static_cast<int>(to)) + " seen " + std::to_string(state_) +
                  " result " + std::to_string(result));
    if (static_cast<int>(to) == stop_at) result = 0;
    return result != 0;
  }

  int end(sm::Ending why, int result) {
    log.push_back(std::string("end ") + ending_name(why) + " in " + std::to_string(state_) +
                  " result " + std::to_string(result));
    return why == sm::Ending::kUnknownState ? -2 : result;
  }
};

using AfterToy = ToyMachine<sm::Report::kAfterChange>;
using Log = std::vector<std::string>;

TEST(StateMachine, RetriesResumeInTheirStateAndCallbacksKeepOrder) {
  AfterToy m;
  EXPECT_EQ(sm::run(m), -1);
  EXPECT_EQ(m.log, (Log{"handle 1", "report 1->2 seen 2 result -1", "handle 2",
                        "end retry in 2 result -1"}));

  // The next call starts where the last one stopped; the handler's result (7) reaches the
  // report, and a skipped step is not reported.
  m.log.clear();
  m.input_ready = true;
  EXPECT_EQ(sm::run(m), 1);
  EXPECT_EQ(m.log, (Log{"handle 2", "report 2->3 seen 3 result 7", "handle 3", "handle 5",
                        "report 5->6 seen 6 result 7", "handle 6", "end done in 6 result 1"}));

  // A finished machine only ends again.
  m.log.clear();
  EXPECT_EQ(sm::run(m), 1);
  EXPECT_EQ(m.log, (Log{"handle 6", "end done in 6 result 1"}));
}

TEST(StateMachine, ReportBeforeChangeSeesTheStateLeft) {
  ToyMachine<sm::Report::kBeforeChange> m;
  m.input_ready = true;
  EXPECT_EQ(sm::run(m), 1);
  EXPECT_EQ(m.log[1], "report 1->2 seen 1 result -1");
  EXPECT_EQ(m.state(), Toy::kFinish);
}

TEST(StateMachine, RetryCanMoveToAContinuationStateWithoutAReport) {
  AfterToy m;
  m.input_ready = true;
  m.send_blocks = true;
  EXPECT_EQ(sm::run(m), -3);
  EXPECT_EQ(m.log.back(), "end retry in 4 result -3");
  EXPECT_EQ(m.state(), Toy::kSendMore);

  m.log.clear();
  m.send_blocks = false;
  EXPECT_EQ(sm::run(m), 1);
  EXPECT_EQ(m.log.front(), "handle 4");  // Send is not redone
}

TEST(StateMachine, FailureKeepsStateAndError) {
  ERR_clear_error();
  AfterToy m;
  m.input_ready = true;
  m.send_fails = true;
  EXPECT_EQ(sm::run(m), 0);
  EXPECT_EQ(m.log.back(), "end failed in 3 result 0");
  EXPECT_EQ(ERR_GET_LIB(ERR_get_error()), ERR_LIB_USER);
  EXPECT_EQ(ERR_get_error(), 0u);  // the loop added nothing of its own

  // Still failing in the same state on the next call.
  m.log.clear();
  EXPECT_EQ(sm::run(m), 0);
  EXPECT_EQ(m.log, (Log{"handle 3", "end failed in 3 result 0"}));
  ERR_clear_error();
}

TEST(StateMachine, ReportStopsAndUnknownStatesEndTheCall) {
  AfterToy stopped;
  stopped.stop_at = static_cast<int>(Toy::kWait);
  EXPECT_EQ(sm::run(stopped), 0);
  EXPECT_EQ(stopped.log.back(), "end stopped in 2 result 0");
  EXPECT_EQ(stopped.state(), Toy::kWait);  // the step itself completed

  AfterToy lost;
  lost.state_ = 99;
  EXPECT_EQ(sm::run(lost), -2);
  EXPECT_EQ(lost.log, (Log{"handle 99", "end unknown in 99 result -1"}));
}

}  // namespace
