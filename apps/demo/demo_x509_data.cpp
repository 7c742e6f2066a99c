// apps/demo/demo_x509_data.cpp: the X.509 data model and the ASN.1 text forms: a certificate
// read from PEM with its subject (two layouts), issuer, serial, validity and key type, the start
// of its structure dump, a small structure built from generator text, and a message sealed for
// the certificate's RSA key and opened with the private key.
#include <cstdio>
#include <cstring>
#include <string>

#include <orvane/asn1.h>
#include <orvane/bio.h>
#include <orvane/conf.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/objects.h>
#include <orvane/pem.h>
#include <orvane/x509.h>

#include "apps/app.h"

namespace {

// A self-signed RSA-1024 certificate and its key, made once with certtool for this demo only.
constexpr const char kCertPem[] = R"PEM(-----BEGIN CERTIFICATE-----
MIICgjCCAeugAwIBAgICEjQwDQYJKoZIhvcNAQELBQAwVzELMAkGA1UEBhMCTlox
GjAYBgNVBAoTEU9ydmFuZSBEZW1vLCBJbmMuMRUwEwYDVQQLEwxDZXJ0aWZpY2F0
ZXMxFTATBgNVBAMTDGRlbW8uZXhhbXBsZTAeFw0yNjA2MDEwMDAwMDBaFw0zNjA2
MDEwMDAwMDBaMFcxCzAJBgNVBAYTAk5aMRowGAYDVQQKExFPcnZhbmUgRGVtbywg
SW5jLjEVMBMGA1UECxMMQ2VydGlmaWNhdGVzMRUwEwYDVQQDEwxkZW1vLmV4YW1w
bGUwgZ8wDQYJKoZIhvcNAQEBBQADgY0AMIGJAoGBAOyzIn1wNaikas1+IRo1vC3O
r0aE4VsNkJ4LgiKZllEuUVq2SLqO9kXIXv8p/InpqFap1f79nMEG/SM66057IgLg
nmT37K2wHSsMl77F+1oyk98VHv6lO2V5aHY0S6uAcTiVD+x1goA0meCIFADf8BvR
jl3oHGHDuJf875j+r7zNAgMBAAGjXTBbMAwGA1UdEwEB/wQCMAAwFwYDVR0RBBAw
DoIMZGVtby5leGFtcGxlMBMGA1UdJQQMMAoGCCsGAQUFBwMBMB0GA1UdDgQWBBSC
67O3U7rTqE+Ttu68Jx0IKpVozTANBgkqhkiG9w0BAQsFAAOBgQAf8PsDbljdkPnM
DHZrY37TnHTQgZ7vi8mbnYMIX/ofQNGMCbg1PzcCZO+XhIQxRw9PHarEDt3dpJuJ
toLu3q+YIpNFN9o9wkSMqmsAIS4a532+88oF+fWBvJ2D2ExyEbyc6PT6gpHOyQx/
ZkmF5oUeGTHzyPuOp9M+x90bWMWZiA==
-----END CERTIFICATE-----
)PEM";
constexpr const char kKeyPem[] = R"PEM(-----BEGIN RSA PRIVATE KEY-----
MIICXQIBAAKBgQDssyJ9cDWopGrNfiEaNbwtzq9GhOFbDZCeC4IimZZRLlFatki6
jvZFyF7/KfyJ6ahWqdX+/ZzBBv0jOutOeyIC4J5k9+ytsB0rDJe+xftaMpPfFR7+
pTtleWh2NEurgHE4lQ/sdYKANJngiBQA3/Ab0Y5d6Bxhw7iX/O+Y/q+8zQIDAQAB
AoGAVr0OVolYIISf3s3ps4EdhGvJLz5ilstRw5jUB3ng677dcTB7VmItPUVACqGI
OcG2PoveL6MgXlwBR3e/4vKcc10CVesw6yix3HPmGdyyaEt2v0iXbJ9QcqWuzpjt
ORe+VBtRdv7LCsYSpPWfUTERq11mb0csHYZhL0mLg/01ngECQQD80HdzIWDQ9KF+
8uR8f5LkShon6Yix/3sXE+RbhiaeoM+93A3AAYbj2zYAlvMgGfYhnEG6PCKInYrD
4OrFcEE1AkEA766vdrxk/N3HvmUW+V0GmokZss7nIB7mkQveV7Uf3J5PqqD/yyRu
pNrcPhrpwjGaA6sGX7n+OT5Ls5HcsQtYOQJBAO4rwuyevGP+owpC74huc0dInF2P
gC0Yn7C9F7w1pLp6i1u1LOr/RUHyKWziyIcsjhlZ6P33Wx1TNgCVKvf4aiUCQQDD
gchaoB34LagK5EazLXB/ianOsvrQtqP4WKgK/xF4UiJF2oIMYDFog6X3etiGsRMi
PtU6LGr0op35YdeVCt3xAkBcCzXY13uUnQLXjkmMM0N2BNU+k7Seif//2VVLqmx9
hEmO+fKoRpEqTdNwa9SI1lc8M8mn2/jc90LCnU/zRz+n
-----END RSA PRIVATE KEY-----
)PEM";

std::string name_text(X509_NAME* n, unsigned long flags) {
  BIO* b = BIO_new(BIO_s_mem());
  X509_NAME_print_ex(b, n, 0, flags);
  std::string s = ov::app::mem_text(b);
  BIO_free(b);
  return s;
}

std::string time_text(ASN1_TIME* t) {
  BIO* b = BIO_new(BIO_s_mem());
  ASN1_TIME_print(b, t);
  std::string s = ov::app::mem_text(b);
  BIO_free(b);
  return s;
}

// The first `lines` lines of the structure dump of der.
void dump_head(const unsigned char* der, long len, int lines) {
  BIO* b = BIO_new(BIO_s_mem());
  ASN1_parse_dump(b, der, len, 2, 0);
  const std::string all = ov::app::mem_text(b);
  BIO_free(b);
  size_t at = 0;
  for (int i = 0; i < lines && at < all.size(); ++i) {
    const size_t end = all.find('\n', at);
    std::printf("    %s\n", all.substr(at, end - at).c_str());
    at = end == std::string::npos ? all.size() : end + 1;
  }
}

bool seal_and_open(EVP_PKEY* recipient, EVP_PKEY* priv) {
  const char message[] = "sealed for the certificate's key";
  const int mlen = static_cast<int>(sizeof(message) - 1);
  unsigned char ek[256], iv[EVP_MAX_IV_LENGTH], sealed[128], opened[128];
  unsigned char* eks[1] = {ek};
  int ekl = 0, n = 0, m = 0, total = 0;
  EVP_CIPHER_CTX ctx;
  EVP_CIPHER_CTX_init(&ctx);
  bool ok = EVP_SealInit(&ctx, EVP_aes_128_cbc(), eks, &ekl, iv, &recipient, 1) == 1 &&
            EVP_SealUpdate(&ctx, sealed, &n, reinterpret_cast<const unsigned char*>(message),
                           mlen) == 1 &&
            EVP_SealFinal(&ctx, sealed + n, &m) == 1;
  EVP_CIPHER_CTX_cleanup(&ctx);
  total = n + m;
  std::printf("  sealed %d bytes with AES-128-CBC: %d cipher bytes, a %d-byte RSA-wrapped key\n",
              mlen, total, ekl);
  EVP_CIPHER_CTX_init(&ctx);
  ok = ok && EVP_OpenInit(&ctx, EVP_aes_128_cbc(), ek, ekl, iv, priv) == 1 &&
       EVP_OpenUpdate(&ctx, opened, &n, sealed, total) == 1 &&
       EVP_OpenFinal(&ctx, opened + n, &m) == 1;
  EVP_CIPHER_CTX_cleanup(&ctx);
  ok = ok && n + m == mlen && std::memcmp(opened, message, static_cast<size_t>(mlen)) == 0;
  std::printf("  opened with the private key: %s\n",
              ok ? std::string(reinterpret_cast<char*>(opened), static_cast<size_t>(mlen)).c_str()
                 : "FAILED");
  return ok;
}

int demo_x509_data() {
  int failures = 0;
  BIO* b = BIO_new_mem_buf(const_cast<char*>(kCertPem), -1);
  X509* x = PEM_read_bio_X509(b, nullptr, nullptr, nullptr);
  BIO_free(b);
  b = BIO_new_mem_buf(const_cast<char*>(kKeyPem), -1);
  EVP_PKEY* priv = PEM_read_bio_PrivateKey(b, nullptr, nullptr, nullptr);
  BIO_free(b);
  if (x == nullptr || priv == nullptr) return 1;

  std::printf("  subject (one line): %s\n",
              name_text(X509_get_subject_name(x), XN_FLAG_ONELINE).c_str());
  std::printf("  subject (RFC 2253): %s\n",
              name_text(X509_get_subject_name(x), XN_FLAG_RFC2253).c_str());
  std::printf("  issuer: %s (self-signed)\n",
              name_text(X509_get_issuer_name(x), XN_FLAG_ONELINE).c_str());
  std::printf("  serial: %ld\n", ASN1_INTEGER_get(X509_get_serialNumber(x)));
  std::printf("  valid from %s until %s\n", time_text(X509_get_notBefore(x)).c_str(),
              time_text(X509_get_notAfter(x)).c_str());
  EVP_PKEY* pub = X509_get_pubkey(x);
  const int type = pub != nullptr ? EVP_PKEY_type(pub->type) : NID_undef;
  std::printf("  key: %s, %d bits\n", OBJ_nid2ln(type), pub != nullptr ? EVP_PKEY_bits(pub) : 0);

  unsigned char* der = nullptr;
  const int len = i2d_X509(x, &der);
  std::printf("  the first lines of its structure (%d bytes of DER):\n", len);
  if (len > 0) dump_head(der, len, 9);
  CRYPTO_free(der);

  const char* text = "SEQUENCE:demo";
  CONF* conf = NCONF_new(nullptr);
  long errline = 0;
  const char* section =
      "[demo]\nversion = INTEGER:2\nname = UTF8:Orvane\nwhen = GENTIME:20270101000000Z\n"
      "flags = FORMAT:HEX,BITSTRING:A5\n";
  BIO* cb = BIO_new_mem_buf(const_cast<char*>(section), -1);
  ASN1_TYPE* built = nullptr;
  if (conf != nullptr && NCONF_load_bio(conf, cb, &errline) == 1)
    built = ASN1_generate_nconf(text, conf);
  BIO_free(cb);
  unsigned char* bder = nullptr;
  const int blen = built != nullptr ? i2d_ASN1_TYPE(built, &bder) : 0;
  std::printf("  built from \"%s\" and its section: %d bytes\n", text, blen);
  if (blen > 0) {
    std::printf("   ");
    for (int i = 0; i < blen; ++i) std::printf(" %02x", bder[i]);
    std::printf("\n");
    dump_head(bder, blen, 5);
  } else {
    ++failures;
  }
  CRYPTO_free(bder);
  ASN1_TYPE_free(built);
  NCONF_free(conf);

  failures += pub == nullptr || !seal_and_open(pub, priv);
  EVP_PKEY_free(pub);
  EVP_PKEY_free(priv);
  X509_free(x);
  ERR_clear_error();
  return failures == 0 ? 0 : 1;
}

}  // namespace

OV_DEMO_STEP(92, "X.509 data and ASN.1 text: a certificate's fields, its structure, a structure "
                 "from text, a message sealed for its key",
             demo_x509_data);
