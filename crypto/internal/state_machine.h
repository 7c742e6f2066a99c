// crypto/internal/state_machine.h: the driver loop of the protocol engines (the connect BIO,
// the SSL and DTLS handshakes). A handler per state does one step and returns a Step saying
// what comes next; run() alone changes the state, reports steps and ends the call, so every
// engine retries, fails and reports the same way.
#pragma once

#include <cstdint>

namespace ov::sm {

// Why a call of run() ended; the machine's end() hook turns it into the caller's result.
enum class Ending : uint8_t {
  kDone,          // the machine reached its goal (or a state that has nothing more to do)
  kRetry,         // waiting for the transport or the application: call again later
  kFailed,        // a handler failed and has already pushed its error
  kStopped,       // the per-step report asked to stop
  kUnknownState,  // the state value has no handler; nothing was done
};

// When the per-step report runs relative to the state change. The connect BIO reports the
// state just entered; the SSL handshakes report while the state just left is still visible.
enum class Report : uint8_t { kAfterChange, kBeforeChange };

// What a handler decided. Invariants the loop relies on:
//  - go/skip_to always name the next state; the loop moves there.
//  - done/retry/fail end the call. They leave the state alone unless at() names one, which is
//    then entered without a per-step report (a retry that resumes in a continuation state).
//  - A step carries a result only when the handler has one; otherwise the running result (the
//    machine's initial value, or what the last report returned) stands.
template <class State>
class Step {
 public:
  enum class Kind : uint8_t { kGo, kSkip, kDone, kRetry, kFail, kUnknownState };

  static constexpr Step go(State next) { return {Kind::kGo, next, 0, true, false}; }
  static constexpr Step go(State next, int result) { return {Kind::kGo, next, result, true, true}; }
  // Moves on without the per-step report (a step that counts as no progress).
  static constexpr Step skip_to(State next) { return {Kind::kSkip, next, 0, true, false}; }
  static constexpr Step done(int result) { return {Kind::kDone, State{}, result, false, true}; }
  static constexpr Step retry(int result = -1) {
    return {Kind::kRetry, State{}, result, false, true};
  }
  static constexpr Step fail() { return {Kind::kFail, State{}, 0, false, false}; }
  static constexpr Step fail(int result) { return {Kind::kFail, State{}, result, false, true}; }
  // Returned after the state switch for a value no case handles.
  static constexpr Step unknown_state() {
    return {Kind::kUnknownState, State{}, 0, false, false};
  }

  // For done, retry and fail: ends in state s instead of the current one.
  constexpr Step at(State s) const {
    Step r = *this;
    r.state_ = s;
    r.moves_ = true;
    return r;
  }

  constexpr Kind kind() const { return kind_; }
  constexpr bool moves() const { return moves_; }
  constexpr State state() const { return state_; }
  constexpr bool has_result() const { return has_result_; }
  constexpr int result() const { return result_; }

 private:
  constexpr Step(Kind k, State s, int result, bool moves, bool has_result)
      : kind_(k), moves_(moves), has_result_(has_result), state_(s), result_(result) {}

  Kind kind_;
  bool moves_;
  bool has_result_;
  State state_;
  int result_;
};

// A machine M provides:
//   using State = <enum class over the state numbers the caller can read>;
//   static constexpr int kInitialResult;        the result before any step sets one
//   static constexpr Report kReport;            see Report
//   State state() const;                        reads the caller-visible state field
//   void set_state(State s);                    the one writer of that field
//   Step<State> handle(State s);                a switch over s, one handler per state, no
//                                               default; unknown_state() after the switch
//   bool report_step(State from, State to, int& result);
//                                               after each go(); may replace the result;
//                                               false stops the call (Ending::kStopped)
//   int end(Ending why, int result);            the last word of every call: exit report,
//                                               retry flags, the unknown-state error; its
//                                               return value is the call's result
// The loop pushes no errors itself: handlers push where the fault is found (their file and line
// go on the queue), and end() pushes the one error the loop can find, an unknown state.
// A handler that must wait records why before it returns retry (the BIO retry flags, or the
// connection's wait reason that SSL_get_error reads); one that arms a timer (DTLS
// retransmission) does so there too. Work done once per call on entry (clearing the error
// queue, the handshake nesting counter) stays in the engine's entry point around run().
template <class M>
int run(M& m) {
  using State = typename M::State;
  using Kind = typename Step<State>::Kind;
  int result = M::kInitialResult;
  for (;;) {
    const State from = m.state();
    const Step<State> step = m.handle(from);
    if (step.has_result()) result = step.result();
    switch (step.kind()) {
      case Kind::kGo: {
        bool go_on;
        if constexpr (M::kReport == Report::kBeforeChange) {
          go_on = m.report_step(from, step.state(), result);
          m.set_state(step.state());
        } else {
          m.set_state(step.state());
          go_on = m.report_step(from, step.state(), result);
        }
        if (!go_on) return m.end(Ending::kStopped, result);
        continue;
      }
      case Kind::kSkip:
        m.set_state(step.state());
        continue;
      case Kind::kDone:
      case Kind::kRetry:
      case Kind::kFail:
        if (step.moves()) m.set_state(step.state());
        return m.end(step.kind() == Kind::kDone    ? Ending::kDone
                     : step.kind() == Kind::kRetry ? Ending::kRetry
                                                   : Ending::kFailed,
                     result);
      case Kind::kUnknownState:
        return m.end(Ending::kUnknownState, result);
    }
    return m.end(Ending::kUnknownState, result);  // a Step is only made by its factories
  }
}

}  // namespace ov::sm
