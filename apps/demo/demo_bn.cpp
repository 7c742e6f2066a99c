// apps/demo/demo_bn.cpp: big-number arithmetic at work: 100! by one-word products, the prime
// 2^255 - 19 from shifts, a long division of one by the other checked by multiplying back, a
// Karatsuba-sized square, and the text, binary and MPI forms of a value.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <orvane/bn.h>
#include <orvane/crypto.h>
#include <orvane/err.h>

#include "apps/app.h"

namespace {

struct BnFree {
  void operator()(BIGNUM* p) const { BN_free(p); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;
struct CtxFree {
  void operator()(BN_CTX* p) const { BN_CTX_free(p); }
};

std::string dec(const BIGNUM* a) {
  char* s = BN_bn2dec(a);
  std::string out = s != nullptr ? s : "<error>";
  CRYPTO_free(s);
  return out;
}
std::string hex(const BIGNUM* a) {
  char* s = BN_bn2hex(a);
  std::string out = s != nullptr ? s : "<error>";
  CRYPTO_free(s);
  return out;
}

int demo_bn() {
  std::unique_ptr<BN_CTX, CtxFree> ctx(BN_CTX_new());
  Bn fact(BN_new()), p(BN_new()), q(BN_new()), r(BN_new()), check(BN_new()), sq(BN_new());
  if (!ctx || !fact || !p || !q || !r || !check || !sq) return 1;

  // 100! = 1 * 2 * ... * 100, one word at a time.
  if (!BN_one(fact.get())) return 1;
  for (BN_ULONG i = 2; i <= 100; ++i)
    if (!BN_mul_word(fact.get(), i)) return 1;
  std::printf("  100! = %s\n", dec(fact.get()).c_str());
  std::printf("         (%d bits, %d words of 32 bits)\n", BN_num_bits(fact.get()), fact->top);

  // p = 2^255 - 19.
  if (!BN_set_word(p.get(), 1) || !BN_lshift(p.get(), p.get(), 255) || !BN_sub_word(p.get(), 19))
    return 1;
  std::printf("  p = 2^255 - 19 = 0x%s\n", hex(p.get()).c_str());

  // 100! = q * p + r, checked by multiplying back.
  if (!BN_div(q.get(), r.get(), fact.get(), p.get(), ctx.get())) return 1;
  std::printf("  100! / p = %s\n  100! mod p = %s\n", dec(q.get()).c_str(), dec(r.get()).c_str());
  if (!BN_mul(check.get(), q.get(), p.get(), ctx.get()) ||
      !BN_add(check.get(), check.get(), r.get()))
    return 1;
  const bool ok = BN_cmp(check.get(), fact.get()) == 0;
  std::printf("  q * p + r == 100!: %s\n", ok ? "yes" : "NO");

  // A 32-word square goes through Karatsuba; its low word equals the low word squared mod 2^32.
  if (!BN_lshift(sq.get(), p.get(), 769) || !BN_sub_word(sq.get(), 1)) return 1;
  std::printf("  x = (p << 769) - 1 has %d words; ", sq->top);
  if (!BN_sqr(sq.get(), sq.get(), ctx.get())) return 1;
  std::printf("x^2 has %d bits, x^2 mod 1000000007 = %u\n", BN_num_bits(sq.get()),
              BN_mod_word(sq.get(), 1000000007u));

  // The forms of -128.
  Bn v(BN_new());
  if (!v || !BN_set_word(v.get(), 128)) return 1;
  BN_set_negative(v.get(), 1);
  std::vector<unsigned char> mpi(static_cast<size_t>(BN_bn2mpi(v.get(), nullptr)));
  BN_bn2mpi(v.get(), mpi.data());
  std::printf("  -128: hex %s, decimal %s, MPI", hex(v.get()).c_str(), dec(v.get()).c_str());
  for (unsigned char c : mpi) std::printf(" %02X", c);
  std::printf("\n  BN_options: %s\n", BN_options());
  return ok ? 0 : 1;
}

}  // namespace

OV_DEMO_STEP(50, "Big numbers: 100!, 2^255 - 19 and a long division", demo_bn);
