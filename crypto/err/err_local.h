// crypto/err/err_local.h: what the error-queue sources share inside crypto/err.
#pragma once

#include <orvane/err.h>

namespace ov::err {

// The selected implementation table, selecting the default on first use.
const ERR_IMPLEMENTATION* fns();
// Releases a thread state and the data texts it owns.
void free_state(ERR_THREAD_STATE* s);
// Inserts the rows of a table, OR-ing lib into their codes first when lib is non-zero.
void load_table(int lib, ERR_STRING_ENTRY* str);
// Removes the rows of a table, with the same OR-ing of lib.
void unload_table(int lib, ERR_STRING_ENTRY* str);

}  // namespace ov::err
