// tests/fuzz/pem_header_fuzz.cpp: PEM_get_EVP_CIPHER_INFO on arbitrary header text and, when it
// names a cipher, PEM_do_header on the rest of the input under a fixed pass phrase: never a
// read past the header or the data, a failure always queued, a success never longer than the
// ciphertext. The input is the header text, a NUL, then the body bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/pem.h>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Orvane_add_all_ciphers();
  Orvane_add_all_digests();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
  const size_t hlen = nul == nullptr ? size : static_cast<size_t>(nul - data);
  // The header in a block of its own size, so that a read past it is caught.
  std::vector<char> header(data, data + hlen);
  header.push_back('\0');
  EVP_CIPHER_INFO info;
  const int ok = PEM_get_EVP_CIPHER_INFO(header.data(), &info);
  if (ok != 1 && info.cipher != nullptr) std::abort();
  if (ok == 1 && info.cipher != nullptr) {
    const size_t off = nul == nullptr ? size : hlen + 1;
    std::vector<unsigned char> body(data + off, data + size);
    long len = static_cast<long>(body.size());
    ERR_clear_error();
    const int r = PEM_do_header(&info, body.data(), &len, nullptr, const_cast<char*>("fuzz pass"));
    if (r == 1 && (len < 0 || static_cast<size_t>(len) > body.size())) std::abort();
    if (r != 1 && ERR_peek_error() == 0) std::abort();
  }
  ERR_clear_error();
  return 0;
}
