// apps/demo/demo_x509_verify.cpp: certificate chain verification: a three-certificate chain
// (root in the store, intermediate untrusted), the same leaf without its intermediate (a
// failure and its code text), and a revoked certificate checked against its issuer's CRL.
#include <cstdio>
#include <cstring>
#include <string>

#include <orvane/bio.h>
#include <orvane/err.h>
#include <orvane/objects.h>
#include <orvane/pem.h>
#include <orvane/x509.h>
#include <orvane/x509_vfy.h>

#include "apps/app.h"

namespace {

#include "apps/demo/demo_x509_verify_fixtures.inc"

X509* cert(const char* pem) {
  BIO* b = BIO_new_mem_buf(const_cast<char*>(pem), static_cast<int>(std::strlen(pem)));
  X509* x = PEM_read_bio_X509(b, nullptr, nullptr, nullptr);
  BIO_free(b);
  return x;
}

X509_CRL* crl(const char* pem) {
  BIO* b = BIO_new_mem_buf(const_cast<char*>(pem), static_cast<int>(std::strlen(pem)));
  X509_CRL* c = PEM_read_bio_X509_CRL(b, nullptr, nullptr, nullptr);
  BIO_free(b);
  return c;
}

std::string subject_cn(X509* x) {
  char buf[128] = "?";
  X509_NAME_get_text_by_NID(X509_get_subject_name(x), NID_commonName, buf, sizeof(buf));
  return buf;
}

// Verifies target against a store holding root (and crl when given); returns the result code.
int verify(X509* root, X509* target, X509* intermediate, X509_CRL* with_crl, bool print_chain) {
  X509_STORE* store = X509_STORE_new();
  X509_STORE_add_cert(store, root);
  if (with_crl != nullptr) {
    X509_STORE_add_crl(store, with_crl);
    X509_STORE_set_flags(store, X509_V_FLAG_CRL_CHECK);
  }
  PTR_STACK* untrusted = sk_new_null();
  if (intermediate != nullptr) sk_push(untrusted, intermediate);
  X509_STORE_CTX* ctx = X509_STORE_CTX_new();
  X509_STORE_CTX_init(ctx, store, target, untrusted);
  const int ok = X509_verify_cert(ctx);
  const int code = X509_STORE_CTX_get_error(ctx);
  if (print_chain && ok == 1) {
    PTR_STACK* chain = X509_STORE_CTX_get_chain(ctx);
    for (int i = 0; i < sk_num(chain); ++i) {
      X509* x = static_cast<X509*>(sk_value(chain, i));
      std::printf("    depth %d: %s\n", i, subject_cn(x).c_str());
    }
  }
  std::printf("    result %d, code %d: %s (depth %d)\n", ok, code,
              X509_verify_cert_error_string(code), X509_STORE_CTX_get_error_depth(ctx));
  X509_STORE_CTX_free(ctx);
  sk_free(untrusted);
  X509_STORE_free(store);
  return ok == 1 ? 0 : code;
}

int demo_x509_verify() {
  X509* root = cert(kPem_root);
  X509* inter = cert(kPem_inter);
  X509* leaf = cert(kPem_leaf);
  X509* revoked = cert(kPem_revoked);
  X509_CRL* list = crl(kPem_crl_long);
  int failures = 0;
  if (root && inter && leaf && revoked && list) {
    std::printf("  leaf <- intermediate <- trusted root:\n");
    failures += verify(root, leaf, inter, nullptr, true) != 0;
    std::printf("  the same leaf without its intermediate:\n");
    failures += verify(root, leaf, nullptr, nullptr, false) !=
                X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY;
    std::printf("  a revoked certificate checked against the intermediate's CRL:\n");
    failures += verify(root, revoked, inter, list, false) != X509_V_ERR_CERT_REVOKED;
  } else {
    failures = 1;
  }
  X509_free(root);
  X509_free(inter);
  X509_free(leaf);
  X509_free(revoked);
  X509_CRL_free(list);
  ERR_clear_error();
  return failures == 0 ? 0 : 1;
}

}  // namespace

OV_DEMO_STEP(100, "X.509 chain verification: a good chain, a missing issuer, a revoked certificate",
             demo_x509_verify);
