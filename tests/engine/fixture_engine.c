/* tests/engine/fixture_engine.c: an engine module for the dynamic engine. bind_engine fills
 * the engine and records whether the library state it was handed is the one it links against;
 * its control commands push an error, take a lock and allocate through the library, so that a
 * test can see them arrive. Counters of init, finish and destroy calls are exported. */
#include <string.h>

#include <orvane/crypto.h>
#include <orvane/engine.h>
#include <orvane/err.h>

#define EXPORT __attribute__((visibility("default")))

EXPORT int ov_fixture_inits;
EXPORT int ov_fixture_finishes;
EXPORT int ov_fixture_destroys;
EXPORT int ov_fixture_shared_state;

#define CMD_PUSH_ERROR ENGINE_CMD_BASE
#define CMD_LOCK (ENGINE_CMD_BASE + 1)
#define CMD_ALLOC (ENGINE_CMD_BASE + 2)

static const ENGINE_CMD_DEFN fixture_cmds[] = {
    {CMD_PUSH_ERROR, "PUSH_ERROR", "Pushes an error onto the caller's queue",
     ENGINE_CMD_FLAG_NO_INPUT},
    {CMD_LOCK, "LOCK", "Takes and releases the given lock", ENGINE_CMD_FLAG_NUMERIC},
    {CMD_ALLOC, "ALLOC", "Allocates and frees a block of the given size", ENGINE_CMD_FLAG_NUMERIC},
    {0, NULL, NULL, 0}};

static int fixture_init(ENGINE *e) {
  (void)e;
  ++ov_fixture_inits;
  return 1;
}

static int fixture_finish(ENGINE *e) {
  (void)e;
  ++ov_fixture_finishes;
  return 1;
}

static int fixture_destroy(ENGINE *e) {
  (void)e;
  ++ov_fixture_destroys;
  return 1;
}

static int fixture_ctrl(ENGINE *e, int cmd, long i, void *p, void (*f)(void)) {
  void *block;
  (void)e;
  (void)p;
  (void)f;
  switch (cmd) {
    case CMD_PUSH_ERROR:
      ERR_put_error(ERR_LIB_ENGINE, 0, ENGINE_R_PROVIDE_PARAMETERS, __FILE__, __LINE__);
      return 1;
    case CMD_LOCK:
      CRYPTO_lock(CRYPTO_LOCK | CRYPTO_WRITE, (int)i, __FILE__, __LINE__);
      CRYPTO_lock(CRYPTO_UNLOCK | CRYPTO_WRITE, (int)i, __FILE__, __LINE__);
      return 1;
    case CMD_ALLOC:
      block = CRYPTO_malloc((int)i, __FILE__, __LINE__);
      if (block == NULL) return 0;
      CRYPTO_free(block);
      return 1;
    default:
      return 0;
  }
}

EXPORT unsigned long v_check(unsigned long version) {
  (void)version;
  return FIXTURE_VERSION;
}

EXPORT int bind_engine(ENGINE *e, const char *id, const dynamic_fns *fns) {
  dyn_MEM_malloc_cb m = NULL;
  dyn_MEM_realloc_cb r = NULL;
  dyn_MEM_free_cb f = NULL;
  if (id != NULL && strcmp(id, FIXTURE_ID) != 0) return 0;
  CRYPTO_get_mem_functions(&m, &r, &f);
  ov_fixture_shared_state =
      fns->static_state == ENGINE_get_static_state() && fns->mem_fns.malloc_cb == m &&
      fns->mem_fns.free_cb == f && fns->err_fns == ERR_get_implementation() &&
      fns->ex_data_fns == CRYPTO_get_ex_data_implementation() &&
      fns->lock_fns.lock_locking_cb == CRYPTO_get_locking_callback();
  return ENGINE_set_id(e, FIXTURE_ID) && ENGINE_set_name(e, "Fixture engine module") &&
         ENGINE_set_init_function(e, fixture_init) &&
         ENGINE_set_finish_function(e, fixture_finish) &&
         ENGINE_set_destroy_function(e, fixture_destroy) &&
         ENGINE_set_ctrl_function(e, fixture_ctrl) && ENGINE_set_cmd_defns(e, fixture_cmds);
}
