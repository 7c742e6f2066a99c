// tests/fuzz/bn_dec2bn_fuzz.cpp: BN_dec2bn on arbitrary text; a parsed value must be well formed
// and print back through BN_bn2dec as the digits it was read from, less leading zeros.
#include <cstdint>
#include <cstdlib>
#include <string>

#include <orvane/bn.h>
#include <orvane/crypto.h>
#include <orvane/err.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  BIGNUM* a = nullptr;
  const int n = BN_dec2bn(&a, text.c_str());
  if (n != BN_dec2bn(nullptr, text.c_str())) std::abort();
  if (n == 0) {
    if (a != nullptr) std::abort();
    ERR_clear_error();
    return 0;
  }
  if (a == nullptr || (a->top > 0 && a->d[a->top - 1] == 0) || (a->top == 0 && a->neg)) std::abort();
  // The expected text: the sign (dropped for zero), the digits without leading zeros.
  const bool neg = text[0] == '-';
  std::string digits = text.substr(neg ? 1 : 0, static_cast<size_t>(n) - (neg ? 1 : 0));
  const size_t nz = digits.find_first_not_of('0');
  digits = nz == std::string::npos ? "0" : digits.substr(nz);
  const std::string want = (neg && digits != "0" ? "-" : "") + digits;
  char* dec = BN_bn2dec(a);
  if (dec == nullptr || want != dec) std::abort();
  CRYPTO_free(dec);
  BN_free(a);
  ERR_clear_error();
  return 0;
}
