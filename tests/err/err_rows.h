// tests/err/err_rows.h: one row of an error table, as compiled from the family's .inc file.
#pragma once

namespace ov::test {

struct ErrRow {
  const char* name;  // e.g. "BN_F_BN_DIV"
  unsigned long code;
  const char* text;
  bool is_function;
  const char* inc;  // the .inc file, relative to the tree
};

// Every row of every error table, terminated by a row with a null name.
extern const ErrRow kErrRows[];

}  // namespace ov::test
