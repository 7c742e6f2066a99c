// crypto/pem/pem_header.cpp: the encryption headers of a PEM block ("Proc-Type: 4,ENCRYPTED"
// and "DEK-Info: <cipher>,<hex IV>"): building them, parsing them, and the body encryption and
// decryption they describe. The key is EVP_BytesToKey over MD5 with the IV's first 8 bytes as
// salt and one iteration; the format is fixed by the files other implementations write.
// SPDX-License-Identifier: Apache-2.0
#include <climits>
#include <cstring>

#include <orvane/buffer.h>
#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/pem.h>
#include <orvane/rand.h>

#include "crypto/internal/cryptlib.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"
#include "crypto/pem/pem_local.h"

namespace ov::pem {
namespace {

constexpr char kProcType[] = "Proc-Type: ";
constexpr char kDekInfo[] = "DEK-Info: ";

// Cipher names are short names such as "DES-EDE3-CBC"; a longer run names no cipher.
constexpr size_t kMaxCipherName = 80;

bool is_name_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads exactly 2 * n hexadecimal digits into the zeroed iv; what follows them is ignored.
bool load_iv(const char* from, unsigned char* iv, int n) {
  std::memset(iv, 0, EVP_MAX_IV_LENGTH);
  for (int i = 0; i < 2 * n; ++i) {
    const int v = hex_value(from[i]);  // a NUL ends the text and is no digit
    if (v < 0) {
      OV_ERR(PEM, LOAD_IV, BAD_IV_CHARS);
      return false;
    }
    iv[i / 2] = static_cast<unsigned char>(iv[i / 2] | (v << ((i & 1) != 0 ? 0 : 4)));
  }
  return true;
}

// Appends to a PEM_BUFSIZE header buffer, truncating as BUF_strlcat does. A buffer without a
// terminator inside its size is left alone.
void append(char* buf, const char* s) {
  if (std::memchr(buf, '\0', PEM_BUFSIZE) == nullptr) return;
  BUF_strlcat(buf, s, PEM_BUFSIZE);
}

}  // namespace

int get_passphrase(char* buf, int rwflag, pem_password_cb* callback, void* u) {
  const int n = callback != nullptr ? callback(buf, PEM_BUFSIZE, rwflag, u)
                                    : PEM_def_callback(buf, PEM_BUFSIZE, rwflag, u);
  return n > 0 && n <= PEM_BUFSIZE ? n : 0;
}

bool encrypt_body(int func, const EVP_CIPHER* enc, const char* objstr, const unsigned char* kstr,
                  int klen, pem_password_cb* callback, void* u, unsigned char* data, int* len,
                  char* hdr) {
  SecretArray<PEM_BUFSIZE> pass;
  if (kstr == nullptr) {
    klen = get_passphrase(reinterpret_cast<char*>(pass.data()), 1, callback, u);
    if (klen == 0) {
      ERR_put_error(ERR_LIB_PEM, func, PEM_R_READ_KEY, __FILE__, __LINE__);
      return false;
    }
    kstr = pass.data();
  } else if (klen < 0) {
    ERR_put_error(ERR_LIB_PEM, func, PEM_R_READ_KEY, __FILE__, __LINE__);
    return false;
  }
  // The DER bytes stir the pool without being counted as entropy.
  RAND_add(data, *len, 0);
  const int iv_len = EVP_CIPHER_iv_length(enc);
  if (iv_len < 0 || iv_len > EVP_MAX_IV_LENGTH)
    OrvaneDie(__FILE__, __LINE__, "enc->iv_len <= (int)sizeof(iv)");
  // The IV doubles as the key's salt, so it comes from the strong generator.
  SecretArray<EVP_MAX_IV_LENGTH> iv;
  if (iv_len > 0 && RAND_bytes(iv.data(), iv_len) <= 0) {
    ERR_put_error(ERR_LIB_PEM, func, ERR_R_RAND_LIB, __FILE__, __LINE__);
    return false;
  }
  SecretArray<EVP_MAX_KEY_LENGTH> key;
  const int keyed = EVP_BytesToKey(enc, EVP_md5(), iv.data(), kstr, klen, 1, key.data(), nullptr);
  ORVANE_cleanse(pass.data(), pass.size());
  if (keyed <= 0) {
    ERR_put_error(ERR_LIB_PEM, func, ERR_R_EVP_LIB, __FILE__, __LINE__);
    return false;
  }
  if (std::strlen(objstr) + 23 + 2 * static_cast<size_t>(iv_len) + 13 > PEM_BUFSIZE)
    OrvaneDie(__FILE__, __LINE__, "strlen(objstr)+23+2*enc->iv_len+13 <= sizeof buf");
  hdr[0] = '\0';
  PEM_proc_type(hdr, PEM_TYPE_ENCRYPTED);
  PEM_dek_info(hdr, objstr, iv_len, reinterpret_cast<const char*>(iv.data()));
  EVP_CIPHER_CTX ctx;
  EVP_CIPHER_CTX_init(&ctx);
  int head = 0;
  int tail = 0;
  const bool ok = EVP_EncryptInit_ex(&ctx, enc, nullptr, key.data(), iv.data()) != 0 &&
                  EVP_EncryptUpdate(&ctx, data, &head, data, *len) != 0 &&
                  EVP_EncryptFinal_ex(&ctx, data + head, &tail) != 0;
  EVP_CIPHER_CTX_cleanup(&ctx);
  ORVANE_cleanse(&ctx, sizeof(ctx));
  if (!ok) {
    ERR_put_error(ERR_LIB_PEM, func, ERR_R_EVP_LIB, __FILE__, __LINE__);
    return false;
  }
  *len = head + tail;
  return true;
}

}  // namespace ov::pem

extern "C" OV_API void PEM_proc_type(char* buf, int type) {
  if (buf == nullptr) return;
  const char* str = type == PEM_TYPE_ENCRYPTED   ? "ENCRYPTED"
                    : type == PEM_TYPE_MIC_CLEAR ? "MIC-CLEAR"
                    : type == PEM_TYPE_MIC_ONLY  ? "MIC-ONLY"
                                                 : "BAD-TYPE";
  ov::pem::append(buf, "Proc-Type: 4,");
  ov::pem::append(buf, str);
  ov::pem::append(buf, "\n");
}

// The hexadecimal IV and its "\n" are written only when they fit together with the
// terminator.
extern "C" OV_API void PEM_dek_info(char* buf, const char* type, int len, const char* str) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  if (buf == nullptr || type == nullptr) return;
  ov::pem::append(buf, "DEK-Info: ");
  ov::pem::append(buf, type);
  ov::pem::append(buf, ",");
  const void* nul = std::memchr(buf, '\0', PEM_BUFSIZE);
  if (nul == nullptr || len < 0 || (len > 0 && str == nullptr)) return;
  const size_t j = static_cast<size_t>(static_cast<const char*>(nul) - buf);
  if (j + 2 * static_cast<size_t>(len) + 2 > PEM_BUFSIZE) return;
  for (int i = 0; i < len; ++i) {
    const auto b = static_cast<unsigned char>(str[i]);
    buf[j + 2 * i] = kHex[b >> 4];
    buf[j + 2 * i + 1] = kHex[b & 0x0f];
  }
  buf[j + 2 * len] = '\n';
  buf[j + 2 * len + 1] = '\0';
}

extern "C" OV_API int PEM_get_EVP_CIPHER_INFO(const char* header, EVP_CIPHER_INFO* cipher) {
  using namespace ov::pem;
  if (cipher == nullptr) {
    OV_ERR_R(PEM, PEM_GET_EVP_CIPHER_INFO, ERR_R_PASSED_NULL_PARAMETER);
    return 0;
  }
  cipher->cipher = nullptr;
  if (header == nullptr || *header == '\0' || *header == '\n') return 1;
  if (std::strncmp(header, kProcType, sizeof(kProcType) - 1) != 0) {
    OV_ERR(PEM, PEM_GET_EVP_CIPHER_INFO, NOT_PROC_TYPE);
    return 0;
  }
  header += sizeof(kProcType) - 1;
  // Only version 4 exists; anything else is refused without a reason of its own.
  if (header[0] != '4' || header[1] != ',') return 0;
  header += 2;
  if (std::strncmp(header, "ENCRYPTED", 9) != 0) {
    OV_ERR(PEM, PEM_GET_EVP_CIPHER_INFO, NOT_ENCRYPTED);
    return 0;
  }
  header += std::strcspn(header, "\n");
  if (*header == '\0') {
    OV_ERR(PEM, PEM_GET_EVP_CIPHER_INFO, SHORT_HEADER);
    return 0;
  }
  ++header;
  if (std::strncmp(header, kDekInfo, sizeof(kDekInfo) - 1) != 0) {
    OV_ERR(PEM, PEM_GET_EVP_CIPHER_INFO, NOT_DEK_INFO);
    return 0;
  }
  header += sizeof(kDekInfo) - 1;
  // The name is the run of upper-case letters, digits and '-': lower-case names read as empty.
  size_t n = 0;
  while (is_name_char(header[n])) ++n;
  const EVP_CIPHER* enc = nullptr;
  if (n < kMaxCipherName) {
    char name[kMaxCipherName];
    std::memcpy(name, header, n);
    name[n] = '\0';
    enc = EVP_get_cipherbyname(name);
  }
  // An IV longer than the record's could not be loaded: such a cipher is not supported here.
  if (enc == nullptr || EVP_CIPHER_iv_length(enc) < 0 ||
      EVP_CIPHER_iv_length(enc) > EVP_MAX_IV_LENGTH) {
    OV_ERR(PEM, PEM_GET_EVP_CIPHER_INFO, UNSUPPORTED_ENCRYPTION);
    return 0;
  }
  header += n;
  if (*header != '\0') ++header;  // the comma; never past the end of the text
  if (!load_iv(header, cipher->iv, EVP_CIPHER_iv_length(enc))) return 0;
  cipher->cipher = enc;
  return 1;
}

// A wrong pass phrase and a damaged body look alike here: whatever step of the decryption
// fails, the caller sees the one "bad decrypt" and the data are wiped.
extern "C" OV_API int PEM_do_header(EVP_CIPHER_INFO* cipher, unsigned char* data, long* plen,
                                    pem_password_cb* callback, void* u) {
  if (cipher == nullptr || plen == nullptr) {
    OV_ERR_R(PEM, PEM_DO_HEADER, ERR_R_PASSED_NULL_PARAMETER);
    return 0;
  }
  if (cipher->cipher == nullptr) return 1;
  const long len = *plen;
  if (len < 0 || len > INT_MAX || (data == nullptr && len > 0)) {
    OV_ERR_R(PEM, PEM_DO_HEADER, ERR_R_PASSED_NULL_PARAMETER);
    return 0;
  }
  ov::SecretArray<PEM_BUFSIZE> pass;
  const int klen =
      ov::pem::get_passphrase(reinterpret_cast<char*>(pass.data()), 0, callback, u);
  if (klen == 0) {
    OV_ERR(PEM, PEM_DO_HEADER, BAD_PASSWORD_READ);
    return 0;
  }
  ov::SecretArray<EVP_MAX_KEY_LENGTH> key;
  if (EVP_BytesToKey(cipher->cipher, EVP_md5(), cipher->iv, pass.data(), klen, 1, key.data(),
                     nullptr) <= 0) {
    OV_ERR_R(PEM, PEM_DO_HEADER, ERR_R_EVP_LIB);
    return 0;
  }
  ORVANE_cleanse(pass.data(), pass.size());
  EVP_CIPHER_CTX ctx;
  EVP_CIPHER_CTX_init(&ctx);
  int head = 0;
  int tail = 0;
  ERR_set_mark();
  const bool ok =
      EVP_DecryptInit_ex(&ctx, cipher->cipher, nullptr, key.data(), cipher->iv) != 0 &&
      EVP_DecryptUpdate(&ctx, data, &head, data, static_cast<int>(len)) != 0 &&
      EVP_DecryptFinal_ex(&ctx, data + head, &tail) != 0;
  EVP_CIPHER_CTX_cleanup(&ctx);
  ORVANE_cleanse(&ctx, sizeof(ctx));
  ERR_pop_to_mark();
  if (!ok) {
    if (data != nullptr) ORVANE_cleanse(data, static_cast<size_t>(len));
    OV_ERR(PEM, PEM_DO_HEADER, BAD_DECRYPT);
    return 0;
  }
  *plen = static_cast<long>(head) + tail;
  return 1;
}
