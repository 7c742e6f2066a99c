// tests/asn1text/text_oom_main.cpp: the generator, the hex reader, the dump and the escaped
// printer under allocation failure, in a process of its own because the allocator hooks must be
// installed before the library's first allocation. Each allocation of a call is failed in turn:
// the call must then give the result of an undisturbed run, or fail with an error queued (the
// sanitizer build also checks that nothing leaks on the way out).
#include <cstdio>
#include <functional>
#include <string>

#include <orvane/asn1.h>
#include <orvane/bio.h>
#include <orvane/conf.h>
#include <orvane/crypto.h>
#include <orvane/err.h>

#include "tests/support/alloc_failure.h"

namespace {

using ov::test::alloc::check;

// run() returns the result as text, or "" for a failure. The undisturbed result comes first.
// A failure must leave an error unless it may come from a failed write, which the printers
// report only through their result.
void fail_each_allocation(const std::string& name, const std::function<std::string()>& run,
                          bool write_failures = false) {
  const std::string want = run();
  check(!want.empty(), name + ": the undisturbed run failed");
  for (long k = 1;; ++k) {
    const std::string what = name + " failing allocation " + std::to_string(k);
    ERR_clear_error();
    ov::test::alloc::arm(k);
    const std::string got = run();
    const bool failed = ov::test::alloc::g_failed;
    ov::test::alloc::arm(0);
    if (!failed) {
      check(got == want, what + ": no failure, but another result");
      return;
    }
    if (got.empty()) {
      check(write_failures || ERR_peek_error() != 0, what + ": failed without an error");
    } else {
      check(got == want, what + ": survived the failure with another result:\n" + got);
    }
  }
}

std::string hex(const unsigned char* p, int n) {
  std::string s;
  char b[3];
  for (int i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02X", p[i]);
    s += b;
  }
  return s;
}

std::string generate(const char* text, const CONF* conf) {
  ASN1_TYPE* t = ASN1_generate_nconf(text, conf);
  if (t == nullptr) return "";
  unsigned char* der = nullptr;
  const int n = i2d_ASN1_TYPE(t, &der);
  ASN1_TYPE_free(t);
  const std::string s = n > 0 ? hex(der, n) : "";
  CRYPTO_free(der);
  return s;
}

std::string bio_text(BIO* b) {
  char* p = nullptr;
  const long n = BIO_ctrl(b, BIO_CTRL_INFO, 0, &p);
  return n > 0 ? std::string(p, static_cast<size_t>(n)) : std::string();
}

}  // namespace

int main() {
  if (!ov::test::alloc::install()) {
    std::fprintf(stderr, "cannot install the allocator hooks\n");
    return 2;
  }
  ERR_load_crypto_strings();
  static const char conf_text[] =
      "[s]\na = INT:1\nb = SET:t\n[t]\nc = IA5:xyz\nd = FORMAT:HEX,OCT:0102\ne = NULL\n";
  CONF* conf = NCONF_new(nullptr);
  BIO* in = BIO_new_mem_buf(const_cast<char*>(conf_text), -1);
  check(NCONF_load_bio(conf, in, nullptr) == 1, "configuration");
  BIO_free(in);
  for (const char* text : {"EXPLICIT:1A,OCTWRAP,IMPLICIT:3,SEQWRAP,INT:-0x123456789",
                           "SEQUENCE:s", "FORMAT:BITLIST,BITSTRING:1,70,3",
                           "FORMAT:UTF8,BMPSTRING:caf\xc3\xa9", "OID:commonName",
                           "IMPLICIT:2,UTCTIME:071011120000Z", "BOOL:TRUE"})
    fail_each_allocation(text, [&] { return generate(text, conf); });
  fail_each_allocation("a2i", [] {
    static const char text[] = "0102030405060708090A0B0C0D0E0F\\\n1112131415\n";
    BIO* b = BIO_new_mem_buf(const_cast<char*>(text), -1);
    ASN1_STRING* s = ASN1_STRING_new();
    char buf[64];
    std::string r;
    if (b != nullptr && s != nullptr && a2i_ASN1_INTEGER(b, s, buf, sizeof buf) == 1)
      r = hex(s->data, s->length);
    ASN1_STRING_free(s);
    BIO_free(b);
    return r;
  });
  fail_each_allocation("parse and print", [] {
    static const unsigned char der[] = {0x30, 0x0b, 0x06, 0x03, 0x55, 0x04, 0x03, 0x02,
                                        0x01, 0x05, 0x0a, 0x01, 0x01};
    BIO* b = BIO_new(BIO_s_mem());
    std::string r;
    ASN1_STRING* s = ASN1_STRING_type_new(V_ASN1_BMPSTRING);
    if (b != nullptr && s != nullptr && ASN1_STRING_set(s, "\x4e\x2d\x00,", 4) &&
        ASN1_parse_dump(b, der, sizeof der, 1, -1) == 1 &&
        ASN1_STRING_print_ex(b, s, 0x82031f | PRINT_DUMP_ALL | PRINT_SHOW_TYPE) > 0)
      r = bio_text(b);
    ASN1_STRING_free(s);
    BIO_free(b);
    return r;
  }, true);
  NCONF_free(conf);
  ERR_free_strings();
  const int failures = ov::test::alloc::g_check_failures;
  if (failures == 0) std::printf("all allocation-failure checks passed\n");
  return failures == 0 ? 0 : 1;
}
