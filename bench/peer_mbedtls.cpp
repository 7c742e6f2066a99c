// bench/peer_mbedtls.cpp: the same figures through mbedTLS (its crypto library).
#include <mbedtls/aes.h>
#include <mbedtls/arc4.h>
#include <mbedtls/blowfish.h>
#include <mbedtls/des.h>
#include <mbedtls/md.h>
#include <mbedtls/md5.h>
#include <mbedtls/pkcs5.h>
#include <mbedtls/ripemd160.h>
#include <mbedtls/sha1.h>
#include <mbedtls/sha256.h>
#include <mbedtls/sha512.h>

#include <cstring>
#include <string>

#include "bench/bench.h"

namespace bench {

namespace {

// Registers mbedTLS digests, HMAC, ciphers and PBKDF2 as closures over the harness's common
// input() and output() buffers. Short-message closures set up what they need on each run. The bulk
// HMAC and cipher closures capture no context: they use function-level statics that
// register_mbedtls() keys before registering them. Those closures also share IV and offset buffers
// that the library updates in place, so the output depends on which ran before, while the amount
// of work stays the same.
void short_message_figures() {
  for (size_t n : kDigestOneShotSizes) {
    add(digest_oneshot_name("SHA-1", n), n, "mbedtls", [n] { uint8_t md[20]; mbedtls_sha1_ret(input(), n, md); });
    // The final 0 selects SHA-256; 1 would give SHA-224. The SHA-512 call has the same switch for
    // SHA-384.
    add(digest_oneshot_name("SHA-256", n), n, "mbedtls",
        [n] { uint8_t md[32]; mbedtls_sha256_ret(input(), n, md, 0); });
    add(digest_oneshot_name("SHA-512", n), n, "mbedtls",
        [n] { uint8_t md[64]; mbedtls_sha512_ret(input(), n, md, 0); });
  }
  add(kSha1OneShot64, 64, "mbedtls", [] { uint8_t md[20]; mbedtls_sha1_ret(input(), 64, md); });
  add(kSha256OneShot64, 64, "mbedtls", [] { uint8_t md[32]; mbedtls_sha256_ret(input(), 64, md, 0); });
  // Points to a constant description inside the library, so closures can hold the pointer with no
  // ownership to manage.
  const mbedtls_md_info_t* sha1 = mbedtls_md_info_from_type(MBEDTLS_MD_SHA1);
  for (size_t n : kHmacOneShotSizes) {
    add(hmac_oneshot_name(n), n, "mbedtls", [n, sha1] {
      uint8_t md[20];
      mbedtls_md_hmac(sha1, key(), 20, input(), n, md);
    });
  }
  for (size_t n : kCipherPerMessageSizes) {
    add(cipher_per_message_name(n), n, "mbedtls", [n] {
      mbedtls_aes_context c;
      uint8_t ivb[16];
      mbedtls_aes_init(&c);
      // The key length is in bits here, whereas the HMAC call above counts its key in bytes.
      mbedtls_aes_setkey_enc(&c, key(), 128);
      // CBC writes the last ciphertext block back into the IV it is given, so each message starts
      // from a fresh copy and iv() stays as it was.
      std::memcpy(ivb, iv(), 16);
      mbedtls_aes_crypt_cbc(&c, MBEDTLS_AES_ENCRYPT, n, ivb, input(), output());
      mbedtls_aes_free(&c);
    });
  }
  add(kPbkdf2Name, kPbkdf2Bytes, "mbedtls", [sha1] {
    mbedtls_md_context_t c;
    uint8_t out[20];
    mbedtls_md_init(&c);
    // The 1 makes room for the HMAC pads, which PBKDF2 needs because it runs HMAC on this context.
    mbedtls_md_setup(&c, sha1, 1);
    mbedtls_pkcs5_pbkdf2_hmac(&c, key(), 8, iv(), 8, kPbkdf2Iterations, 20, out);
    mbedtls_md_free(&c);
  });
}

}  // namespace

void register_mbedtls() {
  short_message_figures();
  for (size_t n : {size_t{8192}, size_t{64}}) {
    const std::string sfx = n == 8192 ? " 8K" : " 64B";
    add("MD5" + sfx, n, "mbedtls", [n] { uint8_t md[16]; mbedtls_md5_ret(input(), n, md); });
    add("SHA-1" + sfx, n, "mbedtls", [n] { uint8_t md[20]; mbedtls_sha1_ret(input(), n, md); });
    add("SHA-256" + sfx, n, "mbedtls", [n] { uint8_t md[32]; mbedtls_sha256_ret(input(), n, md, 0); });
    add("SHA-512" + sfx, n, "mbedtls", [n] { uint8_t md[64]; mbedtls_sha512_ret(input(), n, md, 0); });
    add("RIPEMD-160" + sfx, n, "mbedtls", [n] { uint8_t md[20]; mbedtls_ripemd160_ret(input(), n, md); });
  }
  static mbedtls_md_context_t hmac;
  mbedtls_md_init(&hmac);
  mbedtls_md_setup(&hmac, mbedtls_md_info_from_type(MBEDTLS_MD_SHA1), 1);
  mbedtls_md_hmac_starts(&hmac, key(), 20);
  for (size_t n : {size_t{8192}, size_t{64}}) {
    add(std::string("HMAC-SHA1") + (n == 8192 ? " 8K" : " 64B"), n, "mbedtls", [n] {
      uint8_t md[20];
      // Starts a new message under the key set at registration. It has to come before the update,
      // as finishing does not restart the context.
      mbedtls_md_hmac_reset(&hmac);
      mbedtls_md_hmac_update(&hmac, input(), n);
      mbedtls_md_hmac_finish(&hmac, md);
    });
  }
  // AES decryption needs a key schedule of its own, hence two contexts for the 128-bit key. CTR,
  // CFB and OFB use the encryption schedule.
  static mbedtls_aes_context enc128, dec128, enc256;
  static uint8_t ivb[16], stream[16];
  // Position inside the current 16-byte block. It starts at 0 as a static, and 8192 = 512 * 16
  // brings it back to 0 after each run, which is why CTR, CFB and OFB can share it.
  static size_t off;
  std::memcpy(ivb, iv(), 16);
  mbedtls_aes_setkey_enc(&enc128, key(), 128);
  mbedtls_aes_setkey_dec(&dec128, key(), 128);
  mbedtls_aes_setkey_enc(&enc256, key(), 256);
  add("AES-128-CBC encrypt", 8192, "mbedtls",
      [] { mbedtls_aes_crypt_cbc(&enc128, MBEDTLS_AES_ENCRYPT, 8192, ivb, input(), output()); });
  add("AES-128-CBC decrypt", 8192, "mbedtls",
      [] { mbedtls_aes_crypt_cbc(&dec128, MBEDTLS_AES_DECRYPT, 8192, ivb, input(), output()); });
  add("AES-256-CBC encrypt", 8192, "mbedtls",
      [] { mbedtls_aes_crypt_cbc(&enc256, MBEDTLS_AES_ENCRYPT, 8192, ivb, input(), output()); });
  add("AES-128-ECB encrypt", 8192, "mbedtls", [] {
    // The ECB function handles one block per call, so a run makes 512 calls.
    for (size_t i = 0; i < 8192; i += 16)
      mbedtls_aes_crypt_ecb(&enc128, MBEDTLS_AES_ENCRYPT, input() + i, output() + i);
  });
  // ivb serves as the counter and advances by 512 blocks per run; stream holds the keystream block
  // in use.
  add("AES-128-CTR", 8192, "mbedtls",
      [] { mbedtls_aes_crypt_ctr(&enc128, 8192, &off, ivb, stream, input(), output()); });
  add("AES-128-CFB128 encrypt", 8192, "mbedtls",
      [] { mbedtls_aes_crypt_cfb128(&enc128, MBEDTLS_AES_ENCRYPT, 8192, &off, ivb, input(), output()); });
  add("AES-128-OFB", 8192, "mbedtls", [] { mbedtls_aes_crypt_ofb(&enc128, 8192, &off, ivb, input(), output()); });
  static mbedtls_des_context des;
  static mbedtls_des3_context des3e, des3d;
  // The chaining block for the ciphers with 8-byte blocks, shared by the DES, triple-DES and
  // Blowfish closures, each of which overwrites it.
  static uint8_t iv8[8];
  mbedtls_des_setkey_enc(&des, key());
  // Reads 24 bytes as three DES keys, while the single DES call above reads 8.
  mbedtls_des3_set3key_enc(&des3e, key());
  mbedtls_des3_set3key_dec(&des3d, key());
  add("DES-CBC encrypt", 8192, "mbedtls",
      [] { mbedtls_des_crypt_cbc(&des, MBEDTLS_DES_ENCRYPT, 8192, iv8, input(), output()); });
  add("DES-EDE3-CBC encrypt", 8192, "mbedtls",
      [] { mbedtls_des3_crypt_cbc(&des3e, MBEDTLS_DES_ENCRYPT, 8192, iv8, input(), output()); });
  add("DES-EDE3-CBC decrypt", 8192, "mbedtls",
      [] { mbedtls_des3_crypt_cbc(&des3d, MBEDTLS_DES_DECRYPT, 8192, iv8, input(), output()); });
  static mbedtls_arc4_context rc4;
  mbedtls_arc4_setup(&rc4, key(), 16);
  add("RC4", 8192, "mbedtls", [] { mbedtls_arc4_crypt(&rc4, 8192, input(), output()); });
  static mbedtls_blowfish_context bf;
  // Counts the key in bits, so 128 is the same 16 bytes that the RC4 set-up takes as 16.
  mbedtls_blowfish_setkey(&bf, key(), 128);
  add("Blowfish-CBC encrypt", 8192, "mbedtls",
      [] { mbedtls_blowfish_crypt_cbc(&bf, MBEDTLS_BLOWFISH_ENCRYPT, 8192, iv8, input(), output()); });
}

}  // namespace bench
