// bench/peer_mbedtls_pk.cpp: the public-key figures through mbedTLS (its crypto library).
#include <mbedtls/bignum.h>
#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>
#include <mbedtls/rsa.h>

#include <string>

#include "bench/bench.h"

namespace bench {
namespace {

// Registers RSA signing, verification and key generation and a 2048-bit modular exponentiation
// through mbedTLS. drbg() hands out one random generator, seeded on first use, which signing and
// key generation share. mpi() turns big-endian byte vectors into heap numbers. Contexts, numbers
// and signatures live on the heap because the closures hold plain pointers to them and run after
// registration has returned.
mbedtls_ctr_drbg_context* drbg() {
  static mbedtls_entropy_context entropy;
  static mbedtls_ctr_drbg_context ctx;
  static bool ready = false;
  if (!ready) {
    mbedtls_entropy_init(&entropy);
    mbedtls_ctr_drbg_init(&ctx);
    // The generator keeps the pointer to the entropy source and calls it again to reseed, so both
    // must be static.
    mbedtls_ctr_drbg_seed(&ctx, mbedtls_entropy_func, &entropy, nullptr, 0);
    ready = true;
  }
  return &ctx;
}

mbedtls_mpi* mpi(const std::vector<uint8_t>& v) {
  auto* m = new mbedtls_mpi;
  mbedtls_mpi_init(m);
  mbedtls_mpi_read_binary(m, v.data(), v.size());
  return m;
}

}  // namespace

void register_mbedtls_pk() {
  const uint8_t* digest = input();
  for (int bits : {1024, 2048, 4096}) {
    const RsaKey& k = rsa_key(bits);
    auto* ctx = new mbedtls_rsa_context;
    // The 0 is the hash number, which matters to the other padding scheme and not to PKCS#1 v1.5.
    mbedtls_rsa_init(ctx, MBEDTLS_RSA_PKCS_V15, 0);
    // Only n, p, q, d and e are imported; mbedtls_rsa_complete then derives the CRT values. If
    // either step fails, this key size is left out.
    if (mbedtls_rsa_import_raw(ctx, k.n.data(), k.n.size(), k.p.data(), k.p.size(), k.q.data(), k.q.size(),
                               k.d.data(), k.d.size(), k.e.data(), k.e.size()) != 0 ||
        mbedtls_rsa_complete(ctx) != 0)
      continue;
    const std::string name = "RSA-" + std::to_string(bits);
    // With a random generator given, mbedTLS blinds the private operation.
    add_op(name + " sign", "mbedtls", "mbedtls_rsa_pkcs1_sign SHA256 (blinded, CTR-DRBG)", [=] {
      uint8_t sig[512];
      mbedtls_rsa_pkcs1_sign(ctx, mbedtls_ctr_drbg_random, drbg(), MBEDTLS_RSA_PRIVATE, MBEDTLS_MD_SHA256, 32,
                             digest, sig);
    });
    auto* sig = new uint8_t[512];
    // Signing once here also seeds the generator before a sign closure can run, which keeps the
    // seeding out of the measured work.
    mbedtls_rsa_pkcs1_sign(ctx, mbedtls_ctr_drbg_random, drbg(), MBEDTLS_RSA_PRIVATE, MBEDTLS_MD_SHA256, 32,
                           digest, sig);
    add_op(name + " verify", "mbedtls", "mbedtls_rsa_pkcs1_verify SHA256", [=] {
      // Verification uses only the public key, so it needs no generator. A rejected signature
      // stops the process.
      if (mbedtls_rsa_pkcs1_verify(ctx, nullptr, nullptr, MBEDTLS_RSA_PUBLIC, MBEDTLS_MD_SHA256, 32, digest,
                                   sig) != 0)
        __builtin_trap();
    });
  }
  add_op("RSA-2048 keygen", "mbedtls", "mbedtls_rsa_gen_key(2048, 65537)", [] {
    mbedtls_rsa_context key;
    mbedtls_rsa_init(&key, MBEDTLS_RSA_PKCS_V15, 0);
    mbedtls_rsa_gen_key(&key, mbedtls_ctr_drbg_random, drbg(), 2048, 65537);
    mbedtls_rsa_free(&key);
  }, true);

  mbedtls_mpi* m = mpi(bn_operand(2048, 2));
  mbedtls_mpi* a = mpi(bn_operand(2048, 0));
  // Reduces the base in place, outside the measured closure.
  mbedtls_mpi_mod_mpi(a, a, m);
  mbedtls_mpi* e = mpi(bn_operand(2048, 1));
  mbedtls_mpi* r = mpi({0});
  // R^2 mod m, computed by the first call and kept (an empty number asks for that).
  auto* rr = new mbedtls_mpi;
  mbedtls_mpi_init(rr);
  add_op("BN modexp 2048 ct", "mbedtls", "mbedtls_mpi_exp_mod (R^2 cached)",
         [=] { mbedtls_mpi_exp_mod(r, a, e, m, rr); });
}

}  // namespace bench
