// crypto/bn/bn_local.h: private declarations of the bignum family: the BN_CTX pool record, the
// multiplication and squaring internals behind BN_mul/BN_sqr, and small helpers.
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include <orvane/bn.h>

// Records handed out by a BN_CTX live in blocks of this many, in a doubly linked list.
inline constexpr int kBnCtxPoolSize = 16;
// The frame-start stack starts at this depth and grows by half when full.
inline constexpr unsigned kBnCtxStartFrames = 32;

struct BnPoolBlock {
  BIGNUM vals[kBnCtxPoolSize];
  BnPoolBlock* prev;
  BnPoolBlock* next;
};

struct bignum_ctx {
  // The pool of records.
  BnPoolBlock* head;
  BnPoolBlock* current;
  BnPoolBlock* tail;
  unsigned pool_used;  // records of the pool in use
  unsigned pool_size;  // records allocated
  // The stack of frame starts.
  unsigned* frames;
  unsigned depth;
  unsigned frames_size;
  unsigned used;      // records handed out
  int err_stack;      // BN_CTX_start calls made while failing, undone by BN_CTX_end
  int too_many;       // BN_CTX_get failed; set until the frame ends
  int flags;          // 1 when the record came from BN_CTX_new
};

// Schoolbook and Karatsuba products over word arrays. r never overlaps the inputs.
// bn_mul_normal: r[0 .. na+nb) = a[0 .. na) * b[0 .. nb).
void bn_mul_normal(BN_ULONG* r, const BN_ULONG* a, int na, const BN_ULONG* b, int nb);
// r[0 .. n) = the low n words of a[0 .. n) * b[0 .. n).
void bn_mul_low_normal(BN_ULONG* r, const BN_ULONG* a, const BN_ULONG* b, int n);
// Karatsuba over n2 words (a power of two); a has n2 + dna words and b n2 + dnb words with
// dna, dnb in (-n2, 0]. r gets 2 * n2 words; t is scratch of 8 * n2 words.
void bn_mul_recursive(BN_ULONG* r, const BN_ULONG* a, const BN_ULONG* b, int n2, int dna,
                      int dnb, BN_ULONG* t);
// Karatsuba split at n words (a power of two, at least 8); a has n + tna words and b n + tnb
// words with tna, tnb in [0, n). r gets 4 * n words; t is scratch of 8 * n words.
void bn_mul_part_recursive(BN_ULONG* r, const BN_ULONG* a, const BN_ULONG* b, int n, int tna,
                           int tnb, BN_ULONG* t);
// The low n2 words of a[0 .. n2) * b[0 .. n2); t is scratch of 8 * n2 words.
void bn_mul_low_recursive(BN_ULONG* r, const BN_ULONG* a, const BN_ULONG* b, int n2,
                          BN_ULONG* t);
// r[0 .. n2) = words n2 .. 2*n2 of a[0 .. n2) * b[0 .. n2). l may carry the low n2 words of the
// product when the caller already has them (it may be null; they are recomputed either way);
// t is scratch of 8 * n2 words.
void bn_mul_high(BN_ULONG* r, const BN_ULONG* a, const BN_ULONG* b, const BN_ULONG* l, int n2,
                 BN_ULONG* t);
// r[0 .. 2n) = a[0 .. n)^2; t is scratch of 2 * n words.
void bn_sqr_normal(BN_ULONG* r, const BN_ULONG* a, int n, BN_ULONG* t);
// Karatsuba squaring over n2 words (a power of two); t is scratch of 4 * n2 words.
void bn_sqr_recursive(BN_ULONG* r, const BN_ULONG* a, int n2, BN_ULONG* t);

namespace ov::bn {

// Multiplication switches to Karatsuba at this many words.
inline constexpr int kMulRecursiveWords = 16;
// BN_mul, BN_sqr and BN_div run on 64-bit limbs (bn_words64.h) from this many words on.
inline constexpr int kMulLimbWords = 4;

class BnFrame;
// rr = |a| * |b| (top al + bl words before trimming) on 64-bit limbs; rr overlaps neither.
[[nodiscard]] bool mul_limbs(BIGNUM* rr, const BIGNUM* a, const BIGNUM* b, BnFrame& frame);
// rr = a^2 (top 2 * al words before trimming) on 64-bit limbs; rr is not a.
[[nodiscard]] bool sqr_limbs(BIGNUM* rr, const BIGNUM* a, BnFrame& frame);

inline void trim(BIGNUM* a) { bn_correct_top(a); }

inline std::span<const BN_ULONG> used_words(const BIGNUM& a) {
  // SAFETY: d holds at least top words (the record invariant).
  return {a.d, static_cast<size_t>(a.top)};
}

// Grows a to hold at least `words` words; false (with the error queued) on failure.
[[nodiscard]] inline bool grow(BIGNUM* a, int words) { return bn_wexpand(a, words) != nullptr; }

// One BN_CTX_start / BN_CTX_end pair; the frame ends on every path.
class BnFrame {
 public:
  explicit BnFrame(BN_CTX* ctx) : ctx_(ctx) { BN_CTX_start(ctx_); }
  BnFrame(const BnFrame&) = delete;
  BnFrame& operator=(const BnFrame&) = delete;
  ~BnFrame() { BN_CTX_end(ctx_); }
  BIGNUM* get() { return BN_CTX_get(ctx_); }

 private:
  BN_CTX* ctx_;
};

// A context made for the length of one call when the caller passed none.
class CtxHolder {
 public:
  explicit CtxHolder(BN_CTX* given) : ctx_(given) {
    if (ctx_ == nullptr) ctx_ = owned_ = BN_CTX_new();
  }
  CtxHolder(const CtxHolder&) = delete;
  CtxHolder& operator=(const CtxHolder&) = delete;
  ~CtxHolder() {
    if (owned_ != nullptr) BN_CTX_free(owned_);
  }
  BN_CTX* get() const { return ctx_; }

 private:
  BN_CTX* ctx_ = nullptr;
  BN_CTX* owned_ = nullptr;
};

// Long division of magnitudes and signs; `consttime` takes the path without value-dependent
// early exits.
[[nodiscard]] int div(BIGNUM* dv, BIGNUM* rem, const BIGNUM* num, const BIGNUM* divisor,
                      BN_CTX* ctx, bool consttime);

// Reads a big-endian magnitude into ret, or into a new record when ret is null.
BIGNUM* from_big_endian(std::span<const uint8_t> in, BIGNUM* ret);

// ASCII character classes: conversions never depend on the locale.
inline bool is_dec_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace ov::bn
