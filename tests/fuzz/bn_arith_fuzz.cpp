// tests/fuzz/bn_arith_fuzz.cpp: arithmetic identities on two numbers cut from the input (first
// byte: where to cut and the signs). The product through every multiplication path must divide
// back exactly; the plain and constant-time divisions must agree and satisfy a = q*b + r with
// |r| < |b| and r taking a's sign; squaring must equal multiplying a number by itself.
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include <orvane/bn.h>
#include <orvane/err.h>

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

bool well_formed(const BIGNUM* x) {
  return (x->top == 0 || x->d[x->top - 1] != 0) && !(x->top == 0 && x->neg);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4096) return 0;
  const unsigned head = data[0];
  const size_t rest = size - 1;
  const size_t cut = rest == 0 ? 0 : (head * rest) / 255;
  BN_CTX* ctx = BN_CTX_new();
  BIGNUM* a = BN_bin2bn(data + 1, static_cast<int>(cut), nullptr);
  BIGNUM* b = BN_bin2bn(data + 1 + cut, static_cast<int>(rest - cut), nullptr);
  BIGNUM* p = BN_new();
  BIGNUM* q = BN_new();
  BIGNUM* r = BN_new();
  BIGNUM* q2 = BN_new();
  BIGNUM* r2 = BN_new();
  BIGNUM* t = BN_new();
  check(ctx && a && b && p && q && r && q2 && r2 && t);
  BN_set_negative(a, static_cast<int>(head & 1));
  BN_set_negative(b, static_cast<int>((head >> 1) & 1));

  check(BN_mul(p, a, b, ctx) == 1 && well_formed(p));
  if (!BN_is_zero(b)) {
    check(BN_div(q, r, p, b, ctx) == 1 && BN_cmp(q, a) == 0 && BN_is_zero(r));

    check(BN_div(q, r, a, b, ctx) == 1 && well_formed(q) && well_formed(r));
    check(BN_ucmp(r, b) < 0 && (BN_is_zero(r) || r->neg == a->neg));
    check(BN_mul(t, q, b, ctx) == 1 && BN_add(t, t, r) == 1 && BN_cmp(t, a) == 0);

    BN_set_flags(a, BN_FLG_CONSTTIME);
    check(BN_div(q2, r2, a, b, ctx) == 1 && well_formed(q2) && well_formed(r2));
    check(BN_cmp(q, q2) == 0 && BN_cmp(r, r2) == 0);
  } else {
    check(BN_div(q, r, a, b, ctx) == 0);
    ERR_clear_error();
  }
  check(BN_sqr(t, a, ctx) == 1 && BN_mul(p, a, a, ctx) == 1 && BN_cmp(t, p) == 0);

  for (BIGNUM* x : {a, b, p, q, r, q2, r2, t}) BN_free(x);
  BN_CTX_free(ctx);
  return 0;
}
