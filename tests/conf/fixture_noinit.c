/* tests/conf/fixture_noinit.c: a shared object without ORVANE_init, which the module runner must
 * refuse with "missing init function". */
int ov_conf_fixture_noinit_marker(void) { return 42; }
