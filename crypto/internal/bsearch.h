// crypto/internal/bsearch.h: the one binary search over sorted fixed-size elements, shared by
// OBJ_bsearch_ex and the sorted stack search. The comparison is any callable taking the key and
// an element pointer, so callers never cast a comparator to a different function type.
#pragma once

namespace ov {

// flags: 0x01 return the nearest element on no match, 0x02 return the first of equal elements
// (the OBJ_BSEARCH_* values).
template <typename Cmp>
const char* bsearch(const char* key, const char* base, int num, int size, Cmp cmp, int flags) {
  if (num <= 0 || size <= 0 || base == nullptr) return nullptr;
  int l = 0, h = num, i = 0, c = 0;
  const char* p = nullptr;
  while (l < h) {
    i = l + (h - l) / 2;  // (l + h) / 2 without the overflow
    p = base + static_cast<long>(i) * size;
    c = cmp(key, p);
    if (c < 0) {
      h = i;
    } else if (c > 0) {
      l = i + 1;
    } else {
      break;
    }
  }
  if (c != 0) return (flags & 0x01) ? p : nullptr;
  if (flags & 0x02) {
    while (i > 0 && cmp(key, base + static_cast<long>(i - 1) * size) == 0) --i;
    p = base + static_cast<long>(i) * size;
  }
  return p;
}

}  // namespace ov
