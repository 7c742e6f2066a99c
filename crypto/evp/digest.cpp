// crypto/evp/digest.cpp: the algorithm-neutral digest layer: EVP_MD_CTX life cycle, init, update,
// final, copy, the one-shot EVP_Digest and the descriptor accessors. A finished context keeps
// its descriptor and its (zeroed) private block, so the next init reuses the block.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/engine.h>
#include <orvane/evp.h>

#include <cstring>

#include "crypto/evp/evp_zero.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

namespace ov::evp {
namespace {

// Implementation providers: the only places the digest layer talks to engines. With no engine
// registered for a digest, the table lookup returns at once without locking.
[[nodiscard]] bool engine_take_functional_ref(ENGINE* e) { return ENGINE_init(e) != 0; }
void engine_release(ENGINE* e) { ENGINE_finish(e); }
// The default engine registered for a digest NID (with a functional reference), or null.
ENGINE* engine_default_for_digest(int nid) { return ENGINE_get_digest_engine(nid); }
// The engine's own descriptor for a NID, or null.
const EVP_MD* engine_digest(ENGINE* e, int nid) { return ENGINE_get_digest(e, nid); }

void free_state(EVP_MD_CTX* ctx) {
  if (ctx->digest == nullptr || ctx->digest->ctx_size == 0 || ctx->md_data == nullptr) return;
  if ((ctx->flags & EVP_MD_CTX_FLAG_REUSE) == 0) {
    ORVANE_cleanse(ctx->md_data, static_cast<size_t>(ctx->digest->ctx_size));
    OV_FREE(ctx->md_data);
  }
  ctx->md_data = nullptr;
  // The borrowed block is gone: a block allocated from here on is the context's own.
  ctx->flags &= ~static_cast<unsigned long>(EVP_MD_CTX_FLAG_REUSE);
}

// The largest built-in state record (SHA-384/512) with room to spare; a one-shot digest whose
// state fits keeps it on the stack instead of allocating it.
constexpr size_t kOneShotState = 256;

}  // namespace
}  // namespace ov::evp

extern "C" OV_API void EVP_MD_CTX_init(EVP_MD_CTX* ctx) { std::memset(ctx, 0, sizeof(*ctx)); }

extern "C" OV_API EVP_MD_CTX* EVP_MD_CTX_create(void) {
  auto* ctx = static_cast<EVP_MD_CTX*>(OV_MALLOC(sizeof(EVP_MD_CTX)));
  if (ctx == nullptr) {
    OV_ERR_R(EVP, EVP_MD_CTX_CREATE, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  EVP_MD_CTX_init(ctx);
  return ctx;
}

extern "C" OV_API int EVP_MD_CTX_cleanup(EVP_MD_CTX* ctx) {
  if (ctx->digest != nullptr && ctx->digest->cleanup != nullptr &&
      (ctx->flags & EVP_MD_CTX_FLAG_CLEANED) == 0)
    ctx->digest->cleanup(ctx);
  ov::evp::free_state(ctx);
  if (ctx->engine != nullptr) ov::evp::engine_release(ctx->engine);
  std::memset(ctx, 0, sizeof(*ctx));
  return 1;
}

extern "C" OV_API void EVP_MD_CTX_destroy(EVP_MD_CTX* ctx) {
  if (ctx == nullptr) return;
  EVP_MD_CTX_cleanup(ctx);
  OV_FREE(ctx);
}

extern "C" OV_API int EVP_DigestInit_ex(EVP_MD_CTX* ctx, const EVP_MD* type,
                                        ENGINE* impl) {
  ctx->flags &= ~static_cast<unsigned long>(EVP_MD_CTX_FLAG_CLEANED);
  // An engine-provided digest that is asked to restart keeps its engine and descriptor.
  const bool keep = ctx->engine != nullptr && ctx->digest != nullptr &&
                    (type == nullptr || type->type == ctx->digest->type);
  if (!keep) {
    if (type != nullptr) {
      if (ctx->engine != nullptr) ov::evp::engine_release(ctx->engine);
      ctx->engine = nullptr;
      if (impl != nullptr) {
        if (!ov::evp::engine_take_functional_ref(impl)) {
          OV_ERR(EVP, EVP_DIGESTINIT_EX, INITIALIZATION_ERROR);
          return 0;
        }
      } else {
        // The ENGINE tables are asked first; the built-in descriptor serves otherwise.
        impl = ov::evp::engine_default_for_digest(type->type);
      }
      if (impl != nullptr) {
        const EVP_MD* d = ov::evp::engine_digest(impl, type->type);
        if (d == nullptr) {
          ov::evp::engine_release(impl);
          OV_ERR(EVP, EVP_DIGESTINIT_EX, INITIALIZATION_ERROR);
          return 0;
        }
        type = d;
        ctx->engine = impl;
      }
    } else if (ctx->digest == nullptr) {
      OV_ERR(EVP, EVP_DIGESTINIT_EX, NO_DIGEST_SET);
      return 0;
    } else {
      type = ctx->digest;
    }
    if (ctx->digest != type) {
      ov::evp::free_state(ctx);
      ctx->digest = type;
      if (type->ctx_size != 0) {
        ctx->md_data = OV_MALLOC(type->ctx_size);
        if (ctx->md_data == nullptr) {
          // Leave no descriptor without its state block behind.
          ctx->digest = nullptr;
          OV_ERR_R(EVP, EVP_DIGESTINIT_EX, ERR_R_MALLOC_FAILURE);
          return 0;
        }
      }
    }
  }
  return ctx->digest->init(ctx);
}

extern "C" OV_API int EVP_DigestInit(EVP_MD_CTX* ctx, const EVP_MD* type) {
  EVP_MD_CTX_init(ctx);
  return EVP_DigestInit_ex(ctx, type, nullptr);
}

// A context whose init failed holds no descriptor; updating or finishing it fails rather than
// dereferencing null, so a caller that missed the init result still sees the failure.
extern "C" OV_API int EVP_DigestUpdate(EVP_MD_CTX* ctx, const void* d, size_t cnt) {
  if (ctx->digest == nullptr) {
    OV_ERR(EVP, EVP_DIGESTUPDATE, NO_DIGEST_SET);
    return 0;
  }
  return ctx->digest->update(ctx, d, cnt);
}

namespace ov::evp {
namespace {

// Final without the zero fill: for a block that is wiped right afterwards.
int finish(EVP_MD_CTX* ctx, unsigned char* md, unsigned int* s) {
  ORVANE_assert(ctx->digest->md_size <= EVP_MAX_MD_SIZE);
  const int ret = ctx->digest->final(ctx, md);
  if (s != nullptr) *s = static_cast<unsigned int>(ctx->digest->md_size);
  if (ctx->digest->cleanup != nullptr) {
    ctx->digest->cleanup(ctx);
    ctx->flags |= EVP_MD_CTX_FLAG_CLEANED;
  }
  return ret;
}

}  // namespace
}  // namespace ov::evp

extern "C" OV_API int EVP_DigestFinal_ex(EVP_MD_CTX* ctx, unsigned char* md, unsigned int* s) {
  if (ctx->digest == nullptr) {
    OV_ERR(EVP, EVP_DIGESTFINAL_EX, NO_DIGEST_SET);
    return 0;
  }
  const int ret = ov::evp::finish(ctx, md, s);
  // The finished state is zero-filled in place. The block stays allocated and reachable
  // through the context, so these stores cannot be dropped as dead; a plain fill keeps the
  // per-message cost of HMAC and the TLS record MAC low.
  if (ctx->md_data != nullptr && ctx->digest->ctx_size != 0)
    ov::evp::zero_block(ctx->md_data, static_cast<size_t>(ctx->digest->ctx_size));
  return ret;
}

extern "C" OV_API int EVP_DigestFinal(EVP_MD_CTX* ctx, unsigned char* md, unsigned int* s) {
  const int ret = EVP_DigestFinal_ex(ctx, md, s);
  EVP_MD_CTX_cleanup(ctx);
  return ret;
}

extern "C" OV_API int EVP_MD_CTX_copy_ex(EVP_MD_CTX* out, const EVP_MD_CTX* in) {
  if (in == nullptr || in->digest == nullptr) {
    OV_ERR(EVP, EVP_MD_CTX_COPY_EX, INPUT_NOT_INITIALIZED);
    return 0;
  }
  if (in->engine != nullptr && !ov::evp::engine_take_functional_ref(in->engine)) {
    OV_ERR_R(EVP, EVP_MD_CTX_COPY_EX, ERR_R_ENGINE_LIB);
    return 0;
  }
  // The per-message restart of HMAC: same built-in descriptor, no engine and no hooks on
  // either side. Overwriting the destination's block is all the general path below would do.
  if (out->digest == in->digest && out->md_data != nullptr && in->md_data != nullptr &&
      out->engine == nullptr && in->engine == nullptr && in->digest->copy == nullptr &&
      in->digest->cleanup == nullptr) {
    out->flags = in->flags & ~static_cast<unsigned long>(EVP_MD_CTX_FLAG_REUSE);
    if (out->md_data != in->md_data)
      std::memcpy(out->md_data, in->md_data, static_cast<size_t>(in->digest->ctx_size));
    return 1;
  }
  // With the same descriptor the destination's block is kept and overwritten, so a context
  // copied into per message (HMAC) never allocates.
  void* kept = nullptr;
  if (out->digest == in->digest && out->md_data != nullptr) {
    kept = out->md_data;
    out->flags |= EVP_MD_CTX_FLAG_REUSE;
  }
  EVP_MD_CTX_cleanup(out);
  std::memcpy(out, in, sizeof(*out));
  // The destination owns its block, whatever the source's flags said.
  out->flags &= ~static_cast<unsigned long>(EVP_MD_CTX_FLAG_REUSE);
  const int size = out->digest->ctx_size;
  if (size != 0) {
    out->md_data = kept != nullptr ? kept : OV_MALLOC(size);
    if (out->md_data == nullptr) {
      // Never leave the source's block in the destination: both would free it.
      if (out->engine != nullptr) ov::evp::engine_release(out->engine);
      std::memset(out, 0, sizeof(*out));
      OV_ERR_R(EVP, EVP_MD_CTX_COPY_EX, ERR_R_MALLOC_FAILURE);
      return 0;
    }
    std::memcpy(out->md_data, in->md_data, static_cast<size_t>(size));
  } else {
    out->md_data = nullptr;
  }
  if (out->digest->copy != nullptr) return out->digest->copy(out, in);
  return 1;
}

extern "C" OV_API int EVP_MD_CTX_copy(EVP_MD_CTX* out, const EVP_MD_CTX* in) {
  EVP_MD_CTX_init(out);
  return EVP_MD_CTX_copy_ex(out, in);
}

extern "C" OV_API int EVP_Digest(const void* data, size_t count, unsigned char* md,
                                 unsigned int* size, const EVP_MD* type, ENGINE* impl) {
  EVP_MD_CTX ctx;
  EVP_MD_CTX_init(&ctx);
  EVP_MD_CTX_set_flags(&ctx, EVP_MD_CTX_FLAG_ONESHOT);
  // A built-in descriptor's state lives in a stack block lent to the context (reuse flag set),
  // so the one-shot allocates nothing. Should an engine supply another descriptor, init drops
  // the lent block and allocates as usual.
  alignas(16) unsigned char lent[ov::evp::kOneShotState];
  const size_t lent_size = type != nullptr && impl == nullptr ? static_cast<size_t>(type->ctx_size) : 0;
  if (lent_size != 0 && lent_size <= sizeof(lent)) {
    ctx.digest = type;
    ctx.md_data = lent;
    ctx.flags |= EVP_MD_CTX_FLAG_REUSE;
    // No engine for the digest and no cleanup step: init, update and final come down to the
    // descriptor's own slots, and the cleanup to the wipe of the lent block.
    if (type->cleanup == nullptr) {
      if (ENGINE* e = ov::evp::engine_default_for_digest(type->type)) {
        ov::evp::engine_release(e);  // taken again below, where the engine is used
      } else {
        const int ok = type->init(&ctx) && type->update(&ctx, data, count) &&
                       ov::evp::finish(&ctx, md, size);
        ORVANE_cleanse(lent, lent_size);
        return ok;
      }
    }
  }
  int ret = EVP_DigestInit_ex(&ctx, type, impl) && EVP_DigestUpdate(&ctx, data, count);
  const bool still_lent = ctx.md_data == lent;
  // The lent block is wiped below, which makes the zero fill of a plain final redundant.
  if (ret) ret = (still_lent ? ov::evp::finish(&ctx, md, size) : EVP_DigestFinal_ex(&ctx, md, size)) != 0;
  EVP_MD_CTX_cleanup(&ctx);
  // Cleanup leaves a lent block alone; it is wiped here as cleanup wipes its own blocks.
  if (still_lent) ORVANE_cleanse(lent, lent_size);
  return ret;
}

extern "C" OV_API void EVP_MD_CTX_set_flags(EVP_MD_CTX* ctx, int flags) {
  ctx->flags |= static_cast<unsigned long>(flags);
}
extern "C" OV_API void EVP_MD_CTX_clear_flags(EVP_MD_CTX* ctx, int flags) {
  ctx->flags &= ~static_cast<unsigned long>(flags);
}
extern "C" OV_API int EVP_MD_CTX_test_flags(const EVP_MD_CTX* ctx, int flags) {
  return static_cast<int>(ctx->flags & static_cast<unsigned long>(flags));
}

extern "C" OV_API int EVP_MD_type(const EVP_MD* md) { return md->type; }
extern "C" OV_API int EVP_MD_pkey_type(const EVP_MD* md) { return md->pkey_type; }
extern "C" OV_API int EVP_MD_size(const EVP_MD* md) { return md->md_size; }
extern "C" OV_API int EVP_MD_block_size(const EVP_MD* md) { return md->block_size; }
extern "C" OV_API const EVP_MD* EVP_MD_CTX_md(const EVP_MD_CTX* ctx) { return ctx->digest; }
