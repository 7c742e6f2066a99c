/* include/orvane/ui.h: prompting for passphrases and other answers. A UI object collects
 * prompts, information lines and yes/no questions and hands them to a method table that talks
 * to the user; the built-in method uses the console (the controlling terminal). */
#ifndef ORVANE_UI_H
#define ORVANE_UI_H

#include <orvane/ovconf.h>
#include <orvane/types.h>
#include <orvane/crypto.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Input flags of an item. Values from UI_INPUT_FLAG_USER_BASE up belong to the application. */
#define UI_INPUT_FLAG_ECHO 0x01
#define UI_INPUT_FLAG_DEFAULT_PWD 0x02
#define UI_INPUT_FLAG_USER_BASE 16

/* Flags of a UI object. */
#define UI_FLAG_REDOABLE 0x0001
#define UI_FLAG_PRINT_ERRORS 0x0100

/* UI_ctrl commands. */
#define UI_CTRL_PRINT_ERRORS 1
#define UI_CTRL_IS_REDOABLE 2

/* Item types, as UI_get_string_type reports them. */
enum UI_string_types {
  UIT_NONE = 0,
  UIT_PROMPT = 1,  /* prompt for a string */
  UIT_VERIFY = 2,  /* prompt for a string and compare it with a test buffer */
  UIT_BOOLEAN = 3, /* yes/no question */
  UIT_INFO = 4,    /* information line */
  UIT_ERROR = 5    /* error line */
};

OV_API UI *UI_new(void);
OV_API UI *UI_new_method(const UI_METHOD *method);
OV_API void UI_free(UI *ui);

/* Each returns the number of items after adding (>= 1), or a value <= 0 on failure. The add
 * forms keep the caller's pointers; the dup forms copy the texts. */
OV_API int UI_add_input_string(UI *ui, const char *prompt, int flags, char *result_buf,
                               int minsize, int maxsize);
OV_API int UI_dup_input_string(UI *ui, const char *prompt, int flags, char *result_buf,
                               int minsize, int maxsize);
OV_API int UI_add_verify_string(UI *ui, const char *prompt, int flags, char *result_buf,
                                int minsize, int maxsize, const char *test_buf);
OV_API int UI_dup_verify_string(UI *ui, const char *prompt, int flags, char *result_buf,
                                int minsize, int maxsize, const char *test_buf);
OV_API int UI_add_input_boolean(UI *ui, const char *prompt, const char *action_desc,
                                const char *ok_chars, const char *cancel_chars, int flags,
                                char *result_buf);
OV_API int UI_dup_input_boolean(UI *ui, const char *prompt, const char *action_desc,
                                const char *ok_chars, const char *cancel_chars, int flags,
                                char *result_buf);
OV_API int UI_add_info_string(UI *ui, const char *text);
OV_API int UI_dup_info_string(UI *ui, const char *text);
OV_API int UI_add_error_string(UI *ui, const char *text);
OV_API int UI_dup_error_string(UI *ui, const char *text);

/* "Enter <desc> for <name>:" (or the method's own form); the caller frees it. */
OV_API char *UI_construct_prompt(UI *ui, const char *object_desc, const char *object_name);

OV_API void *UI_add_user_data(UI *ui, void *user_data);
OV_API void *UI_get0_user_data(UI *ui);
OV_API const char *UI_get0_result(UI *ui, int i);

/* 0 success, -1 error, -2 cancelled by the user. */
OV_API int UI_process(UI *ui);
OV_API int UI_ctrl(UI *ui, int cmd, long i, void *p, void (*f)(void));

#define UI_set_app_data(s, arg) UI_set_ex_data(s, 0, arg)
#define UI_get_app_data(s) UI_get_ex_data(s, 0)
OV_API int UI_get_ex_new_index(long argl, void *argp, CRYPTO_EX_new *new_func,
                               CRYPTO_EX_dup *dup_func, CRYPTO_EX_free *free_func);
OV_API int UI_set_ex_data(UI *r, int idx, void *arg);
OV_API void *UI_get_ex_data(UI *r, int idx);

OV_API const UI_METHOD *UI_set_default_method(const UI_METHOD *meth);
OV_API const UI_METHOD *UI_get_default_method(void);
OV_API const UI_METHOD *UI_get_method(UI *ui);
OV_API const UI_METHOD *UI_set_method(UI *ui, const UI_METHOD *meth);

/* The console method, "Orvane default user interface". */
OV_API UI_METHOD *UI_Orvane(void);

/* Building a method of one's own. */
OV_API UI_METHOD *UI_create_method(char *name);
OV_API void UI_destroy_method(UI_METHOD *ui_method);
OV_API int UI_method_set_opener(UI_METHOD *method, int (*opener)(UI *ui));
OV_API int UI_method_set_writer(UI_METHOD *method, int (*writer)(UI *ui, UI_STRING *uis));
OV_API int UI_method_set_flusher(UI_METHOD *method, int (*flusher)(UI *ui));
OV_API int UI_method_set_reader(UI_METHOD *method, int (*reader)(UI *ui, UI_STRING *uis));
OV_API int UI_method_set_closer(UI_METHOD *method, int (*closer)(UI *ui));
OV_API int (*UI_method_get_opener(UI_METHOD *method))(UI *);
OV_API int (*UI_method_get_writer(UI_METHOD *method))(UI *, UI_STRING *);
OV_API int (*UI_method_get_flusher(UI_METHOD *method))(UI *);
OV_API int (*UI_method_get_reader(UI_METHOD *method))(UI *, UI_STRING *);
OV_API int (*UI_method_get_closer(UI_METHOD *method))(UI *);

/* Accessors for method implementers. */
OV_API enum UI_string_types UI_get_string_type(UI_STRING *uis);
OV_API int UI_get_input_flags(UI_STRING *uis);
OV_API const char *UI_get0_output_string(UI_STRING *uis);
OV_API const char *UI_get0_action_string(UI_STRING *uis);
OV_API const char *UI_get0_result_string(UI_STRING *uis);
OV_API const char *UI_get0_test_string(UI_STRING *uis);
OV_API int UI_get_result_minsize(UI_STRING *uis);
OV_API int UI_get_result_maxsize(UI_STRING *uis);
OV_API int UI_set_result(UI *ui, UI_STRING *uis, const char *result);

/* Password helpers: 0 on success, a negative value on failure or cancellation. */
OV_API int UI_UTIL_read_pw_string(char *buf, int length, const char *prompt, int verify);
OV_API int UI_UTIL_read_pw(char *buf, char *buff, int size, const char *prompt, int verify);
/* The old names of the two helpers; they forward unchanged. */
OV_API int _orv_old_des_read_pw_string(char *buf, int length, const char *prompt, int verify);
OV_API int _orv_old_des_read_pw(char *buf, char *buff, int size, const char *prompt, int verify);

OV_API void ERR_load_UI_strings(void);

/* Error codes of library 40. */
#define UI_F_GENERAL_ALLOCATE_BOOLEAN 108
#define UI_F_GENERAL_ALLOCATE_PROMPT 109
#define UI_F_GENERAL_ALLOCATE_STRING 100
#define UI_F_UI_CTRL 111
#define UI_F_UI_DUP_ERROR_STRING 101
#define UI_F_UI_DUP_INFO_STRING 102
#define UI_F_UI_DUP_INPUT_BOOLEAN 110
#define UI_F_UI_DUP_INPUT_STRING 103
#define UI_F_UI_DUP_VERIFY_STRING 106
#define UI_F_UI_GET0_RESULT 107
#define UI_F_UI_NEW_METHOD 104
#define UI_F_UI_SET_RESULT 105
#define UI_R_RESULT_TOO_LARGE 100
#define UI_R_RESULT_TOO_SMALL 101
#define UI_R_INDEX_TOO_LARGE 102
#define UI_R_INDEX_TOO_SMALL 103
#define UI_R_COMMON_OK_AND_CANCEL_CHARACTERS 104
#define UI_R_NO_RESULT_BUFFER 105
#define UI_R_UNKNOWN_CONTROL_COMMAND 106

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_UI_H */
