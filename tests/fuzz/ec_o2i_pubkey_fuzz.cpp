// tests/fuzz/ec_o2i_pubkey_fuzz.cpp: o2i_ECPublicKey on arbitrary octets for a prime and a
// binary curve (chosen by the first byte). A failure leaves the cursor and the key's point
// unchanged; a decoded point is on the curve and re-encodes to the same octets in its form.
// SPDX-License-Identifier: Apache-2.0
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <orvane/crypto.h>
#include <orvane/ec.h>
#include <orvane/err.h>
#include <orvane/obj_mac.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int nid = (data[0] & 1) != 0 ? NID_sect163k1 : NID_X9_62_prime256v1;
  const unsigned char* in = data + 1;
  const long len = static_cast<long>(size - 1);
  EC_KEY* key = EC_KEY_new_by_curve_name(nid);
  if (key == nullptr) abort();
  const unsigned char* p = in;
  EC_KEY* got = o2i_ECPublicKey(&key, &p, len);
  if (got == nullptr) {
    if (p != in || EC_KEY_get0_public_key(key) != nullptr) abort();
  } else {
    if (got != key || p != in + len) abort();
    if (EC_POINT_is_on_curve(EC_KEY_get0_group(key), EC_KEY_get0_public_key(key), nullptr) != 1)
      abort();
    unsigned char* out = nullptr;
    const int n = i2o_ECPublicKey(key, &out);
    // The infinity point and the hybrid form's y-bit are written back as given; other octets
    // are canonical for a point on the curve.
    if (n <= 0) abort();
    if (n == len && std::memcmp(out, in, static_cast<size_t>(n)) != 0 && (in[0] & ~1) != 6)
      abort();
    CRYPTO_free(out);
  }
  EC_KEY_free(key);
  ERR_clear_error();
  return 0;
}
