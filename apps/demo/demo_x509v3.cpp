// apps/demo/demo_x509v3.cpp: certificate extensions from configuration text: a self-signed CA
// and a leaf it signs, both printed, the leaf's signature checked with the CA key and its
// purposes checked (an SSL server, not a CA).
#include <cstdio>
#include <ctime>

#include <orvane/bio.h>
#include <orvane/bn.h>
#include <orvane/conf.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/rsa.h>
#include <orvane/x509.h>
#include <orvane/x509v3.h>

#include "apps/app.h"

namespace {

const char kConfig[] =
    "[ca_ext]\n"
    "basicConstraints = critical,CA:TRUE,pathlen:0\n"
    "keyUsage = critical,keyCertSign,cRLSign\n"
    "subjectKeyIdentifier = hash\n"
    "nameConstraints = permitted;DNS:.example.org\n"
    "[leaf_ext]\n"
    "basicConstraints = CA:FALSE\n"
    "keyUsage = critical,digitalSignature,keyEncipherment\n"
    "extendedKeyUsage = serverAuth\n"
    "subjectKeyIdentifier = hash\n"
    "authorityKeyIdentifier = keyid,issuer\n"
    "subjectAltName = DNS:www.example.org,IP:192.0.2.10\n"
    "crlDistributionPoints = URI:http://ca.example.org/ca.crl\n"
    "authorityInfoAccess = OCSP;URI:http://ocsp.example.org\n"
    "certificatePolicies = 2.23.140.1.2.1\n";

EVP_PKEY* new_key() {
  EVP_PKEY* pkey = EVP_PKEY_new();
  RSA* rsa = RSA_new();
  BIGNUM* e = BN_new();
  const bool ok = pkey != nullptr && rsa != nullptr && e != nullptr && BN_set_word(e, RSA_F4) &&
                  RSA_generate_key_ex(rsa, 1024, e, nullptr) == 1 && EVP_PKEY_assign_RSA(pkey, rsa);
  BN_free(e);
  if (ok) return pkey;
  RSA_free(rsa);
  EVP_PKEY_free(pkey);
  return nullptr;
}

// A version 3 certificate for cn with key, issued by issuer (itself when null), extensions from
// section, signed with signer.
X509* make_cert(CONF* conf, const char* cn, long serial, EVP_PKEY* key, X509* issuer,
                EVP_PKEY* signer, const char* section) {
  X509* x = X509_new();
  if (x == nullptr) return nullptr;
  X509_NAME* name = X509_get_subject_name(x);
  bool ok = X509_set_version(x, 2) && ASN1_INTEGER_set(X509_get_serialNumber(x), serial) &&
            X509_NAME_add_entry_by_txt(name, "O", CHARFORM_ASCII,
                                       reinterpret_cast<const unsigned char*>("Orvane demo"), -1, -1, 0) &&
            X509_NAME_add_entry_by_txt(name, "CN", CHARFORM_ASCII,
                                       reinterpret_cast<const unsigned char*>(cn), -1, -1, 0) &&
            X509_set_issuer_name(x, issuer != nullptr ? X509_get_subject_name(issuer) : name) &&
            ASN1_TIME_set(X509_get_notBefore(x), std::time(nullptr)) != nullptr &&
            ASN1_TIME_set(X509_get_notAfter(x), std::time(nullptr) + 30L * 86400) != nullptr &&
            X509_set_pubkey(x, key);
  X509V3_CTX ctx;
  X509V3_set_ctx(&ctx, issuer != nullptr ? issuer : x, x, nullptr, nullptr, 0);
  X509V3_set_nconf(&ctx, conf);
  ok = ok && X509V3_EXT_add_nconf(conf, &ctx, section, x) && X509_sign(x, signer, EVP_sha256()) > 0;
  if (ok) return x;
  X509_free(x);
  return nullptr;
}

int demo_x509v3() {
  BIO* out = BIO_new_fp(stdout, BIO_NOCLOSE);
  CONF* conf = NCONF_new(nullptr);
  BIO* text = BIO_new_mem_buf(const_cast<char*>(kConfig), -1);
  long eline = 0;
  bool ok = out != nullptr && conf != nullptr && text != nullptr && NCONF_load_bio(conf, text, &eline);
  BIO_free(text);
  EVP_PKEY* ca_key = ok ? new_key() : nullptr;
  EVP_PKEY* leaf_key = ok ? new_key() : nullptr;
  X509* ca = ca_key != nullptr ? make_cert(conf, "Demo CA", 1, ca_key, nullptr, ca_key, "ca_ext")
                               : nullptr;
  X509* leaf = ca != nullptr && leaf_key != nullptr
                   ? make_cert(conf, "www.example.org", 2, leaf_key, ca, ca_key, "leaf_ext")
                   : nullptr;
  ok = ok && leaf != nullptr;
  if (ok) {
    std::printf("  CA certificate, extensions from section [ca_ext]:\n");
    X509_print(out, ca);
    std::printf("  leaf certificate, extensions from section [leaf_ext], signed by the CA:\n");
    X509_print(out, leaf);
    (void)BIO_flush(out);
    const int sig = X509_verify(leaf, ca_key);
    const int issued = X509_check_issued(ca, leaf);
    const int server = X509_check_purpose(leaf, X509_PURPOSE_SSL_SERVER, 0);
    const int client = X509_check_purpose(leaf, X509_PURPOSE_SSL_CLIENT, 0);
    const int leaf_ca = X509_check_purpose(leaf, X509_PURPOSE_SSL_SERVER, 1);
    const int ca_ca = X509_check_purpose(ca, X509_PURPOSE_SSL_SERVER, 1);
    std::printf("  leaf signature valid: %d; issued by the CA: %s; SSL server: %d; SSL client: %d;"
                " leaf as CA: %d; CA as CA: %d\n",
                sig, issued == 0 ? "yes" : "no", server, client, leaf_ca, ca_ca);
    ok = sig == 1 && issued == 0 && server == 1 && client == 0 && leaf_ca == 0 && ca_ca == 1;
  }
  if (!ok) ERR_print_errors(out);
  X509_free(leaf);
  X509_free(ca);
  EVP_PKEY_free(leaf_key);
  EVP_PKEY_free(ca_key);
  NCONF_free(conf);
  BIO_free(out);
  return ok ? 0 : 1;
}

}  // namespace

OV_DEMO_STEP(95, "X.509 v3: a CA and a leaf with extensions from configuration text, printed, "
                 "signed and checked for their purposes",
             demo_x509v3);
