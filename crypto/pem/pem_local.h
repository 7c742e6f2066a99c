// crypto/pem/pem_local.h: private helpers of the PEM routines: the growable text buffer the
// block reader collects lines in, the pass-phrase request shared by every function that may
// need one, and the body encryption of the writers.
#pragma once

#include <cstddef>
#include <utility>

#include <cstdio>

#include <orvane/bio.h>
#include <orvane/err.h>
#include <orvane/pem.h>

namespace ov::pem {

// Bytes on CRYPTO_malloc, kept NUL-terminated, wiped whenever a block is let go: a body may
// be the plaintext DER of a private key.
class Text {
 public:
  Text() = default;
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;
  ~Text() { reset(); }

  // Appends n bytes; false when memory runs out (the contents are then unchanged).
  [[nodiscard]] bool append(const char* s, size_t n);
  // Makes sure a (possibly empty) block exists, so that release() never returns null.
  [[nodiscard]] bool allocate() { return append("", 0); }
  char* data() { return p_; }
  size_t size() const { return len_; }
  void set_size(size_t n) { len_ = n; }
  // Hands the block to the caller, who releases it with CRYPTO_free.
  char* release();
  void reset();
  void swap(Text& o) {
    std::swap(p_, o.p_);
    std::swap(len_, o.len_);
    std::swap(cap_, o.cap_);
  }

 private:
  char* p_ = nullptr;
  size_t len_ = 0;
  size_t cap_ = 0;
};

// Frees a block the library handed out after wiping its first n bytes.
void free_wiped(void* p, size_t n);

// Asks the callback (the default prompt when null) for a pass phrase into buf, which holds
// PEM_BUFSIZE bytes. Returns its length, or 0 when there is none (a result <= 0, or one beyond
// the buffer, which no callback may write); the caller pushes its own error then.
[[nodiscard]] int get_passphrase(char* buf, int rwflag, pem_password_cb* callback, void* u);

// Encrypts data[0, *len) in place for a writer: a fresh IV, the key from the pass phrase, and
// the header text into hdr (PEM_BUFSIZE bytes). data must have room for one more cipher block.
// Returns false with the error pushed under function `func`.
[[nodiscard]] bool encrypt_body(int func, const EVP_CIPHER* enc, const char* objstr,
                                const unsigned char* kstr, int klen, pem_password_cb* callback,
                                void* u, unsigned char* data, int* len, char* hdr);

// Runs fn on a stream BIO over fp; "BUF lib" under func when it cannot be made.
template <typename R, typename Fn>
R on_fp(FILE* fp, int func, R fail, Fn fn) {
  BIO* b = fp != nullptr ? BIO_new_fp(fp, BIO_NOCLOSE) : nullptr;
  if (b == nullptr) {
    ERR_put_error(ERR_LIB_PEM, func, ERR_R_BUF_LIB, __FILE__, __LINE__);
    return fail;
  }
  R r = fn(b);
  BIO_free(b);
  return r;
}

// The key of an EncryptedPrivateKeyInfo: the pass phrase from the callback (the default
// prompt when null) with rwflag 0, decrypted and converted; the intermediates released and the
// pass phrase wiped. Null with "bad password read" under func when there is no pass phrase.
EVP_PKEY* decrypt_pkcs8(X509_SIG* p8, int func, pem_password_cb* cb, void* u);

}  // namespace ov::pem
