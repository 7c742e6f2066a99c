// crypto/objects/obj_bsearch.cpp: binary search over a sorted array of fixed-size elements, for
// the object database and for the sorted stack search.
#include <orvane/objects.h>

extern "C" OV_API const char* OBJ_bsearch_ex(const char* key, const char* base, int num, int size,
                                             OBJ_bsearch_cmp_fn* cmp, int flags) {
  if (num <= 0 || size <= 0 || base == nullptr || cmp == nullptr) return nullptr;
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
  if (c != 0) return (flags & OBJ_BSEARCH_VALUE_ON_NOMATCH) ? p : nullptr;
  if (flags & OBJ_BSEARCH_FIRST_OF_EQUALS) {
    while (i > 0 && cmp(key, base + static_cast<long>(i - 1) * size) == 0) --i;
    p = base + static_cast<long>(i) * size;
  }
  return p;
}

extern "C" OV_API const char* OBJ_bsearch(const char* key, const char* base, int num, int size,
                                          OBJ_bsearch_cmp_fn* cmp) {
  return OBJ_bsearch_ex(key, base, num, size, cmp, 0);
}
