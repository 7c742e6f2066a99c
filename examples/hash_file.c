/* examples/hash_file.c: prints the digest of each file named on the command line, in the
 * layout of sha256sum ("HEX  NAME").
 *   hash_file [-DIGEST] FILE...      e.g. hash_file -sha1 /etc/hostname
 * SPDX-License-Identifier: Apache-2.0 */
#include <orvane/err.h>
#include <orvane/evp.h>

#include <stdio.h>

/* Returns 1 once the digest line is printed and 0 on failure; printing comes last, so a failed
   file leaves nothing on standard output. */
static int hash_file(const EVP_MD *md, const char *path) {
  FILE *f = fopen(path, "rb");
  if (f == NULL) {
    perror(path);
    return 0;
  }
  EVP_MD_CTX ctx;
  EVP_MD_CTX_init(&ctx);
  int ok = EVP_DigestInit_ex(&ctx, md, NULL);
  unsigned char buf[16384];
  size_t n;
  while (ok && (n = fread(buf, 1, sizeof(buf), f)) > 0) ok = EVP_DigestUpdate(&ctx, buf, n);
  /* fread returns 0 both at end of file and on a read error; without this test the digest of a
     partly read file would be printed as if complete. */
  if (ferror(f)) {
    perror(path);
    ok = 0;
  }
  fclose(f);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  ok = ok && EVP_DigestFinal_ex(&ctx, digest, &len);
  /* Runs on success and failure alike, so it must stay ahead of the early return. */
  EVP_MD_CTX_cleanup(&ctx);
  if (!ok) return 0;
  for (unsigned int i = 0; i < len; i++) printf("%02x", digest[i]);
  printf("  %s\n", path);
  return 1;
}

int main(int argc, char **argv) {
  ERR_load_crypto_strings();
  Orvane_add_all_digests();
  const EVP_MD *md = EVP_sha256();
  int first = 1;
  /* Only the first argument can select a digest: "-sha1" looks up "sha1" and file names then start
     at index 2. */
  if (argc > 1 && argv[1][0] == '-') {
    md = EVP_get_digestbyname(argv[1] + 1);
    if (md == NULL) {
      fprintf(stderr, "unknown digest %s\n", argv[1] + 1);
      return 2;
    }
    first = 2;
  }
  if (first >= argc) {
    fprintf(stderr, "usage: hash_file [-DIGEST] FILE...\n");
    return 2;
  }
  int status = 0;
  /* A failed file sets the exit status to 1, but the remaining files are still hashed. */
  for (int i = first; i < argc; i++)
    if (!hash_file(md, argv[i])) status = 1;
  ERR_print_errors_fp(stderr);
  EVP_cleanup();
  ERR_free_strings();
  return status;
}
