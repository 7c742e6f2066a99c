// crypto/ec/ec_lib.cpp: the generic EC_GROUP and EC_POINT functions. Each checks that the
// group's method has the slot and that the points belong to that method, then calls the slot.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/crypto.h>
#include <orvane/ec.h>
#include <orvane/obj_mac.h>

#include <cstring>

#include "crypto/ec/ec_local.h"
#include "crypto/internal/ct_declassify.h"
#include "crypto/internal/ec.h"
#include "crypto/internal/err_put.h"

using ov::ec::Scratch;

namespace {

// Manages the life of curve groups and points and routes arithmetic to the function table a group
// was created with. A point remembers the table of its group, and entry points compare the two
// before a slot reads the coordinates. Creation, copying and release handle generator, order,
// cofactor, seed and extra data here and leave field-specific state to the table's hooks.
// Multiplication picks a route from the scalar's constant-time flag and the curve, while the
// ov::ec functions near the end send secret scalars to the fixed-time code.
bool same_method(const EC_GROUP* g, const EC_POINT* p) { return g->meth == p->meth; }

}  // namespace

extern "C" OV_API int EC_METHOD_get_field_type(const EC_METHOD* meth) { return meth->field_type; }

extern "C" OV_API EC_GROUP* EC_GROUP_new(const EC_METHOD* meth) {
  if (meth == nullptr) {
    OV_ERR_R(EC, EC_GROUP_NEW, ERR_R_PASSED_NULL_PARAMETER);
    return nullptr;
  }
  if (meth->group_init == nullptr) {
    OV_ERR_R(EC, EC_GROUP_NEW, ERR_R_SHOULD_NOT_HAVE_BEEN_CALLED);
    return nullptr;
  }
  auto* g = static_cast<EC_GROUP*>(ov::ec::alloc(sizeof(EC_GROUP)));
  if (g == nullptr) {
    OV_ERR_R(EC, EC_GROUP_NEW, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  // Zeroing leaves generator, seed and extra data null, which the free and copy functions rely on
  // to tell absent members from present ones.
  std::memset(g, 0, sizeof(*g));
  g->meth = meth;
  BN_init(&g->order);
  BN_init(&g->cofactor);
  g->asn1_flag = 0;
  g->asn1_form = POINT_CONVERSION_UNCOMPRESSED;
  // When the hook fails only the structure is freed: order and cofactor are freshly initialised
  // and nothing else is attached yet.
  if (!meth->group_init(g)) {
    CRYPTO_free(g);
    return nullptr;
  }
  return g;
}

// The method's hook runs first, while the group is still whole. Order and cofactor are embedded in
// the structure, so BN_free has only their digits to release and the structure itself goes last.
extern "C" OV_API void EC_GROUP_free(EC_GROUP* g) {
  if (g == nullptr) return;
  if (g->meth->group_finish != nullptr) g->meth->group_finish(g);
  EC_EX_DATA_free_all_data(reinterpret_cast<void**>(&g->extra_data));
  EC_POINT_free(g->generator);
  BN_free(&g->order);
  BN_free(&g->cofactor);
  CRYPTO_free(g->seed);
  CRYPTO_free(g);
}

// Like EC_GROUP_free but wiping: a method without a clearing hook falls back to its ordinary one,
// and the extra data is released through each entry's clear_free_func.
extern "C" OV_API void EC_GROUP_clear_free(EC_GROUP* g) {
  if (g == nullptr) return;
  if (g->meth->group_clear_finish != nullptr)
    g->meth->group_clear_finish(g);
  else if (g->meth->group_finish != nullptr)
    g->meth->group_finish(g);
  EC_EX_DATA_clear_free_all_data(reinterpret_cast<void**>(&g->extra_data));
  EC_POINT_clear_free(g->generator);
  BN_clear_free(&g->order);
  BN_clear_free(&g->cofactor);
  if (g->seed != nullptr) {
    ORVANE_cleanse(g->seed, g->seed_len);
    CRYPTO_free(g->seed);
  }
  // Wiping the structure comes after the members are released, because it destroys the pointers to
  // them.
  ORVANE_cleanse(g, sizeof(*g));
  CRYPTO_free(g);
}

// dst must already be a group of the same method as src. The shared members are copied here and
// the method's hook finishes with its own fields; on failure dst may already be partly
// overwritten.
extern "C" OV_API int EC_GROUP_copy(EC_GROUP* dst, const EC_GROUP* src) {
  if (dst->meth->group_copy == nullptr) {
    OV_ERR_R(EC, EC_GROUP_COPY, ERR_R_SHOULD_NOT_HAVE_BEEN_CALLED);
    return 0;
  }
  if (dst->meth != src->meth) {
    OV_ERR(EC, EC_GROUP_COPY, INCOMPATIBLE_OBJECTS);
    return 0;
  }
  // A self-copy has to stop here, or the next step would free the list that is about to be read.
  if (dst == src) return 1;
  EC_EX_DATA_free_all_data(reinterpret_cast<void**>(&dst->extra_data));
  // Insertion is at the head, so the copied list comes out reversed. Lookup goes by the three
  // functions and not by position, so this does not matter.
  for (const ec_extra_data_st* d = src->extra_data; d != nullptr; d = d->next) {
    void* t = d->dup_func(d->data);
    if (t == nullptr) return 0;
    if (!EC_EX_DATA_set_data(reinterpret_cast<void**>(&dst->extra_data), t, d->dup_func,
                             d->free_func, d->clear_free_func)) {
      // The entry was not linked, so the duplicate still belongs to this function.
      d->free_func(t);
      return 0;
    }
  }
  if (src->generator != nullptr) {
    // A missing generator is created under dst's own method, which equals src's by the check
    // above, so EC_POINT_copy accepts the pair.
    if (dst->generator == nullptr && (dst->generator = EC_POINT_new(dst)) == nullptr) return 0;
    if (!EC_POINT_copy(dst->generator, src->generator)) return 0;
  } else {
    EC_POINT_clear_free(dst->generator);
    dst->generator = nullptr;
  }
  if (!BN_copy(&dst->order, &src->order) || !BN_copy(&dst->cofactor, &src->cofactor)) return 0;
  dst->curve_name = src->curve_name;
  dst->asn1_flag = src->asn1_flag;
  dst->asn1_form = src->asn1_form;
  if (src->seed != nullptr) {
    // Success is the seed's own length coming back. A stored seed is never empty, so 0 can only
    // mean failure here.
    if (EC_GROUP_set_seed(dst, src->seed, src->seed_len) != src->seed_len) return 0;
  } else {
    EC_GROUP_set_seed(dst, nullptr, 0);
  }
  return dst->meth->group_copy(dst, src);
}

// Null in gives null out without an error entry. Creating the copy with src's method is what lets
// EC_GROUP_copy accept it.
extern "C" OV_API EC_GROUP* EC_GROUP_dup(const EC_GROUP* src) {
  if (src == nullptr) return nullptr;
  EC_GROUP* t = EC_GROUP_new(src->meth);
  if (t == nullptr) return nullptr;
  if (!EC_GROUP_copy(t, src)) {
    EC_GROUP_free(t);
    return nullptr;
  }
  return t;
}

extern "C" OV_API const EC_METHOD* EC_GROUP_method_of(const EC_GROUP* g) { return g->meth; }

// The point, order and cofactor are copied, so the caller keeps its own. A null order or cofactor
// is stored as zero, which the two getters below then report as failure.
extern "C" OV_API int EC_GROUP_set_generator(EC_GROUP* g, const EC_POINT* gen, const BIGNUM* order,
                                             const BIGNUM* cofactor) {
  if (gen == nullptr) {
    OV_ERR_R(EC, EC_GROUP_SET_GENERATOR, ERR_R_PASSED_NULL_PARAMETER);
    return 0;
  }
  if (g->generator == nullptr && (g->generator = EC_POINT_new(g)) == nullptr) return 0;
  if (!EC_POINT_copy(g->generator, gen)) return 0;
  if (order != nullptr ? !BN_copy(&g->order, order) : !BN_zero(&g->order)) return 0;
  if (cofactor != nullptr ? !BN_copy(&g->cofactor, cofactor) : !BN_zero(&g->cofactor)) return 0;
  return 1;
}

extern "C" OV_API const EC_POINT* EC_GROUP_get0_generator(const EC_GROUP* g) {
  return g->generator;
}

// A zero order counts as not set: the zero is still written to the output, but the result is 0.
// The context is not used.
extern "C" OV_API int EC_GROUP_get_order(const EC_GROUP* g, BIGNUM* order, BN_CTX*) {
  if (!BN_copy(order, &g->order)) return 0;
  return !BN_is_zero(order);
}

extern "C" OV_API int EC_GROUP_get_cofactor(const EC_GROUP* g, BIGNUM* cofactor, BN_CTX*) {
  if (!BN_copy(cofactor, &g->cofactor)) return 0;
  return !BN_is_zero(&g->cofactor);
}

// Zero, the value left by EC_GROUP_new, stands for a group without a name; EC_GROUP_cmp depends on
// that.
extern "C" OV_API void EC_GROUP_set_curve_name(EC_GROUP* g, int nid) { g->curve_name = nid; }
extern "C" OV_API int EC_GROUP_get_curve_name(const EC_GROUP* g) { return g->curve_name; }
extern "C" OV_API void EC_GROUP_set_asn1_flag(EC_GROUP* g, int flag) { g->asn1_flag = flag; }
extern "C" OV_API int EC_GROUP_get_asn1_flag(const EC_GROUP* g) { return g->asn1_flag; }
extern "C" OV_API void EC_GROUP_set_point_conversion_form(EC_GROUP* g,
                                                          point_conversion_form_t form) {
  g->asn1_form = form;
}
extern "C" OV_API point_conversion_form_t EC_GROUP_get_point_conversion_form(const EC_GROUP* g) {
  return g->asn1_form;
}

// Returns the length stored, 1 when the seed was only cleared, and 0 when allocation failed. A
// 20-byte seed returns 20, a null p returns 1. The old seed is freed before p is read, so p must
// not point into it.
extern "C" OV_API size_t EC_GROUP_set_seed(EC_GROUP* g, const unsigned char* p, size_t len) {
  CRYPTO_free(g->seed);
  g->seed = nullptr;
  g->seed_len = 0;
  if (len == 0 || p == nullptr) return 1;
  g->seed = static_cast<unsigned char*>(ov::ec::alloc(len));
  if (g->seed == nullptr) return 0;
  std::memcpy(g->seed, p, len);
  g->seed_len = len;
  return len;
}

extern "C" OV_API unsigned char* EC_GROUP_get0_seed(const EC_GROUP* g) { return g->seed; }
extern "C" OV_API size_t EC_GROUP_get_seed_len(const EC_GROUP* g) { return g->seed_len; }

// A generic function whose group's method lacks the slot fails here, pushing reason 66.
static bool missing_slot(const void* slot, int func) {
  if (slot != nullptr) return false;
  // The function code comes from the caller, so the error names the public function that was
  // called rather than this helper.
  ERR_put_error(ERR_LIB_EC, func, ERR_R_SHOULD_NOT_HAVE_BEEN_CALLED, __FILE__, __LINE__);
  return true;
}
// Hides a return 0 in the calling function, so it fits only where 0 means failure. EC_POINT_cmp
// writes its check out by hand because there 0 means equal.
#define OV_EC_NEED(group, slot, func) \
  if (missing_slot(reinterpret_cast<const void*>((group)->meth->slot), EC_F_##func)) return 0;

// The GFp and GF2m variants call the same slot and differ only in the function code of the error.
// Which field is used follows from the group's method, not from the name called.
extern "C" OV_API int EC_GROUP_set_curve_GFp(EC_GROUP* g, const BIGNUM* p, const BIGNUM* a,
                                             const BIGNUM* b, BN_CTX* ctx) {
  OV_EC_NEED(g, group_set_curve, EC_GROUP_SET_CURVE_GFP);
  return g->meth->group_set_curve(g, p, a, b, ctx);
}

extern "C" OV_API int EC_GROUP_get_curve_GFp(const EC_GROUP* g, BIGNUM* p, BIGNUM* a, BIGNUM* b,
                                             BN_CTX* ctx) {
  OV_EC_NEED(g, group_get_curve, EC_GROUP_GET_CURVE_GFP);
  return g->meth->group_get_curve(g, p, a, b, ctx);
}

extern "C" OV_API int EC_GROUP_set_curve_GF2m(EC_GROUP* g, const BIGNUM* p, const BIGNUM* a,
                                              const BIGNUM* b, BN_CTX* ctx) {
  OV_EC_NEED(g, group_set_curve, EC_GROUP_SET_CURVE_GF2M);
  return g->meth->group_set_curve(g, p, a, b, ctx);
}

extern "C" OV_API int EC_GROUP_get_curve_GF2m(const EC_GROUP* g, BIGNUM* p, BIGNUM* a, BIGNUM* b,
                                              BN_CTX* ctx) {
  OV_EC_NEED(g, group_get_curve, EC_GROUP_GET_CURVE_GF2M);
  return g->meth->group_get_curve(g, p, a, b, ctx);
}

extern "C" OV_API int EC_GROUP_get_degree(const EC_GROUP* g) {
  OV_EC_NEED(g, group_get_degree, EC_GROUP_GET_DEGREE);
  return g->meth->group_get_degree(g);
}

extern "C" OV_API int EC_GROUP_check_discriminant(const EC_GROUP* g, BN_CTX* ctx) {
  OV_EC_NEED(g, group_check_discriminant, EC_GROUP_CHECK_DISCRIMINANT);
  return g->meth->group_check_discriminant(g, ctx);
}

// Checks in order that the discriminant is acceptable, that a generator exists and lies on the
// curve, that the order is not zero, and that order times generator is infinity. The first failed
// check ends the run with its own error.
extern "C" OV_API int EC_GROUP_check(const EC_GROUP* g, BN_CTX* ctx_in) {
  Scratch s(ctx_in);
  BIGNUM* order = nullptr;
  if (!s.ok() || !s.get(order)) return 0;
  if (!EC_GROUP_check_discriminant(g, s.ctx())) {
    OV_ERR(EC, EC_GROUP_CHECK, DISCRIMINANT_IS_ZERO);
    return 0;
  }
  if (g->generator == nullptr) {
    OV_ERR(EC, EC_GROUP_CHECK, UNDEFINED_GENERATOR);
    return 0;
  }
  if (EC_POINT_is_on_curve(g, g->generator, s.ctx()) != 1) {
    OV_ERR(EC, EC_GROUP_CHECK, POINT_IS_NOT_ON_CURVE);
    return 0;
  }
  if (!EC_GROUP_get_order(g, order, s.ctx())) {
    OV_ERR(EC, EC_GROUP_CHECK, INVALID_GROUP_ORDER);
    return 0;
  }
  EC_POINT* point = EC_POINT_new(g);
  if (point == nullptr) return 0;
  // The order is passed as the generator's scalar, with no other point, so point becomes order
  // times G. Anything but infinity means that the stored order does not fit the generator.
  int ok = EC_POINT_mul(g, point, order, nullptr, nullptr, s.ctx());
  if (ok && !EC_POINT_is_at_infinity(g, point)) {
    OV_ERR(EC, EC_GROUP_CHECK, INVALID_GROUP_ORDER);
    ok = 0;
  }
  EC_POINT_free(point);
  return ok;
}

// Returns 0 for equal, 1 for different and -1 when the comparison could not be made, so a caller
// must not read every nonzero result as a difference.
extern "C" OV_API int EC_GROUP_cmp(const EC_GROUP* a, const EC_GROUP* b, BN_CTX* ctx_in) {
  if (EC_METHOD_get_field_type(a->meth) != EC_METHOD_get_field_type(b->meth)) return 1;
  // The same name settles equality without comparing numbers. The test for nonzero keeps two
  // unnamed groups from matching on 0, and groups under different names still go on to the full
  // comparison.
  if (a->curve_name != 0 && a->curve_name == b->curve_name) return 0;
  Scratch s(ctx_in);
  BIGNUM *p1, *a1, *b1, *p2, *a2, *b2;
  if (!s.ok() || !s.get(p1, a1, b1, p2, a2, b2)) return -1;
  // The parameters are read back through each group's own method, so that groups with different
  // internal forms can be compared as plain numbers.
  if (!a->meth->group_get_curve(a, p1, a1, b1, s.ctx()) ||
      !b->meth->group_get_curve(b, p2, a2, b2, s.ctx()))
    return -1;
  if (BN_cmp(p1, p2) || BN_cmp(a1, a2) || BN_cmp(b1, b2)) return 1;
  // With one generator missing the pointers differ and the result is 1; with both missing they are
  // both null and the groups count as equal, orders not compared.
  if (a->generator == nullptr || b->generator == nullptr)
    return a->generator == b->generator ? 0 : 1;
  if (a->meth != b->meth) {
    // Different representations: compare the affine generators.
    BIGNUM *x1, *y1, *x2, *y2;
    if (!s.get(x1, y1, x2, y2)) return -1;
    const int i1 = EC_POINT_is_at_infinity(a, a->generator);
    const int i2 = EC_POINT_is_at_infinity(b, b->generator);
    // Infinity has no affine coordinates, so it is settled before the coordinates are fetched.
    if (i1 || i2) return i1 == i2 ? 0 : 1;
    if (!a->meth->point_get_affine_coordinates(a, a->generator, x1, y1, s.ctx()) ||
        !b->meth->point_get_affine_coordinates(b, b->generator, x2, y2, s.ctx()))
      return -1;
    if (BN_cmp(x1, x2) || BN_cmp(y1, y2)) return 1;
  } else {
    // EC_POINT_cmp accepts the two generators because the methods are the same. Its -1 for an
    // error is passed on unchanged.
    const int r = EC_POINT_cmp(a, a->generator, b->generator, s.ctx());
    if (r != 0) return r;
  }
  if (BN_cmp(&a->order, &b->order) || BN_cmp(&a->cofactor, &b->cofactor)) return 1;
  return 0;
}

// Counts the entries of poly before the -1 that ends it. Three terms are a trinomial, five a
// pentanomial, and 0 is returned for other counts and for prime fields. The sect163k1 polynomial
// x^163 + x^7 + x^6 + x^3 + 1 has five terms, the sect233k1 polynomial three.
extern "C" OV_API int EC_GROUP_get_basis_type(const EC_GROUP* g) {
  if (EC_METHOD_get_field_type(g->meth) != NID_X9_62_characteristic_two_field) return 0;
  int terms = 0;
  while (terms < 6 && g->poly[terms] != -1) ++terms;
  if (terms == 3) return NID_X9_62_tpBasis;
  if (terms == 5) return NID_X9_62_ppBasis;
  return 0;
}

extern "C" OV_API int EC_GROUP_get_trinomial_basis(const EC_GROUP* g, unsigned int* k) {
  if (EC_GROUP_get_basis_type(g) != NID_X9_62_tpBasis) {
    OV_ERR_R(EC, EC_GROUP_GET_TRINOMIAL_BASIS, ERR_R_SHOULD_NOT_HAVE_BEEN_CALLED);
    return 0;
  }
  // The middle entry is the inner exponent, 74 for x^233 + x^74 + 1.
  if (k != nullptr) *k = static_cast<unsigned>(g->poly[1]);
  return 1;
}

extern "C" OV_API int EC_GROUP_get_pentanomial_basis(const EC_GROUP* g, unsigned int* k1,
                                                     unsigned int* k2, unsigned int* k3) {
  if (EC_GROUP_get_basis_type(g) != NID_X9_62_ppBasis) {
    OV_ERR_R(EC, EC_GROUP_GET_PENTANOMIAL_BASIS, ERR_R_SHOULD_NOT_HAVE_BEEN_CALLED);
    return 0;
  }
  // poly runs from the highest exponent down while k1 to k3 run upwards, hence the reversed
  // indexes: sect163k1 gives k1 = 3, k2 = 6, k3 = 7.
  if (k1 != nullptr) *k1 = static_cast<unsigned>(g->poly[3]);
  if (k2 != nullptr) *k2 = static_cast<unsigned>(g->poly[2]);
  if (k3 != nullptr) *k3 = static_cast<unsigned>(g->poly[1]);
  return 1;
}

// Extra data.

extern "C" OV_API int EC_EX_DATA_set_data(void** list, void* data, void* (*dup_func)(void*),
                                          void (*free_func)(void*),
                                          void (*clear_free_func)(void*)) {
  if (list == nullptr) return 0;
  auto** head = reinterpret_cast<ec_extra_data_st**>(list);
  // The three function pointers together are the key of an entry, so a second record with the same
  // three is refused and the one in place stays.
  for (ec_extra_data_st* d = *head; d != nullptr; d = d->next) {
    if (d->dup_func == dup_func && d->free_func == free_func &&
        d->clear_free_func == clear_free_func) {
      OV_ERR(EC, EC_EX_DATA_SET_DATA, SLOT_FULL);
      return 0;
    }
  }
  // Null data succeeds without adding an entry, but only after the duplicate check, so a taken key
  // still fails.
  if (data == nullptr) return 1;
  auto* d = static_cast<ec_extra_data_st*>(ov::ec::alloc(sizeof(ec_extra_data_st)));
  // On failure the list is unchanged and data still belongs to the caller, as the copy loops
  // assume when they free it.
  if (d == nullptr) return 0;
  *d = {*head, data, dup_func, free_func, clear_free_func};
  *head = d;
  return 1;
}

// Takes the first entry itself, whereas the functions that change the list take the address of the
// head pointer. Null is returned when nothing matches, and an entry found stays owned by the list.
extern "C" OV_API void* EC_EX_DATA_get_data(const void* list, void* (*dup_func)(void*),
                                            void (*free_func)(void*),
                                            void (*clear_free_func)(void*)) {
  for (auto* d = static_cast<const ec_extra_data_st*>(list); d != nullptr; d = d->next) {
    if (d->dup_func == dup_func && d->free_func == free_func &&
        d->clear_free_func == clear_free_func)
      return d->data;
  }
  return nullptr;
}

namespace {

// Removes at most one entry, the one whose three functions match, and does nothing if there is
// none. clear selects which of the entry's own functions releases the data.
void unlink_data(void** list, void* (*dup_func)(void*), void (*free_func)(void*),
                 void (*clear_free_func)(void*), bool clear) {
  if (list == nullptr) return;
  auto** p = reinterpret_cast<ec_extra_data_st**>(list);
  // p walks over the link fields instead of the entries, so taking out the first entry updates the
  // head with the same assignment that serves the middle of the list.
  for (; *p != nullptr; p = &(*p)->next) {
    ec_extra_data_st* d = *p;
    if (d->dup_func == dup_func && d->free_func == free_func &&
        d->clear_free_func == clear_free_func) {
      *p = d->next;
      (clear ? d->clear_free_func : d->free_func)(d->data);
      CRYPTO_free(d);
      return;
    }
  }
}

void free_all(void** list, bool clear) {
  if (list == nullptr) return;
  auto* d = *reinterpret_cast<ec_extra_data_st**>(list);
  while (d != nullptr) {
    // The link is read before the entry is freed. The head is set to null at the end, so the list
    // can be filled or freed again.
    ec_extra_data_st* next = d->next;
    (clear ? d->clear_free_func : d->free_func)(d->data);
    CRYPTO_free(d);
    d = next;
  }
  *list = nullptr;
}

}  // namespace

extern "C" OV_API void EC_EX_DATA_free_data(void** list, void* (*dup_func)(void*),
                                            void (*free_func)(void*),
                                            void (*clear_free_func)(void*)) {
  unlink_data(list, dup_func, free_func, clear_free_func, false);
}

extern "C" OV_API void EC_EX_DATA_clear_free_data(void** list, void* (*dup_func)(void*),
                                                  void (*free_func)(void*),
                                                  void (*clear_free_func)(void*)) {
  unlink_data(list, dup_func, free_func, clear_free_func, true);
}

extern "C" OV_API void EC_EX_DATA_free_all_data(void** list) { free_all(list, false); }
extern "C" OV_API void EC_EX_DATA_clear_free_all_data(void** list) { free_all(list, true); }

// Points.

extern "C" OV_API EC_POINT* EC_POINT_new(const EC_GROUP* g) {
  if (g == nullptr) {
    OV_ERR_R(EC, EC_POINT_NEW, ERR_R_PASSED_NULL_PARAMETER);
    return nullptr;
  }
  if (g->meth->point_init == nullptr) {
    OV_ERR_R(EC, EC_POINT_NEW, ERR_R_SHOULD_NOT_HAVE_BEEN_CALLED);
    return nullptr;
  }
  auto* p = static_cast<EC_POINT*>(ov::ec::alloc(sizeof(EC_POINT)));
  if (p == nullptr) {
    OV_ERR_R(EC, EC_POINT_NEW, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  // The point takes the group's method here, and this is the pointer that same_method compares
  // later.
  p->meth = g->meth;
  // The method's hook sets up the coordinates. If it fails, only the bare structure is freed and
  // the finish hook is not run.
  if (!p->meth->point_init(p)) {
    CRYPTO_free(p);
    return nullptr;
  }
  return p;
}

extern "C" OV_API void EC_POINT_free(EC_POINT* p) {
  if (p == nullptr) return;
  if (p->meth->point_finish != nullptr) p->meth->point_finish(p);
  CRYPTO_free(p);
}

// For points that may hold secret values: prefers the method's clearing hook, falls back to the
// plain one, then wipes the structure.
extern "C" OV_API void EC_POINT_clear_free(EC_POINT* p) {
  if (p == nullptr) return;
  if (p->meth->point_clear_finish != nullptr)
    p->meth->point_clear_finish(p);
  else if (p->meth->point_finish != nullptr)
    p->meth->point_finish(p);
  ORVANE_cleanse(p, sizeof(*p));
  CRYPTO_free(p);
}

extern "C" OV_API int EC_POINT_copy(EC_POINT* dst, const EC_POINT* src) {
  if (dst->meth->point_copy == nullptr) {
    OV_ERR_R(EC, EC_POINT_COPY, ERR_R_SHOULD_NOT_HAVE_BEEN_CALLED);
    return 0;
  }
  // The methods have to be identical, since one method's copy hook would misread coordinates kept
  // in another's form.
  if (dst->meth != src->meth) {
    OV_ERR(EC, EC_POINT_COPY, INCOMPATIBLE_OBJECTS);
    return 0;
  }
  if (dst == src) return 1;
  return dst->meth->point_copy(dst, src);
}

// The new point is made under g, so the call fails if src belongs to another method. A null src
// gives null without an error entry.
extern "C" OV_API EC_POINT* EC_POINT_dup(const EC_POINT* src, const EC_GROUP* g) {
  if (src == nullptr) return nullptr;
  EC_POINT* t = EC_POINT_new(g);
  if (t == nullptr) return nullptr;
  if (!EC_POINT_copy(t, src)) {
    EC_POINT_free(t);
    return nullptr;
  }
  return t;
}

extern "C" OV_API const EC_METHOD* EC_POINT_method_of(const EC_POINT* p) { return p->meth; }

// Points must belong to their group's method; otherwise reason 101.
static bool foreign_point(const EC_GROUP* g, const EC_POINT* p, int func) {
  if (same_method(g, p)) return false;
  ERR_put_error(ERR_LIB_EC, func, EC_R_INCOMPATIBLE_OBJECTS, __FILE__, __LINE__);
  return true;
}
// Like OV_EC_NEED this returns 0 from the calling function, and is used after it so that a missing
// slot is reported first.
#define OV_EC_POINT_OK(group, point, func) \
  if (foreign_point((group), (point), EC_F_##func)) return 0;

extern "C" OV_API int EC_POINT_set_to_infinity(const EC_GROUP* g, EC_POINT* p) {
  OV_EC_NEED(g, point_set_to_infinity, EC_POINT_SET_TO_INFINITY);
  OV_EC_POINT_OK(g, p, EC_POINT_SET_TO_INFINITY);
  return g->meth->point_set_to_infinity(g, p);
}

// The point is given as (x, y, z) with affine position x / z^2, y / z^3, so a slot for it exists
// only in methods that support this form.
extern "C" OV_API int EC_POINT_set_Jprojective_coordinates_GFp(const EC_GROUP* g, EC_POINT* p,
                                                               const BIGNUM* x, const BIGNUM* y,
                                                               const BIGNUM* z, BN_CTX* ctx) {
  OV_EC_NEED(g, point_set_Jprojective_coordinates_GFp, EC_POINT_SET_JPROJECTIVE_COORDINATES_GFP);
  OV_EC_POINT_OK(g, p, EC_POINT_SET_JPROJECTIVE_COORDINATES_GFP);
  return g->meth->point_set_Jprojective_coordinates_GFp(g, p, x, y, z, ctx);
}

extern "C" OV_API int EC_POINT_get_Jprojective_coordinates_GFp(const EC_GROUP* g,
                                                               const EC_POINT* p, BIGNUM* x,
                                                               BIGNUM* y, BIGNUM* z,
                                                               BN_CTX* ctx) {
  OV_EC_NEED(g, point_get_Jprojective_coordinates_GFp, EC_POINT_GET_JPROJECTIVE_COORDINATES_GFP);
  OV_EC_POINT_OK(g, p, EC_POINT_GET_JPROJECTIVE_COORDINATES_GFP);
  return g->meth->point_get_Jprojective_coordinates_GFp(g, p, x, y, z, ctx);
}

extern "C" OV_API int EC_POINT_set_affine_coordinates_GFp(const EC_GROUP* g, EC_POINT* p,
                                                          const BIGNUM* x, const BIGNUM* y,
                                                          BN_CTX* ctx) {
  OV_EC_NEED(g, point_set_affine_coordinates, EC_POINT_SET_AFFINE_COORDINATES_GFP);
  OV_EC_POINT_OK(g, p, EC_POINT_SET_AFFINE_COORDINATES_GFP);
  return g->meth->point_set_affine_coordinates(g, p, x, y, ctx);
}

extern "C" OV_API int EC_POINT_set_affine_coordinates_GF2m(const EC_GROUP* g, EC_POINT* p,
                                                           const BIGNUM* x, const BIGNUM* y,
                                                           BN_CTX* ctx) {
  OV_EC_NEED(g, point_set_affine_coordinates, EC_POINT_SET_AFFINE_COORDINATES_GF2M);
  OV_EC_POINT_OK(g, p, EC_POINT_SET_AFFINE_COORDINATES_GF2M);
  return g->meth->point_set_affine_coordinates(g, p, x, y, ctx);
}

extern "C" OV_API int EC_POINT_get_affine_coordinates_GFp(const EC_GROUP* g, const EC_POINT* p,
                                                          BIGNUM* x, BIGNUM* y, BN_CTX* ctx) {
  OV_EC_NEED(g, point_get_affine_coordinates, EC_POINT_GET_AFFINE_COORDINATES_GFP);
  OV_EC_POINT_OK(g, p, EC_POINT_GET_AFFINE_COORDINATES_GFP);
  return g->meth->point_get_affine_coordinates(g, p, x, y, ctx);
}

extern "C" OV_API int EC_POINT_get_affine_coordinates_GF2m(const EC_GROUP* g, const EC_POINT* p,
                                                           BIGNUM* x, BIGNUM* y, BN_CTX* ctx) {
  OV_EC_NEED(g, point_get_affine_coordinates, EC_POINT_GET_AFFINE_COORDINATES_GF2M);
  OV_EC_POINT_OK(g, p, EC_POINT_GET_AFFINE_COORDINATES_GF2M);
  return g->meth->point_get_affine_coordinates(g, p, x, y, ctx);
}

// A given x has in general two matching points, and y_bit selects which of them is meant.
extern "C" OV_API int EC_POINT_set_compressed_coordinates_GFp(const EC_GROUP* g, EC_POINT* p,
                                                              const BIGNUM* x, int y_bit,
                                                              BN_CTX* ctx) {
  OV_EC_NEED(g, point_set_compressed_coordinates, EC_POINT_SET_COMPRESSED_COORDINATES_GFP);
  OV_EC_POINT_OK(g, p, EC_POINT_SET_COMPRESSED_COORDINATES_GFP);
  return g->meth->point_set_compressed_coordinates(g, p, x, y_bit, ctx);
}

extern "C" OV_API int EC_POINT_set_compressed_coordinates_GF2m(const EC_GROUP* g, EC_POINT* p,
                                                               const BIGNUM* x, int y_bit,
                                                               BN_CTX* ctx) {
  OV_EC_NEED(g, point_set_compressed_coordinates, EC_POINT_SET_COMPRESSED_COORDINATES_GF2M);
  OV_EC_POINT_OK(g, p, EC_POINT_SET_COMPRESSED_COORDINATES_GF2M);
  return g->meth->point_set_compressed_coordinates(g, p, x, y_bit, ctx);
}

// The result is a length, so the 0 returned by the checks is the failure value here as well.
extern "C" OV_API size_t EC_POINT_point2oct(const EC_GROUP* g, const EC_POINT* p,
                                            point_conversion_form_t form, unsigned char* buf,
                                            size_t len, BN_CTX* ctx) {
  OV_EC_NEED(g, point2oct, EC_POINT_POINT2OCT);
  OV_EC_POINT_OK(g, p, EC_POINT_POINT2OCT);
  return g->meth->point2oct(g, p, form, buf, len, ctx);
}

extern "C" OV_API int EC_POINT_oct2point(const EC_GROUP* g, EC_POINT* p, const unsigned char* buf,
                                         size_t len, BN_CTX* ctx) {
  OV_EC_NEED(g, oct2point, EC_POINT_OCT2POINT);
  OV_EC_POINT_OK(g, p, EC_POINT_OCT2POINT);
  // A null buffer of length 0 is let through, and the method's decoder judges the empty input.
  if (buf == nullptr && len > 0) {
    OV_ERR_R(EC, EC_POINT_OCT2POINT, ERR_R_PASSED_NULL_PARAMETER);
    return 0;
  }
  return g->meth->oct2point(g, p, buf, len, ctx);
}

extern "C" OV_API int EC_POINT_add(const EC_GROUP* g, EC_POINT* r, const EC_POINT* a,
                                   const EC_POINT* b, BN_CTX* ctx) {
  OV_EC_NEED(g, add, EC_POINT_ADD);
  if (!same_method(g, r) || !same_method(g, a) || !same_method(g, b)) {
    OV_ERR(EC, EC_POINT_ADD, INCOMPATIBLE_OBJECTS);
    return 0;
  }
  return g->meth->add(g, r, a, b, ctx);
}

extern "C" OV_API int EC_POINT_dbl(const EC_GROUP* g, EC_POINT* r, const EC_POINT* a,
                                   BN_CTX* ctx) {
  OV_EC_NEED(g, dbl, EC_POINT_DBL);
  if (!same_method(g, r) || !same_method(g, a)) {
    OV_ERR(EC, EC_POINT_DBL, INCOMPATIBLE_OBJECTS);
    return 0;
  }
  return g->meth->dbl(g, r, a, ctx);
}

extern "C" OV_API int EC_POINT_invert(const EC_GROUP* g, EC_POINT* a, BN_CTX* ctx) {
  OV_EC_NEED(g, invert, EC_POINT_INVERT);
  OV_EC_POINT_OK(g, a, EC_POINT_INVERT);
  return g->meth->invert(g, a, ctx);
}

// A foreign point or a missing slot also gives 0, so 0 means finite only when the arguments fit
// together.
extern "C" OV_API int EC_POINT_is_at_infinity(const EC_GROUP* g, const EC_POINT* p) {
  OV_EC_NEED(g, is_at_infinity, EC_POINT_IS_AT_INFINITY);
  OV_EC_POINT_OK(g, p, EC_POINT_IS_AT_INFINITY);
  return g->meth->is_at_infinity(g, p);
}

// Callers in this library compare the result with 1, so that any other value counts as not on the
// curve.
extern "C" OV_API int EC_POINT_is_on_curve(const EC_GROUP* g, const EC_POINT* p, BN_CTX* ctx) {
  OV_EC_NEED(g, is_on_curve, EC_POINT_IS_ON_CURVE);
  OV_EC_POINT_OK(g, p, EC_POINT_IS_ON_CURVE);
  return g->meth->is_on_curve(g, p, ctx);
}

extern "C" OV_API int EC_POINT_cmp(const EC_GROUP* g, const EC_POINT* a, const EC_POINT* b,
                                   BN_CTX* ctx) {
  if (g->meth->point_cmp == nullptr) {
    OV_ERR_R(EC, EC_POINT_CMP, ERR_R_SHOULD_NOT_HAVE_BEEN_CALLED);
    // Errors are -1 here, because 0 would tell the caller that the points are equal.
    return -1;
  }
  if (!same_method(g, a) || !same_method(g, b)) {
    OV_ERR(EC, EC_POINT_CMP, INCOMPATIBLE_OBJECTS);
    return -1;
  }
  return g->meth->point_cmp(g, a, b, ctx);
}

extern "C" OV_API int EC_POINT_make_affine(const EC_GROUP* g, EC_POINT* p, BN_CTX* ctx) {
  OV_EC_NEED(g, make_affine, EC_POINT_MAKE_AFFINE);
  OV_EC_POINT_OK(g, p, EC_POINT_MAKE_AFFINE);
  return g->meth->make_affine(g, p, ctx);
}

extern "C" OV_API int EC_POINTs_make_affine(const EC_GROUP* g, size_t num, EC_POINT* points[],
                                            BN_CTX* ctx) {
  OV_EC_NEED(g, points_make_affine, EC_POINTS_MAKE_AFFINE);
  // All points are checked before the slot runs, so a foreign one in the middle leaves the earlier
  // ones unchanged.
  for (size_t i = 0; i < num; ++i) {
    if (!same_method(g, points[i])) {
      OV_ERR(EC, EC_POINTS_MAKE_AFFINE, INCOMPATIBLE_OBJECTS);
      return 0;
    }
  }
  return g->meth->points_make_affine(g, num, points, ctx);
}

// Computes scalar times G plus the sum of scalars[i] times points[i], where a null scalar leaves
// out the generator term. Routes are tried in a fixed order: the ladder for a single flagged
// scalar, the nistz code, the method's own mul, and last the generic wNAF code.
extern "C" OV_API int EC_POINTs_mul(const EC_GROUP* g, EC_POINT* r, const BIGNUM* scalar,
                                    size_t num, const EC_POINT* points[], const BIGNUM* scalars[],
                                    BN_CTX* ctx) {
  if (!same_method(g, r)) {
    OV_ERR(EC, EC_POINTS_MUL, INCOMPATIBLE_OBJECTS);
    return 0;
  }
  for (size_t i = 0; i < num; ++i) {
    if (!same_method(g, points[i])) {
      OV_ERR(EC, EC_POINTS_MUL, INCOMPATIBLE_OBJECTS);
      return 0;
    }
  }
  // A secret scalar (flagged constant-time) alone takes the ladder whose timing does not
  // depend on it; sums of several terms with a secret one are rare and take the general path.
  if (scalar != nullptr && num == 0 && BN_get_flags(scalar, BN_FLG_CONSTTIME))
    return ov::ec::mul_ct(g, r, scalar, nullptr, ctx);
  // The same rule for one ordinary point without a generator term.
  if (scalar == nullptr && num == 1 && BN_get_flags(scalars[0], BN_FLG_CONSTTIME))
    return ov::ec::mul_ct(g, r, scalars[0], points[0], ctx);
  // A negative result means that this code does not take the case and the search goes on. 0 and 1
  // are final, so a failure here is not retried on a slower route.
  if (const int fast = ov::ec::nistz_mul(g, r, scalar, num, points, scalars, ctx); fast >= 0)
    return fast;
  if (g->meth->mul != nullptr) return g->meth->mul(g, r, scalar, num, points, scalars, ctx);
  return ov::ec::wnaf_mul(g, r, scalar, num, points, scalars, ctx);
}

// Wraps the single point and scalar in one-element arrays. If either is null the term is dropped
// by num = 0; EC_GROUP_check passes only g_scalar, EC_KEY_check_key only the point and its scalar.
extern "C" OV_API int EC_POINT_mul(const EC_GROUP* g, EC_POINT* r, const BIGNUM* g_scalar,
                                   const EC_POINT* point, const BIGNUM* p_scalar, BN_CTX* ctx) {
  const EC_POINT* points[1] = {point};
  const BIGNUM* scalars[1] = {p_scalar};
  const size_t num = (point != nullptr && p_scalar != nullptr) ? 1 : 0;
  return EC_POINTs_mul(g, r, g_scalar, num, points, scalars, ctx);
}

extern "C" OV_API int EC_GROUP_precompute_mult(EC_GROUP* g, BN_CTX* ctx) {
  // Has to follow the choice made in EC_POINTs_mul: a method without its own mul is served by the
  // wNAF code, so the tables are built there.
  if (g->meth->mul == nullptr) return ov::ec::wnaf_precompute_mult(g, ctx);
  if (g->meth->precompute_mult != nullptr) return g->meth->precompute_mult(g, ctx);
  return 1;  // nothing to precompute for this method
}

extern "C" OV_API int EC_GROUP_have_precompute_mult(const EC_GROUP* g) {
  if (g->meth->mul == nullptr) return ov::ec::wnaf_have_precompute_mult(g);
  if (g->meth->have_precompute_mult != nullptr) return g->meth->have_precompute_mult(g);
  return 0;
}

// The entry points of crypto/internal/ec.h.

int ov::ec::check_peer_point(const EC_GROUP* g, const EC_POINT* p, BN_CTX* ctx_in) {
  // Infinity is refused first with its own error. It needs a separate test, because order times
  // infinity is infinity and would pass the last check.
  if (EC_POINT_is_at_infinity(g, p)) {
    OV_ERR(EC, EC_POINT_IS_ON_CURVE, POINT_AT_INFINITY);
    return 0;
  }
  if (EC_POINT_is_on_curve(g, p, ctx_in) != 1) {
    OV_ERR(EC, EC_POINT_IS_ON_CURVE, POINT_IS_NOT_ON_CURVE);
    return 0;
  }
  // On a standard curve of prime order, a finite point on the curve has the order n.
  if (ov::ec::nistz_prime_order(g)) return 1;
  Scratch s(ctx_in);
  BIGNUM* order;
  if (!s.ok() || !s.get(order)) return 0;
  if (!EC_GROUP_get_order(g, order, s.ctx())) {
    OV_ERR(EC, EC_POINT_IS_ON_CURVE, UNDEFINED_ORDER);
    return 0;
  }
  EC_POINT* t = EC_POINT_new(g);
  if (t == nullptr) return 0;
  // On a curve with a cofactor, lying on the curve is not enough. In sect163k1, cofactor 2, a
  // point of order 2 passes the curve check, but the group order is odd, so the product is the
  // point itself and not infinity.
  int ok = EC_POINT_mul(g, t, nullptr, p, order, s.ctx());
  if (ok && !EC_POINT_is_at_infinity(g, t)) {
    OV_ERR(EC, EC_POINT_IS_ON_CURVE, POINT_IS_NOT_ON_CURVE);
    ok = 0;
  }
  EC_POINT_free(t);
  return ok;
}

int ov::ec::mul_secret_ct(const EC_GROUP* g, EC_POINT* r, const BIGNUM* k, const EC_POINT* p,
                          BN_CTX* ctx) {
  // Null p stands for the generator and has no method to compare, so it is tested before p->meth
  // is read.
  if (r->meth != g->meth || (p != nullptr && p->meth != g->meth)) {
    OV_ERR(EC, EC_POINT_MUL_CT, INCOMPATIBLE_OBJECTS);
    return 0;
  }
  return mul_ct(g, r, k, p, ctx);
}

namespace {

// The x of k p written through the point's coordinates, for fields too wide for mul_ct_x.
int wide_x(const EC_GROUP* g, EC_POINT* t, const BIGNUM* k, const EC_POINT* p,
           unsigned char* out, size_t len, BN_CTX* ctx_in) {
  Scratch s(ctx_in);
  BIGNUM *x, *kk;
  // The generic code wants a normalised scalar; a fixed-width one may carry zero top words.
  if (!s.ok() || !s.get(x, kk) || BN_copy(kk, k) == nullptr) return 0;
  // Drops leading zero words from the copy, leaving the caller's k at its fixed width.
  bn_correct_top(kk);
  // The flag goes on kk because kk, not k, is what mul_ct receives.
  BN_set_flags(kk, BN_FLG_CONSTTIME);
  if (!ov::ec::mul_ct(g, t, kk, p, s.ctx())) return 0;
  if (EC_POINT_is_at_infinity(g, t)) {
    OV_ERR(EC, EC_POINT_MUL_CT, POINT_AT_INFINITY);
    return 0;
  }
  // Only x is wanted, so null is passed for y.
  if (!g->meth->point_get_affine_coordinates(g, t, x, nullptr, s.ctx())) return 0;
  const size_t n = static_cast<size_t>(BN_num_bytes(x));
  if (n > len) {
    OV_ERR_R(EC, EC_POINT_MUL_CT, ERR_R_INTERNAL_ERROR);
    return 0;
  }
  // Pads on the left so that the output always fills len bytes: with len = 125 and an x of 123
  // bytes, two zero bytes come first and x starts at out + 2.
  std::memset(out, 0, len - n);
  BN_bn2bin(x, out + len - n);
  return 1;
}

}  // namespace

// Writes the x coordinate of k p, or of k G for null p, as exactly len big-endian bytes. The
// output is written only on success.
int ov::ec::mul_secret_x_ct(const EC_GROUP* g, const BIGNUM* k, const EC_POINT* p,
                            unsigned char* out, size_t len, BN_CTX* ctx) {
  if (p != nullptr && p->meth != g->meth) {
    OV_ERR(EC, EC_POINT_MUL_CT, INCOMPATIBLE_OBJECTS);
    return 0;
  }
  const int degree = EC_GROUP_get_degree(g);
  // len must be the field size rounded up to bytes: degree 521 needs (521 + 7) / 8 = 66, degree
  // 163 needs 21. Any other length is refused, not padded or cut.
  if (degree <= 0 || len != (static_cast<size_t>(degree) + 7) / 8) {
    OV_ERR_R(EC, EC_POINT_MUL_CT, ERR_R_INTERNAL_ERROR);
    return 0;
  }
  EC_POINT* t = EC_POINT_new(g);
  if (t == nullptr) return 0;
  // Both the field element and the order have to fit the fixed word buffer used below; if either
  // is too wide, wide_x does the work.
  if (len > sizeof(BN_ULONG) * kMulCtMaxWords || g->order.top > kMulCtMaxWords) {
    const int ok = wide_x(g, t, k, p, out, len, ctx);  // fields above 640 bits
    EC_POINT_clear_free(t);
    return ok;
  }
  BN_ULONG x[kMulCtMaxWords];
  int ok = mul_ct_x(g, t, k, p, ctx, x);
  // Infinity is a failure of the caller's protocol, so whether it happened is released.
  // The multiplications leave a finite product affine with Z_is_one set.
  int inf = ok ? (t->Z_is_one ^ 1) & 1 : 0;
  // Has to come before the branch below, which depends on inf.
  ov::ct::declassify(&inf, sizeof inf);
  if (ok && inf) {
    OV_ERR(EC, EC_POINT_MUL_CT, POINT_AT_INFINITY);
    ok = 0;
  }
  if (ok) {
    for (size_t i = 0; i < len; ++i) {  // big-endian, every byte position written
      // j counts bytes from the least significant end, where x keeps its first word. With 8-byte
      // words and len = 66, i = 0 gives j = 65, which is word 8 shifted by 8, and i = 65 gives the
      // lowest byte of word 0.
      const size_t j = len - 1 - i;
      out[i] = static_cast<unsigned char>(x[j / sizeof(BN_ULONG)] >> (8 * (j % sizeof(BN_ULONG))));
    }
  }
  // The words and the point both derive from the secret scalar, so they are wiped on failure as
  // well as on success.
  ORVANE_cleanse(x, sizeof x);
  EC_POINT_clear_free(t);
  return ok;
}

// Only a result of exactly 1 counts as success, so any other value from nistz_order_inverse_ct
// becomes false and kinv must not be used then.
int ov::ec::order_inverse_ct(const EC_GROUP* g, BN_ULONG* kinv, const BN_ULONG* k) {
  return nistz_order_inverse_ct(g, kinv, k) == 1;
}
