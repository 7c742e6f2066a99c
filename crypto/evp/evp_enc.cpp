// crypto/evp/evp_enc.cpp: the EVP cipher context: initialisation (with the ENGINE lookup),
// update with partial-block buffering, block padding and the held-back final decrypted block,
// control codes, key length and the context's life cycle. Whole blocks always go to the
// descriptor's do_cipher in one call straight from the caller's buffer; only partial blocks are
// copied.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/crypto.h>
#include <orvane/engine.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/rand.h>

#include <climits>
#include <cstdint>
#include <cstring>

#include "crypto/evp/evp_cipher_local.h"
#include "crypto/evp/evp_zero.h"
#include "crypto/internal/cryptlib.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

namespace ov::evp {
namespace {

// Sizes 1, 8 and 16 are all powers of two, which the layer relies on: block_mask is block_size - 1
// and is used as a bit mask to split lengths into whole blocks and a tail. Any other size goes to
// OrvaneDie.
void die_on_bad_block_size(const EVP_CIPHER* c) {
  if (c->block_size == 1 || c->block_size == 8 || c->block_size == 16) return;
  OrvaneDie(__FILE__, __LINE__,
            "ctx->cipher->block_size == 1 || ctx->cipher->block_size == 8 || "
            "ctx->cipher->block_size == 16");
}

// Picks the implementation and sets up a fresh context for it (steps after the cleanup).
// `kept` is a wiped state block of the descriptor `kept_for`, taken from the context by the
// caller: it serves again if the same descriptor is chosen, and is freed otherwise.
[[nodiscard]] bool bind_cipher(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, ENGINE* impl,
                               void* kept, const EVP_CIPHER* kept_for) {
  struct FreeUnused {
    void*& block;
    ~FreeUnused() {
      if (block != nullptr) OV_FREE(block);
    }
  } free_unused{kept};
  if (impl != nullptr) {
    if (!ENGINE_init(impl)) {
      OV_ERR(EVP, EVP_CIPHERINIT_EX, INITIALIZATION_ERROR);
      return false;
    }
  } else {
    impl = ENGINE_get_cipher_engine(cipher->nid);
  }
  if (impl != nullptr) {
    const EVP_CIPHER* c = ENGINE_get_cipher(impl, cipher->nid);
    if (c == nullptr) {
      ENGINE_finish(impl);
      OV_ERR(EVP, EVP_CIPHERINIT_EX, INITIALIZATION_ERROR);
      return false;
    }
    cipher = c;
  }
  ctx->engine = impl;
  ctx->cipher = cipher;
  if (kept != nullptr && cipher == kept_for) {
    ctx->cipher_data = kept;
    kept = nullptr;
  } else if (cipher->ctx_size != 0) {
    ctx->cipher_data = OV_MALLOC(cipher->ctx_size);
    if (ctx->cipher_data == nullptr) {
      OV_ERR_R(EVP, EVP_CIPHERINIT_EX, ERR_R_MALLOC_FAILURE);
      return false;
    }
  } else {
    ctx->cipher_data = nullptr;
  }
  ctx->key_len = cipher->key_len;
  ctx->flags = 0;
  if ((cipher->flags & EVP_CIPH_CTRL_INIT) != 0 &&
      EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_INIT, 0, nullptr) <= 0) {
    OV_ERR(EVP, EVP_CIPHERINIT_EX, INITIALIZATION_ERROR);
    return false;
  }
  return true;
}

// Loads the IV as the mode needs it; false for a mode the layer does not know.
[[nodiscard]] bool load_iv(EVP_CIPHER_CTX* ctx, const unsigned char* iv) {
  // With this flag the descriptor handles its IV itself, and iv reaches it only through its init
  // function.
  if ((ctx->cipher->flags & EVP_CIPH_CUSTOM_IV) != 0) return true;
  switch (mode_of(ctx)) {
    case EVP_CIPH_STREAM_CIPHER:
    case EVP_CIPH_ECB_MODE:
      return true;
    case EVP_CIPH_CFB_MODE:
    case EVP_CIPH_OFB_MODE:
      // num is the position within the current keystream block, which the CFB and OFB glue passes
      // on by address. A fresh start must begin at 0; CBC has no such position.
      ctx->num = 0;
      [[fallthrough]];
    case EVP_CIPH_CBC_MODE: {
      const int n = ctx->cipher->iv_len;
      OV_CHECK(n >= 0 && n <= EVP_MAX_IV_LENGTH);
      // oiv keeps the IV as given, while iv is the working copy that the mode functions advance.
      // With a null iv the saved one is copied back, so a message can be restarted under the same
      // IV.
      if (iv != nullptr) std::memcpy(ctx->oiv, iv, static_cast<size_t>(n));
      std::memcpy(ctx->iv, ctx->oiv, static_cast<size_t>(n));
      return true;
    }
    default:
      return false;
  }
}

// The buffering core of both directions. inl > 0.
[[nodiscard]] bool update(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl,
                          const unsigned char* in, int inl) {
  const EVP_CIPHER* c = ctx->cipher;
  const unsigned int len = static_cast<unsigned int>(inl);
  // Aligned fast path: nothing buffered and whole blocks, straight through.
  if (ctx->buf_len == 0 && (len & static_cast<unsigned int>(ctx->block_mask)) == 0) {
    if (c->do_cipher(ctx, out, in, len) == 0) {
      *outl = 0;
      return false;
    }
    *outl = inl;
    return true;
  }
  // Only block ciphers get here: with a block size of 1 the mask is 0 and nothing is ever
  // buffered, so the path above takes every call. Example with 16-byte blocks, 5 bytes held and
  // inl 30: 11 bytes complete the held block, 19 remain, 16 go straight through and 3 are kept,
  // giving *outl = 32.
  const unsigned int bl = static_cast<unsigned int>(c->block_size);
  OV_CHECK(bl <= sizeof(ctx->buf));
  unsigned int held = static_cast<unsigned int>(ctx->buf_len);
  unsigned int rest = len;
  *outl = 0;
  if (held != 0) {
    // The comparison is strict, so input that exactly completes the block is processed now and
    // leaves the buffer empty. EVP_DecryptUpdate depends on this when it reads buf_len == 0 as
    // "the output ended on a block boundary".
    if (rest < bl - held) {
      std::memcpy(ctx->buf + held, in, rest);
      ctx->buf_len += inl;
      return true;
    }
    const unsigned int fill = bl - held;
    std::memcpy(ctx->buf + held, in, fill);
    if (c->do_cipher(ctx, out, ctx->buf, bl) == 0) return false;
    ctx->buf_len = 0;
    rest -= fill;
    in += fill;
    out += bl;
    *outl = static_cast<int>(bl);
  }
  const unsigned int tail = rest & static_cast<unsigned int>(ctx->block_mask);
  const unsigned int whole = rest - tail;
  // Skips the call when only a tail is left, so do_cipher is not run with a length of zero.
  if (whole > 0) {
    if (c->do_cipher(ctx, out, in, whole) == 0) return false;
    *outl += static_cast<int>(whole);
  }
  // The tail can go to the start of buf because any earlier held bytes were flushed above.
  if (tail != 0) std::memcpy(ctx->buf, in + whole, tail);
  ctx->buf_len = static_cast<int>(tail);
  return true;
}

// True when the output of an update over inl more bytes (with `extra` bytes of a held-back
// block released in front of it) can be counted in the int the caller receives. Checked before
// anything is copied, so a refused call leaves the context as it was.
bool output_fits(const EVP_CIPHER_CTX* ctx, int inl, int extra) {
  const int64_t avail = int64_t{ctx->buf_len} + inl;
  const int64_t whole = avail - (avail & ctx->block_mask);
  return whole + extra <= INT_MAX;
}

}  // namespace
}  // namespace ov::evp

extern "C" OV_API void EVP_CIPHER_CTX_init(EVP_CIPHER_CTX* ctx) {
  ov::evp::zero_block(ctx, sizeof(*ctx));
}

extern "C" OV_API EVP_CIPHER_CTX* EVP_CIPHER_CTX_new(void) {
  auto* ctx = static_cast<EVP_CIPHER_CTX*>(OV_MALLOC(sizeof(EVP_CIPHER_CTX)));
  if (ctx == nullptr) {
    OV_ERR_R(EVP, EVP_CIPHER_CTX_NEW, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  EVP_CIPHER_CTX_init(ctx);
  return ctx;
}

extern "C" OV_API int EVP_CIPHER_CTX_cleanup(EVP_CIPHER_CTX* c) {
  if (c->cipher != nullptr) {
    if (c->cipher->cleanup != nullptr && c->cipher->cleanup(c) == 0) return 0;
    if (c->cipher_data != nullptr && c->cipher->ctx_size > 0)
      ORVANE_cleanse(c->cipher_data, static_cast<size_t>(c->cipher->ctx_size));
  }
  if (c->cipher_data != nullptr) OV_FREE(c->cipher_data);
  if (c->engine != nullptr) ENGINE_finish(c->engine);
  ov::evp::zero_block(c, sizeof(*c));
  return 1;
}

extern "C" OV_API void EVP_CIPHER_CTX_free(EVP_CIPHER_CTX* ctx) {
  if (ctx == nullptr) return;
  EVP_CIPHER_CTX_cleanup(ctx);
  OV_FREE(ctx);
}

extern "C" OV_API int EVP_CipherInit_ex(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher,
                                        ENGINE* impl, const unsigned char* key,
                                        const unsigned char* iv, int enc) {
  if (enc == -1) {
    enc = ctx->encrypt;
  } else {
    enc = enc != 0 ? 1 : 0;
    ctx->encrypt = enc;
  }
  // An engine-provided cipher asked to restart keeps its engine and descriptor.
  const bool keep = ctx->engine != nullptr && ctx->cipher != nullptr &&
                    (cipher == nullptr || cipher->nid == ctx->cipher->nid);
  if (!keep) {
    if (cipher != nullptr) {
      // Re-keying with the same descriptor keeps the state block: it is wiped as the cleanup
      // would wipe it, and serves again unless an engine supplies another descriptor.
      void* kept = nullptr;
      const EVP_CIPHER* kept_for = ctx->cipher;
      if (kept_for == cipher && ctx->cipher_data != nullptr && cipher->ctx_size > 0 &&
          cipher->cleanup == nullptr && ctx->engine == nullptr) {
        kept = ctx->cipher_data;
        ORVANE_cleanse(kept, static_cast<size_t>(cipher->ctx_size));
        ctx->cipher_data = nullptr;
      }
      (void)EVP_CIPHER_CTX_cleanup(ctx);
      ctx->encrypt = enc;
      if (!ov::evp::bind_cipher(ctx, cipher, impl, kept, kept_for)) return 0;
    } else if (ctx->cipher == nullptr) {
      OV_ERR(EVP, EVP_CIPHERINIT_EX, NO_CIPHER_SET);
      return 0;
    }
  }
  ov::evp::die_on_bad_block_size(ctx->cipher);
  if (!ov::evp::load_iv(ctx, iv)) return 0;
  if (key != nullptr || (ctx->cipher->flags & EVP_CIPH_ALWAYS_CALL_INIT) != 0) {
    if (ctx->cipher->init(ctx, key, iv, enc) == 0) return 0;
  }
  ctx->buf_len = 0;
  ctx->final_used = 0;
  ctx->block_mask = ctx->cipher->block_size - 1;
  return 1;
}

extern "C" OV_API int EVP_EncryptInit_ex(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher,
                                         ENGINE* impl, const unsigned char* key,
                                         const unsigned char* iv) {
  return EVP_CipherInit_ex(ctx, cipher, impl, key, iv, 1);
}

extern "C" OV_API int EVP_DecryptInit_ex(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher,
                                         ENGINE* impl, const unsigned char* key,
                                         const unsigned char* iv) {
  return EVP_CipherInit_ex(ctx, cipher, impl, key, iv, 0);
}

// A non-null cipher zeroes the context first, so it may be uninitialised memory but must not still
// own state or an engine. After that zeroing, enc of -1 reads a direction of 0, which is
// decryption.
extern "C" OV_API int EVP_CipherInit(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher,
                                     const unsigned char* key, const unsigned char* iv, int enc) {
  if (cipher != nullptr) EVP_CIPHER_CTX_init(ctx);
  return EVP_CipherInit_ex(ctx, cipher, nullptr, key, iv, enc);
}

extern "C" OV_API int EVP_EncryptInit(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher,
                                      const unsigned char* key, const unsigned char* iv) {
  return EVP_CipherInit(ctx, cipher, key, iv, 1);
}

extern "C" OV_API int EVP_DecryptInit(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher,
                                      const unsigned char* key, const unsigned char* iv) {
  return EVP_CipherInit(ctx, cipher, key, iv, 0);
}

// A negative length, or one whose output could not be counted in *outl, is refused before
// anything is copied.
extern "C" OV_API int EVP_EncryptUpdate(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl,
                                        const unsigned char* in, int inl) {
  if (inl <= 0) {
    *outl = 0;
    return inl == 0 ? 1 : 0;
  }
  if (!ov::evp::output_fits(ctx, inl, 0)) {
    *outl = 0;
    OV_ERR(EVP, EVP_ENCRYPTUPDATE, OUTPUT_WOULD_OVERFLOW);
    return 0;
  }
  return ov::evp::update(ctx, out, outl, in, inl) ? 1 : 0;
}

// The last full block of each call is held back in `final` until more input or the final call
// shows whether it carries the padding, so `out` needs room for inl plus one block.
extern "C" OV_API int EVP_DecryptUpdate(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl,
                                        const unsigned char* in, int inl) {
  if (inl <= 0) {
    *outl = 0;
    return inl == 0 ? 1 : 0;
  }
  if ((ctx->flags & EVP_CIPH_NO_PADDING) != 0) return EVP_EncryptUpdate(ctx, out, outl, in, inl);
  const int b = ctx->cipher->block_size;
  OV_CHECK(b <= static_cast<int>(sizeof(ctx->final)));
  if (!ov::evp::output_fits(ctx, inl, ctx->final_used != 0 ? b : 0)) {
    *outl = 0;
    OV_ERR(EVP, EVP_DECRYPTUPDATE, OUTPUT_WOULD_OVERFLOW);
    return 0;
  }
  bool fix = false;
  if (ctx->final_used != 0) {
    std::memcpy(out, ctx->final, static_cast<size_t>(b));
    out += b;
    fix = true;
  }
  if (!ov::evp::update(ctx, out, outl, in, inl)) return 0;
  if (b > 1 && ctx->buf_len == 0) {
    *outl -= b;
    ctx->final_used = 1;
    std::memcpy(ctx->final, out + *outl, static_cast<size_t>(b));
  } else {
    ctx->final_used = 0;
  }
  if (fix) *outl += b;
  return 1;
}

extern "C" OV_API int EVP_CipherUpdate(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl,
                                       const unsigned char* in, int inl) {
  if (ctx->encrypt != 0) return EVP_EncryptUpdate(ctx, out, outl, in, inl);
  return EVP_DecryptUpdate(ctx, out, outl, in, inl);
}

extern "C" OV_API int EVP_EncryptFinal_ex(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl) {
  *outl = 0;
  const int b = ctx->cipher->block_size;
  OV_CHECK(b <= static_cast<int>(sizeof(ctx->buf)));
  if (b == 1) return 1;
  // The buffer is not reset here, so the context needs a new init before it takes another message.
  const int held = ctx->buf_len;
  if ((ctx->flags & EVP_CIPH_NO_PADDING) != 0) {
    if (held != 0) {
      OV_ERR(EVP, EVP_ENCRYPTFINAL_EX, DATA_NOT_MULTIPLE_OF_BLOCK_LENGTH);
      return 0;
    }
    return 1;
  }
  // A full block of padding when nothing is buffered.
  const auto pad = static_cast<unsigned char>(b - held);
  // Each added byte holds the number of added bytes: with 16-byte blocks and 11 held, five bytes
  // of 5; with none held, sixteen bytes of 16. The padding is thus never empty, and decryption can
  // always read its length from the last byte.
  for (int i = held; i < b; ++i) ctx->buf[i] = pad;
  if (ctx->cipher->do_cipher(ctx, out, ctx->buf, static_cast<unsigned int>(b)) == 0) return 0;
  *outl = b;
  return 1;
}

// The padding of the held-back block is checked in constant time: every byte of the block is
// read whatever its last byte says, and one combined verdict decides. Whether the padding was
// good, and then the plaintext length, are the only things that show.
extern "C" OV_API int EVP_DecryptFinal_ex(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl) {
  *outl = 0;
  if ((ctx->flags & EVP_CIPH_NO_PADDING) != 0) {
    if (ctx->buf_len != 0) {
      OV_ERR(EVP, EVP_DECRYPTFINAL_EX, DATA_NOT_MULTIPLE_OF_BLOCK_LENGTH);
      return 0;
    }
    return 1;
  }
  const int b = ctx->cipher->block_size;
  if (b <= 1) return 1;
  // Padded ciphertext is a non-zero number of whole blocks. Leftover bytes mean a truncated block,
  // and no held-back block means there was no input, so empty input fails here.
  if (ctx->buf_len != 0 || ctx->final_used == 0) {
    OV_ERR(EVP, EVP_DECRYPTFINAL_EX, WRONG_FINAL_BLOCK_LENGTH);
    return 0;
  }
  OV_CHECK(b <= static_cast<int>(sizeof(ctx->final)));
  const uint32_t good =
      ov::evp::padding_ok_ct(std::span<const uint8_t>(ctx->final, static_cast<size_t>(b)));
  if (good == 0) {
    OV_ERR(EVP, EVP_DECRYPTFINAL_EX, BAD_DECRYPT);
    return 0;
  }
  // The check has put the last byte in 1..b, so n lies in 0..b - 1. With b = 16, a last byte of 5
  // leaves 11 plaintext bytes and a last byte of 16 leaves none.
  const int n = b - ctx->final[b - 1];
  if (n > 0) std::memcpy(out, ctx->final, static_cast<size_t>(n));
  *outl = n;
  return 1;
}

extern "C" OV_API int EVP_CipherFinal_ex(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl) {
  if (ctx->encrypt != 0) return EVP_EncryptFinal_ex(ctx, out, outl);
  return EVP_DecryptFinal_ex(ctx, out, outl);
}

// The forms without _ex do exactly the same (they do not clean the context).
extern "C" OV_API int EVP_EncryptFinal(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl) {
  return EVP_EncryptFinal_ex(ctx, out, outl);
}
extern "C" OV_API int EVP_DecryptFinal(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl) {
  return EVP_DecryptFinal_ex(ctx, out, outl);
}
extern "C" OV_API int EVP_CipherFinal(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl) {
  return EVP_CipherFinal_ex(ctx, out, outl);
}

// Goes straight to the descriptor, with no buffering, padding or held-back block. The caller
// passes whole blocks for a block cipher, and the result is whatever do_cipher returns.
extern "C" OV_API int EVP_Cipher(EVP_CIPHER_CTX* ctx, unsigned char* out, const unsigned char* in,
                                 unsigned int inl) {
  return ctx->cipher->do_cipher(ctx, out, in, inl);
}

// The setting lives in the context's flags, which binding a cipher clears, so call this after the
// init that names the cipher. A later init with a null cipher keeps it.
extern "C" OV_API int EVP_CIPHER_CTX_set_padding(EVP_CIPHER_CTX* ctx, int pad) {
  if (pad != 0) {
    ctx->flags &= ~static_cast<unsigned long>(EVP_CIPH_NO_PADDING);
  } else {
    ctx->flags |= EVP_CIPH_NO_PADDING;
  }
  return 1;
}

// Call this between the init that picks the cipher, which sets the default length, and the one
// that supplies the key, because key setup such as glue_init_key reads ctx->key_len. The current
// length is accepted even for fixed-length ciphers.
extern "C" OV_API int EVP_CIPHER_CTX_set_key_length(EVP_CIPHER_CTX* c, int keylen) {
  if ((c->cipher->flags & EVP_CIPH_CUSTOM_KEY_LENGTH) != 0)
    return EVP_CIPHER_CTX_ctrl(c, EVP_CTRL_SET_KEY_LENGTH, keylen, nullptr);
  if (c->key_len == keylen) return 1;
  if (keylen > 0 && (c->cipher->flags & EVP_CIPH_VARIABLE_LENGTH) != 0) {
    c->key_len = keylen;
    return 1;
  }
  OV_ERR(EVP, EVP_CIPHER_CTX_SET_KEY_LENGTH, INVALID_KEY_LENGTH);
  return 0;
}

extern "C" OV_API int EVP_CIPHER_CTX_ctrl(EVP_CIPHER_CTX* ctx, int type, int arg, void* ptr) {
  if (ctx->cipher == nullptr) {
    OV_ERR(EVP, EVP_CIPHER_CTX_CTRL, NO_CIPHER_SET);
    return 0;
  }
  if (ctx->cipher->ctrl == nullptr) {
    OV_ERR(EVP, EVP_CIPHER_CTX_CTRL, CTRL_NOT_IMPLEMENTED);
    return 0;
  }
  const int ret = ctx->cipher->ctrl(ctx, type, arg, ptr);
  // A handler returns -1 for a code it does not know, which becomes an error and 0. Other results
  // pass through unchanged, so callers such as bind_cipher test for <= 0.
  if (ret == -1) {
    OV_ERR(EVP, EVP_CIPHER_CTX_CTRL, CTRL_OPERATION_NOT_IMPLEMENTED);
    return 0;
  }
  return ret;
}

extern "C" OV_API int EVP_CIPHER_CTX_rand_key(EVP_CIPHER_CTX* ctx, unsigned char* key) {
  // Some ciphers put constraints on their keys, so the descriptor generates them itself. Otherwise
  // key_len random bytes do, and key must have room for the length currently set in the context.
  if ((ctx->cipher->flags & EVP_CIPH_RAND_KEY) != 0)
    return EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_RAND_KEY, 0, key);
  return RAND_bytes(key, ctx->key_len) > 0 ? 1 : 0;
}
