// bench/peer_gmp.cpp: the multi-precision figures through GMP's low-level (mpn) and integer (mpz)
// functions, the fastest it offers for each operation.
#include <gmp.h>

#include <string>

#include "bench/bench.h"

namespace bench {
namespace {

mpz_ptr import(const std::vector<uint8_t>& v) {
  auto* z = new __mpz_struct;
  mpz_init(z);
  mpz_import(z, v.size(), 1, 1, 1, 0, v.data());
  return z;
}

}  // namespace

void register_gmp() {
#if defined(OV_BENCH_DH)
  // Agreement: the peer's public value raised to our private exponent mod p, constant time. A
  // prime of the size of the group (its structure does not change the cost) and an exponent as
  // long as p, as DH_generate_key makes one when the group names no length.
  for (int bits : {1024, 2048}) {
    mpz_ptr p = import(bn_operand(bits, 2));
    mpz_nextprime(p, p);
    mpz_ptr priv = import(bn_operand(bits, 1));
    mpz_mod(priv, priv, p);
    mpz_ptr pub = import(bn_operand(bits, 0));
    mpz_mod(pub, pub, p);
    mpz_ptr r = import({0});
    add_op("DH-" + std::to_string(bits) + " agree", "gmp", "mpz_powm_sec (full-length exponent)",
           [=] { mpz_powm_sec(r, pub, priv, p); });
  }
#endif
  {
    mpz_ptr m = import(bn_operand(2048, 2));
    mpz_ptr a = import(bn_operand(2048, 0));
    mpz_ptr p = import(bn_operand(2048, 1));
    mpz_mod(a, a, m);
    mpz_ptr r = import({0});
    add_op("BN modexp 2048 ct", "gmp", "mpz_powm_sec", [=] { mpz_powm_sec(r, a, p, m); });
  }
  for (int bits : {1024, 2048, 4096}) {
    const std::string b = std::to_string(bits);
    mpz_ptr x = import(bn_operand(bits, 0));
    mpz_ptr y = import(bn_operand(bits, 1));
    mpz_ptr num = import({0});
    mpz_mul(num, x, y);
    const mp_size_t n = mpz_size(x);
    auto* r = new mp_limb_t[2 * n];
    add_op("BN mul " + b, "gmp", "mpn_mul_n",
           [=] { mpn_mul_n(r, mpz_limbs_read(x), mpz_limbs_read(y), n); });
    add_op("BN sqr " + b, "gmp", "mpn_sqr", [=] { mpn_sqr(r, mpz_limbs_read(x), n); });
    mpz_ptr q = import({0});
    mpz_ptr rem = import({0});
    add_op("BN div " + std::to_string(2 * bits) + "/" + b, "gmp", "mpz_tdiv_qr",
           [=] { mpz_tdiv_qr(q, rem, num, y); });
  }
}

}  // namespace bench
