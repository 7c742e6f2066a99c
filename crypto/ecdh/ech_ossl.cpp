// crypto/ecdh/ech_ossl.cpp: the built-in ECDH method and the per-key method record. The peer's
// point is checked to lie in the prime-order subgroup before it meets the private value.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/bn.h>
#include <orvane/crypto.h>
#include <orvane/ec.h>
#include <orvane/ecdh.h>
#include <orvane/err.h>
#include <orvane/obj_mac.h>

#include <climits>
#include <cstring>

#include "crypto/internal/ec.h"
#include "crypto/internal/ec_method_data.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

namespace {

// Derives a shared secret from a private key and a peer's point. The public ECDH_compute_key looks
// up the key's method record through ecdh_check and calls the method stored there, which may be
// the built-in compute_key. That routine validates the peer, multiplies, and either copies out the
// x coordinate or passes it through the caller's KDF. The process-wide default_method decides what
// ECDH_get_default_method hands out, with the built-in table as fallback.
int compute_key(void* out, size_t outlen, const EC_POINT* pub_key, EC_KEY* ecdh, ECDH_KDF kdf);

const ECDH_METHOD kOrvaneMethod = {"Orvane ECDH method", compute_key, 0, nullptr};
// Null selects kOrvaneMethod, so setting null restores the built-in method.
const ECDH_METHOD* default_method = nullptr;

// The per-key record, found in the key's method data by its functions.
using EcdhData = ov::ec::MethodData<ECDH_METHOD, CRYPTO_EX_INDEX_ECDH, ENGINE_get_default_ECDH,
                                   ENGINE_get_ECDH, ECDH_get_default_method>;

// Returns the key's record, or null with an error queued; any reason other than an engine failure
// is reported as an allocation failure.
EcdhData* ecdh_check(EC_KEY* key) {
  int reason = 0;
  EcdhData* d = EcdhData::of(key, &reason);
  if (d != nullptr) return d;
  if (reason == ERR_R_ENGINE_LIB)
    OV_ERR_R(ECDH, ECDH_CHECK, ERR_R_ENGINE_LIB);
  else
    OV_ERR_R(ECDH, ECDH_CHECK, ERR_R_MALLOC_FAILURE);
  return d;
}

// Returns the number of bytes produced, or -1 on failure.
int compute_key(void* out, size_t outlen, const EC_POINT* pub_key, EC_KEY* ecdh, ECDH_KDF kdf) {
  // The length is returned as an int, so a larger request could not be reported.
  if (outlen > static_cast<size_t>(INT_MAX)) {
    OV_ERR_R(ECDH, ECDH_COMPUTE_KEY, ERR_R_MALLOC_FAILURE);
    return -1;
  }
  const BIGNUM* priv = EC_KEY_get0_private_key(ecdh);
  const EC_GROUP* group = EC_KEY_get0_group(ecdh);
  if (priv == nullptr || group == nullptr) {
    OV_ERR(ECDH, ECDH_COMPUTE_KEY, NO_PRIVATE_VALUE);
    return -1;
  }
  int ret = -1;
  BN_CTX* ctx = BN_CTX_new();
  // Rounds the field degree up to whole bytes: 521 bits give 66.
  const size_t buflen = (static_cast<size_t>(EC_GROUP_get_degree(group)) + 7) / 8;
  auto* buf = static_cast<unsigned char*>(OV_MALLOC(buflen));
  size_t len = 0;
  if (ctx == nullptr || buf == nullptr) {
    OV_ERR_R(ECDH, ECDH_COMPUTE_KEY, ERR_R_MALLOC_FAILURE);
    goto err;
  }
  // Must come before the multiplication, so that a point outside the subgroup never meets priv.
  // Any result but 1 counts as refusal, errors included.
  if (ov::ec::check_peer_point(group, pub_key, ctx) != 1) {
    OV_ERR(ECDH, ECDH_COMPUTE_KEY, POINT_ARITHMETIC_FAILURE);
    goto err;
  }
  // x of priv * peer, written at the field's width: no step depends on the value of x.
  if (!ov::ec::mul_secret_x_ct(group, priv, pub_key, buf, buflen, ctx)) {
    OV_ERR(ECDH, ECDH_COMPUTE_KEY, POINT_ARITHMETIC_FAILURE);
    goto err;
  }
  if (kdf == nullptr) {
    // Without a KDF the output is the leading bytes of x: for a 32-byte field, outlen 20 yields
    // the first 20 and outlen 64 yields 32.
    len = outlen < buflen ? outlen : buflen;
    std::memcpy(out, buf, len);
    ret = static_cast<int>(len);
  } else {
    // n goes in as the room in out and comes back as the length the KDF reports.
    size_t n = outlen;
    if (kdf(buf, buflen, out, &n) == nullptr) {
      OV_ERR(ECDH, ECDH_COMPUTE_KEY, KDF_FAILED);
      goto err;
    }
    ret = static_cast<int>(n);
  }
err:
  // buf holds the raw shared x, so it is wiped before release on success and failure; the null
  // test covers a failed allocation.
  if (buf != nullptr) ORVANE_cleanse(buf, buflen);
  OV_FREE(buf);
  BN_CTX_free(ctx);
  return ret;
}

}  // namespace

extern "C" OV_API const ECDH_METHOD* ECDH_Orvane(void) { return &kOrvaneMethod; }

// Keeps the pointer, not a copy, so the table must outlive its use as the default.
extern "C" OV_API void ECDH_set_default_method(const ECDH_METHOD* meth) { default_method = meth; }

extern "C" OV_API const ECDH_METHOD* ECDH_get_default_method(void) {
  return default_method != nullptr ? default_method : &kOrvaneMethod;
}

OV_EC_METHOD_DATA_FUNCTIONS(ECDH, ECDH_METHOD, EcdhData, ecdh_check, CRYPTO_EX_INDEX_ECDH)

extern "C" OV_API int ECDH_compute_key(void* out, size_t outlen, const EC_POINT* pub_key,
                                       EC_KEY* ecdh, ECDH_KDF kdf) {
  EcdhData* d = ecdh_check(ecdh);
  if (d == nullptr) return -1;
  return d->meth->compute_key(out, outlen, pub_key, ecdh, kdf);
}
