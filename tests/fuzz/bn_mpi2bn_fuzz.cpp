// tests/fuzz/bn_mpi2bn_fuzz.cpp: BN_mpi2bn on arbitrary bytes; a decoded value must be well formed
// and decode to the same value again from its own BN_bn2mpi encoding.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <orvane/bn.h>
#include <orvane/err.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  const int len = static_cast<int>(size);
  BIGNUM* a = BN_mpi2bn(data, len, nullptr);
  if (a == nullptr) {
    if (ERR_peek_error() == 0) std::abort();  // a failure always says why
    ERR_clear_error();
    return 0;
  }
  if ((a->top > 0 && a->d[a->top - 1] == 0) || (a->top == 0 && a->neg)) std::abort();
  std::vector<uint8_t> enc(static_cast<size_t>(BN_bn2mpi(a, nullptr)));
  if (BN_bn2mpi(a, enc.data()) != static_cast<int>(enc.size()) || enc.size() > size) std::abort();
  BIGNUM* b = BN_mpi2bn(enc.data(), static_cast<int>(enc.size()), nullptr);
  if (b == nullptr || BN_cmp(a, b) != 0) std::abort();
  BN_free(a);
  BN_free(b);
  return 0;
}
