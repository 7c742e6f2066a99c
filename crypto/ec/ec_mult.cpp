// crypto/ec/ec_mult.cpp: multi-scalar multiplication by interleaved windowed NAFs, with
// optional precomputed multiples of the generator (kept in the group's extra data) that let
// each 8-bit block of the generator's scalar use its own table, without doublings across blocks.
// This path's timing depends on the scalars: secret scalars go to mul_ct.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/ec.h>

#include <cstring>

#include "crypto/ec/ec_local.h"
#include "crypto/internal/err_put.h"

namespace ov::ec {

namespace {

// Computes sums of scalar multiples by recoding scalars into signed odd digits and adding table
// entries in one shared run of doublings. wnaf_precompute_mult builds the generator's tables and
// attaches them to the group, where find_pre looks them up. wnaf_mul uses them if they fit the
// scalar and still match the generator, and otherwise builds a generator table for that call, as
// it does for the other points. compute_wnaf supplies the digits and odd_multiples the tables; a
// digit d selects entry |d| >> 1, so both must agree on the window width. The PreComp is reference
// counted and its points stay fixed once attached.
struct PreComp {
  const EC_GROUP* group;
  size_t blocksize;  // bits per block
  size_t numblocks;
  size_t w;          // window width
  EC_POINT** points; // null-terminated: numblocks * 2^(w-1) points
  size_t num;
  int references;
};

void* pre_dup(void*);
void pre_free(void*);
void pre_clear_free(void*);

PreComp* pre_new(const EC_GROUP* g) {
  auto* r = static_cast<PreComp*>(alloc(sizeof(PreComp)));
  if (r == nullptr) {
    OV_ERR_R(EC, EC_PRE_COMP_NEW, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  *r = {g, 8, 0, 4, nullptr, 0, 1};
  return r;
}

void* pre_dup(void* p) {
  auto* pre = static_cast<PreComp*>(p);
  if (pre != nullptr) ++pre->references;  // shared by the copies of a group; never changed
  return pre;
}

void pre_release(void* p, bool clear) {
  auto* pre = static_cast<PreComp*>(p);
  // Only the last holder gets past this line; earlier releases just drop the count. Null is
  // accepted, so callers need no check.
  if (pre == nullptr || --pre->references > 0) return;
  if (pre->points != nullptr) {
    // The walk stops at the null terminator rather than at num. PointArray::make provides it by
    // allocating one slot more than it fills.
    for (EC_POINT** q = pre->points; *q != nullptr; ++q) {
      if (clear)
        EC_POINT_clear_free(*q);
      else
        EC_POINT_free(*q);
    }
    CRYPTO_free(pre->points);
  }
  if (clear) ORVANE_cleanse(pre, sizeof(*pre));
  CRYPTO_free(pre);
}

void pre_free(void* p) { pre_release(p, false); }
void pre_clear_free(void* p) { pre_release(p, true); }

const PreComp* find_pre(const EC_GROUP* g) {
  // The three callbacks are all that identifies this entry in the group's extra data, so get, set
  // and free must pass the same trio.
  return static_cast<const PreComp*>(
      EC_EX_DATA_get_data(g->extra_data, pre_dup, pre_free, pre_clear_free));
}

// Owns an array of points and frees them (and itself) on every path.
class PointArray {
 public:
  PointArray() = default;
  PointArray(const PointArray&) = delete;
  PointArray& operator=(const PointArray&) = delete;
  ~PointArray() {
    if (p_ == nullptr) return;
    for (size_t i = 0; i < n_; ++i) EC_POINT_free(p_[i]);
    CRYPTO_free(p_);
  }
  // Call at most once per object, since a second call would overwrite p_ without freeing it. n_
  // doubles as the loop counter: if creating a point fails, it equals the number already made and
  // the destructor frees just those.
  bool make(const EC_GROUP* g, size_t n) {
    p_ = static_cast<EC_POINT**>(alloc((n + 1) * sizeof(EC_POINT*)));
    if (p_ == nullptr) return false;
    for (size_t i = 0; i <= n; ++i) p_[i] = nullptr;
    for (n_ = 0; n_ < n; ++n_)
      if ((p_[n_] = EC_POINT_new(g)) == nullptr) return false;
    return true;
  }
  EC_POINT** get() { return p_; }
  // Hands the array and its points to the caller. n_ keeps its old value, which is harmless
  // because the destructor returns on a null p_.
  EC_POINT** release() {
    EC_POINT** r = p_;
    p_ = nullptr;
    return r;
  }

 private:
  EC_POINT** p_ = nullptr;
  size_t n_ = 0;
};

// Fills val[0 .. 2^(w-1)) with the odd multiples P, 3P, ... of base.
int odd_multiples(const EC_GROUP* g, EC_POINT** val, const EC_POINT* base, size_t w,
                  EC_POINT* tmp, BN_CTX* ctx) {
  if (!EC_POINT_copy(val[0], base)) return 0;
  // For w = 4 this gives 8 entries, P to 15P, each the previous one plus 2P held in tmp. For w = 1
  // the table is P alone and no doubling is needed.
  const size_t n = size_t{1} << (w - 1);
  if (n > 1 && !EC_POINT_dbl(g, tmp, base, ctx)) return 0;
  for (size_t j = 1; j < n; ++j)
    if (!EC_POINT_add(g, val[j], val[j - 1], tmp, ctx)) return 0;
  return 1;
}

}  // namespace

// Picks the width from the scalar's bit length. A wider window makes nonzero digits rarer but
// doubles the table with each step: 256 bits give w = 3 and four points (P, 3P, 5P, 7P), while 300
// bits give w = 4 and eight.
int wnaf_window_bits(int b) {
  return b >= 2000 ? 6 : b >= 800 ? 5 : b >= 300 ? 4 : b >= 70 ? 3 : b >= 20 ? 2 : 1;
}

// Returns digits, least significant first, that are zero or odd with absolute value below 2^w; the
// sum of r[i] * 2^i is the scalar. The caller frees the array. After a nonzero digit at least w
// zeros follow, except near the top, where the carry is avoided.
signed char* compute_wnaf(const BIGNUM* scalar, int w, size_t* ret_len) {
  // With w at most 7 a digit lies within -127 to 127 and fits a signed char.
  if (w <= 0 || w > 7) {
    OV_ERR_R(EC, COMPUTE_WNAF, ERR_R_INTERNAL_ERROR);
    return nullptr;
  }
  // Zero is handled apart because a zero BIGNUM may have no word for the d[0] read below. It
  // becomes the single digit 0.
  if (BN_is_zero(scalar)) {
    auto* r = static_cast<signed char*>(alloc(1));
    if (r == nullptr) {
      OV_ERR_R(EC, COMPUTE_WNAF, ERR_R_MALLOC_FAILURE);
      return nullptr;
    }
    r[0] = 0;
    *ret_len = 1;
    return r;
  }
  const int bit = 1 << w;        // 2^w
  const int next_bit = bit << 1; // 2^(w+1)
  const int mask = next_bit - 1;
  const int sign = BN_is_negative(scalar) ? -1 : 1;
  const size_t len = static_cast<size_t>(BN_num_bits(scalar));
  // The recoding can be one digit longer than the scalar: with w = 1, 7 (three bits) becomes -1,
  // 0, 0, 1, which is 8 - 1.
  auto* r = static_cast<signed char*>(alloc(len + 1));
  if (r == nullptr) {
    OV_ERR_R(EC, COMPUTE_WNAF, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  const BN_ULONG* d = scalar->d;
  // The window holds the w + 1 bits from position j upwards, plus any carry left by a negative
  // digit.
  int window_val = static_cast<int>(d[0] & static_cast<BN_ULONG>(mask));
  size_t j = 0;
  // Runs on while the window holds a value or the scalar has bits the window has not yet taken in,
  // so zero stretches inside the scalar do not end it early.
  while (window_val != 0 || j + w + 1 < len) {
    int digit = 0;
    if (window_val & 1) {
      if (window_val & bit) {
        digit = window_val - next_bit;
        // Near the top a positive digit replaces the negative one, which keeps the result short.
        // With w = 1, 3 becomes 1, 1 instead of -1, 0, 1.
        if (j + w + 1 >= len) digit = window_val & (mask >> 1);  // no carry past the top
      } else {
        digit = window_val;
      }
      if (digit <= -bit || digit >= bit || !(digit & 1)) {
        CRYPTO_free(r);
        OV_ERR_R(EC, COMPUTE_WNAF, ERR_R_INTERNAL_ERROR);
        return nullptr;
      }
      window_val -= digit;
      // What remains is 0 after a plain positive digit, 2^(w+1) after a negative one (the carry),
      // or 2^w after the shortened digit at the top. Anything else means the recoding went wrong.
      if (window_val != 0 && window_val != next_bit && window_val != bit) {
        CRYPTO_free(r);
        OV_ERR_R(EC, COMPUTE_WNAF, ERR_R_INTERNAL_ERROR);
        return nullptr;
      }
    }
    if (j > len) {
      CRYPTO_free(r);
      OV_ERR_R(EC, COMPUTE_WNAF, ERR_R_INTERNAL_ERROR);
      return nullptr;
    }
    // The loop works on the absolute value; the scalar's sign is put on each digit only here.
    r[j++] = static_cast<signed char>(sign * digit);
    window_val >>= 1;
    // j has already advanced, so bit j + w is the one that enters at the top of the shifted
    // window. A carry sitting there can bring the value to exactly 2^(w+1), which the check below
    // allows.
    window_val += bit * BN_is_bit_set(scalar, static_cast<int>(j + w));
    if (window_val > next_bit) {
      CRYPTO_free(r);
      OV_ERR_R(EC, COMPUTE_WNAF, ERR_R_INTERNAL_ERROR);
      return nullptr;
    }
  }
  if (j > len + 1) {
    CRYPTO_free(r);
    OV_ERR_R(EC, COMPUTE_WNAF, ERR_R_INTERNAL_ERROR);
    return nullptr;
  }
  *ret_len = j;
  return r;
}

// Sets r to scalar * G plus the sum of scalars[i] * points[i]; a null scalar leaves the generator
// out. When there are terms, r is first written after the tables are built, so it may also be one
// of the input points.
int wnaf_mul(const EC_GROUP* g, EC_POINT* r, const BIGNUM* scalar, size_t num,
             const EC_POINT* points[], const BIGNUM* scalars[], BN_CTX* ctx_in) {
  if (scalar == nullptr && num == 0) return EC_POINT_set_to_infinity(g, r);
  for (size_t i = 0; i < num; ++i) {
    if (g->meth != points[i]->meth) {
      OV_ERR(EC, EC_WNAF_MUL, INCOMPATIBLE_OBJECTS);
      return 0;
    }
  }
  Scratch s(ctx_in);
  if (!s.ok()) return 0;
  BN_CTX* ctx = s.ctx();
  const PreComp* pre = nullptr;
  size_t numblocks = 0;
  size_t pre_points_per_block = 0;
  size_t blocksize = 0;
  size_t total = num;
  if (scalar != nullptr) {
    if (g->generator == nullptr) {
      OV_ERR(EC, EC_WNAF_MUL, UNDEFINED_GENERATOR);
      return 0;
    }
    pre = find_pre(g);
    // The tables serve only a scalar whose NAF, up to one digit longer than its bits, fits in
    // their blocks. With 32 blocks of 8, a 255-bit scalar qualifies; a 256-bit one could need 257
    // digits and takes the branch below. The comparison with points[0] rejects tables made for a
    // different generator.
    if (pre != nullptr && pre->numblocks != 0 &&
        static_cast<size_t>(BN_num_bits(scalar)) < pre->numblocks * pre->blocksize &&
        EC_POINT_cmp(g, g->generator, pre->points[0], ctx) == 0) {
      blocksize = pre->blocksize;
      // Upper bound on the blocks needed: 200 bits can give 201 digits, and both 200 / 8 + 1 and
      // 201 / 8 rounded up are 26.
      numblocks = (static_cast<size_t>(BN_num_bits(scalar)) / blocksize) + 1;
      if (numblocks > pre->numblocks) numblocks = pre->numblocks;
      pre_points_per_block = size_t{1} << (pre->w - 1);
      if (pre->num != pre->numblocks * pre_points_per_block) {
        OV_ERR_R(EC, EC_WNAF_MUL, ERR_R_INTERNAL_ERROR);
        return 0;
      }
    } else {
      pre = nullptr;
      numblocks = 1;
      ++total;  // the generator is one more point with its own table
    }
  }
  const size_t totalnum = total + numblocks - (pre == nullptr && scalar != nullptr ? 1 : 0);
  // Per term: window width, NAF, its length, and its table.
  const size_t slots = num + numblocks + 1;
  // Allocation results are checked together inside run, so a partial failure still reaches the
  // common release at the end.
  auto* wsize = static_cast<size_t*>(alloc(slots * sizeof(size_t)));
  auto* wnaf_len = static_cast<size_t*>(alloc(slots * sizeof(size_t)));
  auto* wnaf = static_cast<signed char**>(alloc(slots * sizeof(signed char*)));
  auto* val_sub = static_cast<EC_POINT***>(alloc(slots * sizeof(EC_POINT**)));
  // Cleared before anything can fail: the release below frees every slot.
  if (wnaf != nullptr)
    for (size_t i = 0; i < slots; ++i) wnaf[i] = nullptr;
  PointArray own;
  EC_POINT* tmp = EC_POINT_new(g);
  int ret = 0;
  size_t num_val = 0;
  // Every exit from this lambda, early or not, returns to the release code after the call, so its
  // steps can simply return 0.
  auto run = [&]() -> int {
    if (wsize == nullptr || wnaf_len == nullptr || wnaf == nullptr || val_sub == nullptr ||
        tmp == nullptr) {
      OV_ERR_R(EC, EC_WNAF_MUL, ERR_R_MALLOC_FAILURE);
      return 0;
    }
    size_t max_len = 0;
    for (size_t i = 0; i < total; ++i) {
      // Index num is reached only when the generator has no usable tables; it then stands as one
      // more point after the caller's.
      const BIGNUM* k = i < num ? scalars[i] : scalar;
      wsize[i] = static_cast<size_t>(wnaf_window_bits(BN_num_bits(k)));
      num_val += size_t{1} << (wsize[i] - 1);
      wnaf[i] = compute_wnaf(k, static_cast<int>(wsize[i]), &wnaf_len[i]);
      if (wnaf[i] == nullptr) return 0;
      if (wnaf_len[i] > max_len) max_len = wnaf_len[i];
    }
    size_t terms = total;
    if (pre != nullptr) {
      // Split the generator's NAF into blocks, each paired with its block's table.
      signed char* whole = compute_wnaf(scalar, static_cast<int>(pre->w), &wnaf_len[num]);
      if (whole == nullptr) return 0;
      // Saved because wnaf_len[num] is overwritten with the first block's length in the loop
      // below.
      const size_t whole_len = wnaf_len[num];
      const size_t need = (whole_len + blocksize - 1) / blocksize;
      if (need > pre->numblocks) {
        CRYPTO_free(whole);
        OV_ERR_R(EC, EC_WNAF_MUL, ERR_R_INTERNAL_ERROR);
        return 0;
      }
      // Digit k of block b weighs 2^k * 2^(8b) for 8-bit blocks, and table b already contains the
      // factor 2^(8b). All blocks can therefore share the same 8 digit positions. Digit 19, for
      // example, becomes digit 3 of block 2.
      for (size_t b = 0; b < need; ++b) {
        const size_t at = num + b;
        // The last block may be short: 20 digits split into 8, 8 and 4.
        const size_t len = whole_len - b * blocksize < blocksize ? whole_len - b * blocksize
                                                                 : blocksize;
        wnaf[at] = static_cast<signed char*>(alloc(len));
        if (wnaf[at] == nullptr) {
          CRYPTO_free(whole);
          return 0;
        }
        std::memcpy(wnaf[at], whole + b * blocksize, len);
        wnaf_len[at] = len;
        wsize[at] = pre->w;
        val_sub[at] = pre->points + b * pre_points_per_block;
        if (len > max_len) max_len = len;
      }
      CRYPTO_free(whole);
      terms = num + need;
    }
    // Tables of odd multiples for the points that have none precomputed.
    if (!own.make(g, num_val)) {
      OV_ERR_R(EC, EC_WNAF_MUL, ERR_R_MALLOC_FAILURE);
      return 0;
    }
    size_t at = 0;
    for (size_t i = 0; i < total; ++i) {
      // val_sub entries point into own or into the group's tables and own nothing, so only the
      // pointer array itself is freed at the end.
      val_sub[i] = own.get() + at;
      const EC_POINT* base = i < num ? points[i] : g->generator;
      if (!odd_multiples(g, val_sub[i], base, wsize[i], tmp, ctx)) return 0;
      at += size_t{1} << (wsize[i] - 1);
    }
    if (!EC_POINTs_make_affine(g, num_val, own.get(), ctx)) return 0;
    (void)totalnum;
    bool r_is_inverted = false;
    bool r_is_at_infinity = true;
    // Goes from the highest digit position down, doubling r once per position for all terms
    // together. With only precomputed generator blocks, that is at most 7 doublings.
    for (size_t k = max_len; k-- > 0;) {
      if (!r_is_at_infinity && !EC_POINT_dbl(g, r, r, ctx)) return 0;
      for (size_t i = 0; i < terms; ++i) {
        // Shorter NAFs have no digit at this position; reading one would run past their array.
        if (wnaf_len[i] <= k) continue;
        int digit = wnaf[i][k];
        if (digit == 0) continue;
        const bool is_neg = digit < 0;
        if (is_neg) digit = -digit;
        // Rather than negating table entries, r itself is flipped and the flag records that it
        // holds the negative of the true sum. While r is still infinity only the flag changes: a
        // first digit of -3 copies 3P and marks it inverted.
        if (is_neg != r_is_inverted) {
          if (!r_is_at_infinity && !EC_POINT_invert(g, r, ctx)) return 0;
          r_is_inverted = !r_is_inverted;
        }
        // Digits are odd, so 1, 3, 5 map to entries 0, 1, 2, the order odd_multiples stores them
        // in.
        const EC_POINT* entry = val_sub[i][digit >> 1];
        if (r_is_at_infinity) {
          if (!EC_POINT_copy(r, entry)) return 0;
          r_is_at_infinity = false;
        } else if (!EC_POINT_add(g, r, r, entry, ctx)) {
          return 0;
        }
      }
    }
    // No nonzero digit was met, so r has not been written yet and must be set here.
    if (r_is_at_infinity) return EC_POINT_set_to_infinity(g, r);
    if (r_is_inverted && !EC_POINT_invert(g, r, ctx)) return 0;
    return 1;
  };
  ret = run();
  if (wnaf != nullptr)
    for (size_t i = 0; i < slots; ++i) CRYPTO_free(wnaf[i]);
  CRYPTO_free(wsize);
  CRYPTO_free(wnaf_len);
  CRYPTO_free(wnaf);
  CRYPTO_free(val_sub);
  EC_POINT_free(tmp);
  return ret;
}

int wnaf_precompute_mult(EC_GROUP* g, BN_CTX* ctx_in) {
  // Old tables go first, so if a later step fails the group has none and wnaf_mul builds a
  // generator table on each call.
  EC_EX_DATA_free_data(reinterpret_cast<void**>(&g->extra_data), pre_dup, pre_free,
                       pre_clear_free);
  if (g->generator == nullptr) {
    OV_ERR(EC, EC_WNAF_PRECOMPUTE_MULT, UNDEFINED_GENERATOR);
    return 0;
  }
  Scratch s(ctx_in);
  BIGNUM* order;
  if (!s.ok() || !s.get(order) || !EC_GROUP_get_order(g, order, s.ctx())) {
    OV_ERR(EC, EC_WNAF_PRECOMPUTE_MULT, UNDEFINED_ORDER);
    return 0;
  }
  BN_CTX* ctx = s.ctx();
  const int bits = BN_num_bits(order);
  const size_t w = bits >= 2000 ? 6 : bits >= 800 ? 5 : 4;
  const size_t blocksize = 8;
  // A 256-bit order gives w = 4 and 32 blocks of 8 points, 256 points in all.
  const size_t numblocks = (static_cast<size_t>(bits) + 7) / 8;
  const size_t per_block = size_t{1} << (w - 1);
  const size_t num = numblocks * per_block;
  PointArray pts;
  EC_POINT* tmp = EC_POINT_new(g);
  EC_POINT* base = EC_POINT_new(g);
  PreComp* pre = pre_new(g);
  int ok = tmp != nullptr && base != nullptr && pre != nullptr && pts.make(g, num) &&
           EC_POINT_copy(base, g->generator);
  // At the start of round i, base is 2^(8i) * G. Its odd multiples fill block i, then eight
  // doublings prepare the next block; the last round skips them because nothing follows.
  for (size_t i = 0; ok && i < numblocks; ++i) {
    ok = odd_multiples(g, pts.get() + i * per_block, base, w, tmp, ctx);
    for (size_t j = 0; ok && j < blocksize && i + 1 < numblocks; ++j)
      ok = EC_POINT_dbl(g, base, base, ctx);
  }
  if (ok) ok = EC_POINTs_make_affine(g, num, pts.get(), ctx);
  if (ok) {
    pre->blocksize = blocksize;
    pre->numblocks = numblocks;
    pre->w = w;
    // Ownership of the points moves from pts to pre here, so from now on freeing pre frees them
    // too.
    pre->points = pts.release();
    pre->num = num;
    ok = EC_EX_DATA_set_data(reinterpret_cast<void**>(&g->extra_data), pre, pre_dup, pre_free,
                             pre_clear_free);
    // On success the group owns pre; on failure it is released here. Either way pre is cleared so
    // that the release below does not run a second time.
    if (!ok) pre_free(pre);
    pre = nullptr;
  }
  if (pre != nullptr) pre_free(pre);
  EC_POINT_free(tmp);
  EC_POINT_free(base);
  return ok;
}

int wnaf_have_precompute_mult(const EC_GROUP* g) { return find_pre(g) != nullptr; }

}  // namespace ov::ec
