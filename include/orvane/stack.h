/* include/orvane/stack.h: PTR_STACK, a growable array of untyped pointers with an optional
 * comparator. A stack never owns or locks its elements; typed wrappers are in safestack.h. */
#ifndef ORVANE_STACK_H
#define ORVANE_STACK_H

#include <orvane/ovconf.h>
#include <orvane/types.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int PTR_STACK_cmp(const void *const *a, const void *const *b);

/* Invariant: num < num_alloc, so the array always keeps one free slot. */
struct stack_st {
  int num;
  void **data;
  int sorted;
  int num_alloc;
  PTR_STACK_cmp *comp;
};

#define M_sk_num(sk) ((sk) ? (sk)->num : -1)
#define M_sk_value(sk, n) ((sk) ? (sk)->data[n] : NULL)

OV_API PTR_STACK *sk_new(PTR_STACK_cmp *cmp);
OV_API PTR_STACK *sk_new_null(void);
OV_API PTR_STACK *sk_dup(const PTR_STACK *st);
OV_API void sk_free(PTR_STACK *st);
OV_API void sk_pop_free(PTR_STACK *st, void (*func)(void *));
OV_API int sk_num(const PTR_STACK *st);
OV_API void *sk_value(const PTR_STACK *st, int i);
OV_API void *sk_set(PTR_STACK *st, int i, void *value);
OV_API int sk_insert(PTR_STACK *st, void *data, int where);
OV_API int sk_push(PTR_STACK *st, void *data);
OV_API int sk_unshift(PTR_STACK *st, void *data);
OV_API void *sk_delete(PTR_STACK *st, int loc);
OV_API void *sk_delete_ptr(PTR_STACK *st, void *p);
OV_API void *sk_shift(PTR_STACK *st);
OV_API void *sk_pop(PTR_STACK *st);
OV_API void sk_zero(PTR_STACK *st);
OV_API int sk_find(PTR_STACK *st, void *data);
OV_API int sk_find_ex(PTR_STACK *st, void *data);
OV_API void sk_sort(PTR_STACK *st);
OV_API int sk_is_sorted(const PTR_STACK *st);
OV_API PTR_STACK_cmp *sk_set_cmp_func(PTR_STACK *st, PTR_STACK_cmp *cmp);

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_STACK_H */
