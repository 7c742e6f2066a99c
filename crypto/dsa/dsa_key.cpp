// crypto/dsa/dsa_key.cpp: DSA key generation: x uniformly in [1, q) and y = g^x mod p.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/bn.h>
#include <orvane/dsa.h>
#include <orvane/err.h>

#include "crypto/dsa/dsa_local.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

// Fills in the key pair of a record that must already hold p, q and g. A method with its own
// dsa_keygen takes over before any check here. Otherwise a nonzero number below q is drawn as the
// private key, and public_from_private raises g to it.
extern "C" OV_API int DSA_generate_key(DSA* dsa) {
  if (dsa->meth->dsa_keygen != nullptr) return dsa->meth->dsa_keygen(dsa);
  if (dsa->p == nullptr || dsa->q == nullptr || dsa->g == nullptr) {
    OV_ERR(DSA, DSA_GENERATE_KEY, MISSING_PARAMETERS);
    return 0;
  }
  // Fewer than 2 bits means q is 0 or 1. With q = 1 the only number below it is 0, so the draw
  // loop could never end.
  if (BN_is_negative(dsa->q) || BN_num_bits(dsa->q) < 2) {
    OV_ERR(DSA, DSA_GENERATE_KEY, BAD_Q_VALUE);
    return 0;
  }
  auto bn_lib = [] {
    OV_ERR_R(DSA, DSA_GENERATE_KEY, ERR_R_BN_LIB);
    return 0;
  };
  ov::Owned<BN_CTX, BN_CTX_free> ctx(BN_CTX_new());
  if (!ctx) return bn_lib();
  // Existing records are reused; new ones are owned here until the key is complete.
  ov::Owned<BIGNUM, BN_clear_free> new_priv(dsa->priv_key == nullptr ? BN_new() : nullptr);
  ov::Owned<BIGNUM, BN_free> new_pub(dsa->pub_key == nullptr ? BN_new() : nullptr);
  BIGNUM* priv = dsa->priv_key != nullptr ? dsa->priv_key : new_priv.get();
  BIGNUM* pub = dsa->pub_key != nullptr ? dsa->pub_key : new_pub.get();
  if (priv == nullptr || pub == nullptr) return bn_lib();
  do {
    if (!BN_rand_range(priv, dsa->q)) return bn_lib();
  } while (BN_is_zero(priv));
  BIGNUM* old_priv = dsa->priv_key;
  // public_from_private reads its exponent from the record, so the private number has to be in
  // place before the call.
  dsa->priv_key = priv;
  if (!ov::dsa::public_from_private(dsa, pub, ctx.get())) {
    dsa->priv_key = old_priv;
    return bn_lib();
  }
  new_priv.release();
  new_pub.release();
  dsa->pub_key = pub;
  return 1;
}
