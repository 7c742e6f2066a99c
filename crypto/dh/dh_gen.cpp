// crypto/dh/dh_gen.cpp: Diffie-Hellman parameter generation: a safe prime p with the residue
// that suits the generator (p = 11 mod 24 for 2, p = 3 mod 10 for 5, odd otherwise), and the
// older entry point with an old-style callback.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/bn.h>
#include <orvane/dh.h>
#include <orvane/err.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

namespace {

// Builds p and g in local owners and moves them into dh only after every step has succeeded, so a
// failure leaves the old parameters in place. A generator above 1 other than 2 or 5 is accepted,
// with p constrained only to be odd.
int builtin_genparams(DH* dh, int prime_len, int generator, BN_GENCB* cb) {
  if (generator <= 1) {
    OV_ERR(DH, DH_BUILTIN_GENPARAMS, BAD_GENERATOR);
    return 0;
  }
  auto bn_lib = [] {
    OV_ERR_R(DH, DH_BUILTIN_GENPARAMS, ERR_R_BN_LIB);
    return 0;
  };
  // The prime search keeps p % add == rem. For generator 2, p = 59 fits: 59 = 2 * 24 + 11, and (59
  // - 1) / 2 = 29 is prime too.
  BN_ULONG add = 2;
  BN_ULONG rem = 1;
  if (generator == DH_GENERATOR_2) {
    add = 24;
    rem = 11;
  } else if (generator == DH_GENERATOR_5) {
    add = 10;
    rem = 3;
  }
  ov::Owned<BIGNUM, BN_free> t1(BN_new()), t2(BN_new()), p(BN_new()), g(BN_new());
  if (!t1 || !t2 || !p || !g || !BN_set_word(t1.get(), add) || !BN_set_word(t2.get(), rem))
    return bn_lib();
  // The third argument, 1, asks for a safe prime, so (p - 1) / 2 is prime as well.
  if (!BN_generate_prime_ex(p.get(), prime_len, 1, t1.get(), t2.get(), cb)) return bn_lib();
  // A callback that returns 0 here still cancels the generation, before dh is touched.
  if (!BN_GENCB_call(cb, 3, 0)) return bn_lib();
  if (!BN_set_word(g.get(), static_cast<BN_ULONG>(generator))) return bn_lib();
  BN_free(dh->p);
  BN_free(dh->g);
  dh->p = p.release();
  dh->g = g.release();
  return 1;
}

}  // namespace

extern "C" OV_API int DH_generate_parameters_ex(DH* dh, int prime_len, int generator,
                                                BN_GENCB* cb) {
  if (dh->meth->generate_params != nullptr)
    return dh->meth->generate_params(dh, prime_len, generator, cb);
  return builtin_genparams(dh, prime_len, generator, cb);
}

// The caller owns the returned record; on failure the owner frees it and the result is null.
extern "C" OV_API DH* DH_generate_parameters(int prime_len, int generator,
                                             void (*callback)(int, int, void*), void* cb_arg) {
  BN_GENCB cb;
  BN_GENCB_set_old(&cb, callback, cb_arg);
  ov::Owned<DH, DH_free> ret(DH_new());
  if (!ret) return nullptr;
  if (!DH_generate_parameters_ex(ret.get(), prime_len, generator, &cb)) return nullptr;
  return ret.release();
}
