// crypto/hmac/hmac.cpp: HMAC (RFC 2104) over any EVP digest. The inner and outer contexts keep
// the absorbed padded key, so HMAC_Init_ex(ctx, null, 0, null, null) starts the next message
// with two state copies and no allocation. Every step reports failure, so a failed digest step
// can never yield a tag.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/crypto.h>
#include <orvane/engine.h>
#include <orvane/hmac.h>

#include <cstring>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

namespace ov::hmac {
namespace {

// Absorbs one block of (key XOR pad) into ctx; the padded copy is wiped afterwards.
[[nodiscard]] bool absorb_padded_key(EVP_MD_CTX* ctx, const HMAC_CTX* h, uint8_t pad,
                                     const EVP_MD* md, ENGINE* impl) {
  SecretArray<HMAC_MAX_MD_CBLOCK> buf;
  for (size_t i = 0; i < HMAC_MAX_MD_CBLOCK; ++i) buf[i] = static_cast<uint8_t>(h->key[i] ^ pad);
  return EVP_DigestInit_ex(ctx, md, impl) &&
         EVP_DigestUpdate(ctx, buf.data(), static_cast<size_t>(EVP_MD_block_size(md)));
}

// True when the working and outer contexts hold the same built-in digest with their own state
// blocks, no engine and no copy or cleanup hooks: the outer state can then be copied over the
// working one block to block.
bool plain_restart(const EVP_MD_CTX* work, const EVP_MD_CTX* outer) {
  const EVP_MD* d = work->digest;
  return d != nullptr && outer->digest == d && d->copy == nullptr && d->cleanup == nullptr &&
         work->engine == nullptr && outer->engine == nullptr && work->md_data != nullptr &&
         outer->md_data != nullptr && work->md_data != outer->md_data && d->ctx_size > 0 &&
         d->md_size > 0 && d->md_size <= EVP_MAX_MD_SIZE;
}

// Copies the state block of `from` over that of `to` (plain_restart holds), with what
// EVP_MD_CTX_copy_ex would leave in the flags. The blocks are a few dozen to a few hundred
// bytes: 16-byte pieces, the last one overlapping, cost less than a library memcpy call.
void copy_state(EVP_MD_CTX* to, const EVP_MD_CTX* from) {
  const size_t n = static_cast<size_t>(to->digest->ctx_size);
  auto* dst = static_cast<unsigned char*>(to->md_data);
  const auto* src = static_cast<const unsigned char*>(from->md_data);
  if (n < 16) {
    std::memcpy(dst, src, n);
  } else {
    unsigned char piece[16];
    for (size_t i = 0; i + 16 <= n; i += 16) {
      std::memcpy(piece, src + i, 16);
      std::memcpy(dst + i, piece, 16);
    }
    std::memcpy(piece, src + n - 16, 16);
    std::memcpy(dst + n - 16, piece, 16);
  }
  to->flags = from->flags & ~static_cast<unsigned long>(EVP_MD_CTX_FLAG_REUSE);
}

unsigned char g_static_md[EVP_MAX_MD_SIZE];

// The largest built-in state record (SHA-384/512) with room to spare.
constexpr size_t kLentState = 256;

// The state size of a digest whose one-shot HMAC may keep its states on the stack: a built-in
// kind of descriptor (no copy or cleanup hook) that no engine replaces; 0 otherwise.
size_t lendable_size(const EVP_MD* md) {
  if (md == nullptr || md->copy != nullptr || md->cleanup != nullptr || md->ctx_size <= 0 ||
      static_cast<size_t>(md->ctx_size) > kLentState)
    return 0;
  if (ENGINE* e = ENGINE_get_digest_engine(md->type)) {
    ENGINE_finish(e);
    return 0;
  }
  return static_cast<size_t>(md->ctx_size);
}

}  // namespace
}  // namespace ov::hmac

// Besides the three digest contexts, the key and digest are cleared, so a null key on a fresh
// context means the empty key rather than whatever bytes the caller's memory held.
extern "C" OV_API void HMAC_CTX_init(HMAC_CTX* ctx) {
  std::memset(ctx, 0, sizeof(*ctx));
  EVP_MD_CTX_init(&ctx->i_ctx);
  EVP_MD_CTX_init(&ctx->o_ctx);
  EVP_MD_CTX_init(&ctx->md_ctx);
}

extern "C" OV_API void HMAC_CTX_cleanup(HMAC_CTX* ctx) {
  EVP_MD_CTX_cleanup(&ctx->i_ctx);
  EVP_MD_CTX_cleanup(&ctx->o_ctx);
  EVP_MD_CTX_cleanup(&ctx->md_ctx);
  ORVANE_cleanse(ctx->key, sizeof(ctx->key));
  std::memset(ctx, 0, sizeof(*ctx));  // the record is left empty, as after HMAC_CTX_init
}

extern "C" OV_API int HMAC_Init_ex(HMAC_CTX* ctx, const void* key, int len, const EVP_MD* md,
                                   ENGINE* impl) {
  bool reset = false;
  if (md != nullptr) {
    reset = true;
    ctx->md = md;
  } else {
    md = ctx->md;
  }
  if (md == nullptr) return 0;  // no digest given now or before

  if (key != nullptr) {
    if (len < 0) {
      // A caller's length: refused, never taken to the size assertion below.
      OV_ERR(EVP, HMAC_INIT_EX, INVALID_KEY_LENGTH);
      return 0;
    }
    reset = true;
    const int j = EVP_MD_block_size(md);
    ORVANE_assert(j <= (int)sizeof(ctx->key));
    if (j < len) {
      if (!EVP_DigestInit_ex(&ctx->md_ctx, md, impl) ||
          !EVP_DigestUpdate(&ctx->md_ctx, key, static_cast<size_t>(len)) ||
          !EVP_DigestFinal_ex(&ctx->md_ctx, ctx->key, &ctx->key_length))
        return 0;
    } else {
      ORVANE_assert(len >= 0 && len <= (int)sizeof(ctx->key));
      std::memcpy(ctx->key, key, static_cast<size_t>(len));
      ctx->key_length = static_cast<unsigned int>(len);
    }
    if (ctx->key_length != HMAC_MAX_MD_CBLOCK)
      std::memset(ctx->key + ctx->key_length, 0, HMAC_MAX_MD_CBLOCK - ctx->key_length);
  }

  if (reset) {
    if (!ov::hmac::absorb_padded_key(&ctx->i_ctx, ctx, 0x36, md, impl) ||
        !ov::hmac::absorb_padded_key(&ctx->o_ctx, ctx, 0x5c, md, impl))
      return 0;
  }
  if (ov::hmac::plain_restart(&ctx->md_ctx, &ctx->i_ctx)) {
    ov::hmac::copy_state(&ctx->md_ctx, &ctx->i_ctx);
    return 1;
  }
  return EVP_MD_CTX_copy_ex(&ctx->md_ctx, &ctx->i_ctx);
}

extern "C" OV_API int HMAC_Init(HMAC_CTX* ctx, const void* key, int len, const EVP_MD* md) {
  if (key != nullptr && md != nullptr) HMAC_CTX_init(ctx);
  return HMAC_Init_ex(ctx, key, len, md, nullptr);
}

extern "C" OV_API int HMAC_Update(HMAC_CTX* ctx, const unsigned char* data, size_t len) {
  if (ctx->md_ctx.digest == nullptr) return 0;
  return EVP_DigestUpdate(&ctx->md_ctx, data, len);
}

extern "C" OV_API int HMAC_Final(HMAC_CTX* ctx, unsigned char* md, unsigned int* len) {
  if (ctx->md_ctx.digest == nullptr) return 0;
  if (md != nullptr && ov::hmac::plain_restart(&ctx->md_ctx, &ctx->o_ctx)) {
    // The per-message path. The inner digest goes through the caller's buffer, which the tag
    // (of the same length) then overwrites. The working state is overwritten by the outer
    // one right after the inner final, so it needs neither the generic final's wipe nor a
    // full context copy.
    const EVP_MD* d = ctx->md_ctx.digest;
    if (d->final(&ctx->md_ctx, md)) {
      ov::hmac::copy_state(&ctx->md_ctx, &ctx->o_ctx);
      if (d->update(&ctx->md_ctx, md, static_cast<size_t>(d->md_size)) &&
          EVP_DigestFinal_ex(&ctx->md_ctx, md, len))
        return 1;
    }
    ORVANE_cleanse(md, static_cast<size_t>(d->md_size));
    return 0;
  }
  if (md != nullptr) {
    // The inner digest goes through the caller's buffer, which the tag (of the same length)
    // then overwrites: nothing of it stays behind, and no wipe is needed on success.
    unsigned int i = 0;
    if (EVP_DigestFinal_ex(&ctx->md_ctx, md, &i) &&
        EVP_MD_CTX_copy_ex(&ctx->md_ctx, &ctx->o_ctx) && EVP_DigestUpdate(&ctx->md_ctx, md, i) &&
        EVP_DigestFinal_ex(&ctx->md_ctx, md, len))
      return 1;
    ORVANE_cleanse(md, i);
    return 0;
  }
  unsigned char inner[EVP_MAX_MD_SIZE];
  unsigned int i = 0;
  const bool ok = EVP_DigestFinal_ex(&ctx->md_ctx, inner, &i) &&
                  EVP_MD_CTX_copy_ex(&ctx->md_ctx, &ctx->o_ctx) &&
                  EVP_DigestUpdate(&ctx->md_ctx, inner, i) &&
                  EVP_DigestFinal_ex(&ctx->md_ctx, md, len);
  ORVANE_cleanse(inner, i);  // only the bytes the inner digest wrote
  return ok ? 1 : 0;
}

namespace ov::hmac {
namespace {

// A one-shot HMAC over a built-in descriptor (lendable_size(md) != 0): the inner and outer
// states live in stack blocks and the descriptor's slots are called directly, so nothing is
// allocated and only the padded key block and the two states need wiping. The result is that
// of init, update and final on an HMAC context. False when a digest step fails.
bool oneshot(const EVP_MD* md, size_t state_size, const void* key, size_t key_len,
             const unsigned char* d, size_t n, unsigned char* out) {
  alignas(16) unsigned char states[2][kLentState];
  alignas(16) unsigned char pad[HMAC_MAX_MD_CBLOCK] = {};
  EVP_MD_CTX inner = {}, outer = {};
  inner.digest = outer.digest = md;
  inner.md_data = states[0];
  outer.md_data = states[1];
  const size_t block = static_cast<size_t>(md->block_size);
  bool ok = true;
  if (key_len > block) {
    // A long key is replaced by its digest, hashed through the inner state.
    ok = md->init(&inner) && md->update(&inner, key, key_len) && md->final(&inner, pad);
  } else if (key_len != 0) {
    std::memcpy(pad, key, key_len);
  }
  for (size_t i = 0; i < block; ++i) pad[i] ^= 0x36;
  ok = ok && md->init(&inner) && md->update(&inner, pad, block);
  for (size_t i = 0; i < block; ++i) pad[i] ^= 0x36 ^ 0x5c;
  ok = ok && md->init(&outer) && md->update(&outer, pad, block);
  // The inner digest goes through the output buffer, which the tag then overwrites.
  ok = ok && md->update(&inner, d, n) && md->final(&inner, out) &&
       md->update(&outer, out, static_cast<size_t>(md->md_size)) && md->final(&outer, out);
  ORVANE_cleanse(pad, block);
  ORVANE_cleanse(states[0], state_size);
  ORVANE_cleanse(states[1], state_size);
  if (!ok) ORVANE_cleanse(out, static_cast<size_t>(md->md_size));
  return ok;
}

}  // namespace
}  // namespace ov::hmac

// Returns null when any step fails, so no caller can mistake a failure for a tag.
extern "C" OV_API unsigned char* HMAC(const EVP_MD* evp_md, const void* key, int key_len,
                                      const unsigned char* d, size_t n, unsigned char* md,
                                      unsigned int* md_len) {
  if (md == nullptr) md = ov::hmac::g_static_md;
  // Built-in descriptors with a key go the direct way; the rest (engine digests, a missing
  // key or digest, a key length the context would refuse) through an HMAC context.
  if (const size_t lent = key != nullptr && key_len >= 0 && evp_md != nullptr &&
                          evp_md->block_size > 0 && evp_md->block_size <= HMAC_MAX_MD_CBLOCK &&
                          evp_md->md_size > 0 && evp_md->md_size <= EVP_MAX_MD_SIZE
                              ? ov::hmac::lendable_size(evp_md)
                              : 0;
      lent != 0) {
    if (!ov::hmac::oneshot(evp_md, lent, key, static_cast<size_t>(key_len), d, n, md)) return nullptr;
    if (md_len != nullptr) *md_len = static_cast<unsigned int>(evp_md->md_size);
    return md;
  }
  HMAC_CTX c;
  HMAC_CTX_init(&c);
  const bool ok = HMAC_Init_ex(&c, key, key_len, evp_md, nullptr) && HMAC_Update(&c, d, n) &&
                  HMAC_Final(&c, md, md_len);
  HMAC_CTX_cleanup(&c);
  return ok ? md : nullptr;
}
