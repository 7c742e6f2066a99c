// tests/fuzz/bn_bin2bn_fuzz.cpp: BN_bin2bn on arbitrary bytes, into a new and into a reused
// record; BN_bn2bin must give back the input without its leading zero bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <orvane/bn.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  const int len = static_cast<int>(size);
  BIGNUM* a = BN_bin2bn(data, len, nullptr);
  if (a == nullptr || (a->top > 0 && a->d[a->top - 1] == 0) || a->neg) std::abort();
  size_t skip = 0;
  while (skip < size && data[skip] == 0) ++skip;
  std::vector<uint8_t> out(size + 1);
  const int n = BN_bn2bin(a, out.data());
  if (n != static_cast<int>(size - skip) ||
      (n > 0 && std::memcmp(out.data(), data + skip, size - skip) != 0))
    std::abort();
  // Reuse: a shorter prefix read into the same record.
  if (BN_bin2bn(data, len / 2, a) != a) std::abort();
  if ((a->top > 0 && a->d[a->top - 1] == 0)) std::abort();
  BN_free(a);
  return 0;
}
