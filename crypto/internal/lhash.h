// crypto/internal/lhash.h: a read-only lookup in an LHASH, for tables that many threads read
// under a shared lock: unlike lh_retrieve it updates no counters, so concurrent readers write
// nothing.
#pragma once

#include <orvane/lhash.h>

namespace ov::lhash {

void* find(const LHASH* lh, const void* data);

}  // namespace ov::lhash
