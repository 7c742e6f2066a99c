// tests/fuzz/ec_oct2point_binary_fuzz.cpp: EC_POINT_oct2point on binary-field curves (see
// ec_oct2point.h).
#include "tests/fuzz/ec_oct2point.h"

// Round-trips encoded points on a binary curve, keeping each group in a static, initially null
// slot once an input selects it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int kNids[4] = {NID_sect163k1, NID_sect233r1, NID_X9_62_c2pnb163v1, NID_sect571r1};
  static EC_GROUP* groups[4];
  return ec_oct2point_fuzz_one(kNids, groups, data, size);
}
