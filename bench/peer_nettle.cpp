// bench/peer_nettle.cpp: the same figures through nettle.
#include <nettle/aes.h>
#include <nettle/arcfour.h>
#include <nettle/arctwo.h>
#include <nettle/blowfish.h>
#include <nettle/cast128.h>
#include <nettle/cbc.h>
#include <nettle/cfb.h>
#include <nettle/ctr.h>
#include <nettle/des.h>
#include <nettle/hmac.h>
#include <nettle/md5.h>
#include <nettle/pbkdf2.h>
#include <nettle/ripemd160.h>
#include <nettle/sha1.h>
#include <nettle/sha2.h>

#include <cstring>

#include "bench/bench.h"

namespace bench {
namespace {

// Registers nettle digests, HMAC, ciphers and PBKDF2 as closures over the harness's common input()
// and output() buffers. The digest templates take a context type and its init, update and digest
// functions, since nettle gives each hash its own set. Bulk HMAC and cipher closures use static
// contexts keyed in register_nettle(), while short-message closures build and key a context on the
// stack in each run. Bulk block modes share a single IV buffer that each run changes.
template <typename Ctx, typename InitFn, typename UpdateFn, typename DigestFn>
void hash_figures(const char* name, size_t digest_len, InitFn init, UpdateFn update, DigestFn digest) {
  for (size_t n : {size_t{8192}, size_t{64}}) {
    add(std::string(name) + (n == 8192 ? " 8K" : " 64B"), n, "nettle", [=] {
      Ctx c;
      uint8_t md[64];
      init(&c);
      update(&c, n, input());
      digest(&c, digest_len, md);
    });
  }
}

// Does the same init, update and digest steps as hash_figures, but over the one-shot sizes and
// names. Ctx must be given explicitly, as it appears in no parameter; the function types are
// deduced.
template <typename Ctx, typename InitFn, typename UpdateFn, typename DigestFn>
void oneshot_figures(const char* name, size_t digest_len, InitFn init, UpdateFn update, DigestFn digest) {
  auto one = [=](size_t n) {
    return [=] {
      Ctx c;
      uint8_t md[64];
      init(&c);
      update(&c, n, input());
      digest(&c, digest_len, md);
    };
  };
  for (size_t n : kDigestOneShotSizes) add(digest_oneshot_name(name, n), n, "nettle", one(n));
  // The digest length stands for the hash: 20 means SHA-1 and 32 SHA-256 among the three passed
  // in. RIPEMD-160 also has 20 bytes and would match the first test.
  if (digest_len == SHA1_DIGEST_SIZE) add(kSha1OneShot64, 64, "nettle", one(64));
  if (digest_len == SHA256_DIGEST_SIZE) add(kSha256OneShot64, 64, "nettle", one(64));
}

void short_message_figures() {
  oneshot_figures<sha1_ctx>("SHA-1", SHA1_DIGEST_SIZE, sha1_init, sha1_update, sha1_digest);
  oneshot_figures<sha256_ctx>("SHA-256", SHA256_DIGEST_SIZE, sha256_init, sha256_update, sha256_digest);
  oneshot_figures<sha512_ctx>("SHA-512", SHA512_DIGEST_SIZE, sha512_init, sha512_update, sha512_digest);
  for (size_t n : kHmacOneShotSizes) {
    add(hmac_oneshot_name(n), n, "nettle", [n] {
      hmac_sha1_ctx c;
      uint8_t md[20];
      // Keying hashes the inner and outer pads, a cost that weighs most on the shortest messages.
      hmac_sha1_set_key(&c, 20, key());
      hmac_sha1_update(&c, n, input());
      hmac_sha1_digest(&c, 20, md);
    });
  }
  for (size_t n : kCipherPerMessageSizes) {
    add(cipher_per_message_name(n), n, "nettle", [n] {
      aes128_ctx c;
      uint8_t ivb[16];
      aes128_set_encrypt_key(&c, key());
      // cbc_encrypt leaves the last ciphertext block in the IV buffer, so each message works on
      // its own copy.
      std::memcpy(ivb, iv(), 16);
      // The cast adapts a function taking aes128_ctx to the generic type with a void context. The
      // 16 is the block size, n must be a multiple of it, and the destination comes before the
      // source.
      cbc_encrypt(&c, (nettle_cipher_func*)aes128_encrypt, 16, ivb, n, output(), input());
    });
  }
  add(kPbkdf2Name, kPbkdf2Bytes, "nettle", [] {
    uint8_t out[20];
    // Nettle puts each length before its data: an 8-byte password, the iteration count, an 8-byte
    // salt, then 20 bytes of output.
    pbkdf2_hmac_sha1(8, key(), kPbkdf2Iterations, 8, iv(), 20, out);
  });
}

}  // namespace

void register_nettle() {
  short_message_figures();
  hash_figures<md5_ctx>("MD5", MD5_DIGEST_SIZE, md5_init, md5_update, md5_digest);
  hash_figures<sha1_ctx>("SHA-1", SHA1_DIGEST_SIZE, sha1_init, sha1_update, sha1_digest);
  hash_figures<sha256_ctx>("SHA-256", SHA256_DIGEST_SIZE, sha256_init, sha256_update, sha256_digest);
  hash_figures<sha512_ctx>("SHA-512", SHA512_DIGEST_SIZE, sha512_init, sha512_update, sha512_digest);
  hash_figures<ripemd160_ctx>("RIPEMD-160", RIPEMD160_DIGEST_SIZE, ripemd160_init, ripemd160_update,
                              ripemd160_digest);
  static hmac_sha1_ctx hmac;
  hmac_sha1_set_key(&hmac, 20, key());
  for (size_t n : {size_t{8192}, size_t{64}}) {
    add(std::string("HMAC-SHA1") + (n == 8192 ? " 8K" : " 64B"), n, "nettle", [n] {
      uint8_t md[20];
      hmac_sha1_update(&hmac, n, input());
      // Producing the digest also readies the context for a new message under the same key, so
      // there is no reset call.
      hmac_sha1_digest(&hmac, 20, md);
    });
  }

  static aes128_ctx enc128, dec128;
  static aes256_ctx enc256;
  aes128_set_encrypt_key(&enc128, key());
  // Decryption uses a different key schedule, so it cannot share enc128.
  aes128_set_decrypt_key(&dec128, key());
  aes256_set_encrypt_key(&enc256, key());
  // Large enough for AES; the ciphers with 8-byte blocks further down use its first 8 bytes. Each
  // run leaves its last chaining block or counter here for whichever closure comes next.
  static uint8_t ivb[16];
  std::memcpy(ivb, iv(), 16);
  add("AES-128-CBC encrypt", 8192, "nettle", [] {
    cbc_encrypt(&enc128, (nettle_cipher_func*)aes128_encrypt, 16, ivb, 8192, output(), input());
  });
  add("AES-128-CBC decrypt", 8192, "nettle", [] {
    cbc_decrypt(&dec128, (nettle_cipher_func*)aes128_decrypt, 16, ivb, 8192, output(), input());
  });
  add("AES-256-CBC encrypt", 8192, "nettle", [] {
    cbc_encrypt(&enc256, (nettle_cipher_func*)aes256_encrypt, 16, ivb, 8192, output(), input());
  });
  // Takes the whole length in one call, which must be a multiple of 16: 8192 bytes are 512 blocks.
  add("AES-128-ECB encrypt", 8192, "nettle", [] { aes128_encrypt(&enc128, 8192, output(), input()); });
  add("AES-128-CTR", 8192, "nettle", [] {
    // Counter mode encrypts successive counter values, so the encrypt function would serve for
    // decryption too.
    ctr_crypt(&enc128, (nettle_cipher_func*)aes128_encrypt, 16, ivb, 8192, output(), input());
  });
  add("AES-128-CFB128 encrypt", 8192, "nettle", [] {
    cfb_encrypt(&enc128, (nettle_cipher_func*)aes128_encrypt, 16, ivb, 8192, output(), input());
  });

  static des_ctx des;
  des_set_key(&des, key());
  add("DES-CBC encrypt", 8192, "nettle", [] {
    cbc_encrypt(&des, (nettle_cipher_func*)des_encrypt, 8, ivb, 8192, output(), input());
  });
  static des3_ctx des3;
  // Reads 24 bytes as three DES keys. One context serves both directions, because DES decrypts
  // with the same round keys in reverse order.
  des3_set_key(&des3, key());
  add("DES-EDE3-CBC encrypt", 8192, "nettle", [] {
    cbc_encrypt(&des3, (nettle_cipher_func*)des3_encrypt, 8, ivb, 8192, output(), input());
  });
  add("DES-EDE3-CBC decrypt", 8192, "nettle", [] {
    cbc_decrypt(&des3, (nettle_cipher_func*)des3_decrypt, 8, ivb, 8192, output(), input());
  });
  static arcfour_ctx rc4;
  arcfour_set_key(&rc4, 16, key());
  // The cipher state moves on with each run, so successive runs use successive stretches of the
  // keystream.
  add("RC4", 8192, "nettle", [] { arcfour_crypt(&rc4, 8192, output(), input()); });
  static blowfish_ctx bf;
  blowfish_set_key(&bf, 16, key());
  add("Blowfish-CBC encrypt", 8192, "nettle", [] {
    cbc_encrypt(&bf, (nettle_cipher_func*)blowfish_encrypt, 8, ivb, 8192, output(), input());
  });
  static cast128_ctx cast;
  cast5_set_key(&cast, 16, key());
  add("CAST5-CBC encrypt", 8192, "nettle", [] {
    cbc_encrypt(&cast, (nettle_cipher_func*)cast128_encrypt, 8, ivb, 8192, output(), input());
  });
  static arctwo_ctx rc2;
  // RC2 has an effective key size apart from the key's length: here 16 bytes of key with all 128
  // bits effective.
  arctwo_set_key_ekb(&rc2, 16, key(), 128);
  add("RC2-CBC encrypt", 8192, "nettle", [] {
    cbc_encrypt(&rc2, (nettle_cipher_func*)arctwo_encrypt, 8, ivb, 8192, output(), input());
  });
}

}  // namespace bench
