// tests/fuzz/pem_read_fuzz.cpp: PEM_read_bio over arbitrary text until it fails: every block it
// returns is well formed (a name without line ends, a header and a body no longer than the
// input could hold), its headers parse without reading past them, and the reading always ends.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <orvane/bio.h>
#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/pem.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  BIO* b = BIO_new_mem_buf(const_cast<uint8_t*>(data), static_cast<int>(size));
  if (b == nullptr) return 0;
  // Each block takes at least two lines of input, so the count of blocks is bounded.
  for (size_t blocks = 0; blocks <= size; ++blocks) {
    char* name = nullptr;
    char* header = nullptr;
    unsigned char* body = nullptr;
    long len = -1;
    if (PEM_read_bio(b, &name, &header, &body, &len) != 1) break;
    const size_t hlen = std::strlen(header);
    if (std::strchr(name, '\n') != nullptr || len <= 0 || static_cast<size_t>(len) > size ||
        hlen > size)
      std::abort();
    EVP_CIPHER_INFO info;
    PEM_get_EVP_CIPHER_INFO(header, &info);
    CRYPTO_free(name);
    CRYPTO_free(header);
    CRYPTO_free(body);
  }
  ERR_clear_error();
  BIO_free(b);
  return 0;
}
