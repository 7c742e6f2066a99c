/* tests/install/consumer.c: a C99 program built against the installed headers and libraries:
 * prints the version text, pushes an error and prints its text after loading the strings. */
#include <stdio.h>
#include <string.h>

#include <orvane/crypto.h>
#include <orvane/err.h>

int main(void) {
  char buf[256];
  const char *version = Zornith_version(ZORNITH_VERSION);
  printf("%s (0x%08lx)\n", version, Zornith());
  if (strcmp(version, ORVANE_VERSION_TEXT) != 0 || Zornith() != (unsigned long)ORVANE_VERSION_NUMBER)
    return 1;

  ERR_load_crypto_strings();
  ERR_put_error(ERR_LIB_CRYPTO, CRYPTO_F_CRYPTO_GET_NEW_DYNLOCKID,
                CRYPTO_R_NO_DYNLOCK_CREATE_CALLBACK, __FILE__, __LINE__);
  ERR_error_string_n(ERR_get_error(), buf, sizeof(buf));
  printf("%s\n", buf);
  if (strcmp(buf, "error:0F067064:common cryptcore routines:CRYPTO_get_new_dynlockid:"
                  "no dynlock create callback") != 0)
    return 1;
  ERR_remove_state(0);
  return 0;
}
