/* include/orvane/safestack.h: typed views of PTR_STACK. A family defines its wrappers as thin
 * casts, e.g.
 *   #define sk_X509_new_null() SKM_sk_new_null(X509)
 *   #define sk_X509_push(st, v) SKM_sk_push(X509, (st), (v))
 *   #define sk_X509_value(st, i) SKM_sk_value(X509, (st), (i))
 * and names the stack type STACK_OF(X509). The wrappers add no behaviour. */
#ifndef ORVANE_SAFESTACK_H
#define ORVANE_SAFESTACK_H

#include <orvane/ovconf.h>
#include <orvane/stack.h>

#define STACK_OF(type) PTR_STACK
#define DECLARE_STACK_OF(type)
#define IMPLEMENT_STACK_OF(type)

/* Comparator of a typed stack: receives pointers to two slots. */
#define SKM_sk_cmp_fn(type) int (*)(const type *const *, const type *const *)

#define SKM_sk_new(type, cmp) sk_new((PTR_STACK_cmp *)(cmp))
#define SKM_sk_new_null(type) sk_new_null()
#define SKM_sk_free(type, st) sk_free(st)
#define SKM_sk_num(type, st) sk_num(st)
#define SKM_sk_value(type, st, i) ((type *)sk_value((st), (i)))
#define SKM_sk_set(type, st, i, val) ((type *)sk_set((st), (i), (void *)(val)))
#define SKM_sk_zero(type, st) sk_zero(st)
#define SKM_sk_push(type, st, val) sk_push((st), (void *)(val))
#define SKM_sk_unshift(type, st, val) sk_unshift((st), (void *)(val))
#define SKM_sk_find(type, st, val) sk_find((st), (void *)(val))
#define SKM_sk_find_ex(type, st, val) sk_find_ex((st), (void *)(val))
#define SKM_sk_delete(type, st, i) ((type *)sk_delete((st), (i)))
#define SKM_sk_delete_ptr(type, st, ptr) ((type *)sk_delete_ptr((st), (void *)(ptr)))
#define SKM_sk_insert(type, st, val, i) sk_insert((st), (void *)(val), (i))
#define SKM_sk_set_cmp_func(type, st, cmp) sk_set_cmp_func((st), (PTR_STACK_cmp *)(cmp))
#define SKM_sk_dup(type, st) sk_dup(st)
#define SKM_sk_pop_free(type, st, free_func) sk_pop_free((st), (void (*)(void *))(free_func))
#define SKM_sk_shift(type, st) ((type *)sk_shift(st))
#define SKM_sk_pop(type, st) ((type *)sk_pop(st))
#define SKM_sk_sort(type, st) sk_sort(st)
#define SKM_sk_is_sorted(type, st) sk_is_sorted(st)

/* Stacks of C strings, used by configuration and lock names. */
#define sk_STRING_new(cmp) SKM_sk_new(char, (cmp))
#define sk_STRING_new_null() SKM_sk_new_null(char)
#define sk_STRING_free(st) SKM_sk_free(char, (st))
#define sk_STRING_num(st) SKM_sk_num(char, (st))
#define sk_STRING_value(st, i) SKM_sk_value(char, (st), (i))
#define sk_STRING_push(st, val) SKM_sk_push(char, (st), (val))
#define sk_STRING_pop_free(st, free_func) SKM_sk_pop_free(char, (st), (free_func))

#endif /* ORVANE_SAFESTACK_H */
