/* include/orvane/lhash.h: LHASH, a linear hash table that grows and shrinks one bucket at a time
 * with chained buckets. It never owns or locks its entries. */
#ifndef ORVANE_LHASH_H
#define ORVANE_LHASH_H

#include <orvane/ovconf.h>
#include <orvane/types.h>
#include <stddef.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int LHASH_COMP_FN_TYPE(const void *stored, const void *probe);
typedef unsigned long LHASH_HASH_FN_TYPE(const void *data);
typedef void LHASH_DOALL_FN_TYPE(void *data);
typedef void LHASH_DOALL_ARG_FN_TYPE(void *data, void *arg);

struct lhash_node_st {
  void *data;
  struct lhash_node_st *next;
  unsigned long hash;
};

struct lhash_st {
  LHASH_NODE **b;
  LHASH_COMP_FN_TYPE *comp;
  LHASH_HASH_FN_TYPE *hash;
  unsigned int num_nodes;
  unsigned int num_alloc_nodes;
  unsigned int p;
  unsigned int pmax;
  unsigned long up_load;   /* load factor ×256 that triggers an expansion */
  unsigned long down_load; /* load factor ×256 that triggers a contraction */
  unsigned long num_items;

  unsigned long num_expands;
  unsigned long num_expand_reallocs;
  unsigned long num_contracts;
  unsigned long num_contract_reallocs;
  unsigned long num_hash_calls;
  unsigned long num_comp_calls;
  unsigned long num_insert;
  unsigned long num_replace;
  unsigned long num_delete;
  unsigned long num_no_delete;
  unsigned long num_retrieve;
  unsigned long num_retrieve_miss;
  unsigned long num_hash_comps;

  int error; /* allocation failures during the last insert, retrieve or delete */

  unsigned int doall_depth; /* > 0 inside lh_doall: deletes do not contract the table */
};

#define LH_LOAD_MULT 256

OV_API LHASH *lh_new(LHASH_HASH_FN_TYPE *h, LHASH_COMP_FN_TYPE *c);
OV_API void lh_free(LHASH *lh);
OV_API void *lh_insert(LHASH *lh, void *data);
OV_API void *lh_delete(LHASH *lh, const void *data);
OV_API void *lh_retrieve(LHASH *lh, const void *data);
OV_API void lh_doall(LHASH *lh, LHASH_DOALL_FN_TYPE *func);
OV_API void lh_doall_arg(LHASH *lh, LHASH_DOALL_ARG_FN_TYPE *func, void *arg);
OV_API unsigned long lh_strhash(const char *c);
OV_API unsigned long lh_num_items(const LHASH *lh);

OV_API void lh_stats(const LHASH *lh, FILE *out);
OV_API void lh_node_stats(const LHASH *lh, FILE *out);
OV_API void lh_node_usage_stats(const LHASH *lh, FILE *out);
OV_API void lh_stats_bio(const LHASH *lh, struct bio_st *out);
OV_API void lh_node_stats_bio(const LHASH *lh, struct bio_st *out);
OV_API void lh_node_usage_stats_bio(const LHASH *lh, struct bio_st *out);

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_LHASH_H */
