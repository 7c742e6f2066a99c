// bench/ours.cpp: our figures, through the EVP layer as applications use it ("orvane") and
// through the low-level API ("orvane-lowlevel") where that differs.
#include <orvane/aes.h>
#include <orvane/blowfish.h>
#include <orvane/cast.h>
#include <orvane/des.h>
#include <orvane/evp.h>
#include <orvane/hmac.h>
#include <orvane/idea.h>
#include <orvane/md5.h>
#include <orvane/rc2.h>
#include <orvane/rc4.h>
#include <orvane/ripemd.h>
#include <orvane/sha.h>

#include <cstring>
#include <string>

#include "bench/bench.h"

namespace bench {
namespace {

// Registers this library's digest, HMAC, cipher and key derivation figures, each a name and byte
// count with a closure to be timed. Implementations are grouped by figure name, so a low-level
// closure must repeat the EVP figure's name exactly to share its row. Keys are mostly set up at
// registration, so the shared key and IV must be filled before register_orvane runs. Much of the
// state is static or on the heap so that it outlives registration, and it carries over between
// calls, so closures must run one at a time.
void digest_figures(const char* name, const EVP_MD* md) {
  for (size_t n : {size_t{8192}, size_t{64}}) {
    add(std::string(name) + (n == 8192 ? " 8K" : " 64B"), n, "orvane", [md, n] {
      // One context serves every digest and size registered here, because all copies of the
      // closure share its static.
      static EVP_MD_CTX ctx;
      unsigned char out[EVP_MAX_MD_SIZE];
      unsigned int len;
      EVP_DigestInit_ex(&ctx, md, nullptr);
      EVP_DigestUpdate(&ctx, input(), n);
      EVP_DigestFinal_ex(&ctx, out, &len);
    });
  }
}

// The functions are template arguments, so each digest gets its own closure with its calls fixed
// at compile time. Unlike the EVP figures, the context is new on each call.
template <typename Ctx, auto Init, auto Update, auto Final>
void lowlevel_digest(const char* name) {
  for (size_t n : {size_t{8192}, size_t{64}}) {
    add(std::string(name) + (n == 8192 ? " 8K" : " 64B"), n, "orvane-lowlevel", [n] {
      Ctx c;
      unsigned char out[64];
      Init(&c);
      Update(&c, input(), n);
      Final(out, &c);
    });
  }
}

// Sets the key once, so that calls time bulk data alone. The closure holds only a pointer to the
// context, which must therefore stay allocated as long as the figure can run.
void cipher_figure(const char* name, const EVP_CIPHER* cipher, bool decrypt) {
  auto* ctx = new EVP_CIPHER_CTX;
  EVP_CIPHER_CTX_init(ctx);
  EVP_CipherInit_ex(ctx, cipher, nullptr, key(), iv(), decrypt ? 0 : 1);
  // 8192 bytes are whole blocks for both 8-byte and 16-byte ciphers, so without padding each
  // update outputs everything and needs no final call. It also lets decryption run on random
  // input, which carries no valid padding.
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  add(name, 8192, "orvane", [ctx] {
    int outl = 0;
    EVP_CipherUpdate(ctx, output(), &outl, input(), 8192);
  });
}

// The calls applications make most: one-shot digests and HMACs of short messages, a new cipher
// context per message, and password-based key derivation.
void short_message_figures() {
  struct Md {
    const char* name;
    const EVP_MD* md;
  };
  for (const Md& d : {Md{"SHA-1", EVP_sha1()}, Md{"SHA-256", EVP_sha256()}, Md{"SHA-512", EVP_sha512()}}) {
    for (size_t n : kDigestOneShotSizes) {
      // The md pointer is copied because d no longer exists when the closure runs.
      add(digest_oneshot_name(d.name, n), n, "orvane", [md = d.md, n] {
        unsigned char out[EVP_MAX_MD_SIZE];
        unsigned int len;
        EVP_Digest(input(), n, out, &len, md, nullptr);
      });
    }
  }
  add(kSha1OneShot64, 64, "orvane", [] {
    unsigned char out[SHA_DIGEST_LENGTH];
    SHA1(input(), 64, out);
  });
  add(kSha256OneShot64, 64, "orvane", [] {
    unsigned char out[SHA256_DIGEST_LENGTH];
    SHA256(input(), 64, out);
  });
  for (size_t n : kHmacOneShotSizes) {
    add(hmac_oneshot_name(n), n, "orvane", [n] {
      unsigned char out[EVP_MAX_MD_SIZE];
      unsigned int len;
      HMAC(EVP_sha1(), key(), 20, input(), n, out, &len);
    });
  }
  for (size_t n : kCipherPerMessageSizes) {
    add(cipher_per_message_name(n), n, "orvane", [n] {
      EVP_CIPHER_CTX ctx;
      int outl = 0, finl = 0;
      EVP_CIPHER_CTX_init(&ctx);
      EVP_EncryptInit_ex(&ctx, EVP_aes_128_cbc(), nullptr, key(), iv());
      EVP_CIPHER_CTX_set_padding(&ctx, 0);
      EVP_EncryptUpdate(&ctx, output(), &outl, input(), static_cast<int>(n));
      // Every size here is a multiple of 16, so with padding off this adds no bytes; it is timed
      // as part of a complete message.
      EVP_EncryptFinal_ex(&ctx, output() + outl, &finl);
      EVP_CIPHER_CTX_cleanup(&ctx);
    });
  }
  // kPbkdf2Bytes is 10000 * 128 = 1280000, so a call taking 5 ms is reported as 256 MB/s.
  add(kPbkdf2Name, kPbkdf2Bytes, "orvane", [] {
    unsigned char out[20];
    PKCS5_PBKDF2_HMAC_SHA1(reinterpret_cast<const char*>(key()), 8, iv(), 8, kPbkdf2Iterations, 20, out);
  });
}

}  // namespace

// Call this once per process: add appends without looking for duplicates. With lowlevel_too false
// each figure has a single implementation, the impls[0] that the portable child times.
void register_orvane(bool lowlevel_too) {
  short_message_figures();
  digest_figures("MD5", EVP_md5());
  digest_figures("SHA-1", EVP_sha1());
  digest_figures("SHA-256", EVP_sha256());
  digest_figures("SHA-512", EVP_sha512());
  digest_figures("RIPEMD-160", EVP_ripemd160());
  static HMAC_CTX hmac;
  HMAC_CTX_init(&hmac);
  HMAC_Init_ex(&hmac, key(), 20, EVP_sha1(), nullptr);
  for (size_t n : {size_t{8192}, size_t{64}}) {
    add(std::string("HMAC-SHA1") + (n == 8192 ? " 8K" : " 64B"), n, "orvane", [n] {
      unsigned char md[20];
      unsigned int len;
      // A null key and digest restart with the key set at registration, so key setup is left out
      // here, unlike in the one-shot HMAC() figures.
      HMAC_Init_ex(&hmac, nullptr, 0, nullptr, nullptr);
      HMAC_Update(&hmac, input(), n);
      HMAC_Final(&hmac, md, &len);
    });
  }
  cipher_figure("AES-128-CBC encrypt", EVP_aes_128_cbc(), false);
  cipher_figure("AES-128-CBC decrypt", EVP_aes_128_cbc(), true);
  cipher_figure("AES-256-CBC encrypt", EVP_aes_256_cbc(), false);
  cipher_figure("AES-128-ECB encrypt", EVP_aes_128_ecb(), false);
  cipher_figure("AES-128-CFB128 encrypt", EVP_aes_128_cfb128(), false);
  cipher_figure("AES-128-OFB", EVP_aes_128_ofb(), false);
  cipher_figure("DES-CBC encrypt", EVP_des_cbc(), false);
  cipher_figure("DES-EDE3-CBC encrypt", EVP_des_ede3_cbc(), false);
  cipher_figure("DES-EDE3-CBC decrypt", EVP_des_ede3_cbc(), true);
  cipher_figure("RC4", EVP_rc4(), false);
  cipher_figure("Blowfish-CBC encrypt", EVP_bf_cbc(), false);
  cipher_figure("CAST5-CBC encrypt", EVP_cast5_cbc(), false);
  cipher_figure("RC2-CBC encrypt", EVP_rc2_cbc(), false);
  cipher_figure("IDEA-CBC encrypt", EVP_idea_cbc(), false);

  // AES-128-CTR has no EVP cipher in this API: applications call AES_ctr128_encrypt.
  static AES_KEY aes128, aes128d, aes256;
  AES_set_encrypt_key(key(), 128, &aes128);
  AES_set_decrypt_key(key(), 128, &aes128d);
  AES_set_encrypt_key(key(), 256, &aes256);
  // Calls update ivb in place, so each continues the chain or counter where the last user left it;
  // this is harmless because no output is checked. The ciphers with 8-byte blocks below use its
  // first 8 bytes. For CTR, ecount and num must start at zero, as statics do, and 8192 bytes are
  // 512 whole blocks, so num is 0 again after each call.
  static unsigned char ivb[16], ecount[16];
  static unsigned int num;
  std::memcpy(ivb, iv(), 16);
  add("AES-128-CTR", 8192, "orvane",
      [] { AES_ctr128_encrypt(input(), output(), 8192, &aes128, ivb, ecount, &num); });
  if (!lowlevel_too) return;

  lowlevel_digest<MD5_CTX, MD5_Init, MD5_Update, MD5_Final>("MD5");
  lowlevel_digest<SHA_CTX, SHA1_Init, SHA1_Update, SHA1_Final>("SHA-1");
  lowlevel_digest<SHA256_CTX, SHA256_Init, SHA256_Update, SHA256_Final>("SHA-256");
  lowlevel_digest<SHA512_CTX, SHA512_Init, SHA512_Update, SHA512_Final>("SHA-512");
  lowlevel_digest<RIPEMD160_CTX, RIPEMD160_Init, RIPEMD160_Update, RIPEMD160_Final>("RIPEMD-160");
  add("AES-128-CBC encrypt", 8192, "orvane-lowlevel",
      [] { AES_cbc_encrypt(input(), output(), 8192, &aes128, ivb, AES_ENCRYPT); });
  add("AES-128-CBC decrypt", 8192, "orvane-lowlevel",
      [] { AES_cbc_encrypt(input(), output(), 8192, &aes128d, ivb, AES_DECRYPT); });
  add("AES-256-CBC encrypt", 8192, "orvane-lowlevel",
      [] { AES_cbc_encrypt(input(), output(), 8192, &aes256, ivb, AES_ENCRYPT); });
  add("AES-128-CFB128 encrypt", 8192, "orvane-lowlevel", [] {
    int n = 0;
    AES_cfb128_encrypt(input(), output(), 8192, &aes128, ivb, &n, AES_ENCRYPT);
  });
  add("AES-128-OFB", 8192, "orvane-lowlevel", [] {
    int n = 0;
    AES_ofb128_encrypt(input(), output(), 8192, &aes128, ivb, &n);
  });
  // dk takes the first 24 of the 32 key bytes, and single DES uses k1 alone.
  static DES_key_schedule k1, k2, k3;
  static DES_cblock dk[3];
  std::memcpy(dk, key(), sizeof dk);
  DES_set_key_unchecked(&dk[0], &k1);
  DES_set_key_unchecked(&dk[1], &k2);
  DES_set_key_unchecked(&dk[2], &k3);
  static DES_cblock div;
  add("DES-CBC encrypt", 8192, "orvane-lowlevel",
      [] { DES_ncbc_encrypt(input(), output(), 8192, &k1, &div, DES_ENCRYPT); });
  add("DES-EDE3-CBC encrypt", 8192, "orvane-lowlevel",
      [] { DES_ede3_cbc_encrypt(input(), output(), 8192, &k1, &k2, &k3, &div, DES_ENCRYPT); });
  add("DES-EDE3-CBC decrypt", 8192, "orvane-lowlevel",
      [] { DES_ede3_cbc_encrypt(input(), output(), 8192, &k1, &k2, &k3, &div, DES_DECRYPT); });
  // The key is set once and the keystream runs on from call to call, so only generating and
  // applying it is timed.
  static RC4_KEY rc4;
  RC4_set_key(&rc4, 16, key());
  add("RC4", 8192, "orvane-lowlevel", [] { RC4(&rc4, 8192, input(), output()); });
  static BF_KEY bf;
  BF_set_key(&bf, 16, key());
  add("Blowfish-CBC encrypt", 8192, "orvane-lowlevel",
      [] { BF_cbc_encrypt(input(), output(), 8192, &bf, ivb, BF_ENCRYPT); });
  static CAST_KEY cast;
  CAST_set_key(&cast, 16, key());
  add("CAST5-CBC encrypt", 8192, "orvane-lowlevel",
      [] { CAST_cbc_encrypt(input(), output(), 8192, &cast, ivb, CAST_ENCRYPT); });
  static RC2_KEY rc2;
  RC2_set_key(&rc2, 16, key(), 128);
  add("RC2-CBC encrypt", 8192, "orvane-lowlevel",
      [] { RC2_cbc_encrypt(input(), output(), 8192, &rc2, ivb, RC2_ENCRYPT); });
  static IDEA_KEY_SCHEDULE idea;
  // This schedule serves encryption only; decrypting with IDEA would need a second one derived
  // from it.
  idea_set_encrypt_key(key(), &idea);
  add("IDEA-CBC encrypt", 8192, "orvane-lowlevel",
      [] { idea_cbc_encrypt(input(), output(), 8192, &idea, ivb, IDEA_ENCRYPT); });
}

}  // namespace bench
