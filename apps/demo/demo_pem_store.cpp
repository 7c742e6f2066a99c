// apps/demo/demo_pem_store.cpp: PEM and the trusted-certificate store: an EC key written as
// encrypted PKCS#8 and a self-signed certificate written as PEM, both read back (the key only
// with the right pass phrase), and the system's CA bundle loaded into a store through the file
// lookup and counted.
#include <cstdio>
#include <cstring>
#include <string>

#include <orvane/asn1.h>
#include <orvane/bio.h>
#include <orvane/ec.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/objects.h>
#include <orvane/pem.h>
#include <orvane/x509.h>
#include <orvane/x509_vfy.h>

#include "apps/app.h"

namespace {

constexpr const char* kBundle = "/etc/ssl/certs/ca-certificates.crt";

EVP_PKEY* new_ec_key() {
  EC_KEY* ec = EC_KEY_new_by_curve_name(NID_X9_62_prime256v1);
  EVP_PKEY* key = EVP_PKEY_new();
  // Written with the curve's name rather than its full parameters.
  if (ec != nullptr) EC_KEY_set_asn1_flag(ec, OV_EC_NAMED_CURVE);
  if (ec == nullptr || key == nullptr || EC_KEY_generate_key(ec) != 1 ||
      EVP_PKEY_assign_EC_KEY(key, ec) != 1) {
    EC_KEY_free(ec);
    EVP_PKEY_free(key);
    return nullptr;
  }
  return key;
}

X509* self_signed(EVP_PKEY* key) {
  X509* x = X509_new();
  X509_NAME* name = X509_NAME_new();
  bool ok = x != nullptr && name != nullptr &&
            X509_NAME_add_entry_by_txt(name, "CN", CHARFORM_ASCII,
                                       reinterpret_cast<const unsigned char*>("PEM demo"), -1,
                                       -1, 0) == 1 &&
            X509_set_version(x, 2) == 1 && ASN1_INTEGER_set(X509_get_serialNumber(x), 7) == 1 &&
            X509_set_issuer_name(x, name) == 1 && X509_set_subject_name(x, name) == 1 &&
            X509_gmtime_adj(X509_get_notBefore(x), 0) != nullptr &&
            X509_gmtime_adj(X509_get_notAfter(x), 30L * 86400) != nullptr &&
            X509_set_pubkey(x, key) == 1 && X509_sign(x, key, EVP_ecdsa()) > 0;
  X509_NAME_free(name);
  if (!ok) {
    X509_free(x);
    return nullptr;
  }
  return x;
}

EVP_PKEY* read_key(const std::string& pem, const char* phrase) {
  BIO* b = BIO_new_mem_buf(const_cast<char*>(pem.data()), static_cast<int>(pem.size()));
  EVP_PKEY* k = PEM_read_bio_PrivateKey(b, nullptr, nullptr, const_cast<char*>(phrase));
  BIO_free(b);
  return k;
}

int demo_pem_store() {
  Orvane_add_all_digests();
  Orvane_add_all_ciphers();
  int failures = 0;
  EVP_PKEY* key = new_ec_key();
  X509* cert = key != nullptr ? self_signed(key) : nullptr;
  if (cert == nullptr) return 1;

  char phrase[] = "correct horse";
  BIO* kb = BIO_new(BIO_s_mem());
  BIO* cb = BIO_new(BIO_s_mem());
  failures += PEM_write_bio_PKCS8PrivateKey(kb, key, EVP_aes_256_cbc(), nullptr, 0, nullptr,
                                            phrase) != 1;
  failures += PEM_write_bio_X509(cb, cert) != 1;
  const std::string key_pem = ov::app::mem_text(kb), cert_pem = ov::app::mem_text(cb);
  std::printf("  P-256 key as encrypted PKCS#8 (AES-256-CBC, PBKDF2): %zu bytes, first line %s\n",
              key_pem.size(), key_pem.substr(0, key_pem.find('\n')).c_str());
  std::printf("  its self-signed certificate: %zu bytes of PEM\n", cert_pem.size());

  EVP_PKEY* back = read_key(key_pem, phrase);
  BIO* rb = BIO_new_mem_buf(const_cast<char*>(cert_pem.data()), static_cast<int>(cert_pem.size()));
  X509* cert_back = PEM_read_bio_X509(rb, nullptr, nullptr, nullptr);
  BIO_free(rb);
  const bool pair = back != nullptr && cert_back != nullptr &&
                    X509_check_private_key(cert_back, back) == 1 &&
                    X509_verify(cert_back, back) == 1;
  std::printf("  read back with the pass phrase: key %s, certificate %s, they %s\n",
              back != nullptr ? "ok" : "FAILED", cert_back != nullptr ? "ok" : "FAILED",
              pair ? "match and the signature verifies" : "DO NOT MATCH");
  failures += !pair;
  ERR_clear_error();
  EVP_PKEY* wrong = read_key(key_pem, "wrong phrase");
  const unsigned long e = ERR_peek_error();
  std::printf("  with a wrong pass phrase: %s (%s)\n", wrong == nullptr ? "refused" : "ACCEPTED",
              e != 0 ? ERR_reason_error_string(e) : "no error");
  failures += wrong != nullptr;
  EVP_PKEY_free(wrong);
  ERR_clear_error();

  X509_STORE* store = X509_STORE_new();
  X509_LOOKUP* lookup = store != nullptr ? X509_STORE_add_lookup(store, X509_LOOKUP_file()) : nullptr;
  const int loaded =
      lookup != nullptr ? X509_load_cert_crl_file(lookup, kBundle, X509_FILETYPE_PEM) : 0;
  if (loaded > 0) {
    std::printf("  %s: %d certificates loaded, %d objects in the store\n", kBundle, loaded,
                sk_num(store->objs));
  } else {
    std::printf("  %s: not loaded here (%s)\n", kBundle,
                ERR_peek_error() != 0 ? ERR_reason_error_string(ERR_peek_error()) : "missing");
  }
  ERR_clear_error();
  X509_STORE_free(store);
  BIO_free(kb);
  BIO_free(cb);
  EVP_PKEY_free(back);
  X509_free(cert_back);
  X509_free(cert);
  EVP_PKEY_free(key);
  return failures == 0 ? 0 : 1;
}

}  // namespace

OV_DEMO_STEP(95, "PEM and the certificate store: an encrypted key and a certificate written and "
                 "read back, the system's CA bundle loaded and counted",
             demo_pem_store);
