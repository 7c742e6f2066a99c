// tests/fuzz/asn1text_generate_fuzz.cpp: the value generator on arbitrary text, with a small
// configuration whose sections (one of them naming itself) the text may refer to. Whatever it
// builds must encode, decode back to the same bytes, print and dump.
// SPDX-License-Identifier: Apache-2.0
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <orvane/asn1.h>
#include <orvane/bio.h>
#include <orvane/conf.h>
#include <orvane/crypto.h>
#include <orvane/err.h>

namespace {

CONF* fixed_conf() {
  static CONF* conf = [] {
    static const char text[] =
        "[s]\na = INT:1\nb = SEQUENCE:t\n[t]\nc = FORMAT:BITLIST,BITSTRING:1,7\n"
        "d = EXPLICIT:3,IA5:x\n[loop]\ne = SET:loop\n";
    CONF* c = NCONF_new(nullptr);
    BIO* in = BIO_new_mem_buf(const_cast<char*>(text), -1);
    if (NCONF_load_bio(c, in, nullptr) != 1) abort();
    BIO_free(in);
    return c;
  }();
  return conf;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 4096) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  ASN1_TYPE* t = ASN1_generate_nconf(text.c_str(), (data[0] & 1) != 0 ? fixed_conf() : nullptr);
  if (t != nullptr) {
    unsigned char* der = nullptr;
    const int len = i2d_ASN1_TYPE(t, &der);
    if (len <= 0) abort();
    const unsigned char* p = der;
    ASN1_TYPE* back = d2i_ASN1_TYPE(nullptr, &p, len);
    if (back == nullptr || p != der + len) abort();
    unsigned char* der2 = nullptr;
    if (i2d_ASN1_TYPE(back, &der2) != len || std::memcmp(der, der2, len) != 0) abort();
    BIO* out = BIO_new(BIO_s_null());
    // A bit list may name bit two billion in a few bytes of text; the dump of such a value is
    // correct but slow, so only values of sensible size are dumped.
    if (len <= 1 << 16 && ASN1_parse_dump(out, der, len, 1, -1) != 1) abort();
    if (len <= 1 << 16 && t->type != V_ASN1_BOOLEAN && t->type != V_ASN1_NULL &&
        t->type != V_ASN1_OBJECT)
      (void)ASN1_STRING_print_ex(out, t->value.asn1_string, 0x82031f);
    BIO_free(out);
    ORVANE_free(der);
    ORVANE_free(der2);
    ASN1_TYPE_free(back);
    ASN1_TYPE_free(t);
  }
  ERR_clear_error();
  return 0;
}
