// bench/peer_gcrypt.cpp: the same figures through libgcrypt.
#include <gcrypt.h>

#include <string>

#include "bench/bench.h"

namespace bench {
namespace {

// Registers libgcrypt digests, HMAC, ciphers and PBKDF2 as closures over the harness's common
// input() and output() buffers. Bulk cipher and HMAC figures use handles opened and keyed at
// registration, which stay open for the closures. Short-message figures go through the whole cycle
// in each run, from opening and keying a handle to closing it, or use a single one-call function.
// register_gcrypt() must initialise the library before anything else here touches it.
void hash_figures(const char* name, int algo) {
  for (size_t n : {size_t{8192}, size_t{64}}) {
    add(std::string(name) + (n == 8192 ? " 8K" : " 64B"), n, "libgcrypt", [=] {
      static uint8_t md[64];
      gcry_md_hash_buffer(algo, md, input(), n);
    });
  }
}

void cipher_figure(const char* name, int algo, int mode, size_t keylen, bool decrypt) {
  gcry_cipher_hd_t h;
  // An algorithm or mode the library refuses leaves its figure out and lets the others go on.
  if (gcry_cipher_open(&h, algo, mode, 0) != 0) return;
  gcry_cipher_setkey(h, key(), keylen);
  // The IV length follows the cipher: 16 bytes for AES, 8 for DES, Blowfish and the other 64-bit
  // block ciphers.
  size_t blk = gcry_cipher_get_algo_blklen(algo);
  // CTR takes its starting counter through a call of its own. ECB and the stream mode take no IV,
  // and the remaining modes take a plain one.
  if (mode == GCRY_CIPHER_MODE_CTR) gcry_cipher_setctr(h, iv(), blk);
  else if (mode != GCRY_CIPHER_MODE_ECB && mode != GCRY_CIPHER_MODE_STREAM) gcry_cipher_setiv(h, iv(), blk);
  // The handle is copied into the closure and its chaining state carries over between runs.
  // Decryption can read the plain input buffer because these modes have neither padding nor a tag
  // to check.
  add(name, 8192, "libgcrypt", [=] {
    if (decrypt) gcry_cipher_decrypt(h, output(), 8192, input(), 8192);
    else gcry_cipher_encrypt(h, output(), 8192, input(), 8192);
  });
}

void short_message_figures() {
  struct Md {
    const char* name;
    int algo;
  };
  for (const Md& d : {Md{"SHA-1", GCRY_MD_SHA1}, Md{"SHA-256", GCRY_MD_SHA256}, Md{"SHA-512", GCRY_MD_SHA512}}) {
    // Copies the algorithm number out of d, which refers to an element of a list that is gone once
    // the loop ends.
    auto one = [algo = d.algo](size_t n) {
      return [=] {
        uint8_t md[64];
        gcry_md_hash_buffer(algo, md, input(), n);
      };
    };
    for (size_t n : kDigestOneShotSizes) add(digest_oneshot_name(d.name, n), n, "libgcrypt", one(n));
    if (d.algo == GCRY_MD_SHA1) add(kSha1OneShot64, 64, "libgcrypt", one(64));
    if (d.algo == GCRY_MD_SHA256) add(kSha256OneShot64, 64, "libgcrypt", one(64));
  }
  for (size_t n : kHmacOneShotSizes) {
    add(hmac_oneshot_name(n), n, "libgcrypt", [n] {
      gcry_mac_hd_t h;
      uint8_t md[20];
      // Both input and output: gcry_mac_read takes the room in md from it and stores the length
      // written, so it is set afresh in each run.
      size_t len = sizeof md;
      if (gcry_mac_open(&h, GCRY_MAC_HMAC_SHA1, 0, nullptr) != 0) return;
      gcry_mac_setkey(h, key(), 20);
      gcry_mac_write(h, input(), n);
      gcry_mac_read(h, md, &len);
      gcry_mac_close(h);
    });
  }
  for (size_t n : kCipherPerMessageSizes) {
    add(cipher_per_message_name(n), n, "libgcrypt", [n] {
      gcry_cipher_hd_t h;
      if (gcry_cipher_open(&h, GCRY_CIPHER_AES128, GCRY_CIPHER_MODE_CBC, 0) != 0) return;
      gcry_cipher_setkey(h, key(), 16);
      gcry_cipher_setiv(h, iv(), 16);
      gcry_cipher_encrypt(h, output(), n, input(), n);
      gcry_cipher_close(h);
    });
  }
  add(kPbkdf2Name, kPbkdf2Bytes, "libgcrypt", [] {
    uint8_t out[20];
    // Password and salt are 8 bytes each. The hash goes in as the subalgorithm of the PBKDF2
    // choice, and 20 bytes of output are one SHA-1 block.
    gcry_kdf_derive(key(), 8, GCRY_KDF_PBKDF2, GCRY_MD_SHA1, iv(), 8, kPbkdf2Iterations, 20, out);
  });
}

}  // namespace

void register_gcrypt() {
  // Must come first, since this call also initialises the library. The null argument asks for no
  // minimum version.
  gcry_check_version(nullptr);
  // Has to precede the call that declares initialisation finished. No secure memory pool is set
  // up.
  gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
  gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
  short_message_figures();
  hash_figures("MD5", GCRY_MD_MD5);
  hash_figures("SHA-1", GCRY_MD_SHA1);
  hash_figures("SHA-256", GCRY_MD_SHA256);
  hash_figures("SHA-512", GCRY_MD_SHA512);
  hash_figures("RIPEMD-160", GCRY_MD_RMD160);
  // Static, so the closures below can use it without capturing it. Both sizes share this one keyed
  // handle.
  static gcry_md_hd_t hmac;
  gcry_md_open(&hmac, GCRY_MD_SHA1, GCRY_MD_FLAG_HMAC);
  gcry_md_setkey(hmac, key(), 20);
  for (size_t n : {size_t{8192}, size_t{64}}) {
    add(std::string("HMAC-SHA1") + (n == 8192 ? " 8K" : " 64B"), n, "libgcrypt", [n] {
      // Drops the previous message but keeps the key, so a run costs no new key set-up.
      gcry_md_reset(hmac);
      gcry_md_write(hmac, input(), n);
      (void)gcry_md_read(hmac, GCRY_MD_SHA1);
    });
  }
  cipher_figure("AES-128-CBC encrypt", GCRY_CIPHER_AES128, GCRY_CIPHER_MODE_CBC, 16, false);
  cipher_figure("AES-128-CBC decrypt", GCRY_CIPHER_AES128, GCRY_CIPHER_MODE_CBC, 16, true);
  // The algorithm number fixes the key size here, so it and the 32-byte length must change
  // together.
  cipher_figure("AES-256-CBC encrypt", GCRY_CIPHER_AES256, GCRY_CIPHER_MODE_CBC, 32, false);
  cipher_figure("AES-128-ECB encrypt", GCRY_CIPHER_AES128, GCRY_CIPHER_MODE_ECB, 16, false);
  cipher_figure("AES-128-CTR", GCRY_CIPHER_AES128, GCRY_CIPHER_MODE_CTR, 16, false);
  cipher_figure("AES-128-CFB128 encrypt", GCRY_CIPHER_AES128, GCRY_CIPHER_MODE_CFB, 16, false);
  cipher_figure("AES-128-OFB", GCRY_CIPHER_AES128, GCRY_CIPHER_MODE_OFB, 16, false);
  cipher_figure("DES-CBC encrypt", GCRY_CIPHER_DES, GCRY_CIPHER_MODE_CBC, 8, false);
  cipher_figure("DES-EDE3-CBC encrypt", GCRY_CIPHER_3DES, GCRY_CIPHER_MODE_CBC, 24, false);
  cipher_figure("DES-EDE3-CBC decrypt", GCRY_CIPHER_3DES, GCRY_CIPHER_MODE_CBC, 24, true);
  // RC4 runs in the stream mode, which takes the branch without an IV.
  cipher_figure("RC4", GCRY_CIPHER_ARCFOUR, GCRY_CIPHER_MODE_STREAM, 16, false);
  cipher_figure("Blowfish-CBC encrypt", GCRY_CIPHER_BLOWFISH, GCRY_CIPHER_MODE_CBC, 16, false);
  cipher_figure("CAST5-CBC encrypt", GCRY_CIPHER_CAST5, GCRY_CIPHER_MODE_CBC, 16, false);
  cipher_figure("RC2-CBC encrypt", GCRY_CIPHER_RFC2268_128, GCRY_CIPHER_MODE_CBC, 16, false);
  cipher_figure("IDEA-CBC encrypt", GCRY_CIPHER_IDEA, GCRY_CIPHER_MODE_CBC, 16, false);
}

}  // namespace bench
