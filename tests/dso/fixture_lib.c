/* tests/dso/fixture_lib.c: a shared object for the loader tests: one function, one variable. */
__attribute__((visibility("default"))) int ov_fixture_value = 42;

__attribute__((visibility("default"))) int ov_fixture_add(int a, int b) { return a + b; }
