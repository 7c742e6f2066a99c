// bench/ours_pk.cpp: our public-key figures: RSA through RSA_sign and RSA_verify as applications
// call them (CRT, blinding on), key generation, DSA, Diffie-Hellman, ECDSA and ECDH, and the
// multi-precision primitives underneath.
#include <orvane/bn.h>
#include <orvane/dh.h>
#include <orvane/dsa.h>
#include <orvane/ec.h>
#include <orvane/ecdh.h>
#include <orvane/ecdsa.h>
#include <orvane/obj_mac.h>
#include <orvane/rsa.h>

#include <string>

#include "bench/bench.h"

namespace bench {
namespace {

BIGNUM* bn(const std::vector<uint8_t>& v) { return BN_bin2bn(v.data(), static_cast<int>(v.size()), nullptr); }

RSA* load_key(const RsaKey& k) {
  RSA* rsa = RSA_new();
  rsa->n = bn(k.n);
  rsa->e = bn(k.e);
  rsa->d = bn(k.d);
  rsa->p = bn(k.p);
  rsa->q = bn(k.q);
  rsa->dmp1 = bn(k.dp);
  rsa->dmq1 = bn(k.dq);
  rsa->iqmp = bn(k.qinv);
  return rsa;
}

}  // namespace

void register_orvane_pk() {
  const unsigned char* digest = input();  // 32 bytes standing for a SHA-256 digest
  for (int bits : {1024, 2048, 4096}) {
    RSA* rsa = load_key(rsa_key(bits));
    const std::string name = "RSA-" + std::to_string(bits);
    add_op(name + " sign", "orvane", "RSA_sign(NID_sha256) CRT, blinding on", [rsa, digest] {
      unsigned char sig[512];
      unsigned int len = 0;
      RSA_sign(NID_sha256, digest, 32, sig, &len, rsa);
    });
    auto* sig = new unsigned char[512];
    unsigned int siglen = 0;
    RSA_sign(NID_sha256, digest, 32, sig, &siglen, rsa);
    add_op(name + " verify", "orvane", "RSA_verify(NID_sha256)", [rsa, digest, sig, siglen] {
      if (RSA_verify(NID_sha256, digest, 32, sig, siglen, rsa) != 1) __builtin_trap();
    });
  }
  add_op("RSA-2048 keygen", "orvane", "RSA_generate_key_ex(2048, 65537)", [] {
    RSA* rsa = RSA_new();
    BIGNUM* e = BN_new();
    BN_set_word(e, RSA_F4);
    RSA_generate_key_ex(rsa, 2048, e, nullptr);
    BN_free(e);
    RSA_free(rsa);
  }, true);

  static BN_CTX* ctx = BN_CTX_new();
  {
    BIGNUM* m = bn(bn_operand(2048, 2));
    BIGNUM* a = bn(bn_operand(2048, 0));
    BIGNUM* p = bn(bn_operand(2048, 1));
    BN_mod(a, a, m, ctx);
    BN_set_flags(p, BN_FLG_CONSTTIME);
    BIGNUM* r = BN_new();
    add_op("BN modexp 2048 ct", "orvane", "BN_mod_exp, exponent BN_FLG_CONSTTIME",
           [=] { BN_mod_exp(r, a, p, m, ctx); });
  }
  for (int bits : {1024, 2048, 4096}) {
    const std::string b = std::to_string(bits);
    BIGNUM* x = bn(bn_operand(bits, 0));
    BIGNUM* y = bn(bn_operand(bits, 1));
    BIGNUM* r = BN_new();
    BIGNUM* q = BN_new();
    BIGNUM* num = BN_new();
    BN_mul(num, x, y, ctx);
    add_op("BN mul " + b, "orvane", "BN_mul", [=] { BN_mul(r, x, y, ctx); });
    add_op("BN sqr " + b, "orvane", "BN_sqr", [=] { BN_sqr(r, x, ctx); });
    add_op("BN div " + std::to_string(2 * bits) + "/" + b, "orvane", "BN_div",
           [=] { BN_div(q, r, num, y, ctx); });
  }
  // DSA-1024 with a 160-bit q, as the peers run it: a group generated once, a key, a 20-byte
  // digest signed and verified.
  {
    DSA* dsa = DSA_new();
    DSA_generate_parameters_ex(dsa, 1024, nullptr, 0, nullptr, nullptr, nullptr);
    DSA_generate_key(dsa);
    const unsigned char* d20 = input();
    add_op("DSA-1024 sign", "orvane", "DSA_sign (q 160 bits, 20-byte digest)", [dsa, d20] {
      unsigned char sig[64];
      unsigned int len = 0;
      DSA_sign(0, d20, 20, sig, &len, dsa);
    });
    auto* sig = new unsigned char[64];
    unsigned int siglen = 0;
    DSA_sign(0, d20, 20, sig, &siglen, dsa);
    add_op("DSA-1024 verify", "orvane", "DSA_verify", [dsa, d20, sig, siglen] {
      if (DSA_verify(0, d20, 20, sig, static_cast<int>(siglen), dsa) != 1) __builtin_trap();
    });
  }
  // Agreement on the peers' numbers: the prime after operand 2, a private exponent as long as
  // p (DH_generate_key's choice when the group names no length) and a fixed peer value.
  for (int bits : {1024, 2048}) {
    DH* dh = DH_new();
    dh->p = bn(bn_operand(bits, 2));
    // The first prime above the operand, as the GMP peer takes it.
    do {
      BN_add_word(dh->p, 1);
    } while (BN_is_prime_ex(dh->p, BN_prime_checks, ctx, nullptr) != 1);
    dh->g = BN_new();
    BN_set_word(dh->g, 2);
    dh->priv_key = bn(bn_operand(bits, 1));
    BN_mod(dh->priv_key, dh->priv_key, dh->p, ctx);
    dh->pub_key = BN_new();
    BIGNUM* peer = bn(bn_operand(bits, 0));
    BN_mod(peer, peer, dh->p, ctx);
    auto* out = new unsigned char[bits / 8];
    add_op("DH-" + std::to_string(bits) + " agree", "orvane",
           "DH_compute_key (full-length private value)",
           [dh, peer, out] { DH_compute_key(out, peer, dh); });
  }
  // ECDSA through ECDSA_sign/ECDSA_verify (the secret nonce through the constant-time ladder)
  // and ECDH through ECDH_compute_key (the secret scalar likewise), named as the peers name
  // them. The digest is as long as the peers' (SHA-256, SHA-384 and SHA-512 sizes on the prime
  // curves) but never longer than the order, which ECDSA here refuses rather than truncates.
  struct EcRow {
    const char* name;
    int nid;
    int digest_len;
    bool ecdh;
  };
  for (const EcRow& c : {EcRow{"P-256", NID_X9_62_prime256v1, 32, true},
                         EcRow{"P-384", NID_secp384r1, 48, true},
                         EcRow{"P-521", NID_secp521r1, 64, false},
                         EcRow{"sect163k1", NID_sect163k1, 20, false},
                         EcRow{"sect233r1", NID_sect233r1, 28, false},
                         EcRow{"sect283r1", NID_sect283r1, 32, false},
                         EcRow{"sect571r1", NID_sect571r1, 32, false}}) {
    EC_KEY* key = EC_KEY_new_by_curve_name(c.nid);
    if (key == nullptr || !EC_KEY_generate_key(key)) continue;
    const std::string name = c.name;
    const int dlen = c.digest_len;
    add_op("ECDSA " + name + " sign", "orvane", "ECDSA_sign", [key, digest, dlen] {
      unsigned char sig[160];
      unsigned int len = 0;
      ECDSA_sign(0, digest, dlen, sig, &len, key);
    });
    auto* sig = new unsigned char[160];
    unsigned int siglen = 0;
    ECDSA_sign(0, digest, dlen, sig, &siglen, key);
    add_op("ECDSA " + name + " verify", "orvane", "ECDSA_verify", [key, digest, dlen, sig, siglen] {
      if (ECDSA_verify(0, digest, dlen, sig, static_cast<int>(siglen), key) != 1) __builtin_trap();
    });
    if (!c.ecdh) continue;
    EC_KEY* peer = EC_KEY_new_by_curve_name(c.nid);
    if (peer == nullptr || !EC_KEY_generate_key(peer)) continue;
    const EC_POINT* peer_pub = EC_KEY_get0_public_key(peer);
    add_op("ECDH " + name, "orvane", "ECDH_compute_key", [key, peer_pub] {
      unsigned char out[66];
      ECDH_compute_key(out, sizeof(out), peer_pub, key, nullptr);
    });
  }
}

}  // namespace bench
