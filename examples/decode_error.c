/* examples/decode_error.c: turns packed error codes (as hexadecimal arguments) into their texts;
 * without arguments it makes a call fail on purpose and reads the error queue back.
 *   decode_error [CODE...]           e.g. decode_error 0306B067
 * SPDX-License-Identifier: Apache-2.0 */
#include <orvane/bn.h>
#include <orvane/err.h>

#include <stdio.h>
#include <stdlib.h>

static void show(unsigned long code) {
  char text[256];
  ERR_error_string_n(code, text, sizeof(text));
  printf("%s\n", text);
  printf("  library %d (%s), function %d (%s), reason %d (%s)\n", ERR_GET_LIB(code),
         ERR_lib_error_string(code) ? ERR_lib_error_string(code) : "?", ERR_GET_FUNC(code),
         ERR_func_error_string(code) ? ERR_func_error_string(code) : "?", ERR_GET_REASON(code),
         ERR_reason_error_string(code) ? ERR_reason_error_string(code) : "?");
}

int main(int argc, char **argv) {
  ERR_load_crypto_strings();
  if (argc > 1) {
    for (int i = 1; i < argc; i++) {
      char *end = NULL;
      unsigned long code = strtoul(argv[i], &end, 16);
      if (*argv[i] == '\0' || *end != '\0') {
        fprintf(stderr, "not a hexadecimal code: %s\n", argv[i]);
        return 2;
      }
      show(code);
    }
    return 0;
  }
  /* Dividing by zero fails and leaves a code on this thread's queue. */
  BIGNUM *a = BN_new(), *zero = BN_new();
  BN_CTX *ctx = BN_CTX_new();
  BN_set_word(a, 42);
  BN_zero(zero);
  if (BN_div(a, NULL, a, zero, ctx) == 0) {
    const char *file = NULL;
    int line = 0;
    unsigned long code = ERR_get_error_line(&file, &line);
    printf("BN_div failed at %s:%d\n", file, line);
    show(code);
  }
  BN_CTX_free(ctx);
  BN_free(zero);
  BN_free(a);
  ERR_remove_state(0);
  ERR_free_strings();
  return 0;
}
