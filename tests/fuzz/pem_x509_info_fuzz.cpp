// tests/fuzz/pem_x509_info_fuzz.cpp: PEM_X509_INFO_read_bio on arbitrary text, into a fresh list
// and into a list that already holds a group (which a failing read must leave as it was); every
// group read is written back.
// SPDX-License-Identifier: Apache-2.0
#include <cstdint>
#include <cstdlib>

#include <orvane/bio.h>
#include <orvane/err.h>
#include <orvane/pem.h>
#include <orvane/x509.h>

namespace {
void info_free(void* p) { X509_INFO_free(static_cast<X509_INFO*>(p)); }
int no_pass(char*, int, int, void*) { return -1; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  BIO* in = BIO_new_mem_buf(const_cast<uint8_t*>(data), static_cast<int>(size));
  PTR_STACK* sk = PEM_X509_INFO_read_bio(in, nullptr, no_pass, nullptr);
  BIO_free(in);
  if (sk != nullptr) {
    BIO* out = BIO_new(BIO_s_mem());
    for (int i = 0; i < sk_num(sk); ++i)
      PEM_X509_INFO_write_bio(out, static_cast<X509_INFO*>(sk_value(sk, i)), nullptr, nullptr, 0,
                              nullptr, nullptr);
    BIO_free(out);
    sk_pop_free(sk, info_free);
  }
  PTR_STACK* given = sk_new_null();
  X509_INFO* mine = X509_INFO_new();
  sk_push(given, mine);
  in = BIO_new_mem_buf(const_cast<uint8_t*>(data), static_cast<int>(size));
  PTR_STACK* r = PEM_X509_INFO_read_bio(in, given, no_pass, nullptr);
  BIO_free(in);
  if (r == nullptr && (sk_num(given) != 1 || sk_value(given, 0) != mine)) abort();
  sk_pop_free(given, info_free);
  ERR_clear_error();
  return 0;
}
