// crypto/dsa/dsa_sign.cpp: the signature entry points, which dispatch to the key's method, and
// the DER-wrapped DSA_sign and DSA_verify.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/dsa.h>
#include <orvane/err.h>

#include <cstring>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

extern "C" OV_API DSA_SIG* DSA_do_sign(const unsigned char* dgst, int dlen, DSA* dsa) {
  return dsa->meth->dsa_do_sign(dgst, dlen, dsa);
}

extern "C" OV_API int DSA_sign_setup(DSA* dsa, BN_CTX* ctx_in, BIGNUM** kinvp, BIGNUM** rp) {
  return dsa->meth->dsa_sign_setup(dsa, ctx_in, kinvp, rp);
}

extern "C" OV_API int DSA_do_verify(const unsigned char* dgst, int dgst_len, DSA_SIG* sig,
                                    DSA* dsa) {
  return dsa->meth->dsa_do_verify(dgst, dgst_len, sig, dsa);
}

extern "C" OV_API int DSA_sign(int type, const unsigned char* dgst, int dlen, unsigned char* sig,
                               unsigned int* siglen, DSA* dsa) {
  (void)type;
  ov::Owned<DSA_SIG, DSA_SIG_free> s(DSA_do_sign(dgst, dlen, dsa));
  if (!s) {
    *siglen = 0;
    return 0;
  }
  const int n = i2d_DSA_SIG(s.get(), &sig);
  if (n <= 0) {
    *siglen = 0;
    return 0;
  }
  *siglen = static_cast<unsigned int>(n);
  return 1;
}

// The signature must be the DER encoding of what it decodes to: a second encoding of the same
// values (BER lengths, leading zeros, trailing bytes) is refused, so that a signature has one
// form only.
extern "C" OV_API int DSA_verify(int type, const unsigned char* dgst, int dgst_len,
                                 const unsigned char* sigbuf, int siglen, DSA* dsa) {
  (void)type;
  if (siglen <= 0) {
    OV_ERR(DSA, DSA_VERIFY, BAD_SIGNATURE_ENCODING);
    return -1;
  }
  const unsigned char* p = sigbuf;
  ov::Owned<DSA_SIG, DSA_SIG_free> s(d2i_DSA_SIG(nullptr, &p, siglen));
  if (!s) return -1;
  unsigned char* der = nullptr;
  const int derlen = i2d_DSA_SIG(s.get(), &der);
  ov::OwnedMem<unsigned char> der_owner(der);
  if (derlen <= 0) return -1;
  if (derlen != siglen || std::memcmp(der, sigbuf, static_cast<size_t>(derlen)) != 0) {
    OV_ERR(DSA, DSA_VERIFY, BAD_SIGNATURE_ENCODING);
    return -1;
  }
  return DSA_do_verify(dgst, dgst_len, s.get(), dsa);
}
