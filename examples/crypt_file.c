/* examples/crypt_file.c: encrypts or decrypts a file under a pass phrase, in the layout that
 * "orvane encrypt" writes: "Salted__", an 8-byte random salt, then AES-256-CBC cipher text whose
 * key and IV are PBKDF2-HMAC-SHA1(pass phrase, salt, 100000 iterations).
 *   PASSPHRASE=... crypt_file -e|-d IN OUT
 * SPDX-License-Identifier: Apache-2.0 */
#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/rand.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define ITERATIONS 100000

static int fail(const char *what) {
  fprintf(stderr, "crypt_file: %s\n", what);
  ERR_print_errors_fp(stderr);
  return 0;
}

static int crypt_stream(FILE *in, FILE *out, const char *pass, int encrypt) {
  unsigned char header[16];
  unsigned char *salt = header + 8;
  if (encrypt) {
    memcpy(header, "Salted__", 8);
    if (RAND_bytes(salt, 8) != 1) return fail("no random salt");
    if (fwrite(header, 1, sizeof(header), out) != sizeof(header)) return fail("write error");
  } else if (fread(header, 1, sizeof(header), in) != sizeof(header) ||
             memcmp(header, "Salted__", 8) != 0) {
    return fail("input was not made by crypt_file -e");
  }

  const EVP_CIPHER *cipher = EVP_aes_256_cbc();
  unsigned char material[EVP_MAX_KEY_LENGTH + EVP_MAX_IV_LENGTH];
  const int key_len = EVP_CIPHER_key_length(cipher), iv_len = EVP_CIPHER_iv_length(cipher);
  if (!PKCS5_PBKDF2_HMAC_SHA1(pass, (int)strlen(pass), salt, 8, ITERATIONS, key_len + iv_len,
                              material))
    return fail("key derivation failed");
  EVP_CIPHER_CTX ctx;
  EVP_CIPHER_CTX_init(&ctx);
  int ok = EVP_CipherInit_ex(&ctx, cipher, NULL, material, material + key_len, encrypt);
  ORVANE_cleanse(material, sizeof(material)); /* the context has its own copy now */

  unsigned char inbuf[4096], outbuf[4096 + EVP_MAX_BLOCK_LENGTH];
  size_t n;
  int outl = 0;
  while (ok && (n = fread(inbuf, 1, sizeof(inbuf), in)) > 0) {
    ok = EVP_CipherUpdate(&ctx, outbuf, &outl, inbuf, (int)n) &&
         fwrite(outbuf, 1, (size_t)outl, out) == (size_t)outl;
  }
  /* The final block carries the padding; a wrong pass phrase shows up here. */
  ok = ok && !ferror(in) && EVP_CipherFinal_ex(&ctx, outbuf, &outl) &&
       fwrite(outbuf, 1, (size_t)outl, out) == (size_t)outl;
  EVP_CIPHER_CTX_cleanup(&ctx);
  return ok ? 1 : fail(encrypt ? "encryption failed" : "decryption failed (wrong pass phrase?)");
}

int main(int argc, char **argv) {
  const char *pass = getenv("PASSPHRASE");
  if (argc != 4 || (strcmp(argv[1], "-e") != 0 && strcmp(argv[1], "-d") != 0) || pass == NULL ||
      *pass == '\0') {
    fprintf(stderr, "usage: PASSPHRASE=... crypt_file -e|-d IN OUT\n");
    return 2;
  }
  ERR_load_crypto_strings();
  FILE *in = fopen(argv[2], "rb");
  if (in == NULL) {
    perror(argv[2]);
    return 1;
  }
  FILE *out = fopen(argv[3], "wb");
  if (out == NULL) {
    perror(argv[3]);
    fclose(in);
    return 1;
  }
  int ok = crypt_stream(in, out, pass, strcmp(argv[1], "-e") == 0);
  fclose(in);
  if (fclose(out) != 0) ok = fail("write error");
  if (!ok) remove(argv[3]); /* leave no partial output behind */
  RAND_cleanup();
  ERR_free_strings();
  return ok ? 0 : 1;
}
