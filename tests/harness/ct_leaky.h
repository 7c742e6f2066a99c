// tests/harness/ct_leaky.h: functions for the constant-time harness's own test: two that leak
// their secret input (a branch, a table index) and one that does not.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ov::test::leaky {

// Branches on every secret byte.
void branch_on_secret(const uint8_t* secret, size_t n);
// Reads a table at an index given by every secret byte.
void index_by_secret(const uint8_t* secret, size_t n);
// Selects between two constants with a mask made from every secret byte: no branch, no index.
void select_by_secret(const uint8_t* secret, size_t n);

}  // namespace ov::test::leaky
