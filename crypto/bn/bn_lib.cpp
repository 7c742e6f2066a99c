// crypto/bn/bn_lib.cpp: the BIGNUM record: life cycle, growth, copies, words and bit lengths,
// comparisons, bit access, and the process-wide options, tuning parameters and constant one.
// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "crypto/bn/bn_local.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

namespace {

// Tuning parameters: stored for the callers that read them back, used by no arithmetic.
int param_bits[4] = {0, 0, 0, 0};
uint32_t param_nums[4] = {8, 8, 8, 8};

// Not const, because a BIGNUM reaches its words through a writable pointer.
BN_ULONG one_word = 1;
// BN_value_one: static data, never freed or grown.
const BIGNUM kOne = {&one_word, 1, 1, 0, BN_FLG_STATIC_DATA};

// Allocates exactly `words` words holding a copy of a's used words (the rest zeroed).
BN_ULONG* expand_internal(const BIGNUM* b, int words) {
  if (words > BN_MAX_WORDS) {
    OV_ERR(BN, BN_EXPAND_INTERNAL, BIGNUM_TOO_LONG);
    return nullptr;
  }
  // A grown array replaces the old one, which bn_expand2 then frees; static words did not come
  // from the allocator, so growth is refused here.
  if (BN_get_flags(b, BN_FLG_STATIC_DATA)) {
    OV_ERR(BN, BN_EXPAND_INTERNAL, EXPAND_ON_STATIC_BIGNUM_DATA);
    return nullptr;
  }
  auto* a = static_cast<BN_ULONG*>(OV_MALLOC(sizeof(BN_ULONG) * static_cast<size_t>(words)));
  if (a == nullptr) {
    OV_ERR_R(BN, BN_EXPAND_INTERNAL, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  // With top = 3 and words = 5, three words are copied and two zeroed. An empty record may have a
  // null d, so the copy is skipped for it.
  const int keep = std::min(b->top, words);
  if (keep > 0) std::memcpy(a, b->d, sizeof(BN_ULONG) * static_cast<size_t>(keep));
  std::memset(a + keep, 0, sizeof(BN_ULONG) * static_cast<size_t>(words - keep));
  return a;
}

}  // namespace

extern "C" OV_API BIGNUM* BN_new(void) {
  auto* ret = static_cast<BIGNUM*>(OV_MALLOC(sizeof(BIGNUM)));
  if (ret == nullptr) {
    OV_ERR_R(BN, BN_NEW, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  *ret = BIGNUM{nullptr, 0, 0, 0, BN_FLG_MALLOCED};
  return ret;
}

// Without BN_FLG_MALLOCED, BN_free releases only the word array and leaves the record to its
// owner. An array already held here is forgotten, not freed.
extern "C" OV_API void BN_init(BIGNUM* a) { *a = BIGNUM{nullptr, 0, 0, 0, 0}; }

extern "C" OV_API void BN_free(BIGNUM* a) {
  if (a == nullptr) return;
  if (a->d != nullptr && !BN_get_flags(a, BN_FLG_STATIC_DATA)) OV_FREE(a->d);
  if (BN_get_flags(a, BN_FLG_MALLOCED)) {
    OV_FREE(a);
    return;
  }
  // The record belongs to the caller, so it is only marked; the null d keeps a second BN_free from
  // releasing the array twice.
  a->flags |= BN_FLG_FREE;
  a->d = nullptr;
}

extern "C" OV_API void BN_clear_free(BIGNUM* a) {
  if (a == nullptr) return;
  if (a->d != nullptr) {
    // The wipe covers dmax words, not just top, since words above top can still hold parts of
    // earlier, longer values.
    ORVANE_cleanse(a->d, sizeof(BN_ULONG) * static_cast<size_t>(a->dmax));
    if (!BN_get_flags(a, BN_FLG_STATIC_DATA)) OV_FREE(a->d);
  }
  // Read before the wipe below, which destroys the flags along with the rest of the record.
  const bool malloced = BN_get_flags(a, BN_FLG_MALLOCED) != 0;
  ORVANE_cleanse(a, sizeof(BIGNUM));
  if (malloced) OV_FREE(a);
}

extern "C" OV_API void BN_clear(BIGNUM* a) {
  if (a->d != nullptr) ORVANE_cleanse(a->d, sizeof(BN_ULONG) * static_cast<size_t>(a->dmax));
  a->top = 0;
  a->neg = 0;
}

extern "C" OV_API BIGNUM* bn_expand2(BIGNUM* b, int words) {
  if (words <= b->dmax) return b;
  BN_ULONG* a = expand_internal(b, words);
  if (a == nullptr) return nullptr;
  // The old words may hold a secret (a key copied in, a scratch value of the pool): wiped
  // before release, so growing never leaves a copy in freed memory.
  if (b->d != nullptr) {
    ORVANE_cleanse(b->d, sizeof(BN_ULONG) * static_cast<size_t>(b->dmax));
    OV_FREE(b->d);
  }
  b->d = a;
  b->dmax = words;
  return b;
}

extern "C" OV_API BIGNUM* bn_dup_expand(const BIGNUM* b, int words) {
  if (words > b->dmax) {
    BN_ULONG* a = expand_internal(b, words);
    if (a == nullptr) return nullptr;
    BIGNUM* r = BN_new();
    if (r == nullptr) {
      ORVANE_cleanse(a, sizeof(BN_ULONG) * static_cast<size_t>(words));  // a copy of b's words
      OV_FREE(a);
      return nullptr;
    }
    r->d = a;
    r->top = b->top;
    r->dmax = words;
    r->neg = b->neg;
    return r;
  }
  return BN_dup(b);
}

// Copies value and sign but not flags: a keeps its own, so a constant-time mark on b does not
// carry over.
extern "C" OV_API BIGNUM* BN_copy(BIGNUM* a, const BIGNUM* b) {
  if (a == b) return a;
  if (bn_wexpand(a, b->top) == nullptr) return nullptr;
  if (b->top > 0) std::memcpy(a->d, b->d, sizeof(BN_ULONG) * static_cast<size_t>(b->top));
  a->top = b->top;
  a->neg = b->neg;
  return a;
}

extern "C" OV_API BIGNUM* BN_dup(const BIGNUM* a) {
  if (a == nullptr) return nullptr;
  BIGNUM* t = BN_new();
  if (t == nullptr) return nullptr;
  if (BN_copy(t, a) == nullptr) {
    BN_free(t);
    return nullptr;
  }
  return t;
}

// The static-data flag describes the word array, so it moves with d; the other flags, such as
// BN_FLG_MALLOCED, describe the record and stay. Otherwise BN_free could free static words or leak
// allocated ones.
extern "C" OV_API void BN_swap(BIGNUM* a, BIGNUM* b) {
  const int a_static = a->flags & BN_FLG_STATIC_DATA;
  const int b_static = b->flags & BN_FLG_STATIC_DATA;
  std::swap(a->d, b->d);
  std::swap(a->top, b->top);
  std::swap(a->dmax, b->dmax);
  std::swap(a->neg, b->neg);
  a->flags = (a->flags & ~BN_FLG_STATIC_DATA) | b_static;
  b->flags = (b->flags & ~BN_FLG_STATIC_DATA) | a_static;
}

extern "C" OV_API int BN_set_word(BIGNUM* a, BN_ULONG w) {
  if (bn_wexpand(a, 1) == nullptr) return 0;
  a->neg = 0;
  a->d[0] = w;
  // Zero is held as top = 0, the form that BN_num_bits and BN_ucmp rely on.
  a->top = w != 0 ? 1 : 0;
  return 1;
}

// The sign is ignored. BN_MASK2 is ambiguous: it means either too large for one word or a value of
// exactly that word.
extern "C" OV_API BN_ULONG BN_get_word(const BIGNUM* a) {
  if (a->top > 1) return BN_MASK2;
  return a->top == 1 ? a->d[0] : 0;
}

// The sign is set only on a non-zero value: zero is never negative.
extern "C" OV_API void BN_set_negative(BIGNUM* a, int n) { a->neg = (n != 0 && a->top != 0) ? 1 : 0; }

// Zero is handled apart because __builtin_clz(0) is undefined. For l = 0x10 there are 27 leading
// zeros, giving 5.
extern "C" OV_API int BN_num_bits_word(BN_ULONG l) { return l == 0 ? 0 : 32 - __builtin_clz(l); }

extern "C" OV_API int BN_num_bits(const BIGNUM* a) {
  if (a->top == 0) return 0;
  // Needs a non-zero top word. Two words with a top word of 1 give 32 + 1 = 33 bits.
  return (a->top - 1) * BN_BITS2 + BN_num_bits_word(a->d[a->top - 1]);
}

extern "C" OV_API char* BN_options(void) {
  static char data[16];
  static bool init = false;
  if (!init) {
    init = true;
    std::snprintf(data, sizeof(data), "bn(%d,%d)", static_cast<int>(sizeof(BN_ULLONG) * 8),
                  static_cast<int>(sizeof(BN_ULONG) * 8));
  }
  return data;
}

extern "C" OV_API void BN_set_params(int mult, int high, int low, int mont) {
  const int args[4] = {mult, high, low, mont};
  for (int i = 0; i < 4; ++i) {
    if (args[i] < 0) continue;
    // Capped at 31, because shifting a 32-bit one by 32 or more is undefined. A negative argument
    // leaves its parameter unchanged.
    param_bits[i] = std::min(args[i], 31);
    param_nums[i] = uint32_t{1} << param_bits[i];
  }
}

extern "C" OV_API int BN_get_params(int which) {
  if (which < 0 || which > 3) return 0;
  return param_bits[which];
}

extern "C" OV_API const BIGNUM* BN_value_one(void) { return &kOne; }

// Compares magnitudes only. Deciding by length first is right only when neither operand has
// leading zero words.
extern "C" OV_API int BN_ucmp(const BIGNUM* a, const BIGNUM* b) {
  if (a->top != b->top) return a->top > b->top ? 1 : -1;
  for (int i = a->top - 1; i >= 0; --i) {
    if (a->d[i] != b->d[i]) return a->d[i] > b->d[i] ? 1 : -1;
  }
  return 0;
}

extern "C" OV_API int BN_cmp(const BIGNUM* a, const BIGNUM* b) {
  if (a == nullptr || b == nullptr) {
    // A null operand sorts after any number, and two nulls are equal.
    if (a != nullptr) return -1;
    if (b != nullptr) return 1;
    return 0;
  }
  if (a->neg != b->neg) return a->neg ? -1 : 1;
  const int r = BN_ucmp(a, b);
  // Between negatives the larger magnitude is the smaller number: for -5 and -3, BN_ucmp gives 1
  // and the result is -1.
  return a->neg ? -r : r;
}

extern "C" OV_API int bn_cmp_words(const BN_ULONG* a, const BN_ULONG* b, int n) {
  for (int i = n - 1; i >= 0; --i) {
    if (a[i] != b[i]) return a[i] > b[i] ? 1 : -1;
  }
  return 0;
}

// Compares a (cl + max(dl, 0) words) with b (cl + max(-dl, 0) words); the extra words of the
// longer operand decide when any of them is non-zero.
extern "C" OV_API int bn_cmp_part_words(const BN_ULONG* a, const BN_ULONG* b, int cl, int dl) {
  // Here b is the longer one: with cl = 2 and dl = -1, b[2] is tested before the two common words.
  if (dl < 0) {
    for (int i = -dl - 1; i >= 0; --i) {
      if (b[cl + i] != 0) return -1;
    }
  } else {
    for (int i = dl - 1; i >= 0; --i) {
      if (a[cl + i] != 0) return 1;
    }
  }
  return bn_cmp_words(a, b, cl);
}

extern "C" OV_API int BN_set_bit(BIGNUM* a, int n) {
  if (n < 0) return 0;
  const int i = n / BN_BITS2;
  const int j = n % BN_BITS2;
  if (a->top <= i) {
    if (bn_wexpand(a, i + 1) == nullptr) return 0;
    // Words between the old top and the new one may hold stale data, so they are cleared before
    // they become part of the value. Bit 70 of a one-word number clears words 1 and 2, then sets
    // bit 6 of word 2.
    for (int k = a->top; k <= i; ++k) a->d[k] = 0;
    a->top = i + 1;
  }
  a->d[i] |= BN_ULONG{1} << j;
  return 1;
}

extern "C" OV_API int BN_clear_bit(BIGNUM* a, int n) {
  if (n < 0) return 0;
  const int i = n / BN_BITS2;
  const int j = n % BN_BITS2;
  // A bit beyond the used words is already clear, yet this reports 0, as for a negative index.
  if (a->top <= i) return 0;
  a->d[i] &= ~(BN_ULONG{1} << j);
  // Clearing the highest bit can leave zero words on top; BN_mpi2bn tests top after this call to
  // keep zero from becoming negative.
  bn_correct_top(a);
  return 1;
}

extern "C" OV_API int BN_is_bit_set(const BIGNUM* a, int n) {
  if (n < 0) return 0;
  const int i = n / BN_BITS2;
  const int j = n % BN_BITS2;
  if (a->top <= i) return 0;
  return static_cast<int>((a->d[i] >> j) & 1);
}

extern "C" OV_API int BN_mask_bits(BIGNUM* a, int n) {
  if (n < 0) return 0;
  const int w = n / BN_BITS2;
  const int b = n % BN_BITS2;
  // Only a mask longer than the words in use fails; one of exactly that length keeps them all.
  if (w > a->top || (w == a->top && b != 0)) return 0;
  if (b == 0) {
    a->top = w;
  } else {
    a->top = w + 1;
    a->d[w] &= ~(BN_MASK2 << b);
  }
  bn_correct_top(a);
  return 1;
}
