// tests/fuzz/rsa_padding_fuzz.cpp: every padding check on arbitrary blocks: the result is -1
// or a length within the output, and a failure queues a reason. The first byte picks the
// output size, the rest is the block.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <orvane/err.h>
#include <orvane/rsa.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 1025) return 0;
  const int tlen = data[0] * 4;
  const int flen = static_cast<int>(size - 1);
  const unsigned char* from = data + 1;
  std::vector<uint8_t> to(static_cast<size_t>(tlen) + 1);
  using Check = int (*)(unsigned char*, int, const unsigned char*, int, int);
  const Check checks[] = {RSA_padding_check_PKCS1_type_1, RSA_padding_check_PKCS1_type_2,
                          RSA_padding_check_SSLv23, RSA_padding_check_none,
                          RSA_padding_check_X931};
  for (int num : {flen, flen + 1}) {
    for (Check c : checks) {
      const int r = c(to.data(), tlen, from, flen, num);
      if (r < -1 || r > tlen) std::abort();
      if (r == -1 && ERR_peek_error() == 0) std::abort();
      ERR_clear_error();
    }
    const int r = RSA_padding_check_PKCS1_OAEP(to.data(), tlen, from, flen, num, from, 3);
    if (r < -1 || r > tlen) std::abort();
    if (r == -1 && ERR_peek_error() == 0) std::abort();
    ERR_clear_error();
  }
  return 0;
}
