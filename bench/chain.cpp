// bench/chain.cpp: verification of a three-certificate RSA-2048 chain (bench/chain_data.h). Each
// call decodes the server and intermediate certificates from DER, as a TLS client receives them,
// and verifies them against a root loaded once. Peer: mbedTLS (mbedtls_x509_crt_verify); nettle,
// libgcrypt and Crypto++ have no chain verification.
#include <mbedtls/x509_crt.h>
#include <orvane/bio.h>
#include <orvane/evp.h>
#include <orvane/pem.h>
#include <orvane/x509.h>
#include <orvane/x509_vfy.h>

#include <cstring>
#include <ctime>
#include <vector>

#include "bench/bench.h"
#include "bench/chain_data.h"

namespace bench {
namespace {

constexpr const char* kFigure = "X.509 chain verify 3x RSA-2048";

std::vector<uint8_t> der_of(const char* pem) {
  BIO* b = BIO_new_mem_buf(const_cast<char*>(pem), -1);
  X509* x = PEM_read_bio_X509(b, nullptr, nullptr, nullptr);
  BIO_free(b);
  std::vector<uint8_t> out;
  if (x == nullptr) return out;
  const int n = i2d_X509(x, nullptr);
  out.resize(static_cast<size_t>(n));
  unsigned char* p = out.data();
  i2d_X509(x, &p);
  X509_free(x);
  return out;
}

struct Ders {
  std::vector<uint8_t> root = der_of(kChainRootPem), inter = der_of(kChainInterPem),
                       leaf = der_of(kChainLeafPem);
};
const Ders& ders() {
  static const Ders d;
  return d;
}

X509* decode(const std::vector<uint8_t>& der) {
  const unsigned char* p = der.data();
  return d2i_X509(nullptr, &p, static_cast<long>(der.size()));
}

}  // namespace

void register_orvane_chain() {
  // Signature algorithms are found through the digest table, as in any program that verifies.
  Orvane_add_all_digests();
  if (ders().root.empty()) return;
  X509_STORE* store = X509_STORE_new();
  X509* root = decode(ders().root);
  X509_STORE_add_cert(store, root);
  X509_free(root);
  // 2027-06-01: inside every certificate's validity, fixed so the figure never expires.
  const time_t when = 1811808000;
  add_op(kFigure, "orvane", "", [store, when] {
    X509* leaf = decode(ders().leaf);
    STACK_OF(X509)* untrusted = sk_X509_new_null();
    sk_X509_push(untrusted, decode(ders().inter));
    X509_STORE_CTX* ctx = X509_STORE_CTX_new();
    X509_STORE_CTX_init(ctx, store, leaf, untrusted);
    X509_STORE_CTX_set_time(ctx, 0, when);
    if (X509_verify_cert(ctx) != 1) __builtin_trap();
    X509_STORE_CTX_free(ctx);
    sk_X509_pop_free(untrusted, X509_free);
    X509_free(leaf);
  });
}

void register_mbedtls_chain() {
  auto* root = new mbedtls_x509_crt;
  mbedtls_x509_crt_init(root);
  if (mbedtls_x509_crt_parse_der(root, ders().root.data(), ders().root.size()) != 0) return;
  add_op(kFigure, "mbedtls", "mbedtls_x509_crt_parse_der + mbedtls_x509_crt_verify", [root] {
    mbedtls_x509_crt chain;
    mbedtls_x509_crt_init(&chain);
    mbedtls_x509_crt_parse_der(&chain, ders().leaf.data(), ders().leaf.size());
    mbedtls_x509_crt_parse_der(&chain, ders().inter.data(), ders().inter.size());
    uint32_t flags = 0;
    if (mbedtls_x509_crt_verify(&chain, root, nullptr, nullptr, &flags, nullptr, nullptr) != 0)
      __builtin_trap();
    mbedtls_x509_crt_free(&chain);
  });
}

}  // namespace bench
