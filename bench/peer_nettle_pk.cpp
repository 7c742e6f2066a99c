// bench/peer_nettle_pk.cpp: the public-key figures through nettle's hogweed (on GMP).
#include <gmp.h>
#include <nettle/dsa.h>
#include <nettle/ecc-curve.h>
#include <nettle/ecc.h>
#include <nettle/ecdsa.h>
#include <nettle/knuth-lfib.h>
#include <nettle/rsa.h>

#include <string>

#include "bench/bench.h"

namespace bench {
namespace {

// Registers nettle's RSA, DSA, ECDSA and ECDH operations as benchmark rows through add_op. Each
// setup step builds key objects on the heap and is followed by lambdas that copy only the
// pointers, so the objects are never freed and stay valid whenever a row runs. RSA keys come from
// the shared rsa_key() as big-endian bytes, imported here into GMP numbers, while DSA and EC keys
// are generated on the spot. All randomness comes from one generator, and a signature is made
// during setup before its verify row is added.
void set(mpz_t r, const std::vector<uint8_t>& v) { mpz_import(r, v.size(), 1, 1, 1, 0, v.data()); }

// The fixed seed is applied on the first call only. Later calls continue the same stream, so what
// one operation draws shifts what the next one receives.
knuth_lfib_ctx* lfib() {
  static knuth_lfib_ctx ctx;
  static bool ready = false;
  if (!ready) {
    knuth_lfib_init(&ctx, 2026);
    ready = true;
  }
  return &ctx;
}

// Adapts the generator to nettle's random callback, which passes its state as void*; ctx must
// therefore be the pointer from lfib().
void lfib_random(void* ctx, size_t n, uint8_t* out) { knuth_lfib_random(static_cast<knuth_lfib_ctx*>(ctx), n, out); }

#if defined(OV_BENCH_DSA)
void dsa_figures() {
  auto* params = new dsa_params;
  dsa_params_init(params);
  // If no parameters are found, both DSA rows are left out.
  if (!dsa_generate_params(params, lfib(), lfib_random, nullptr, nullptr, 1024, 160)) return;
  auto* x = new __mpz_struct;
  auto* y = new __mpz_struct;
  mpz_init(x);
  mpz_init(y);
  dsa_generate_keypair(params, y, x, lfib(), lfib_random);
  const uint8_t* digest = input();
  auto* sig = new dsa_signature;
  dsa_signature_init(sig);
  add_op("DSA-1024 sign", "nettle", "dsa_sign (q 160 bits, 20-byte digest)",
         [=] { dsa_sign(params, x, lfib(), lfib_random, 20, digest, sig); });
  // A signature to verify even when the sign row is filtered out.
  dsa_sign(params, x, lfib(), lfib_random, 20, digest, sig);
  add_op("DSA-1024 verify", "nettle", "dsa_verify", [=] {
    // A failed verification stops the program, so a rejected signature can't be timed as a valid
    // one.
    if (dsa_verify(params, y, 20, digest, sig) != 1) __builtin_trap();
  });
}
#endif

#if defined(OV_BENCH_ECDSA) || defined(OV_BENCH_ECDH)
struct Curve {
  const char* name;
  const ecc_curve* (*get)();
  // Bytes of input() that are signed, so input() must supply at least 64 for the P-521 entry.
  size_t digest_len;
  bool ecdh;
};

void ec_figures() {
  for (const Curve& c : {Curve{"P-256", nettle_get_secp_256r1, 32, true},
                         Curve{"P-384", nettle_get_secp_384r1, 48, true},
                         Curve{"P-521", nettle_get_secp_521r1, 64, false}}) {
    auto* pub = new ecc_point;
    auto* key = new ecc_scalar;
    ecc_point_init(pub, c.get());
    ecc_scalar_init(key, c.get());
    ecdsa_generate_keypair(pub, key, lfib(), lfib_random);
    const std::string name = c.name;
    const uint8_t* digest = input();
    const size_t dlen = c.digest_len;
#if defined(OV_BENCH_ECDSA)
    auto* sig = new dsa_signature;
    dsa_signature_init(sig);
    add_op("ECDSA " + name + " sign", "nettle", "ecdsa_sign",
           [=] { ecdsa_sign(key, lfib(), lfib_random, dlen, digest, sig); });
    // Fills sig during setup, so the verify row doesn't depend on the sign row having run.
    ecdsa_sign(key, lfib(), lfib_random, dlen, digest, sig);
    add_op("ECDSA " + name + " verify", "nettle", "ecdsa_verify", [=] {
      if (ecdsa_verify(pub, dlen, digest, sig) != 1) __builtin_trap();
    });
#endif
#if defined(OV_BENCH_ECDH)
    // Skips only the agreement row: P-521 has already added its ECDSA rows by this point.
    if (!c.ecdh) continue;
    // Agreement: our scalar times the peer's point (the peer's key made the same way).
    auto* peer = new ecc_point;
    // Needed only to derive the peer's point; the timed multiplication uses our key.
    auto* peer_key = new ecc_scalar;
    ecc_point_init(peer, c.get());
    ecc_scalar_init(peer_key, c.get());
    ecdsa_generate_keypair(peer, peer_key, lfib(), lfib_random);
    auto* shared = new ecc_point;
    ecc_point_init(shared, c.get());
    add_op("ECDH " + name, "nettle", "ecc_point_mul", [=] { ecc_point_mul(shared, key, peer); });
#endif
  }
}
#endif

}  // namespace

void register_nettle_pk() {
  const uint8_t* digest = input();
  for (int bits : {1024, 2048, 4096}) {
    const RsaKey& k = rsa_key(bits);
    auto* pub = new rsa_public_key;
    auto* key = new rsa_private_key;
    rsa_public_key_init(pub);
    rsa_private_key_init(key);
    set(pub->n, k.n);
    set(pub->e, k.e);
    set(key->d, k.d);
    set(key->p, k.p);
    set(key->q, k.q);
    set(key->a, k.dp);
    set(key->b, k.dq);
    set(key->c, k.qinv);
    // Preparation computes the sizes nettle needs from the imported numbers; a key it rejects adds
    // no rows for that length.
    if (!rsa_public_key_prepare(pub) || !rsa_private_key_prepare(key)) continue;
    const std::string name = "RSA-" + std::to_string(bits);
    auto* s = new __mpz_struct;
    mpz_init(s);
    add_op(name + " sign", "nettle", "rsa_sha256_sign_digest_tr (blinded)", [=] {
      rsa_sha256_sign_digest_tr(pub, key, lfib(), lfib_random, digest, s);
    });
    rsa_sha256_sign_digest_tr(pub, key, lfib(), lfib_random, digest, s);
    add_op(name + " verify", "nettle", "rsa_sha256_verify_digest", [=] {
      if (rsa_sha256_verify_digest(pub, digest, s) != 1) __builtin_trap();
    });
  }
  add_op("RSA-2048 keygen", "nettle", "rsa_generate_keypair(2048, 65537)", [] {
    rsa_public_key pub;
    rsa_private_key key;
    rsa_public_key_init(&pub);
    rsa_private_key_init(&key);
    // Must precede generation: the final 0 passed there tells nettle to use the exponent already
    // in pub.e rather than pick a random one.
    mpz_set_ui(pub.e, 65537);
    rsa_generate_keypair(&pub, &key, lfib(), lfib_random, nullptr, nullptr, 2048, 0);
    // Each run initialises its own key pair, so it must also release the GMP storage or memory
    // would grow with every iteration.
    rsa_public_key_clear(&pub);
    rsa_private_key_clear(&key);
  }, true);
#if defined(OV_BENCH_DSA)
  dsa_figures();
#endif
#if defined(OV_BENCH_ECDSA) || defined(OV_BENCH_ECDH)
  ec_figures();
#endif
}

}  // namespace bench
