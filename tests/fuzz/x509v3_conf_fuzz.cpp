// tests/fuzz/x509v3_conf_fuzz.cpp: extensions from configuration text. The input is
// "name\nvalue" (name and value as in a configuration line; sections sect, dn, pol, notice and
// seq exist). Either an extension comes back, whose value (unless given as DER: or ASN1:)
// decodes with its method and prints,
// or the call fails with "error in extension" as the newest error.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <orvane/bio.h>
#include <orvane/conf.h>
#include <orvane/err.h>
#include <orvane/objects.h>
#include <orvane/x509v3.h>

namespace {

CONF* g_conf = nullptr;

const char kSections[] =
    "[sect]\nDNS.1 = a.example\nemail.1 = x@example\n"
    "[dn]\nC = GB\nCN = x\n"
    "[pol]\npolicyIdentifier = 1.2.3\nCPS.1 = http://x\nuserNotice.1 = @notice\n"
    "[notice]\norganization = Org\nnoticeNumbers = 1,2\nexplicitText = t\n"
    "[seq]\na = INT:1\nb = SEQUENCE:seq\n";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_conf = NCONF_new(nullptr);
  BIO* in = BIO_new_mem_buf(const_cast<char*>(kSections), -1);
  long eline = 0;
  if (g_conf == nullptr || in == nullptr || !NCONF_load_bio(g_conf, in, &eline)) abort();
  BIO_free(in);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 2048) return 0;
  const std::string in(reinterpret_cast<const char*>(data), size);
  const size_t nl = in.find('\n');
  if (nl == std::string::npos) return 0;
  const std::string name = in.substr(0, nl);
  const std::string value = in.substr(nl + 1);
  if (name.find('\0') != std::string::npos || value.find('\0') != std::string::npos) return 0;
  X509V3_CTX ctx;
  std::memset(&ctx, 0, sizeof ctx);
  X509V3_set_ctx(&ctx, nullptr, nullptr, nullptr, nullptr, CTX_TEST);
  X509V3_set_nconf(&ctx, g_conf);
  X509_EXTENSION* ext = X509V3_EXT_nconf(g_conf, &ctx, name.c_str(), value.c_str());
  if (ext == nullptr) {
    if (ERR_GET_REASON(ERR_peek_last_error()) != X509V3_R_ERROR_IN_EXTENSION) abort();
    ERR_clear_error();
    return 0;
  }
  // Values given as DER: or ASN1: are any bytes; what a method encoded must decode.
  const bool generic = value.find("DER:") != std::string::npos || value.find("ASN1:") != std::string::npos;
  if (!generic && X509V3_EXT_get(ext) != nullptr) {
    void* v = X509V3_EXT_d2i(ext);
    if (v == nullptr) abort();
    const X509V3_EXT_METHOD* m = X509V3_EXT_get(ext);
    if (m->it != nullptr) ASN1_item_free(static_cast<ASN1_VALUE*>(v), m->it());
    else m->ext_free(v);
  }
  BIO* b = BIO_new(BIO_s_mem());
  X509V3_EXT_print(b, ext, X509V3_EXT_DUMP_UNKNOWN, 0);
  BIO_free(b);
  X509_EXTENSION_free(ext);
  ERR_clear_error();
  return 0;
}
