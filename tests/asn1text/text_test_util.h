// tests/asn1text/text_test_util.h: helpers of the text-form tests: a memory BIO whose contents
// are read back as a string, and owned values.
#pragma once

#include <memory>
#include <string>

#include <orvane/asn1.h>
#include <orvane/bio.h>

namespace ov::test {

struct BioFree {
  void operator()(BIO* b) const { BIO_free(b); }
};
using Bio = std::unique_ptr<BIO, BioFree>;

struct TypeFree {
  void operator()(ASN1_TYPE* t) const { ASN1_TYPE_free(t); }
};
using Type = std::unique_ptr<ASN1_TYPE, TypeFree>;

inline Bio mem_bio() { return Bio(BIO_new(BIO_s_mem())); }

inline std::string contents(BIO* b) {
  char* p = nullptr;
  const long n = BIO_ctrl(b, BIO_CTRL_INFO, 0, &p);
  return n > 0 ? std::string(p, static_cast<size_t>(n)) : std::string();
}

// A BIO that accepts nothing: every write fails.
inline Bio failing_bio() {
  static BIO_METHOD_TABLE* method = [] {
    static BIO_METHOD_TABLE m = *BIO_s_null();
    m.bwrite = [](BIO*, const char*, int) { return -1; };
    m.bputs = [](BIO*, const char*) { return -1; };
    return &m;
  }();
  return Bio(BIO_new(method));
}

}  // namespace ov::test
