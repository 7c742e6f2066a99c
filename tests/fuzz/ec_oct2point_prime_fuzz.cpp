// tests/fuzz/ec_oct2point_prime_fuzz.cpp: EC_POINT_oct2point on prime-field curves (see
// ec_oct2point.h).
#include "tests/fuzz/ec_oct2point.h"

// Round-trips encoded points on the prime curve at index byte 0 modulo 4, so a first byte of 6
// selects NID_secp256k1.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int kNids[4] = {NID_X9_62_prime256v1, NID_secp112r2, NID_secp256k1, NID_secp521r1};
  static EC_GROUP* groups[4];
  return ec_oct2point_fuzz_one(kNids, groups, data, size);
}
