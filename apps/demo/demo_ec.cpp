// apps/demo/demo_ec.cpp: elliptic curves at work: the built-in curves listed, then a scalar
// multiplication on a prime curve (P-256) and on a binary curve (sect233k1), each checked by
// the other route (the secret-scalar ladder against windowed NAF) and by n G = infinity.
#include <cstdio>
#include <vector>

#include <orvane/bn.h>
#include <orvane/crypto.h>
#include <orvane/ec.h>
#include <orvane/obj_mac.h>
#include <orvane/objects.h>

#include "apps/app.h"

namespace {

bool multiply_on(int nid) {
  EC_GROUP* g = EC_GROUP_new_by_curve_name(nid);
  BN_CTX* ctx = BN_CTX_new();
  BIGNUM* k = BN_new();
  BIGNUM* order = BN_new();
  EC_POINT* p = g != nullptr ? EC_POINT_new(g) : nullptr;
  EC_POINT* q = g != nullptr ? EC_POINT_new(g) : nullptr;
  bool ok = g != nullptr && ctx != nullptr && k != nullptr && order != nullptr && p != nullptr &&
            q != nullptr && EC_GROUP_get_order(g, order, ctx) && BN_rand_range(k, order) &&
            EC_POINT_mul(g, p, k, nullptr, nullptr, ctx);
  if (ok) {
    char* ks = BN_bn2hex(k);
    char* ps = EC_POINT_point2hex(g, p, POINT_CONVERSION_UNCOMPRESSED, ctx);
    std::printf("  %s (%d bits): k = %s\n    k G = %s\n", OBJ_nid2sn(nid), EC_GROUP_get_degree(g),
                ks, ps);
    CRYPTO_free(ks);
    CRYPTO_free(ps);
    BN_set_flags(k, BN_FLG_CONSTTIME);
    ok = EC_POINT_mul(g, q, k, nullptr, nullptr, ctx) && EC_POINT_cmp(g, p, q, ctx) == 0;
    std::printf("    the constant-time ladder gives the same point: %s\n", ok ? "yes" : "no");
    ok = ok && EC_POINT_mul(g, q, order, nullptr, nullptr, ctx) &&
         EC_POINT_is_at_infinity(g, q) == 1;
    std::printf("    n G is the point at infinity: %s\n", ok ? "yes" : "no");
  }
  EC_POINT_free(p);
  EC_POINT_free(q);
  BN_free(k);
  BN_free(order);
  BN_CTX_free(ctx);
  EC_GROUP_free(g);
  return ok;
}

int demo_ec() {
  const size_t n = EC_get_builtin_curves(nullptr, 0);
  std::vector<EC_builtin_curve> curves(n);
  EC_get_builtin_curves(curves.data(), n);
  std::printf("  %zu built-in curves:\n", n);
  for (const auto& c : curves) std::printf("    %-24s %s\n", OBJ_nid2sn(c.nid), c.comment);
  const bool ok = multiply_on(NID_X9_62_prime256v1) && multiply_on(NID_sect233k1);
  return ok ? 0 : 1;
}

}  // namespace

OV_DEMO_STEP(56, "Elliptic curves: the built-in curves, k G on a prime and a binary curve", demo_ec);
