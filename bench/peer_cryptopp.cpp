// bench/peer_cryptopp.cpp: the same figures through Crypto++.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/aes.h>
#include <cryptopp/arc4.h>
#include <cryptopp/blowfish.h>
#include <cryptopp/cast.h>
#include <cryptopp/des.h>
#include <cryptopp/hmac.h>
#include <cryptopp/idea.h>
#include <cryptopp/md5.h>
#include <cryptopp/modes.h>
#include <cryptopp/pwdbased.h>
#include <cryptopp/rc2.h>
#include <cryptopp/ripemd.h>
#include <cryptopp/sha.h>

#include <memory>
#include <string>

#include "bench/bench.h"

namespace bench {
namespace {

// Registers closures through add() that run Crypto++ digests, HMAC, ciphers and PBKDF2 over the
// harness's common input() and output() buffers. Bulk figures build and key an object once at
// registration and hold it in a shared_ptr, so the closure does only the data processing.
// Short-message figures instead build, key and destroy the object inside the closure, so set-up
// counts as part of each message. register_cryptopp() is the entry point and must run for either
// kind to be registered.
template <typename H>
void hash_figures(const char* name) {
  for (size_t n : {size_t{8192}, size_t{64}}) {
    auto h = std::make_shared<H>();
    // Capturing the shared_ptr keeps the hash alive after this function returns. One object serves
    // every run because CalculateDigest finishes by restarting the hash. The label knows two
    // sizes: anything but 8192 is named 64B.
    add(std::string(name) + (n == 8192 ? " 8K" : " 64B"), n, "crypto++", [h, n] {
      uint8_t md[64];
      h->CalculateDigest(md, input(), n);
    });
  }
}

template <typename Mode>
void cipher_figure(const char* name, size_t keylen, bool with_iv) {
  std::shared_ptr<Mode> m = std::make_shared<Mode>();
  if (with_iv) m->SetKeyWithIV(key(), keylen, iv());
  else m->SetKey(key(), keylen);
  // The IV is not set again, so each run goes on from the chaining state the last one left. CBC
  // and ECB need whole blocks: 8192 bytes are 512 AES blocks or 1024 blocks of the 8-byte ciphers.
  add(name, 8192, "crypto++", [m] { m->ProcessData(output(), input(), 8192); });
}

template <typename H>
void oneshot_figures(const char* name) {
  // Binds a size by value and returns the closure, so the result outlives the loop variable it
  // came from.
  auto one = [](size_t n) {
    return [n] {
      H h;
      uint8_t md[64];
      h.CalculateDigest(md, input(), n);
    };
  };
  for (size_t n : kDigestOneShotSizes) add(digest_oneshot_name(name, n), n, "crypto++", one(n));
  // The digest length tells which hash H is. That works for the three hashes used here, but
  // RIPEMD160 is also 20 bytes long and would be filed under the SHA-1 name.
  if (H::DIGESTSIZE == 20) add(kSha1OneShot64, 64, "crypto++", one(64));
  if (H::DIGESTSIZE == 32) add(kSha256OneShot64, 64, "crypto++", one(64));
}

void short_message_figures() {
  using namespace CryptoPP;
  oneshot_figures<SHA1>("SHA-1");
  oneshot_figures<SHA256>("SHA-256");
  oneshot_figures<SHA512>("SHA-512");
  for (size_t n : kHmacOneShotSizes) {
    add(hmac_oneshot_name(n), n, "crypto++", [n] {
      HMAC<SHA1> h(key(), 20);
      uint8_t md[20];
      h.CalculateDigest(md, input(), n);
    });
  }
  for (size_t n : kCipherPerMessageSizes) {
    add(cipher_per_message_name(n), n, "crypto++", [n] {
      CBC_Mode<AES>::Encryption e(key(), 16, iv());
      e.ProcessData(output(), input(), n);
    });
  }
  add(kPbkdf2Name, kPbkdf2Bytes, "crypto++", [] {
    uint8_t out[20];
    PKCS5_PBKDF2_HMAC<SHA1> kdf;
    // The 0 is a purpose byte, which PBKDF2 does not use. Password and salt are 8 bytes each, and
    // 20 bytes of output are exactly one SHA-1 block of the derivation.
    kdf.DeriveKey(out, 20, 0, key(), 8, iv(), 8, kPbkdf2Iterations);
  });
}

}  // namespace

void register_cryptopp() {
  using namespace CryptoPP;
  short_message_figures();
  hash_figures<Weak::MD5>("MD5");
  hash_figures<SHA1>("SHA-1");
  hash_figures<SHA256>("SHA-256");
  hash_figures<SHA512>("SHA-512");
  hash_figures<RIPEMD160>("RIPEMD-160");
  for (size_t n : {size_t{8192}, size_t{64}}) {
    // Keyed once: finishing a digest restarts the HMAC under the same key, unlike the one-shot
    // form above that keys for each message.
    auto h = std::make_shared<HMAC<SHA1>>(key(), 20);
    add(std::string("HMAC-SHA1") + (n == 8192 ? " 8K" : " 64B"), n, "crypto++", [h, n] {
      uint8_t md[20];
      h->CalculateDigest(md, input(), n);
    });
  }
  cipher_figure<CBC_Mode<AES>::Encryption>("AES-128-CBC encrypt", 16, true);
  cipher_figure<CBC_Mode<AES>::Decryption>("AES-128-CBC decrypt", 16, true);
  // The same class as AES-128: the 32-byte key length alone selects AES-256.
  cipher_figure<CBC_Mode<AES>::Encryption>("AES-256-CBC encrypt", 32, true);
  cipher_figure<ECB_Mode<AES>::Encryption>("AES-128-ECB encrypt", 16, false);
  cipher_figure<CTR_Mode<AES>::Encryption>("AES-128-CTR", 16, true);
  cipher_figure<CFB_Mode<AES>::Encryption>("AES-128-CFB128 encrypt", 16, true);
  cipher_figure<OFB_Mode<AES>::Encryption>("AES-128-OFB", 16, true);
  cipher_figure<CBC_Mode<DES>::Encryption>("DES-CBC encrypt", 8, true);
  cipher_figure<CBC_Mode<DES_EDE3>::Encryption>("DES-EDE3-CBC encrypt", 24, true);
  cipher_figure<CBC_Mode<DES_EDE3>::Decryption>("DES-EDE3-CBC decrypt", 24, true);
  {
    auto rc4 = std::make_shared<Weak::ARC4>(key(), 16);
    add("RC4", 8192, "crypto++", [rc4] { rc4->ProcessData(output(), input(), 8192); });
  }
  cipher_figure<CBC_Mode<Blowfish>::Encryption>("Blowfish-CBC encrypt", 16, true);
  cipher_figure<CBC_Mode<CAST128>::Encryption>("CAST5-CBC encrypt", 16, true);
  cipher_figure<CBC_Mode<RC2>::Encryption>("RC2-CBC encrypt", 16, true);
  cipher_figure<CBC_Mode<IDEA>::Encryption>("IDEA-CBC encrypt", 16, true);
}

}  // namespace bench
