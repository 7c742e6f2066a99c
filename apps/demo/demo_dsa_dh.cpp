// apps/demo/demo_dsa_dh.cpp: public-key work with DSA and Diffie-Hellman: DSA parameters from a
// seed (with the counter and h that let anyone check them), a key, a signature and its check
// (and the check of a tampered digest), then a Diffie-Hellman agreement between two parties
// over the parameters of that group.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <orvane/bn.h>
#include <orvane/dh.h>
#include <orvane/dsa.h>
#include <orvane/err.h>
#include <orvane/rand.h>
#include <orvane/sha.h>

#include "apps/app.h"

namespace {

struct DsaFree {
  void operator()(DSA* p) const { DSA_free(p); }
};
struct DhFree {
  void operator()(DH* p) const { DH_free(p); }
};
struct SigFree {
  void operator()(DSA_SIG* p) const { DSA_SIG_free(p); }
};

std::string head_hex(const BIGNUM* a) {
  char* s = BN_bn2hex(a);
  std::string out = s != nullptr ? s : "<error>";
  CRYPTO_free(s);
  return out.size() > 24 ? out.substr(0, 24) + "..." : out;
}

int demo_dsa_dh() {
  std::unique_ptr<DSA, DsaFree> dsa(DSA_new());
  if (!dsa) return 1;
  unsigned char seed[20];
  if (RAND_pseudo_bytes(seed, sizeof(seed)) < 0) return 1;
  int counter = 0;
  unsigned long h = 0;
  if (!DSA_generate_parameters_ex(dsa.get(), 1024, seed, sizeof(seed), &counter, &h, nullptr))
    return 1;
  std::printf("  DSA parameters: p %d bits (%s), q %d bits, counter %d, h %lu\n",
              BN_num_bits(dsa->p), head_hex(dsa->p).c_str(), BN_num_bits(dsa->q), counter, h);
  if (!DSA_generate_key(dsa.get())) return 1;
  std::printf("  key: y = g^x mod p = %s\n", head_hex(dsa->pub_key).c_str());

  const char msg[] = "Orvane signs this message";
  unsigned char md[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(msg), std::strlen(msg), md);
  std::vector<unsigned char> sig(static_cast<size_t>(DSA_size(dsa.get())));
  unsigned int siglen = 0;
  if (!DSA_sign(0, md, sizeof(md), sig.data(), &siglen, dsa.get())) return 1;
  const int good = DSA_verify(0, md, sizeof(md), sig.data(), static_cast<int>(siglen), dsa.get());
  md[0] ^= 1;
  const int bad = DSA_verify(0, md, sizeof(md), sig.data(), static_cast<int>(siglen), dsa.get());
  std::printf("  signature: %u DER bytes (at most %d); verifies: %d; tampered digest: %d\n",
              siglen, DSA_size(dsa.get()), good, bad);

  // Two parties agree on a secret over the group of the DSA key (its q comes along, so each
  // side also checks that the other's value lies in the subgroup).
  std::unique_ptr<DH, DhFree> alice(DSA_dup_DH(dsa.get())), bob(DSA_dup_DH(dsa.get()));
  if (!alice || !bob) return 1;
  for (DH* party : {alice.get(), bob.get()}) {
    BN_clear_free(party->priv_key);
    party->priv_key = nullptr;
    BN_free(party->pub_key);
    party->pub_key = nullptr;
    if (!DH_generate_key(party)) return 1;
  }
  std::vector<unsigned char> za(static_cast<size_t>(DH_size(alice.get()))), zb(za.size());
  const int na = DH_compute_key(za.data(), bob->pub_key, alice.get());
  const int nb = DH_compute_key(zb.data(), alice->pub_key, bob.get());
  const bool same = na > 0 && na == nb && std::memcmp(za.data(), zb.data(), za.size()) == 0;
  std::printf("  DH: private values of %d bits; secrets of %d and %d bytes, equal: %s\n",
              alice->length, na, nb, same ? "yes" : "NO");
  return good == 1 && bad == 0 && same ? 0 : 1;
}

}  // namespace

OV_DEMO_STEP(52, "DSA: parameters, a key and a signature; a Diffie-Hellman agreement",
             demo_dsa_dh);
