// crypto/bn/bn_ctx.cpp: BN_CTX, the pool of scratch BIGNUMs. Records live in blocks of 16 that are
// kept (with their word arrays) for reuse; frames opened by BN_CTX_start return every record
// taken since when BN_CTX_end closes them. Once a start or get fails, the context counts the
// failed frames and hands out nothing until the matching ends.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include "crypto/bn/bn_local.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

namespace {

void pool_init(BN_CTX* ctx) {
  ctx->head = ctx->current = ctx->tail = nullptr;
  ctx->pool_used = ctx->pool_size = 0;
}

void pool_finish(BN_CTX* ctx) {
  while (ctx->head != nullptr) {
    BnPoolBlock* next = ctx->head->next;
    for (BIGNUM& bn : ctx->head->vals) {
      if (bn.d != nullptr) BN_clear_free(&bn);
    }
    OV_FREE(ctx->head);
    ctx->head = next;
  }
  ctx->current = ctx->tail = nullptr;
  ctx->pool_used = ctx->pool_size = 0;
}

BIGNUM* pool_get(BN_CTX* ctx) {
  if (ctx->pool_used == ctx->pool_size) {
    auto* item = static_cast<BnPoolBlock*>(OV_MALLOC(sizeof(BnPoolBlock)));
    if (item == nullptr) return nullptr;
    for (BIGNUM& bn : item->vals) BN_init(&bn);
    item->prev = ctx->tail;
    item->next = nullptr;
    if (ctx->head == nullptr) {
      ctx->head = item;
    } else {
      ctx->tail->next = item;
    }
    ctx->tail = ctx->current = item;
    ctx->pool_size += kBnCtxPoolSize;
    ctx->pool_used++;
    return item->vals;
  }
  // Records below pool_size exist; pick the block holding index pool_used.
  if (ctx->pool_used == 0) {
    ctx->current = ctx->head;
  } else if (ctx->pool_used % kBnCtxPoolSize == 0) {
    ctx->current = ctx->current->next;
  }
  return ctx->current->vals + (ctx->pool_used++ % kBnCtxPoolSize);
}

void pool_release(BN_CTX* ctx, unsigned num) {
  unsigned offset = (ctx->pool_used - 1) % kBnCtxPoolSize;
  ctx->pool_used -= num;
  while (num-- > 0) {
    if (offset == 0) {
      offset = kBnCtxPoolSize - 1;
      if (ctx->current->prev != nullptr) ctx->current = ctx->current->prev;
    } else {
      offset--;
    }
  }
}

bool stack_push(BN_CTX* ctx, unsigned idx) {
  if (ctx->depth == ctx->frames_size) {
    const unsigned newsize =
        ctx->frames_size != 0 ? ctx->frames_size + ctx->frames_size / 2 : kBnCtxStartFrames;
    if (newsize > 0x10000000u) return false;
    auto* newitems = static_cast<unsigned*>(OV_MALLOC(sizeof(unsigned) * newsize));
    if (newitems == nullptr) return false;
    if (ctx->depth > 0) std::memcpy(newitems, ctx->frames, sizeof(unsigned) * ctx->depth);
    if (ctx->frames != nullptr) OV_FREE(ctx->frames);
    ctx->frames = newitems;
    ctx->frames_size = newsize;
  }
  ctx->frames[ctx->depth++] = idx;
  return true;
}

void ctx_init(BN_CTX* ctx) {
  pool_init(ctx);
  ctx->frames = nullptr;
  ctx->depth = ctx->frames_size = 0;
  ctx->used = 0;
  ctx->err_stack = 0;
  ctx->too_many = 0;
}

}  // namespace

extern "C" OV_API void BN_CTX_init(BN_CTX* ctx) {
  ctx_init(ctx);
  ctx->flags = 0;
}

extern "C" OV_API BN_CTX* BN_CTX_new(void) {
  auto* ret = static_cast<BN_CTX*>(OV_MALLOC(sizeof(BN_CTX)));
  if (ret == nullptr) {
    OV_ERR_R(BN, BN_CTX_NEW, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  ctx_init(ret);
  ret->flags = 1;
  return ret;
}

extern "C" OV_API void BN_CTX_free(BN_CTX* ctx) {
  if (ctx == nullptr) return;
  if (ctx->frames != nullptr) OV_FREE(ctx->frames);
  ctx->frames = nullptr;
  ctx->depth = ctx->frames_size = 0;
  pool_finish(ctx);
  if (ctx->flags & 1) OV_FREE(ctx);
}

extern "C" OV_API void BN_CTX_start(BN_CTX* ctx) {
  if (ctx->err_stack != 0 || ctx->too_many) {
    ctx->err_stack++;
    return;
  }
  if (!stack_push(ctx, ctx->used)) {
    OV_ERR(BN, BN_CTX_START, TOO_MANY_TEMPORARY_VARIABLES);
    ctx->err_stack++;
  }
}

extern "C" OV_API BIGNUM* BN_CTX_get(BN_CTX* ctx) {
  if (ctx->err_stack != 0 || ctx->too_many) return nullptr;
  BIGNUM* ret = pool_get(ctx);
  if (ret == nullptr) {
    ctx->too_many = 1;
    OV_ERR(BN, BN_CTX_GET, TOO_MANY_TEMPORARY_VARIABLES);
    return nullptr;
  }
  // The record is set to 0; its words stay allocated for reuse.
  ret->top = 0;
  ret->neg = 0;
  ctx->used++;
  return ret;
}

extern "C" OV_API void BN_CTX_end(BN_CTX* ctx) {
  if (ctx->err_stack != 0) {
    ctx->err_stack--;
    return;
  }
  if (ctx->depth == 0) return;  // unbalanced end: nothing to pop
  const unsigned fp = ctx->frames[--ctx->depth];
  if (fp < ctx->used) pool_release(ctx, ctx->used - fp);
  ctx->used = fp;
  ctx->too_many = 0;
}
