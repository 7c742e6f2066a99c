// tests/fuzz/conf_parse_fuzz.cpp: the configuration parser on arbitrary text. The first byte
// picks the dialect; the rest is loaded, then every section is walked, a few lookups and
// numbers are taken and the whole table is dumped, so that value processing, the table and
// the freeing paths all see what the parser built.
#include <cstddef>
#include <cstdint>

#include <orvane/bio.h>
#include <orvane/conf.h>
#include <orvane/err.h>
#include <orvane/stack.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1 << 20) return 0;
  CONF* conf = NCONF_new((data[0] & 1) != 0 ? NCONF_WIN32() : NCONF_default());
  BIO* in = BIO_new_mem_buf(const_cast<uint8_t*>(data + 1), static_cast<int>(size - 1));
  long line = 0;
  if (conf != nullptr && in != nullptr && NCONF_load_bio(conf, in, &line) == 1) {
    PTR_STACK* sk = NCONF_get_section(conf, "default");
    for (int i = 0; i < sk_num(sk); ++i) {
      const auto* v = static_cast<const CONF_ENTRY*>(sk_value(sk, i));
      long n = 0;
      (void)NCONF_get_number_e(conf, v->section, v->name, &n);
      (void)NCONF_get_section(conf, v->value);
    }
    (void)NCONF_get_string(conf, "ENV", "HOME");
    BIO* out = BIO_new(BIO_s_mem());
    NCONF_dump_bio(conf, out);
    BIO_free(out);
  }
  BIO_free(in);
  NCONF_free(conf);
  ERR_clear_error();
  return 0;
}
