/* include/orvane/engine.h: ENGINE, a named provider of replacement implementations (method
 * tables, cipher and digest descriptors by NID, key loaders) with control commands; the list
 * of engines, structural and functional references, the per-algorithm default tables, the
 * "engines" configuration module, the "dynamic" loader engine and the built-in engines. */
#ifndef ORVANE_ENGINE_H
#define ORVANE_ENGINE_H

#include <orvane/ovconf.h>
#include <orvane/types.h>
#include <orvane/crypto.h>
#include <orvane/err.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Records of other families that engines provide or produce (pointers only). */
struct rsa_meth_st;
/* These tags must be declared at file scope before the prototypes use them. In C, a struct tag
   first seen inside a parameter list is local to that prototype, and callers' pointers would then
   have an incompatible type. */
struct dsa_method;
struct dh_method;
struct ecdh_method;
struct ecdsa_method;
struct rand_meth_st;
struct store_method_st;
struct evp_cipher_st;
struct env_md_st;
struct evp_pkey_st;

/* Engine flags. */
#define ENGINE_FLAGS_MANUAL_CMD_CTRL 0x0002
/* A separate bit from ENGINE_FLAGS_MANUAL_CMD_CTRL, so an engine can set both: 0x0002 | 0x0004 =
   0x0006. */
#define ENGINE_FLAGS_BY_ID_COPY 0x0004

/* Method bits of ENGINE_set_default. */
#define ENGINE_METHOD_RSA 0x0001
/* Each algorithm has its own bit, so choices are ORed: RSA with DSA is 0x0001 | 0x0002 = 0x0003.
   STORE has register functions but no bit here and no ENGINE_set_default_ function. */
#define ENGINE_METHOD_DSA 0x0002
#define ENGINE_METHOD_DH 0x0004
#define ENGINE_METHOD_RAND 0x0008
#define ENGINE_METHOD_ECDH 0x0010
#define ENGINE_METHOD_ECDSA 0x0020
#define ENGINE_METHOD_CIPHERS 0x0040
#define ENGINE_METHOD_DIGESTS 0x0080
/* Wider than the eight bits defined above, which add up to 0x00FF. Test single bits with &; a mask
   built by ORing the eight names does not compare equal to this value. */
#define ENGINE_METHOD_ALL 0xFFFF
#define ENGINE_METHOD_NONE 0x0000

/* Table flags: a choice never initialises an engine that has no functional reference yet. */
#define ENGINE_TABLE_FLAG_NOINIT 0x0001

/* Control command definitions. */
#define ENGINE_CMD_FLAG_NUMERIC 0x0001
/* These flags describe the input a command takes, so that a caller holding only text, as with
   ENGINE_ctrl_cmd_string, can tell how to hand it over. */
#define ENGINE_CMD_FLAG_STRING 0x0002
#define ENGINE_CMD_FLAG_NO_INPUT 0x0004
#define ENGINE_CMD_FLAG_INTERNAL 0x0008

/* One entry of the table an engine publishes to describe its own commands. ENGINE_set_cmd_defns
   and ENGINE_get_cmd_defns pass only a pointer and no count, so the end of the table has to be
   marked by an entry. */
struct ENGINE_CMD_DEFN_st {
  /* The number given as cmd to ENGINE_ctrl. An engine's own commands start at ENGINE_CMD_BASE,
     clear of the framework's numbers. */
  unsigned int cmd_num;
  /* The text by which ENGINE_ctrl_cmd and ENGINE_ctrl_cmd_string find the command, so renaming it
     breaks configurations and callers that use the name. */
  const char *cmd_name;
  const char *cmd_desc;
  /* ENGINE_CMD_FLAG_ bits, combined with OR. */
  unsigned int cmd_flags;
};

/* Control commands answered by the framework (unless the engine asks to answer them). */
#define ENGINE_CTRL_HAS_CTRL_FUNCTION 10
/* Together with the next command this lets a program walk through an engine's commands without
   knowing them beforehand; the commands below then turn each number into a name, description and
   flags. */
#define ENGINE_CTRL_GET_FIRST_CMD_TYPE 11
#define ENGINE_CTRL_GET_NEXT_CMD_TYPE 12
#define ENGINE_CTRL_GET_CMD_FROM_NAME 13
/* Asked before ENGINE_CTRL_GET_NAME_FROM_CMD so that the caller can size the buffer; the
   description has the same pair of commands. */
#define ENGINE_CTRL_GET_NAME_LEN_FROM_CMD 14
#define ENGINE_CTRL_GET_NAME_FROM_CMD 15
#define ENGINE_CTRL_GET_DESC_LEN_FROM_CMD 16
#define ENGINE_CTRL_GET_DESC_FROM_CMD 17
#define ENGINE_CTRL_GET_CMD_FLAGS 18
/* The framework's commands occupy 10 to 18, leaving room below 200 for more. An engine numbers its
   own 200, 201 and so on; a lower number could clash with a framework command. */
#define ENGINE_CMD_BASE 200

/* Function types of the record. */
typedef int (*ENGINE_GEN_INT_FUNC_PTR)(ENGINE *e);
/* i, p and f are three ways to pass an argument, and cmd decides which of them matter. The
   callback has a parameter of its own because standard C does not guarantee that a function
   pointer survives conversion to void *. */
typedef int (*ENGINE_CTRL_FUNC_PTR)(ENGINE *e, int cmd, long i, void *p, void (*f)(void));
/* Serves both private and public key loading. key_id is text for the engine to interpret;
   ui_method and callback_data let it ask the user for something such as a PIN. */
typedef struct evp_pkey_st *(*ENGINE_LOAD_KEY_PTR)(ENGINE *e, const char *key_id,
                                                   UI_METHOD *ui_method, void *callback_data);
/* Selectors: with a null descriptor pointer, store the NID list and return its length; with
 * one, store the descriptor for nid and return 1 (0 when unsupported). */
typedef int (*ENGINE_CIPHERS_PTR)(ENGINE *e, const struct evp_cipher_st **cipher,
                                  const int **nids, int nid);
/* The return value has two meanings, so a 1 is ambiguous by itself: with digest null it says the
   list has one NID, otherwise it says the descriptor was stored. The caller must go by the form it
   used. */
typedef int (*ENGINE_DIGESTS_PTR)(ENGINE *e, const struct env_md_st **digest, const int **nids,
                                  int nid);

/* Records and references. */
OV_API ENGINE *ENGINE_new(void);
/* Gives back a structural reference, the kind that keeps the record in existence. ENGINE_finish is
   the counterpart for functional references, which keep the engine initialised and usable. */
OV_API int ENGINE_free(ENGINE *e);
OV_API int ENGINE_up_ref(ENGINE *e);
OV_API int ENGINE_init(ENGINE *e);
OV_API int ENGINE_finish(ENGINE *e);

/* The list. */
OV_API ENGINE *ENGINE_get_first(void);
OV_API ENGINE *ENGINE_get_last(void);
OV_API ENGINE *ENGINE_get_next(ENGINE *e);
OV_API ENGINE *ENGINE_get_prev(ENGINE *e);
OV_API int ENGINE_add(ENGINE *e);
OV_API int ENGINE_remove(ENGINE *e);
OV_API ENGINE *ENGINE_by_id(const char *id);
OV_API void ENGINE_cleanup(void);

/* Built-in engines. */
OV_API void ENGINE_load_builtin_engines(void);
/* The load functions return nothing, so a caller that depends on an engine has to look it up
   afterwards, for example with ENGINE_by_id. */
OV_API void ENGINE_load_dynamic(void);
OV_API void ENGINE_load_orvane(void);
OV_API void ENGINE_load_cryptodev(void);
OV_API void ENGINE_load_padlock(void);
OV_API void ENGINE_load_4758cca(void);
OV_API void ENGINE_load_aep(void);
OV_API void ENGINE_load_atalla(void);
OV_API void ENGINE_load_cswift(void);
OV_API void ENGINE_load_chil(void);
OV_API void ENGINE_load_nuron(void);
OV_API void ENGINE_load_sureware(void);
OV_API void ENGINE_load_ubsec(void);

/* Table flags. */
OV_API unsigned int ENGINE_get_table_flags(void);
/* The flags apply to the tables as a whole, not to one engine. To add a bit and keep the rest, OR
   it into the value from ENGINE_get_table_flags first. */
OV_API void ENGINE_set_table_flags(unsigned int flags);

/* Per-algorithm tables. */
OV_API int ENGINE_register_RSA(ENGINE *e);
/* Each algorithm has the same three operations: enter one engine in the table, take it out, or
   enter the engines of the list. Registering makes an engine a candidate; the ENGINE_set_default_
   functions make it the choice. */
OV_API void ENGINE_unregister_RSA(ENGINE *e);
OV_API void ENGINE_register_all_RSA(void);
OV_API int ENGINE_register_DSA(ENGINE *e);
OV_API void ENGINE_unregister_DSA(ENGINE *e);
OV_API void ENGINE_register_all_DSA(void);
OV_API int ENGINE_register_DH(ENGINE *e);
OV_API void ENGINE_unregister_DH(ENGINE *e);
OV_API void ENGINE_register_all_DH(void);
OV_API int ENGINE_register_ECDH(ENGINE *e);
OV_API void ENGINE_unregister_ECDH(ENGINE *e);
OV_API void ENGINE_register_all_ECDH(void);
OV_API int ENGINE_register_ECDSA(ENGINE *e);
OV_API void ENGINE_unregister_ECDSA(ENGINE *e);
OV_API void ENGINE_register_all_ECDSA(void);
OV_API int ENGINE_register_RAND(ENGINE *e);
OV_API void ENGINE_unregister_RAND(ENGINE *e);
OV_API void ENGINE_register_all_RAND(void);
OV_API int ENGINE_register_STORE(ENGINE *e);
OV_API void ENGINE_unregister_STORE(ENGINE *e);
OV_API void ENGINE_register_all_STORE(void);
/* Ciphers and digests are chosen by NID, so an engine can be a candidate for several entries at
   once, unlike RSA or DH, where it offers a single method table. */
OV_API int ENGINE_register_ciphers(ENGINE *e);
OV_API void ENGINE_unregister_ciphers(ENGINE *e);
OV_API void ENGINE_register_all_ciphers(void);
OV_API int ENGINE_register_digests(ENGINE *e);
OV_API void ENGINE_unregister_digests(ENGINE *e);
OV_API void ENGINE_register_all_digests(void);
OV_API int ENGINE_register_complete(ENGINE *e);
OV_API int ENGINE_register_all_complete(void);

/* Control commands. */
OV_API int ENGINE_ctrl(ENGINE *e, int cmd, long i, void *p, void (*f)(void));
/* Tells whether a command can be run from text, which a program can check before offering it to a
   user or calling ENGINE_ctrl_cmd_string. */
OV_API int ENGINE_cmd_is_executable(ENGINE *e, int cmd);
/* Looks the command up by name instead of number. A nonzero cmd_optional means an engine that
   lacks the command is not treated as a failure, so one setup sequence can serve different
   engines. */
OV_API int ENGINE_ctrl_cmd(ENGINE *e, const char *cmd_name, long i, void *p, void (*f)(void),
                           int cmd_optional);
/* Here the argument is text, and the command's flags decide its form: for a numeric command "12"
   has to become the number 12, while a string command takes the text itself. */
OV_API int ENGINE_ctrl_cmd_string(ENGINE *e, const char *cmd_name, const char *arg,
                                  int cmd_optional);

/* Setters (1 on success) and getters of the record. id and name are not copied. */
OV_API int ENGINE_set_id(ENGINE *e, const char *id);
/* Since the pointer itself is stored, the string must live as long as the engine; a string literal
   does, a local buffer does not. */
OV_API int ENGINE_set_name(ENGINE *e, const char *name);
OV_API int ENGINE_set_RSA(ENGINE *e, const struct rsa_meth_st *rsa_meth);
OV_API int ENGINE_set_DSA(ENGINE *e, const struct dsa_method *dsa_meth);
OV_API int ENGINE_set_ECDH(ENGINE *e, const struct ecdh_method *ecdh_meth);
OV_API int ENGINE_set_ECDSA(ENGINE *e, const struct ecdsa_method *ecdsa_meth);
OV_API int ENGINE_set_DH(ENGINE *e, const struct dh_method *dh_meth);
OV_API int ENGINE_set_RAND(ENGINE *e, const struct rand_meth_st *rand_meth);
OV_API int ENGINE_set_STORE(ENGINE *e, const struct store_method_st *store_meth);
/* The destroy, init and finish setters share one function type, so the compiler does not notice if
   two of them are swapped. */
OV_API int ENGINE_set_destroy_function(ENGINE *e, ENGINE_GEN_INT_FUNC_PTR destroy_f);
OV_API int ENGINE_set_init_function(ENGINE *e, ENGINE_GEN_INT_FUNC_PTR init_f);
OV_API int ENGINE_set_finish_function(ENGINE *e, ENGINE_GEN_INT_FUNC_PTR finish_f);
OV_API int ENGINE_set_ctrl_function(ENGINE *e, ENGINE_CTRL_FUNC_PTR ctrl_f);
OV_API int ENGINE_set_load_privkey_function(ENGINE *e, ENGINE_LOAD_KEY_PTR loadpriv_f);
/* Has the same parameter type as the private key setter, so mixing up the two loaders compiles
   without complaint. */
OV_API int ENGINE_set_load_pubkey_function(ENGINE *e, ENGINE_LOAD_KEY_PTR loadpub_f);
OV_API int ENGINE_set_ciphers(ENGINE *e, ENGINE_CIPHERS_PTR f);
OV_API int ENGINE_set_digests(ENGINE *e, ENGINE_DIGESTS_PTR f);
OV_API int ENGINE_set_flags(ENGINE *e, int flags);
OV_API int ENGINE_set_cmd_defns(ENGINE *e, const ENGINE_CMD_DEFN *defns);
/* Reserves a slot number for data attached to engines. Obtain it once and reuse it with
   ENGINE_set_ex_data and ENGINE_get_ex_data for each engine; asking again yields a different slot. */
OV_API int ENGINE_get_ex_new_index(long argl, void *argp, CRYPTO_EX_new *new_func,
                                   CRYPTO_EX_dup *dup_func, CRYPTO_EX_free *free_func);
OV_API int ENGINE_set_ex_data(ENGINE *e, int idx, void *arg);
OV_API void *ENGINE_get_ex_data(const ENGINE *e, int idx);

OV_API const char *ENGINE_get_id(const ENGINE *e);
OV_API const char *ENGINE_get_name(const ENGINE *e);
OV_API const struct rsa_meth_st *ENGINE_get_RSA(const ENGINE *e);
OV_API const struct dsa_method *ENGINE_get_DSA(const ENGINE *e);
OV_API const struct ecdh_method *ENGINE_get_ECDH(const ENGINE *e);
OV_API const struct ecdsa_method *ENGINE_get_ECDSA(const ENGINE *e);
OV_API const struct dh_method *ENGINE_get_DH(const ENGINE *e);
OV_API const struct rand_meth_st *ENGINE_get_RAND(const ENGINE *e);
OV_API const struct store_method_st *ENGINE_get_STORE(const ENGINE *e);
OV_API ENGINE_GEN_INT_FUNC_PTR ENGINE_get_destroy_function(const ENGINE *e);
OV_API ENGINE_GEN_INT_FUNC_PTR ENGINE_get_init_function(const ENGINE *e);
OV_API ENGINE_GEN_INT_FUNC_PTR ENGINE_get_finish_function(const ENGINE *e);
OV_API ENGINE_CTRL_FUNC_PTR ENGINE_get_ctrl_function(const ENGINE *e);
OV_API ENGINE_LOAD_KEY_PTR ENGINE_get_load_privkey_function(const ENGINE *e);
OV_API ENGINE_LOAD_KEY_PTR ENGINE_get_load_pubkey_function(const ENGINE *e);
OV_API ENGINE_CIPHERS_PTR ENGINE_get_ciphers(const ENGINE *e);
OV_API ENGINE_DIGESTS_PTR ENGINE_get_digests(const ENGINE *e);
/* Returns the descriptor for one NID, whereas ENGINE_get_ciphers returns the selector function
   itself. e is not const because the selector takes a non-const ENGINE. */
OV_API const struct evp_cipher_st *ENGINE_get_cipher(ENGINE *e, int nid);
OV_API const struct env_md_st *ENGINE_get_digest(ENGINE *e, int nid);
OV_API const ENGINE_CMD_DEFN *ENGINE_get_cmd_defns(const ENGINE *e);
OV_API int ENGINE_get_flags(const ENGINE *e);

/* Keys. */
OV_API struct evp_pkey_st *ENGINE_load_private_key(ENGINE *e, const char *key_id,
                                                   UI_METHOD *ui_method, void *callback_data);
OV_API struct evp_pkey_st *ENGINE_load_public_key(ENGINE *e, const char *key_id,
                                                  UI_METHOD *ui_method, void *callback_data);

/* Current defaults (each with a new functional reference, or null) and making defaults. */
OV_API ENGINE *ENGINE_get_default_RSA(void);
OV_API ENGINE *ENGINE_get_default_DSA(void);
OV_API ENGINE *ENGINE_get_default_ECDH(void);
OV_API ENGINE *ENGINE_get_default_ECDSA(void);
OV_API ENGINE *ENGINE_get_default_DH(void);
OV_API ENGINE *ENGINE_get_default_RAND(void);
/* Returns the engine, not the cipher: pass the result to ENGINE_get_cipher with the same nid for
   the descriptor, and release it with ENGINE_finish when done. Null means no engine is the default
   for that nid. */
OV_API ENGINE *ENGINE_get_cipher_engine(int nid);
OV_API ENGINE *ENGINE_get_digest_engine(int nid);
OV_API int ENGINE_set_default_RSA(ENGINE *e);
/* Text counterpart of ENGINE_set_default, for settings that come from a configuration: def_list
   names the algorithms instead of giving bits. */
OV_API int ENGINE_set_default_string(ENGINE *e, const char *def_list);
OV_API int ENGINE_set_default_DSA(ENGINE *e);
OV_API int ENGINE_set_default_ECDH(ENGINE *e);
OV_API int ENGINE_set_default_ECDSA(ENGINE *e);
OV_API int ENGINE_set_default_DH(ENGINE *e);
OV_API int ENGINE_set_default_RAND(ENGINE *e);
OV_API int ENGINE_set_default_ciphers(ENGINE *e);
OV_API int ENGINE_set_default_digests(ENGINE *e);
/* flags is an OR of ENGINE_METHOD_ bits; ciphers and digests together are 0x0040 | 0x0080 =
   0x00C0. */
OV_API int ENGINE_set_default(ENGINE *e, unsigned int flags);

/* The "engines" configuration module. */
OV_API void ENGINE_add_conf_module(void);

/* An address unique to this library instance: a loaded module compares it with the one it was
 * handed to tell whether it shares this library's state. */
OV_API void *ENGINE_get_static_state(void);

/* Loadable engines. The dynamic engine calls the module's "v_check" with
 * ORVANE_DYNAMIC_VERSION and refuses results below ORVANE_DYNAMIC_OLDEST; then it calls
 * "bind_engine" with the engine to fill, the requested id and the library's shared state. */
#define ORVANE_DYNAMIC_VERSION (unsigned long)0x00020000
/* Equal to the current version, so a module answering 0x0001FFFF or 0 is refused and 0x00020000 is
   accepted. Raise it when a change to dynamic_fns would break modules already built. */
#define ORVANE_DYNAMIC_OLDEST (unsigned long)0x00020000

/* Handing over the allocator lets a module and the library use one heap, so that memory allocated
   on one side can be freed on the other. */
typedef void *(*dyn_MEM_malloc_cb)(size_t);
typedef void *(*dyn_MEM_realloc_cb)(void *, size_t);
typedef void (*dyn_MEM_free_cb)(void *);
/* The three belong together: a block from malloc_cb may only be resized or freed by its partners,
   so a module must adopt all of them or none. */
typedef struct st_dynamic_MEM_fns {
  dyn_MEM_malloc_cb malloc_cb;
  dyn_MEM_realloc_cb realloc_cb;
  dyn_MEM_free_cb free_cb;
} dynamic_MEM_fns;

/* The library's locking callbacks. A module with its own copy of the library needs them so that
   both copies take the same locks around shared data. */
typedef struct st_dynamic_LOCK_fns {
  CRYPTO_locking_cb *lock_locking_cb;
  CRYPTO_add_lock_cb *lock_add_lock_cb;
  CRYPTO_dynlock_create_cb *dynlock_create_cb;
  CRYPTO_dynlock_lock_cb *dynlock_lock_cb;
  CRYPTO_dynlock_destroy_cb *dynlock_destroy_cb;
} dynamic_LOCK_fns;

/* Passed to separately built modules, so the order and size of the members are a binary interface,
   and changing them calls for a new ORVANE_DYNAMIC_VERSION. */
typedef struct st_dynamic_fns {
  /* The module compares this with its own ENGINE_get_static_state(). If they are equal it already
     shares the library's state; if not, it has a separate copy and needs the tables and callbacks
     below. */
  void *static_state;
  const ERR_IMPLEMENTATION *err_fns;
  const CRYPTO_EX_DATA_IMPLEMENTATION *ex_data_fns;
  /* Embedded by value, unlike the two pointers above, so its size affects the layout: with 8-byte
     pointers lock_fns starts at offset 48, and one more callback in dynamic_MEM_fns would move it
     to 56. */
  dynamic_MEM_fns mem_fns;
  dynamic_LOCK_fns lock_fns;
} dynamic_fns;

/* Type of the module's "v_check". It runs before "bind_engine", so an incompatible module is
   rejected before it is handed dynamic_fns. */
typedef unsigned long (*dynamic_v_check_fn)(unsigned long ossl_version);
/* Type of the module's "bind_engine". One module can offer several engines and use id to decide
   which of them to set up in e. */
typedef int (*dynamic_bind_engine)(ENGINE *e, const char *id, const dynamic_fns *fns);

OV_API void ERR_load_ENGINE_strings(void);

/* Error codes of library 38. */
#define ENGINE_F_DYNAMIC_CTRL 180
/* Function codes say where an error arose, and reason codes further down say why. The two are
   numbered separately: 105 is ENGINE_F_ENGINE_ADD here and ENGINE_R_ENGINE_IS_NOT_IN_LIST there.
   The list is sorted by name, so the highest function code in use, 191, is not the last entry. */
#define ENGINE_F_DYNAMIC_GET_DATA_CTX 181
#define ENGINE_F_DYNAMIC_LOAD 182
#define ENGINE_F_DYNAMIC_SET_DATA_CTX 183
#define ENGINE_F_ENGINE_ADD 105
#define ENGINE_F_ENGINE_BY_ID 106
#define ENGINE_F_ENGINE_CMD_IS_EXECUTABLE 170
#define ENGINE_F_ENGINE_CTRL 142
#define ENGINE_F_ENGINE_CTRL_CMD 178
#define ENGINE_F_ENGINE_CTRL_CMD_STRING 171
#define ENGINE_F_ENGINE_FINISH 107
#define ENGINE_F_ENGINE_FREE_UTIL 108
#define ENGINE_F_ENGINE_GET_CIPHER 185
#define ENGINE_F_ENGINE_GET_DEFAULT_TYPE 177
#define ENGINE_F_ENGINE_GET_DIGEST 186
#define ENGINE_F_ENGINE_GET_NEXT 115
#define ENGINE_F_ENGINE_GET_PREV 116
#define ENGINE_F_ENGINE_INIT 119
#define ENGINE_F_ENGINE_LIST_ADD 120
#define ENGINE_F_ENGINE_LIST_REMOVE 121
#define ENGINE_F_ENGINE_LOAD_PRIVATE_KEY 150
#define ENGINE_F_ENGINE_LOAD_PUBLIC_KEY 151
#define ENGINE_F_ENGINE_NEW 122
#define ENGINE_F_ENGINE_REMOVE 123
#define ENGINE_F_ENGINE_SET_DEFAULT_STRING 189
#define ENGINE_F_ENGINE_SET_DEFAULT_TYPE 126
#define ENGINE_F_ENGINE_SET_ID 129
#define ENGINE_F_ENGINE_SET_NAME 130
#define ENGINE_F_ENGINE_TABLE_REGISTER 184
#define ENGINE_F_ENGINE_UNLOAD_KEY 152
#define ENGINE_F_ENGINE_UNLOCKED_FINISH 191
#define ENGINE_F_ENGINE_UP_REF 190
#define ENGINE_F_INT_CTRL_HELPER 172
#define ENGINE_F_INT_ENGINE_CONFIGURE 188
#define ENGINE_F_INT_ENGINE_MODULE_INIT 187
#define ENGINE_F_LOG_MESSAGE 141

/* Reason codes, in rising order but with gaps such as 101, 102 and 111. Programs compare these
   numbers, so an existing one must keep its meaning. */
#define ENGINE_R_ALREADY_LOADED 100
#define ENGINE_R_CONFLICTING_ENGINE_ID 103
#define ENGINE_R_DSO_FAILURE 104
#define ENGINE_R_ENGINE_IS_NOT_IN_LIST 105
#define ENGINE_R_FINISH_FAILED 106
#define ENGINE_R_COULD_NOT_OBTAIN_HARDWARE_HANDLE 107
#define ENGINE_R_ID_OR_NAME_MISSING 108
#define ENGINE_R_INIT_FAILED 109
#define ENGINE_R_INTERNAL_LIST_ERROR 110
#define ENGINE_R_NOT_LOADED 112
#define ENGINE_R_PROVIDE_PARAMETERS 113
#define ENGINE_R_NO_SUCH_ENGINE 116
#define ENGINE_R_NOT_INITIALISED 117
#define ENGINE_R_CTRL_COMMAND_NOT_IMPLEMENTED 119
#define ENGINE_R_NO_CONTROL_FUNCTION 120
#define ENGINE_R_NO_LOAD_FUNCTION 125
#define ENGINE_R_NO_UNLOAD_FUNCTION 126
#define ENGINE_R_FAILED_LOADING_PRIVATE_KEY 128
#define ENGINE_R_FAILED_LOADING_PUBLIC_KEY 129
#define ENGINE_R_NO_REFERENCE 130
#define ENGINE_R_DSO_NOT_FOUND 132
#define ENGINE_R_ARGUMENT_IS_NOT_A_NUMBER 133
#define ENGINE_R_CMD_NOT_EXECUTABLE 134
#define ENGINE_R_COMMAND_TAKES_INPUT 135
#define ENGINE_R_COMMAND_TAKES_NO_INPUT 136
#define ENGINE_R_INVALID_CMD_NAME 137
#define ENGINE_R_INVALID_CMD_NUMBER 138
#define ENGINE_R_DH_NOT_IMPLEMENTED 139
#define ENGINE_R_DSA_NOT_IMPLEMENTED 140
#define ENGINE_R_RSA_NOT_IMPLEMENTED 141
#define ENGINE_R_INVALID_ARGUMENT 143
#define ENGINE_R_NO_INDEX 144
#define ENGINE_R_VERSION_INCOMPATIBILITY 145
#define ENGINE_R_UNIMPLEMENTED_CIPHER 146
#define ENGINE_R_UNIMPLEMENTED_DIGEST 147
#define ENGINE_R_ENGINES_SECTION_ERROR 148
#define ENGINE_R_ENGINE_SECTION_ERROR 149
#define ENGINE_R_INVALID_STRING 150
/* Highest reason code in use; a new one can take 152 without disturbing the others. */
#define ENGINE_R_INVALID_INIT_VALUE 151

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_ENGINE_H */
