/* tests/dso/fixture_unresolved.c: a shared object that needs a symbol nobody defines, so an
 * immediate-binding load must fail. */
extern int ov_fixture_missing_symbol(void);

__attribute__((visibility("default"))) int ov_fixture_calls_missing(void) {
  return ov_fixture_missing_symbol();
}
