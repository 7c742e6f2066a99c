// bench/ours_pk.cpp: our public-key figures: RSA through RSA_sign and RSA_verify as applications
// call them (CRT, blinding on), key generation, and the multi-precision primitives underneath.
#include <orvane/bn.h>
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
  // The families still to come join with one add_op each, under OV_BENCH_DSA, OV_BENCH_DH,
  // OV_BENCH_ECDSA and OV_BENCH_ECDH (bench/bench.h), named as the peers name them:
  // "DSA-1024 sign|verify", "DH-1024|2048 agree" (DH_compute_key on a fixed peer value),
  // "ECDSA P-256|P-384|P-521 sign|verify", "ECDH P-256|P-384" and
  // "ECDSA sect163k1|sect233r1|sect283r1|sect571r1 sign|verify".
}

}  // namespace bench
