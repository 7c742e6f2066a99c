/* include/orvane/conf.h: configuration files (sections of name = value pairs, with references
 * to other values and to the environment), in two dialects; the NCONF interface on a CONF
 * object, the older CONF interface on a bare LHASH, the module runner and automatic
 * configuration. */
#ifndef ORVANE_CONF_H
#define ORVANE_CONF_H

#include <orvane/ovconf.h>
#include <orvane/types.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* One entry of a loaded file. For the record that stands for a section, name is null and
 * value is really a PTR_STACK of the section's entries in file order. */
struct conf_value_st {
  char *section;
  char *name;
  char *value;
};

/* A dialect: its functions, in this order. */
struct conf_method_st {
  const char *name;
  CONF *(*create)(CONF_METHOD_TABLE *meth);
  int (*init)(CONF *conf);
  int (*destroy)(CONF *conf);
  int (*destroy_data)(CONF *conf);
  int (*load_bio)(CONF *conf, BIO *bp, long *eline);
  int (*dump)(const CONF *conf, BIO *bp);
  int (*is_number)(const CONF *conf, char c);
  int (*to_int)(const CONF *conf, char c);
  int (*load)(CONF *conf, const char *name, long *eline);
};

/* A configuration: the dialect, its 256-entry character class table, and the entries (null
 * until the first load). */
struct conf_st {
  CONF_METHOD_TABLE *meth;
  void *meth_data;
  LHASH *data;
};

/* Character classes of the dialects' tables. */
#define CONF_NUMBER 0x0001
#define CONF_UPPER 0x0002
#define CONF_LOWER 0x0004
#define CONF_EOF 0x0008
#define CONF_WS 0x0010
#define CONF_ESC 0x0020
#define CONF_QUOTE 0x0040
#define CONF_COMMENT 0x0080
#define CONF_UNDER 0x0100
#define CONF_PUNCTUATION 0x0200
#define CONF_DQUOTE 0x0400
#define CONF_FCOMMENT 0x0800
#define CONF_HIGHBIT 0x1000
#define CONF_ALPHA (CONF_UPPER | CONF_LOWER)
#define CONF_ALPHA_NUMERIC (CONF_ALPHA | CONF_NUMBER | CONF_UNDER)
#define CONF_ALPHA_NUMERIC_PUNCT (CONF_ALPHA | CONF_NUMBER | CONF_UNDER | CONF_PUNCTUATION)

/* Module flags of CONF_modules_load and CONF_modules_load_file. */
#define CONF_MFLAGS_IGNORE_ERRORS 0x1
#define CONF_MFLAGS_SILENT 0x4
#define CONF_MFLAGS_NO_DSO 0x8
#define CONF_MFLAGS_IGNORE_MISSING_FILE 0x10
#define CONF_MFLAGS_DEFAULT_SECTION 0x20

/* A module's start-up (result > 0 is success) and finish for one configuration entry. */
typedef int conf_init_func(CONF_IMODULE *md, const CONF *cnf);
typedef void conf_finish_func(CONF_IMODULE *md);

/* NCONF: on a CONF object. */
OV_API CONF_METHOD_TABLE *NCONF_default(void);
OV_API CONF_METHOD_TABLE *NCONF_WIN32(void);
OV_API CONF *NCONF_new(CONF_METHOD_TABLE *meth);
OV_API void NCONF_free(CONF *conf);
OV_API void NCONF_free_data(CONF *conf);
OV_API int NCONF_load(CONF *conf, const char *file, long *eline);
OV_API int NCONF_load_fp(CONF *conf, FILE *fp, long *eline);
OV_API int NCONF_load_bio(CONF *conf, BIO *bp, long *eline);
OV_API PTR_STACK *NCONF_get_section(const CONF *conf, const char *section);
OV_API char *NCONF_get_string(const CONF *conf, const char *group, const char *name);
OV_API int NCONF_get_number_e(const CONF *conf, const char *group, const char *name,
                              long *result);
OV_API int NCONF_dump_fp(const CONF *conf, FILE *out);
OV_API int NCONF_dump_bio(const CONF *conf, BIO *out);
#define NCONF_get_number(c, g, n, r) NCONF_get_number_e((c), (g), (n), (r))

/* The older interface, on a bare table of CONF_ENTRY records. */
OV_API int CONF_set_default_method(CONF_METHOD_TABLE *meth);
OV_API void CONF_set_nconf(CONF *conf, LHASH *hash);
OV_API LHASH *CONF_load(LHASH *conf, const char *file, long *eline);
OV_API LHASH *CONF_load_fp(LHASH *conf, FILE *fp, long *eline);
OV_API LHASH *CONF_load_bio(LHASH *conf, BIO *bp, long *eline);
OV_API PTR_STACK *CONF_get_section(LHASH *conf, const char *section);
OV_API char *CONF_get_string(LHASH *conf, const char *group, const char *name);
OV_API long CONF_get_number(LHASH *conf, const char *group, const char *name);
OV_API void CONF_free(LHASH *conf);
OV_API int CONF_dump_fp(LHASH *conf, FILE *out);
OV_API int CONF_dump_bio(LHASH *conf, BIO *out);

/* Modules. */
OV_API int CONF_modules_load(const CONF *cnf, const char *appname, unsigned long flags);
OV_API int CONF_modules_load_file(const char *filename, const char *appname,
                                  unsigned long flags);
OV_API void CONF_modules_finish(void);
OV_API void CONF_modules_unload(int all);
OV_API void CONF_modules_free(void);
OV_API int CONF_module_add(const char *name, conf_init_func *ifunc, conf_finish_func *ffunc);

OV_API const char *CONF_imodule_get_name(const CONF_IMODULE *md);
OV_API const char *CONF_imodule_get_value(const CONF_IMODULE *md);
OV_API void *CONF_imodule_get_usr_data(const CONF_IMODULE *md);
OV_API void CONF_imodule_set_usr_data(CONF_IMODULE *md, void *usr_data);
OV_API CONF_MODULE *CONF_imodule_get_module(const CONF_IMODULE *md);
OV_API unsigned long CONF_imodule_get_flags(const CONF_IMODULE *md);
OV_API void CONF_imodule_set_flags(CONF_IMODULE *md, unsigned long flags);
OV_API void *CONF_module_get_usr_data(CONF_MODULE *pmod);
OV_API void CONF_module_set_usr_data(CONF_MODULE *pmod, void *usr_data);

/* The default file: $ORVANE_CONF, else "<certificate area>/orvane.cnf"; caller frees. */
OV_API char *CONF_get1_default_config_file(void);

/* Splits list at sep and calls list_cb(start, length, arg) per element (null, 0 for an empty
 * one); with nospc, white space around elements is skipped. A callback result <= 0 ends the
 * walk and is returned; otherwise 1. */
OV_API int CONF_parse_list(const char *list, int sep, int nospc,
                           int (*list_cb)(const char *elem, int len, void *usr), void *arg);

/* Automatic configuration. */
OV_API void ORVANE_config(const char *config_name);
OV_API void ORVANE_no_config(void);
OV_API void ORVANE_load_builtin_modules(void);

OV_API void ERR_load_CONF_strings(void);

/* Error codes of library 14. */
#define CONF_F_CONF_LOAD 100
#define CONF_F_STR_COPY 101
#define CONF_F_CONF_LOAD_BIO 102
#define CONF_F_CONF_LOAD_FP 103
#define CONF_F_CONF_DUMP_FP 104
#define CONF_F_NCONF_DUMP_BIO 105
#define CONF_F_NCONF_DUMP_FP 106
#define CONF_F_NCONF_GET_NUMBER 107
#define CONF_F_NCONF_GET_SECTION 108
#define CONF_F_NCONF_GET_STRING 109
#define CONF_F_NCONF_LOAD_BIO 110
#define CONF_F_NCONF_NEW 111
#define CONF_F_NCONF_GET_NUMBER_E 112
#define CONF_F_NCONF_LOAD 113
#define CONF_F_NCONF_LOAD_FP 114
#define CONF_F_MODULE_INIT 115
#define CONF_F_CONF_MODULES_LOAD 116
#define CONF_F_MODULE_LOAD_DSO 117
#define CONF_F_MODULE_RUN 118
#define CONF_F_DEF_LOAD 120
#define CONF_F_DEF_LOAD_BIO 121

#define CONF_R_MISSING_CLOSE_SQUARE_BRACKET 100
#define CONF_R_MISSING_EQUAL_SIGN 101
#define CONF_R_NO_CLOSE_BRACE 102
#define CONF_R_UNABLE_TO_CREATE_NEW_SECTION 103
#define CONF_R_VARIABLE_HAS_NO_VALUE 104
#define CONF_R_NO_CONF 105
#define CONF_R_NO_CONF_OR_ENVIRONMENT_VARIABLE 106
#define CONF_R_NO_SECTION 107
#define CONF_R_NO_VALUE 108
#define CONF_R_MODULE_INITIALIZATION_ERROR 109
#define CONF_R_ERROR_LOADING_DSO 110
#define CONF_R_MISSING_FINISH_FUNCTION 111
#define CONF_R_MISSING_INIT_FUNCTION 112
#define CONF_R_UNKNOWN_MODULE_NAME 113
#define CONF_R_NO_SUCH_FILE 114
/* A value whose $ references expand beyond 64 KiB, and a number that does not fit a long. */
#define CONF_R_VARIABLE_EXPANSION_TOO_LONG 116
#define CONF_R_NUMBER_TOO_LARGE 121

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_CONF_H */
