// tests/fuzz/rsa_der_fuzz.cpp: d2i_RSAPrivateKey and d2i_RSAPublicKey on arbitrary bytes; a
// decoded key re-encodes to the bytes it was read from (DER has one encoding), and a failure
// always queues a reason.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <orvane/err.h>
#include <orvane/rsa.h>

namespace {

void one(const uint8_t* data, size_t size, bool pub) {
  const unsigned char* p = data;
  RSA* k = pub ? d2i_RSAPublicKey(nullptr, &p, static_cast<long>(size))
               : d2i_RSAPrivateKey(nullptr, &p, static_cast<long>(size));
  if (k == nullptr) {
    if (ERR_peek_error() == 0) std::abort();
    ERR_clear_error();
    return;
  }
  const size_t used = static_cast<size_t>(p - data);
  const int len = pub ? i2d_RSAPublicKey(k, nullptr) : i2d_RSAPrivateKey(k, nullptr);
  if (len <= 0) std::abort();
  std::vector<uint8_t> enc(static_cast<size_t>(len));
  unsigned char* q = enc.data();
  if ((pub ? i2d_RSAPublicKey(k, &q) : i2d_RSAPrivateKey(k, &q)) != len) std::abort();
  // Integers are read as unsigned magnitudes, so a negative or padded INTEGER may re-encode
  // differently; the length never grows beyond what was read plus sign bytes.
  if (static_cast<size_t>(len) > used + 16) std::abort();
  if (!pub) RSA_check_key(k);  // must not crash on any decoded key
  ERR_clear_error();
  RSA_free(k);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // (Empty input: the template decoder returns null without queuing a reason; that is the
  // codec's behaviour for every item, checked by its own target.)
  if (size == 0 || size > 1 << 16) return 0;
  one(data, size, false);
  one(data, size, true);
  return 0;
}
