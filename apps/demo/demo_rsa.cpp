// apps/demo/demo_rsa.cpp: RSA at work: a fresh 2048-bit key checked, a SHA-256 digest signed
// and verified (and a changed digest refused), a message encrypted and decrypted with OAEP,
// modular exponentiation and a prime of 256 bits.
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <orvane/bn.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/obj_mac.h>
#include <orvane/rsa.h>

#include "apps/app.h"

namespace {

struct RsaFree {
  void operator()(RSA* p) const { RSA_free(p); }
};

void print_hex(const char* label, const unsigned char* p, size_t n, size_t show) {
  std::printf("  %s", label);
  for (size_t i = 0; i < n && i < show; ++i) std::printf("%02X", p[i]);
  std::printf(n > show ? "... (%zu bytes)\n" : " (%zu bytes)\n", n);
}

int demo_rsa() {
  std::unique_ptr<RSA, RsaFree> key(RSA_generate_key(2048, RSA_F4, nullptr, nullptr));
  if (!key) return 1;
  std::printf("  generated a %d-bit key, e = %lu; RSA_check_key: %d\n", BN_num_bits(key->n),
              static_cast<unsigned long>(BN_get_word(key->e)), RSA_check_key(key.get()));

  const char text[] = "Orvane signs this line.";
  unsigned char digest[32];
  unsigned int dlen = 0;
  if (!EVP_Digest(text, sizeof(text) - 1, digest, &dlen, EVP_sha256(), nullptr)) return 1;
  std::vector<unsigned char> sig(static_cast<size_t>(RSA_size(key.get())));
  unsigned int slen = 0;
  if (!RSA_sign(NID_sha256, digest, dlen, sig.data(), &slen, key.get())) return 1;
  print_hex("SHA-256 of the line: ", digest, dlen, 32);
  print_hex("PKCS#1 signature:    ", sig.data(), slen, 16);
  const int good = RSA_verify(NID_sha256, digest, dlen, sig.data(), slen, key.get());
  digest[0] ^= 1;
  const int bad = RSA_verify(NID_sha256, digest, dlen, sig.data(), slen, key.get());
  ERR_clear_error();
  std::printf("  verify: %d; verify with one digest bit changed: %d\n", good, bad);

  const char secret[] = "a 48-byte pre-master secret, say, or any message";
  std::vector<unsigned char> ct(sig.size()), pt(sig.size());
  const int clen = RSA_public_encrypt(static_cast<int>(sizeof(secret) - 1),
                                      reinterpret_cast<const unsigned char*>(secret), ct.data(),
                                      key.get(), RSA_PKCS1_OAEP_PADDING);
  if (clen <= 0) return 1;
  print_hex("OAEP ciphertext:     ", ct.data(), static_cast<size_t>(clen), 16);
  const int plen = RSA_private_decrypt(clen, ct.data(), pt.data(), key.get(), RSA_PKCS1_OAEP_PADDING);
  if (plen < 0) return 1;
  std::printf("  decrypted: \"%.*s\"\n", plen, reinterpret_cast<const char*>(pt.data()));
  ct[clen / 2] ^= 1;
  std::printf("  decrypting a changed ciphertext: %d\n",
              RSA_private_decrypt(clen, ct.data(), pt.data(), key.get(), RSA_PKCS1_OAEP_PADDING));
  ERR_clear_error();

  BIGNUM* p = BN_new();
  BN_CTX* ctx = BN_CTX_new();
  const bool prime_ok = p != nullptr && ctx != nullptr &&
                        BN_generate_prime_ex(p, 256, 1, nullptr, nullptr, nullptr);
  if (prime_ok) {
    char* hex = BN_bn2hex(p);
    std::printf("  a 256-bit safe prime: %s (Miller-Rabin: %d)\n", hex,
                BN_is_prime_ex(p, BN_prime_checks, ctx, nullptr));
    CRYPTO_free(hex);
  }
  BN_free(p);
  BN_CTX_free(ctx);
  return good == 1 && bad == 0 && plen == static_cast<int>(sizeof(secret) - 1) &&
                 std::memcmp(pt.data(), secret, sizeof(secret) - 1) == 0 && prime_ok
             ? 0
             : 1;
}

}  // namespace

OV_DEMO_STEP(52, "RSA: a 2048-bit key, a signature and OAEP encryption", demo_rsa);
