// tests/alloc_failure/rows.h: the operations the allocation-failure harness runs, one row each.
// A family joins with one row in rows.cpp: an operation that creates, uses and frees everything
// it touches, and says whether it succeeded.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace ov::test::oom {

struct Row {
  std::string name;  // a test name: letters, digits and '_'
  // Runs the operation once; on success true with a fingerprint of its result in *out (the
  // bytes it produced, hex). Everything it created is released before it returns.
  std::function<bool(std::string* out)> run;
  // The fingerprint of a clean run from an independent source (RFC, pycryptodome, Go,
  // Python integers), or empty when only the clean run serves as the reference.
  std::string expect;
  // Non-null while the row is off: the known fault and where it is being mended.
  const char* disabled = nullptr;
  // False for the containers, whose contract reports a failure by the result alone.
  bool queues_error = true;
};

std::vector<Row> all_rows();

// Test output names the row rather than dumping its bytes.
inline void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

}  // namespace ov::test::oom
