/* examples/read_config.c: loads a configuration file, prints one value and every entry of one
 * section; a syntax error is reported with its line number.
 *   read_config FILE SECTION NAME
 * SPDX-License-Identifier: Apache-2.0 */
#include <orvane/conf.h>
#include <orvane/err.h>
#include <orvane/safestack.h>

#include <stdio.h>

int main(int argc, char **argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: read_config FILE SECTION NAME\n");
    return 2;
  }
  ERR_load_crypto_strings();
  CONF *conf = NCONF_new(NULL);
  long bad_line = 0;
  if (conf == NULL || NCONF_load(conf, argv[1], &bad_line) != 1) {
    if (bad_line > 0) fprintf(stderr, "%s:%ld: syntax error\n", argv[1], bad_line);
    ERR_print_errors_fp(stderr);
    NCONF_free(conf);
    return 1;
  }
  const char *value = NCONF_get_string(conf, argv[2], argv[3]);
  if (value == NULL) {
    /* The queue says which group and name were looked for. */
    ERR_print_errors_fp(stderr);
    NCONF_free(conf);
    return 1;
  }
  printf("%s = %s\n", argv[3], value);
  PTR_STACK *section = NCONF_get_section(conf, argv[2]);
  for (int i = 0; i < sk_num(section); i++) {
    const CONF_ENTRY *v = (const CONF_ENTRY *)sk_value(section, i);
    printf("[%s] %s = %s\n", v->section, v->name, v->value);
  }
  NCONF_free(conf);
  ERR_free_strings();
  return 0;
}
