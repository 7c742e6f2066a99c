// tests/stack/stack_test.cpp: PTR_STACK against a plain array model, and its edge cases
// (growth, insertion positions, sorted search, identity search, null stacks).
#include <algorithm>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include <orvane/objects.h>
#include <orvane/stack.h>

namespace {

// The stack hands its comparator pointers to slots, hence the double indirection, and each slot
// holds an integer stored as the pointer itself. Comparing instead of subtracting avoids narrowing
// an intptr_t difference to int.
int cmp_int(const void* const* a, const void* const* b) {
  const auto x = reinterpret_cast<intptr_t>(*a), y = reinterpret_cast<intptr_t>(*b);
  return x < y ? -1 : (x > y ? 1 : 0);
}
// The result is only a value to store and compare and must never be dereferenced. P(0) equals
// nullptr, which several expectations below rely on.
void* P(intptr_t v) { return reinterpret_cast<void*>(v); }

std::vector<intptr_t> contents(const PTR_STACK* st) {
  std::vector<intptr_t> v;
  for (int i = 0; i < sk_num(st); ++i) v.push_back(reinterpret_cast<intptr_t>(sk_value(st, i)));
  return v;
}

// Applies each random operation to the stack and to a vector, then compares them. The fixed seed
// makes a failing step repeatable. Values 0 to 49 over 5000 steps bring frequent duplicates, so
// the searches must agree on the first match, not just on some match.
TEST(Stack, MatchesArrayModel) {
  std::mt19937 rng(7);
  PTR_STACK* st = sk_new_null();
  ASSERT_NE(st, nullptr);
  std::vector<intptr_t> model;
  for (int step = 0; step < 5000; ++step) {
    const intptr_t v = static_cast<intptr_t>(rng() % 50);
    switch (rng() % 9) {
      // A push returns the new count. The expectation is evaluated before the model grows, hence
      // the + 1.
      case 0: ASSERT_EQ(sk_push(st, P(v)), static_cast<int>(model.size()) + 1); model.push_back(v); break;
      case 1: ASSERT_EQ(sk_unshift(st, P(v)), static_cast<int>(model.size()) + 1); model.insert(model.begin(), v); break;
      case 2: {
        // The range runs from -1 to size + 1, so positions outside the stack come up too. With 4
        // elements it is -1 to 5, and -1, 4 and 5 all append.
        const int where = static_cast<int>(rng() % (model.size() + 3)) - 1;
        ASSERT_EQ(sk_insert(st, P(v), where), static_cast<int>(model.size()) + 1);
        if (where < 0 || where >= static_cast<int>(model.size())) {
          model.push_back(v);
        } else {
          model.insert(model.begin() + where, v);
        }
        break;
      }
      case 3: {
        // Spans -1 to size, one invalid index at each end. Deleting there must return null and
        // change nothing.
        const int i = static_cast<int>(rng() % (model.size() + 2)) - 1;
        void* got = sk_delete(st, i);
        if (i < 0 || i >= static_cast<int>(model.size())) {
          ASSERT_EQ(got, nullptr);
        } else {
          ASSERT_EQ(got, P(model[i]));
          model.erase(model.begin() + i);
        }
        break;
      }
      case 4: {
        auto it = std::find(model.begin(), model.end(), v);
        // No comparator is set, so the pointer value is matched by identity and only the first
        // equal element goes, as with std::find on the model.
        void* got = sk_delete_ptr(st, P(v));
        ASSERT_EQ(got, it == model.end() ? nullptr : P(v));
        if (it != model.end()) model.erase(it);
        break;
      }
      case 5: {
        void* got = sk_shift(st);
        ASSERT_EQ(got, model.empty() ? nullptr : P(model.front()));
        if (!model.empty()) model.erase(model.begin());
        break;
      }
      case 6: {
        void* got = sk_pop(st);
        ASSERT_EQ(got, model.empty() ? nullptr : P(model.back()));
        if (!model.empty()) model.pop_back();
        break;
      }
      case 7: {
        auto it = std::find(model.begin(), model.end(), v);
        ASSERT_EQ(sk_find(st, P(v)), it == model.end() ? -1 : static_cast<int>(it - model.begin()));
        break;
      }
      case 8:
        // An empty model is skipped because rng() % 0 would be undefined.
        if (!model.empty()) {
          const int i = static_cast<int>(rng() % model.size());
          ASSERT_EQ(sk_set(st, i, P(v)), P(v));
          model[i] = v;
        }
        break;
    }
    // Return values alone cannot tell a stored 0 from "nothing there", since both are null, so the
    // whole contents are compared after every step.
    ASSERT_EQ(contents(st), model) << "step " << step;
    // At least one slot stays spare at all times; GrowthAndPositions shows the same rule with
    // numbers.
    ASSERT_LT(st->num, st->num_alloc);
  }
  PTR_STACK* copy = sk_dup(st);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(contents(copy), model);
  // The duplicate keeps the capacity as well as the elements.
  EXPECT_EQ(copy->num_alloc, st->num_alloc);
  sk_zero(st);
  EXPECT_EQ(sk_num(st), 0);
  sk_free(st);
  sk_free(copy);
}

TEST(Stack, GrowthAndPositions) {
  PTR_STACK* st = sk_new_null();
  EXPECT_EQ(st->num_alloc, 4);
  // The third push finds 2 elements, and 2 + 1 < 4 still fits. The fourth finds 3, and 3 + 1 is no
  // longer below 4, so the capacity doubles to 8.
  for (int i = 1; i <= 3; ++i) sk_push(st, P(i));
  EXPECT_EQ(st->num_alloc, 4);
  sk_push(st, P(4));  // count + 1 must stay below the capacity
  EXPECT_EQ(st->num_alloc, 8);
  sk_pop(st);
  // Three elements remain after the pop, so position 99 lies past the end and the value is
  // appended at index 3. Position -1 below appends in the same way.
  EXPECT_EQ(sk_insert(st, P(9), 99), 4);
  EXPECT_EQ(sk_value(st, 3), P(9));
  EXPECT_EQ(sk_insert(st, P(8), -1), 5);
  EXPECT_EQ(sk_value(st, 4), P(8));
  EXPECT_EQ(sk_value(st, 5), nullptr);
  EXPECT_EQ(sk_value(st, -1), nullptr);
  // Index 5 is one past the last of five elements: a set there is refused with null and does not
  // extend the stack.
  EXPECT_EQ(sk_set(st, 5, P(1)), nullptr);
  sk_free(st);

  // A null stack reports -1, distinct from 0 for an empty one. Push and insert return 0, which no
  // successful call can, because success returns the new count.
  EXPECT_EQ(sk_num(nullptr), -1);
  EXPECT_EQ(sk_value(nullptr, 0), nullptr);
  EXPECT_EQ(sk_push(nullptr, P(1)), 0);
  EXPECT_EQ(sk_insert(nullptr, P(1), 0), 0);
  EXPECT_EQ(sk_pop(nullptr), nullptr);
  EXPECT_EQ(sk_shift(nullptr), nullptr);
  EXPECT_EQ(sk_find(nullptr, P(1)), -1);
  EXPECT_EQ(sk_is_sorted(nullptr), 1);
  EXPECT_EQ(sk_dup(nullptr), nullptr);
  sk_free(nullptr);
  sk_zero(nullptr);
  sk_sort(nullptr);
}

TEST(Stack, SortedSearch) {
  PTR_STACK* st = sk_new(cmp_int);
  for (intptr_t v : {3, 2, 1, 2, 2}) sk_push(st, P(v));
  EXPECT_EQ(sk_is_sorted(st), 0);
  EXPECT_EQ(sk_find(st, P(2)), 1);  // sorts first: [1, 2, 2, 2, 3], the first of the run
  EXPECT_EQ(sk_is_sorted(st), 1);
  EXPECT_EQ(contents(st), (std::vector<intptr_t>{1, 2, 2, 2, 3}));
  // Unlike sk_find, this call may land on any element of the equal run, here indexes 1 to 3.
  const int ex = sk_find_ex(st, P(2));
  EXPECT_GE(ex, 1);
  EXPECT_LE(ex, 3);
  EXPECT_EQ(sk_find(st, P(7)), -1);
  const int near = sk_find_ex(st, P(7));  // a miss gives a neighbour of the insertion point
  // 7 belongs at index 5, after the last element, so the neighbour is the 3 at index 4.
  EXPECT_EQ(near, 4);
  // With a comparator set, a null search value finds nothing; the identity search further down
  // does find it.
  EXPECT_EQ(sk_find(st, nullptr), -1);
  sk_delete(st, 0);  // removal keeps the sorted flag
  EXPECT_EQ(sk_is_sorted(st), 1);
  sk_push(st, P(0));
  EXPECT_EQ(sk_is_sorted(st), 0);
  EXPECT_EQ(sk_set_cmp_func(st, cmp_int), cmp_int);
  // The push of 0 left [2, 2, 2, 3, 0] unsorted; sorting gives [0, 2, 2, 2, 3], the order the
  // lines below start from.
  sk_sort(st);
  EXPECT_EQ(sk_is_sorted(st), 1);
  EXPECT_EQ(sk_set_cmp_func(st, nullptr), cmp_int);  // a change clears the flag
  EXPECT_EQ(sk_is_sorted(st), 0);
  // Without a comparator the search is by identity, null included, and sorting does nothing.
  sk_set(st, 0, P(5));
  sk_push(st, nullptr);
  EXPECT_EQ(contents(st), (std::vector<intptr_t>{5, 2, 2, 2, 3, 0}));
  EXPECT_EQ(sk_find(st, nullptr), 5);
  EXPECT_EQ(sk_find(st, P(2)), 1);
  sk_sort(st);
  EXPECT_EQ(sk_is_sorted(st), 0);
  EXPECT_EQ(contents(st), (std::vector<intptr_t>{5, 2, 2, 2, 3, 0}));
  sk_free(st);

  PTR_STACK* empty = sk_new(cmp_int);
  // An empty stack has no neighbour to offer, so even this search returns -1.
  EXPECT_EQ(sk_find_ex(empty, P(1)), -1);
  sk_free(empty);
}

int destroyed = 0;
// Adds up the integer values of the pointers it receives; 1 + 2 + 4 gives the 7 expected below.
void destroy(void* p) { destroyed += static_cast<int>(reinterpret_cast<intptr_t>(p)); }

TEST(Stack, PopFreeSkipsNulls) {
  PTR_STACK* st = sk_new_null();
  for (intptr_t v : {1, 0, 2, 0, 4}) sk_push(st, P(v));
  sk_pop_free(st, destroy);
  EXPECT_EQ(destroyed, 7);
}

// Receives pointers to the elements themselves, one level less than cmp_int. The subtraction
// cannot overflow because keys and elements here lie between 0 and 8.
int cmp_key(const void* a, const void* b) {
  return *static_cast<const int*>(a) - *static_cast<const int*>(b);
}

TEST(Stack, BinarySearchFlags) {
  const int arr[] = {1, 3, 3, 3, 5, 7};
  // Turns a returned element address into its array index, with -1 for null.
  auto at = [&](const char* p) { return p == nullptr ? -1 : static_cast<int>(reinterpret_cast<const int*>(p) - arr); };
  const char* base = reinterpret_cast<const char*>(arr);
  // Keys 1, 3, 5 and 7 are hits, 2, 4 and 6 fall into gaps, and 0 and 8 lie outside both ends.
  for (int key = 0; key <= 8; ++key) {
    const int* found = std::find(std::begin(arr), std::end(arr), key);
    const int first = found == std::end(arr) ? -1 : static_cast<int>(found - arr);
    EXPECT_EQ(at(OBJ_bsearch_ex(reinterpret_cast<const char*>(&key), base, 6, sizeof(int), cmp_key,
                                OBJ_BSEARCH_FIRST_OF_EQUALS)),
              first)
        << key;
    // Without flags any of the three 3s may be returned, so a hit is checked by value and not by
    // index.
    const int plain = at(OBJ_bsearch(reinterpret_cast<const char*>(&key), base, 6, sizeof(int), cmp_key));
    if (first == -1) {
      EXPECT_EQ(plain, -1);
      EXPECT_NE(at(OBJ_bsearch_ex(reinterpret_cast<const char*>(&key), base, 6, sizeof(int), cmp_key,
                                  OBJ_BSEARCH_NEAREST_ON_MISS)),
                -1);
    } else {
      EXPECT_EQ(arr[plain], key);
    }
  }
  const int key = 3;
  // Key 3 is in the array, but a count of 0 leaves nothing to search.
  EXPECT_EQ(OBJ_bsearch(reinterpret_cast<const char*>(&key), base, 0, sizeof(int), cmp_key), nullptr);
}

}  // namespace
