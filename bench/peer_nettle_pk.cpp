// bench/peer_nettle_pk.cpp: the public-key figures through nettle's hogweed (on GMP).
#include <gmp.h>
#include <nettle/knuth-lfib.h>
#include <nettle/rsa.h>

#include <string>

#include "bench/bench.h"

namespace bench {
namespace {

void set(mpz_t r, const std::vector<uint8_t>& v) { mpz_import(r, v.size(), 1, 1, 1, 0, v.data()); }

knuth_lfib_ctx* lfib() {
  static knuth_lfib_ctx ctx;
  static bool ready = false;
  if (!ready) {
    knuth_lfib_init(&ctx, 2026);
    ready = true;
  }
  return &ctx;
}

void lfib_random(void* ctx, size_t n, uint8_t* out) { knuth_lfib_random(static_cast<knuth_lfib_ctx*>(ctx), n, out); }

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
    if (!rsa_public_key_prepare(pub) || !rsa_private_key_prepare(key)) continue;
    const std::string name = "RSA-" + std::to_string(bits);
    auto* s = new __mpz_struct;
    mpz_init(s);
    add_op(name + " sign", "nettle", "rsa_sha256_sign_digest_tr (blinded)", [=] {
      rsa_sha256_sign_digest_tr(pub, key, lfib(), lfib_random, digest, s);
    });
    add_op(name + " verify", "nettle", "rsa_sha256_verify_digest", [=] {
      if (rsa_sha256_verify_digest(pub, digest, s) != 1) __builtin_trap();
    });
  }
  add_op("RSA-2048 keygen", "nettle", "rsa_generate_keypair(2048, 65537)", [] {
    rsa_public_key pub;
    rsa_private_key key;
    rsa_public_key_init(&pub);
    rsa_private_key_init(&key);
    mpz_set_ui(pub.e, 65537);
    rsa_generate_keypair(&pub, &key, lfib(), lfib_random, nullptr, nullptr, 2048, 0);
    rsa_public_key_clear(&pub);
    rsa_private_key_clear(&key);
  }, true);
}

}  // namespace bench
