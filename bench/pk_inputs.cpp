// bench/pk_inputs.cpp: the public-key inputs every library shares: RSA keys and the operands of
// the multi-precision figures, made once with GMP from a fixed seed so that every run and every
// library works on the same numbers.
#include <gmp.h>

#include <map>

#include "bench/bench.h"

namespace bench {
namespace {

std::vector<uint8_t> bytes_of(const mpz_t v) {
  std::vector<uint8_t> out((mpz_sizeinbase(v, 2) + 7) / 8);
  size_t n = 0;
  mpz_export(out.data(), &n, 1, 1, 1, 0, v);
  out.resize(n);
  return out;
}

gmp_randstate_t& rng() {
  static gmp_randstate_t state;
  static bool ready = false;
  if (!ready) {
    gmp_randinit_mt(state);
    gmp_randseed_ui(state, 2026);
    ready = true;
  }
  return state;
}

// A random `bits`-bit number with its two top bits set (so that two of them make a product of
// exactly 2 * bits bits).
void random_top2(mpz_t r, int bits) {
  mpz_urandomb(r, rng(), static_cast<mp_bitcnt_t>(bits));
  mpz_setbit(r, static_cast<mp_bitcnt_t>(bits - 1));
  mpz_setbit(r, static_cast<mp_bitcnt_t>(bits - 2));
}

void prime_for_e(mpz_t p, int bits, const mpz_t e) {
  mpz_t g;
  mpz_init(g);
  for (;;) {
    random_top2(p, bits);
    mpz_nextprime(p, p);
    mpz_sub_ui(g, p, 1);
    mpz_gcd(g, g, e);
    if (mpz_cmp_ui(g, 1) == 0 && mpz_sizeinbase(p, 2) == static_cast<size_t>(bits)) break;
  }
  mpz_clear(g);
}

}  // namespace

const RsaKey& rsa_key(int bits) {
  static std::map<int, RsaKey> keys;
  auto it = keys.find(bits);
  if (it != keys.end()) return it->second;
  mpz_t n, e, d, p, q, dp, dq, qinv, t;
  mpz_inits(n, e, d, p, q, dp, dq, qinv, t, nullptr);
  mpz_set_ui(e, 65537);
  prime_for_e(p, bits / 2, e);
  do prime_for_e(q, bits / 2, e);
  while (mpz_cmp(p, q) == 0);
  if (mpz_cmp(p, q) < 0) mpz_swap(p, q);
  mpz_mul(n, p, q);
  mpz_sub_ui(dp, p, 1);
  mpz_sub_ui(dq, q, 1);
  mpz_lcm(t, dp, dq);
  mpz_invert(d, e, t);
  mpz_mod(dp, d, dp);
  mpz_mod(dq, d, dq);
  mpz_invert(qinv, q, p);
  RsaKey& k = keys[bits];
  k.n = bytes_of(n);
  k.e = bytes_of(e);
  k.d = bytes_of(d);
  k.p = bytes_of(p);
  k.q = bytes_of(q);
  k.dp = bytes_of(dp);
  k.dq = bytes_of(dq);
  k.qinv = bytes_of(qinv);
  mpz_clears(n, e, d, p, q, dp, dq, qinv, t, nullptr);
  return k;
}

const std::vector<uint8_t>& bn_operand(int bits, int which) {
  static std::map<std::pair<int, int>, std::vector<uint8_t>> ops;
  auto key = std::make_pair(bits, which);
  auto it = ops.find(key);
  if (it != ops.end()) return it->second;
  mpz_t v;
  mpz_init(v);
  random_top2(v, bits);
  if (which == 2) mpz_setbit(v, 0);
  ops[key] = bytes_of(v);
  mpz_clear(v);
  return ops[key];
}

}  // namespace bench
