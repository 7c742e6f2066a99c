/* include/orvane/types.h: forward declarations of the library's record types, so that any public
 * header can name any record without including its family header (and without include cycles).
 * Each family adds its typedefs in its own block; the full definitions stay in the family headers. */
#ifndef ORVANE_TYPES_H
#define ORVANE_TYPES_H

#include <orvane/ovconf.h>

/* BEGIN runtime */
typedef struct stack_st PTR_STACK;
typedef struct lhash_st LHASH;
typedef struct lhash_node_st LHASH_NODE;
typedef struct buf_mem_st BUF_MEM;
typedef struct err_state_st ERR_THREAD_STATE;
typedef struct err_string_data_st ERR_STRING_ENTRY;
typedef struct st_ERR_FNS ERR_IMPLEMENTATION;
typedef struct orvane_dir_context_st ORVANE_DIR_CTX;
typedef struct ms_tm_st MS_TM;
struct CRYPTO_dynlock_value;
/* END runtime */

/* BEGIN bio */
/* END bio */

/* BEGIN digests-rand */
/* END digests-rand */

/* BEGIN ciphers */
/* END ciphers */

/* BEGIN bn */
/* END bn */

/* BEGIN objects */
/* END objects */

/* BEGIN asn1 */
/* END asn1 */

/* BEGIN conf-engine-ui-dso */
/* END conf-engine-ui-dso */

/* BEGIN pkey */
/* END pkey */

/* BEGIN x509 */
/* END x509 */

/* BEGIN ssl */
/* END ssl */

#endif /* ORVANE_TYPES_H */
