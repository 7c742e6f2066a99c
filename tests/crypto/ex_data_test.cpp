// tests/crypto/ex_data_test.cpp: per-object application data: per-class indices, the callback
// order at creation, copy and release, the value list, the implementation table, and callbacks
// that re-enter the facility while real pthread locks are installed.
#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/stack.h>

#include "tests/support/pthread_locks.h"

namespace {

// Exercises the application-data calls from the outside and judges them by what the registered
// callbacks saw. The rec_ callbacks append to g_calls, which the fixture empties before each test,
// and the tests compare that log with the values and argl numbers they registered. Classes and
// their indices outlive a test, so most tests take a new class to have indices start at 0. A
// second group of tests runs its work on a separate thread with a time limit, so that a callback
// blocked on a lock ends in a message rather than a hang.
struct Call {
  char what;  // 'n'ew, 'f'ree, 'd'up
  int idx;
  // Stays null for 'd' records, because a dup callback is handed two slot lists and no parent
  // object.
  void* parent;
  void* value;
  // The number given when the index was registered; tests choose distinct ones to tell which
  // registration fired.
  long argl;
};
// Unguarded, so the rec_ callbacks belong only in tests that trigger them from one thread; the
// locked tests register others.
std::vector<Call> g_calls;

int rec_new(void* parent, void* ptr, CRYPTO_EX_SLOTS*, int idx, long argl, void*) {
  g_calls.push_back({'n', idx, parent, ptr, argl});
  return 1;
}
void rec_free(void* parent, void* ptr, CRYPTO_EX_SLOTS*, int idx, long argl, void*) {
  g_calls.push_back({'f', idx, parent, ptr, argl});
}
// Replaces the value with argp when argp is set, so a test can see the replacement land.
int rec_dup(CRYPTO_EX_SLOTS*, CRYPTO_EX_SLOTS*, void* from_d, int idx, long argl, void* argp) {
  // from_d is really the address of a value pointer, hence the cast. Writing through it changes
  // what the target object receives, while the source keeps its own value.
  void** value = static_cast<void**>(from_d);
  g_calls.push_back({'d', idx, nullptr, *value, argl});
  if (argp != nullptr) *value = argp;
  return 1;
}

class ExDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only the log and the error queue are reset here; classes, indices and the chosen
    // implementation carry over from test to test.
    g_calls.clear();
    ERR_clear_error();
  }
};

TEST_F(ExDataTest, IndicesArePerClassAndNeverReused) {
  // A fresh start, so the built-in classes hand out their first indices.
  CRYPTO_cleanup_all_ex_data();
  EXPECT_EQ(CRYPTO_get_ex_new_index(CRYPTO_EX_INDEX_RSA, 0, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(CRYPTO_get_ex_new_index(CRYPTO_EX_INDEX_RSA, 0, nullptr, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(CRYPTO_get_ex_new_index(CRYPTO_EX_INDEX_BIO, 0, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(CRYPTO_get_ex_new_index(CRYPTO_EX_INDEX_RSA, 0, nullptr, nullptr, nullptr, nullptr), 2);

  // Two application classes side by side count independently.
  const int a = CRYPTO_ex_data_new_class();
  const int b = CRYPTO_ex_data_new_class();
  // Only a lower bound is checked for a, since the exact number depends on the classes handed out
  // before; b must follow directly.
  EXPECT_GE(a, 100);
  EXPECT_EQ(b, a + 1);
  EXPECT_EQ(CRYPTO_get_ex_new_index(a, 0, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(CRYPTO_get_ex_new_index(b, 0, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(CRYPTO_get_ex_new_index(a, 0, nullptr, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(CRYPTO_get_ex_new_index(b, 0, nullptr, nullptr, nullptr, nullptr), 1);
  // With the requests interleaved, b reaches 2 while a has only handed out 0 and 1, so the two
  // counters cannot be shared.
  EXPECT_EQ(CRYPTO_get_ex_new_index(b, 0, nullptr, nullptr, nullptr, nullptr), 2);
  // Any class number is accepted and comes into being on first mention.
  EXPECT_EQ(CRYPTO_get_ex_new_index(77777, 0, nullptr, nullptr, nullptr, nullptr), 0);
}

TEST_F(ExDataTest, ValueListGetAndSet) {
  CRYPTO_EX_SLOTS slots{};
  const int cls = CRYPTO_ex_data_new_class();
  ASSERT_EQ(CRYPTO_new_ex_data(cls, &slots, &slots), 1);
  EXPECT_EQ(CRYPTO_get_ex_data(&slots, 0), nullptr);
  // Reading outside the list, above or below, yields null and queues no error, which the
  // ERR_peek_error check further down confirms.
  EXPECT_EQ(CRYPTO_get_ex_data(&slots, 1000), nullptr);
  EXPECT_EQ(CRYPTO_get_ex_data(&slots, -1), nullptr);

  int p = 0;
  ASSERT_EQ(CRYPTO_set_ex_data(&slots, 5, &p), 1);
  ASSERT_NE(slots.sk, nullptr);
  // Setting index 5 on an empty list first fills positions 0 to 4 with null, giving 5 + 1 = 6
  // entries.
  EXPECT_EQ(sk_num(slots.sk), 6);
  for (int i = 0; i < 5; i++) EXPECT_EQ(CRYPTO_get_ex_data(&slots, i), nullptr) << i;
  EXPECT_EQ(CRYPTO_get_ex_data(&slots, 5), &p);
  EXPECT_EQ(CRYPTO_get_ex_data(&slots, 6), nullptr);
  // No class check: an index never handed out may be set.
  ASSERT_EQ(CRYPTO_set_ex_data(&slots, 2, &p), 1);
  // Index 2 already lies inside the six entries, so its null is replaced in place and the list
  // does not grow.
  EXPECT_EQ(sk_num(slots.sk), 6);
  EXPECT_EQ(ERR_peek_error(), 0u);
  CRYPTO_free_ex_data(cls, &slots, &slots);
  EXPECT_EQ(slots.sk, nullptr);
}

TEST_F(ExDataTest, NegativeIndexIsRefusedWithAnError) {
  CRYPTO_EX_SLOTS slots{};
  int p = 0;
  EXPECT_EQ(CRYPTO_set_ex_data(&slots, -1, &p), 0);
  const unsigned long e = ERR_get_error();
  EXPECT_EQ(ERR_GET_LIB(e), ERR_LIB_CRYPTO);
  EXPECT_EQ(ERR_GET_FUNC(e), CRYPTO_F_CRYPTO_SET_EX_DATA);
  // The refused call leaves no list behind, so this test has nothing to free.
  EXPECT_EQ(slots.sk, nullptr);
  EXPECT_EQ(CRYPTO_get_ex_data(&slots, -1), nullptr);
}

TEST_F(ExDataTest, CallbacksRunInIndexOrderWithTheirArguments) {
  const int cls = CRYPTO_ex_data_new_class();
  ASSERT_EQ(CRYPTO_get_ex_new_index(cls, 10, nullptr, rec_new, nullptr, rec_free), 0);
  // Index 1 has no new callback, so creating the object below logs a single call, the one for
  // index 0.
  ASSERT_EQ(CRYPTO_get_ex_new_index(cls, 11, nullptr, nullptr, nullptr, rec_free), 1);
  int object = 0;
  CRYPTO_EX_SLOTS slots{};
  ASSERT_EQ(CRYPTO_new_ex_data(cls, &object, &slots), 1);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].what, 'n');
  EXPECT_EQ(g_calls[0].parent, &object);
  EXPECT_EQ(g_calls[0].value, nullptr);
  EXPECT_EQ(g_calls[0].argl, 10);

  int v0 = 0, v1 = 0, v2 = 0;
  ASSERT_EQ(CRYPTO_set_ex_data(&slots, 0, &v0), 1);
  ASSERT_EQ(CRYPTO_set_ex_data(&slots, 1, &v1), 1);
  // An index requested after the object was made still applies when it is freed.
  ASSERT_EQ(CRYPTO_get_ex_new_index(cls, 12, nullptr, nullptr, nullptr, rec_free), 2);
  ASSERT_EQ(CRYPTO_set_ex_data(&slots, 2, &v2), 1);
  // Drops the creation record so that position i in the log lines up with index i in the loop
  // below.
  g_calls.clear();
  CRYPTO_free_ex_data(cls, &object, &slots);
  ASSERT_EQ(g_calls.size(), 3u);
  const void* values[] = {&v0, &v1, &v2};
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(g_calls[i].what, 'f');
    EXPECT_EQ(g_calls[i].idx, i);
    EXPECT_EQ(g_calls[i].value, values[i]);
    // The registrations used 10, 11 and 12 for indices 0, 1 and 2, so each callback must arrive
    // with its own number.
    EXPECT_EQ(g_calls[i].argl, 10 + i);
    EXPECT_EQ(g_calls[i].parent, &object);
  }
  EXPECT_EQ(slots.sk, nullptr);
}

TEST_F(ExDataTest, DupRunsOnlyForTheSourcesValues) {
  const int cls = CRYPTO_ex_data_new_class();
  int replacement = 0;
  // Only index 0 gets an argp, so rec_dup swaps the value there and would pass it through
  // unchanged for 1 and 2.
  ASSERT_EQ(CRYPTO_get_ex_new_index(cls, 0, &replacement, nullptr, rec_dup, nullptr), 0);
  ASSERT_EQ(CRYPTO_get_ex_new_index(cls, 1, nullptr, nullptr, rec_dup, nullptr), 1);
  ASSERT_EQ(CRYPTO_get_ex_new_index(cls, 2, nullptr, nullptr, rec_dup, nullptr), 2);
  CRYPTO_EX_SLOTS from{}, to{};
  ASSERT_EQ(CRYPTO_new_ex_data(cls, &from, &from), 1);
  ASSERT_EQ(CRYPTO_new_ex_data(cls, &to, &to), 1);

  // Without values there is nothing to copy.
  EXPECT_EQ(CRYPTO_dup_ex_data(cls, &to, &from), 1);
  EXPECT_TRUE(g_calls.empty());

  int v = 0;
  ASSERT_EQ(CRYPTO_set_ex_data(&from, 0, &v), 1);
  EXPECT_EQ(CRYPTO_dup_ex_data(cls, &to, &from), 1);
  // Three dup callbacks are registered, but the source holds one value, so the copy stops after
  // index 0.
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].idx, 0);
  EXPECT_EQ(g_calls[0].value, &v);
  EXPECT_EQ(CRYPTO_get_ex_data(&to, 0), &replacement);
  // The callback was given a copy of the pointer, so the replacement must not show up in the
  // source.
  EXPECT_EQ(CRYPTO_get_ex_data(&from, 0), &v);

  // A value without a dup callback is copied as the same pointer.
  const int cls2 = CRYPTO_ex_data_new_class();
  ASSERT_EQ(CRYPTO_get_ex_new_index(cls2, 0, nullptr, nullptr, nullptr, nullptr), 0);
  CRYPTO_EX_SLOTS from2{}, to2{};
  // No CRYPTO_new_ex_data came first: zeroed slots are enough, and the list is made by the first
  // set.
  ASSERT_EQ(CRYPTO_set_ex_data(&from2, 0, &v), 1);
  EXPECT_EQ(CRYPTO_dup_ex_data(cls2, &to2, &from2), 1);
  EXPECT_EQ(CRYPTO_get_ex_data(&to2, 0), &v);

  CRYPTO_free_ex_data(cls, &from, &from);
  CRYPTO_free_ex_data(cls, &to, &to);
  CRYPTO_free_ex_data(cls2, &from2, &from2);
  CRYPTO_free_ex_data(cls2, &to2, &to2);
}

// The implementation table: the default until something else is chosen before first use.
const CRYPTO_EX_DATA_IMPLEMENTATION* g_default = nullptr;
// Counts class and index requests only; the other wrappers forward without counting.
int g_wrapped_calls = 0;
// Like the other wrappers, relies on g_default being set before the wrapping table is installed.
int wrapped_new_class() {
  g_wrapped_calls++;
  return g_default->int_new_class();
}
void wrapped_cleanup() { g_default->int_cleanup(); }
int wrapped_get_new_index(int c, long l, void* p, CRYPTO_EX_new* n, CRYPTO_EX_dup* d,
                          CRYPTO_EX_free* f) {
  g_wrapped_calls++;
  return g_default->int_get_new_index(c, l, p, n, d, f);
}
int wrapped_new(int c, void* o, CRYPTO_EX_SLOTS* s) { return g_default->int_new_ex_data(c, o, s); }
int wrapped_dup(int c, CRYPTO_EX_SLOTS* t, CRYPTO_EX_SLOTS* f) {
  return g_default->int_dup_ex_data(c, t, f);
}
void wrapped_free(int c, void* o, CRYPTO_EX_SLOTS* s) { g_default->int_free_ex_data(c, o, s); }

TEST_F(ExDataTest, ImplementationCanBeChosenOnlyBeforeUse) {
  g_default = CRYPTO_get_ex_data_implementation();
  ASSERT_NE(g_default, nullptr);
  // Static because the library hands back this very pointer, so the table has to live as long as
  // it is selected.
  static const CRYPTO_EX_DATA_IMPLEMENTATION wrapped = {
      wrapped_new_class, wrapped_cleanup, wrapped_get_new_index,
      wrapped_new,       wrapped_dup,     wrapped_free};
  // A table is already in effect, as the call above returned one, so a second is refused.
  EXPECT_EQ(CRYPTO_set_ex_data_implementation(&wrapped), 0);

  // Cleanup forgets the selection, so the next table can be chosen.
  CRYPTO_cleanup_all_ex_data();
  ASSERT_EQ(CRYPTO_set_ex_data_implementation(&wrapped), 1);
  EXPECT_EQ(CRYPTO_get_ex_data_implementation(), &wrapped);
  g_wrapped_calls = 0;
  const int cls = CRYPTO_ex_data_new_class();
  EXPECT_EQ(CRYPTO_get_ex_new_index(cls, 0, nullptr, nullptr, nullptr, nullptr), 0);
  // One call for the new class and one for its index.
  EXPECT_EQ(g_wrapped_calls, 2);
  // Takes the wrapper out again, so later tests run on the default table.
  CRYPTO_cleanup_all_ex_data();
  EXPECT_EQ(CRYPTO_get_ex_data_implementation(), g_default);
}

TEST_F(ExDataTest, ObjectOutlivingCleanupIsReleasedWithoutCallbacks) {
  const int cls = CRYPTO_ex_data_new_class();
  ASSERT_EQ(CRYPTO_get_ex_new_index(cls, 0, nullptr, nullptr, nullptr, rec_free), 0);
  CRYPTO_EX_SLOTS slots{};
  ASSERT_EQ(CRYPTO_new_ex_data(cls, &slots, &slots), 1);
  int v = 0;
  ASSERT_EQ(CRYPTO_set_ex_data(&slots, 0, &v), 1);
  CRYPTO_cleanup_all_ex_data();
  CRYPTO_free_ex_data(cls, &slots, &slots);  // the class is gone: no callback, list released
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(slots.sk, nullptr);
}

// Real, non-recursive locks: a callback that re-entered the facility under
// CRYPTO_LOCK_EX_DATA would hang here.
class ExDataLockedTest : public ExDataTest {
 protected:
  // The base set-up comes first; the locks are then in place for the test body and are removed in
  // TearDown.
  void SetUp() override {
    ExDataTest::SetUp();
    locks_.emplace();
  }
  void TearDown() override { locks_.reset(); }
  std::optional<ov::test::PthreadLocks> locks_;
  // Runs fn on a thread and fails (ending the process) if it does not finish in time.
  template <typename Fn>
  void run_bounded(Fn fn) {
    // The future of std::async waits for its thread when destroyed, so returning after a timeout
    // would hang as well. That is why the timeout branch leaves through _Exit, which runs no
    // destructors.
    auto done = std::async(std::launch::async, fn);
    if (done.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
      std::fprintf(stderr, "deadlock: an application-data callback blocked on its lock\n");
      std::_Exit(1);
    }
    // Rethrows on the test thread whatever exception fn let escape.
    done.get();
  }
};

int g_reentrant_class = 0;
// Starts at -1 so that the final check fails if the free callback never ran.
std::atomic<int> g_reentrant_index{-1};
// Requests a further index in the very class whose object is being freed, which needs the
// facility's lock again.
void free_asks_for_index(void*, void*, CRYPTO_EX_SLOTS*, int, long, void*) {
  g_reentrant_index = CRYPTO_get_ex_new_index(g_reentrant_class, 0, nullptr, nullptr, nullptr,
                                              nullptr);
}
int new_makes_object(void*, void*, CRYPTO_EX_SLOTS*, int, long argl, void*) {
  // Creates (and frees) another object of the same class from inside a new callback.
  static thread_local bool nested = false;
  // Creating the inner object calls this same callback again; the flag stops the recursion after
  // one level, separately for each thread.
  if (argl == 0 || nested) return 1;
  nested = true;
  CRYPTO_EX_SLOTS inner{};
  CRYPTO_new_ex_data(g_reentrant_class, &inner, &inner);
  CRYPTO_set_ex_data(&inner, 0, &inner);
  CRYPTO_free_ex_data(g_reentrant_class, &inner, &inner);
  nested = false;
  return 1;
}

TEST_F(ExDataLockedTest, CallbacksMayReenterWithoutDeadlock) {
  run_bounded([] {
    g_reentrant_class = CRYPTO_ex_data_new_class();
    ASSERT_EQ(CRYPTO_get_ex_new_index(g_reentrant_class, 0, nullptr, nullptr, nullptr,
                                      free_asks_for_index),
              0);
    ASSERT_EQ(CRYPTO_get_ex_new_index(g_reentrant_class, 1, nullptr, new_makes_object, nullptr,
                                      nullptr),
              1);
    CRYPTO_EX_SLOTS slots{};
    ASSERT_EQ(CRYPTO_new_ex_data(g_reentrant_class, &slots, &slots), 1);
    CRYPTO_free_ex_data(g_reentrant_class, &slots, &slots);
    // The inner object's release takes index 2, as 0 and 1 are registered above, and the outer
    // release then takes 3. The check asks only for an index beyond the registered two.
    EXPECT_GE(g_reentrant_index.load(), 2);
  });
}

TEST_F(ExDataLockedTest, ThreadsShareAClass) {
  const int cls = CRYPTO_ex_data_new_class();
  constexpr int kThreads = 8, kRounds = 200;
  run_bounded([cls] {
    std::vector<std::thread> threads;
    // Sized before the threads start, so each one appends to its own element and needs no lock.
    std::vector<std::vector<int>> got(kThreads);
    for (int t = 0; t < kThreads; t++) {
      threads.emplace_back([cls, t, &got] {
        for (int r = 0; r < kRounds; r++) {
          const int idx = CRYPTO_get_ex_new_index(cls, 0, nullptr, nullptr, nullptr, nullptr);
          got[t].push_back(idx);
          CRYPTO_EX_SLOTS slots{};
          CRYPTO_new_ex_data(cls, &slots, &slots);
          // The list is padded with nulls up to idx, so later rounds build longer lists, up to
          // 1600 entries.
          CRYPTO_set_ex_data(&slots, idx, &slots);
          if (CRYPTO_get_ex_data(&slots, idx) != &slots) std::abort();
          CRYPTO_free_ex_data(cls, &slots, &slots);
        }
      });
    }
    // All threads must have ended before their results are read.
    for (auto& th : threads) th.join();
    // Every index was handed out exactly once.
    std::vector<int> all;
    for (auto& g : got) all.insert(all.end(), g.begin(), g.end());
    std::sort(all.begin(), all.end());
    ASSERT_EQ(all.size(), size_t(kThreads * kRounds));
    // 8 threads of 200 rounds must yield exactly 0 to 1599; after sorting, a repeated or skipped
    // index would show up as a mismatch at some position.
    for (size_t i = 0; i < all.size(); i++) EXPECT_EQ(all[i], int(i));
  });
}

}  // namespace
