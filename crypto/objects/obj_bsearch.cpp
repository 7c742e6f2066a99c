// crypto/objects/obj_bsearch.cpp: binary search over a sorted array of fixed-size elements, for
// the object database and for the sorted stack search.
#include <orvane/objects.h>

#include "crypto/internal/bsearch.h"

static_assert(OBJ_BSEARCH_VALUE_ON_NOMATCH == 0x01 && OBJ_BSEARCH_FIRST_OF_EQUALS == 0x02);

extern "C" OV_API const char* OBJ_bsearch_ex(const char* key, const char* base, int num, int size,
                                             OBJ_bsearch_cmp_fn* cmp, int flags) {
  if (cmp == nullptr) return nullptr;
  return ov::bsearch(key, base, num, size, cmp, flags);
}

extern "C" OV_API const char* OBJ_bsearch(const char* key, const char* base, int num, int size,
                                          OBJ_bsearch_cmp_fn* cmp) {
  return OBJ_bsearch_ex(key, base, num, size, cmp, 0);
}
