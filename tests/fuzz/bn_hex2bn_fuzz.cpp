// tests/fuzz/bn_hex2bn_fuzz.cpp: BN_hex2bn on arbitrary text; a parsed value must be well formed
// and survive BN_bn2hex and a second parse unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>

#include <orvane/bn.h>
#include <orvane/crypto.h>
#include <orvane/err.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);  // NUL-terminated copy
  BIGNUM* a = nullptr;
  const int n = BN_hex2bn(&a, text.c_str());
  if (n != BN_hex2bn(nullptr, text.c_str())) std::abort();
  if (n == 0) {
    if (a != nullptr) std::abort();
    ERR_clear_error();
    return 0;
  }
  if (a == nullptr || (a->top > 0 && a->d[a->top - 1] == 0) || (a->top == 0 && a->neg)) std::abort();
  char* hex = BN_bn2hex(a);
  BIGNUM* b = nullptr;
  if (hex == nullptr || BN_hex2bn(&b, hex) != static_cast<int>(std::string(hex).size()) ||
      BN_cmp(a, b) != 0)
    std::abort();
  CRYPTO_free(hex);
  BN_free(a);
  BN_free(b);
  ERR_clear_error();
  return 0;
}
