// apps/demo/demo_ec_keys.cpp: elliptic-curve keys on a prime curve (P-256) and a binary curve
// (sect283k1): a key pair and its check, an ECDSA signature with its check (and the check of a
// tampered digest), and an ECDH agreement between two parties.
#include <cstdio>
#include <cstring>
#include <vector>

#include <orvane/ec.h>
#include <orvane/ecdh.h>
#include <orvane/ecdsa.h>
#include <orvane/obj_mac.h>
#include <orvane/objects.h>
#include <orvane/sha.h>

#include "apps/app.h"

namespace {

// Runs the whole key exercise on one curve and reports whether every part came out as expected.
// Two key pairs are made; alice signs and verifies, then both sides derive a shared secret from
// their own private key and the other's public one. demo_ec_keys calls it for the prime curve
// first and skips the binary curve if that fails.
bool one_curve(int nid) {
  EC_KEY* alice = EC_KEY_new_by_curve_name(nid);
  EC_KEY* bob = EC_KEY_new_by_curve_name(nid);
  bool ok = alice != nullptr && bob != nullptr && EC_KEY_generate_key(alice) == 1 &&
            EC_KEY_generate_key(bob) == 1 && EC_KEY_check_key(alice) == 1;
  if (ok) {
    const char msg[] = "Orvane signs this message";
    unsigned char md[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(msg), std::strlen(msg), md);
    // ECDSA_size is an upper bound and siglen the length actually written. For P-256 the bound is
    // 72: two integers of up to 33 bytes with 2-byte headers, plus 2 for the sequence.
    std::vector<unsigned char> sig(static_cast<size_t>(ECDSA_size(alice)));
    unsigned int siglen = 0;
    ok = ECDSA_sign(0, md, sizeof(md), sig.data(), &siglen, alice) == 1;
    const int good = ECDSA_verify(0, md, sizeof(md), sig.data(), static_cast<int>(siglen), alice);
    // Flips one bit of the digest after the good check, so the same signature must now fail.
    md[0] ^= 1;
    const int bad = ECDSA_verify(0, md, sizeof(md), sig.data(), static_cast<int>(siglen), alice);
    // 80 bytes leave room for either secret: 32 bytes for 256 bits, 36 for 283.
    std::vector<unsigned char> za(80), zb(80);
    const int na = ECDH_compute_key(za.data(), za.size(), EC_KEY_get0_public_key(bob), alice,
                                    nullptr);
    const int nb = ECDH_compute_key(zb.data(), zb.size(), EC_KEY_get0_public_key(alice), bob,
                                    nullptr);
    // na > 0 matters: two failed calls could return equal values and leave equal zero-filled
    // buffers. Comparing all 80 bytes works because the unused tails are zero in both.
    const bool same = na > 0 && na == nb && std::memcmp(za.data(), zb.data(), za.size()) == 0;
    std::printf("  %s (%d-bit field): ECDSA signature of %u bytes, valid %d, tampered %d; "
                "ECDH secrets of %d and %d bytes, equal: %s\n",
                OBJ_nid2sn(nid), EC_GROUP_get_degree(EC_KEY_get0_group(alice)), siglen, good, bad,
                na, nb, same ? "yes" : "NO");
    ok = ok && good == 1 && bad == 0 && same;
  }
  EC_KEY_free(alice);
  EC_KEY_free(bob);
  return ok;
}

int demo_ec_keys() {
  return one_curve(NID_X9_62_prime256v1) && one_curve(NID_sect283k1) ? 0 : 1;
}

}  // namespace

OV_DEMO_STEP(53, "EC keys: ECDSA signatures and ECDH agreement on a prime and a binary curve",
             demo_ec_keys);
