// crypto/engine/eng_dyn.cpp: the "dynamic" engine, which loads engines from shared objects.
// It is listed with ENGINE_FLAGS_BY_ID_COPY, so every lookup gets its own copy; the copy keeps
// its loading state in application data, and LOAD turns the copy itself into the loaded
// engine. The module receives the library's shared state so that it can use the same
// allocator, locks, error queue and application data.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/buffer.h>
#include <orvane/dso.h>
#include <orvane/stack.h>

#include <cstring>

#include "crypto/engine/eng_local.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/lock.h"
#include "crypto/internal/mem.h"

namespace ov::engine {
namespace {

// Turns a series of control commands into a loaded engine. dynamic_ctrl finds the DynamicCtx of
// the engine through get_data_ctx, and the setting commands only fill it in; LOAD then hands it to
// dynamic_load, which opens the shared object, binds its entry points, checks its version and lets
// it refill the ENGINE record. Settings must therefore come before LOAD, and while an object is
// held dynamic_ctrl refuses further commands. The context lives in the application data of the
// engine and is released through ctx_free.
constexpr unsigned int kCmdSoPath = ENGINE_CMD_BASE;
constexpr unsigned int kCmdNoVcheck = ENGINE_CMD_BASE + 1;
constexpr unsigned int kCmdId = ENGINE_CMD_BASE + 2;
constexpr unsigned int kCmdListAdd = ENGINE_CMD_BASE + 3;
constexpr unsigned int kCmdDirLoad = ENGINE_CMD_BASE + 4;
constexpr unsigned int kCmdDirAdd = ENGINE_CMD_BASE + 5;
constexpr unsigned int kCmdLoad = ENGINE_CMD_BASE + 6;

// Each number must match a case in dynamic_ctrl; the row with number 0 and a null name ends the
// table.
const ENGINE_CMD_DEFN kDynamicCmdDefns[] = {
    {kCmdSoPath, "SO_PATH", "Specifies the path to the new ENGINE shared library",
     ENGINE_CMD_FLAG_STRING},
    {kCmdNoVcheck, "NO_VCHECK", "Specifies to continue even if version checking fails (boolean)",
     ENGINE_CMD_FLAG_NUMERIC},
    {kCmdId, "ID", "Specifies an ENGINE id name for loading", ENGINE_CMD_FLAG_STRING},
    {kCmdListAdd, "LIST_ADD",
     "Whether to add a loaded ENGINE to the internal list (0=no,1=yes,2=mandatory)",
     ENGINE_CMD_FLAG_NUMERIC},
    {kCmdDirLoad, "DIR_LOAD",
     "Specifies whether to load from 'DIR_ADD' directories (0=no,1=yes,2=mandatory)",
     ENGINE_CMD_FLAG_NUMERIC},
    {kCmdDirAdd, "DIR_ADD", "Adds a directory from which ENGINEs can be loaded",
     ENGINE_CMD_FLAG_STRING},
    {kCmdLoad, "LOAD", "Load up the ENGINE specified by other settings", ENGINE_CMD_FLAG_NO_INPUT},
    {0, nullptr, nullptr, 0}};

// Zero-filled by memset and not constructed, so each member must be valid as all zero bytes. The
// context owns dynamic_dso, libname, engine_id and dirs with its strings; v_check_name and
// bind_name point at literals and are not freed.
struct DynamicCtx {
  DSO* dynamic_dso;
  dynamic_v_check_fn v_check;
  dynamic_bind_engine bind_engine;
  char* libname;
  bool libname_converted;  // libname came from the id through the name converter
  int no_vcheck;
  char* engine_id;
  long list_add_value;
  const char* v_check_name;
  const char* bind_name;
  long dir_load;
  PTR_STACK* dirs;  // of char*
};

// Application data index shared by all dynamic engines; -1 until get_data_ctx takes one.
std::atomic<int> g_ex_data_idx{-1};

void str_free(void* p) { OV_FREE(p); }

void ctx_free(void* /*parent*/, void* ptr, CRYPTO_EX_SLOTS* /*ad*/, int /*idx*/, long /*argl*/,
              void* /*argp*/) {
  auto* ctx = static_cast<DynamicCtx*>(ptr);
  if (ctx == nullptr) return;
  if (ctx->dynamic_dso != nullptr) DSO_free(ctx->dynamic_dso);
  OV_FREE(ctx->libname);
  OV_FREE(ctx->engine_id);
  sk_pop_free(ctx->dirs, str_free);
  OV_FREE(ctx);
}

bool set_data_ctx(ENGINE* e, DynamicCtx** out) {
  auto* c = static_cast<DynamicCtx*>(OV_MALLOC(sizeof(DynamicCtx)));
  if (c == nullptr) {
    OV_ERR_R(ENGINE, DYNAMIC_SET_DATA_CTX, ERR_R_MALLOC_FAILURE);
    return false;
  }
  std::memset(c, 0, sizeof(*c));
  c->dirs = sk_new_null();
  if (c->dirs == nullptr) {
    OV_ERR_R(ENGINE, DYNAMIC_SET_DATA_CTX, ERR_R_MALLOC_FAILURE);
    OV_FREE(c);
    return false;
  }
  c->v_check_name = "v_check";
  c->bind_name = "bind_engine";
  c->dir_load = 1;
  {
    // The context was built before taking the lock, so another thread may have stored one
    // meanwhile. The first one stored wins: *out then names it, c stays non-null and is freed
    // below.
    ov::WriteLock lock(CRYPTO_LOCK_ENGINE);
    *out = static_cast<DynamicCtx*>(ENGINE_get_ex_data(e, g_ex_data_idx.load()));
    if (*out == nullptr) {
      if (ENGINE_set_ex_data(e, g_ex_data_idx.load(), c) != 0) {
        *out = c;
        c = nullptr;
      }
    }
  }
  if (c != nullptr) {
    sk_free(c->dirs);
    OV_FREE(c);
  }
  return *out != nullptr;
}

DynamicCtx* get_data_ctx(ENGINE* e) {
  if (g_ex_data_idx.load() < 0) {
    // Checked again under the lock, so that only one index is ever taken.
    ov::WriteLock lock(CRYPTO_LOCK_ENGINE);
    if (g_ex_data_idx.load() < 0) {
      const int idx = ENGINE_get_ex_new_index(0, nullptr, nullptr, nullptr, ctx_free);
      if (idx == -1) {
        OV_ERR(ENGINE, DYNAMIC_GET_DATA_CTX, NO_INDEX);
        return nullptr;
      }
      g_ex_data_idx.store(idx);
    }
  }
  auto* ctx = static_cast<DynamicCtx*>(ENGINE_get_ex_data(e, g_ex_data_idx.load()));
  // set_data_ctx takes the engine lock too, so this call must stay outside the locked block above.
  if (ctx == nullptr && !set_data_ctx(e, &ctx)) return nullptr;
  return ctx;
}

// Tries one candidate path with a fresh shared-object record: a record that failed to load
// keeps its file name and could not try another.
bool try_load(DynamicCtx* ctx, const char* path, int flags) {
  if (ctx->dynamic_dso == nullptr) ctx->dynamic_dso = DSO_new();
  if (ctx->dynamic_dso == nullptr) return false;
  DSO_ctrl(ctx->dynamic_dso, DSO_CTRL_SET_FLAGS, flags, nullptr);
  if (DSO_load(ctx->dynamic_dso, path, nullptr, 0) != nullptr) return true;
  // Going back to null keeps the rule that a non-null dynamic_dso means a loaded object, which
  // dynamic_ctrl tests.
  DSO_free(ctx->dynamic_dso);
  ctx->dynamic_dso = nullptr;
  return false;
}

// dir_load picks the places: 0 tries libname alone, 1 tries libname and then the directories, 2
// tries the directories alone. With 2 and the directories /a and /b, the name merged with /a is
// tried, then the one merged with /b, and the first that loads wins. A failed merge ends the
// search.
bool load_candidates(DynamicCtx* ctx) {
  // A name made from the id is already a file name: load it as it is.
  const int flags = ctx->libname_converted ? DSO_FLAG_NO_NAME_TRANSLATION : 0;
  if (ctx->dir_load != 2 && try_load(ctx, ctx->libname, flags)) return true;
  if (ctx->dir_load == 0) return false;
  for (int i = 0; i < sk_num(ctx->dirs); ++i) {
    DSO* scratch = DSO_new();
    if (scratch == nullptr) return false;
    char* merge =
        DSO_merge(scratch, ctx->libname, static_cast<const char*>(sk_value(ctx->dirs, i)));
    DSO_free(scratch);
    if (merge == nullptr) return false;
    const bool ok = try_load(ctx, merge, 0);
    OV_FREE(merge);
    if (ok) return true;
  }
  return false;
}

void drop_dso(DynamicCtx* ctx) {
  // Both pointers lead into the object, so they must not outlive it. With dynamic_dso null again,
  // dynamic_ctrl accepts new settings and another LOAD.
  ctx->bind_engine = nullptr;
  ctx->v_check = nullptr;
  if (ctx->dynamic_dso != nullptr) DSO_free(ctx->dynamic_dso);
  ctx->dynamic_dso = nullptr;
}

int dynamic_load(ENGINE* e, DynamicCtx* ctx) {
  // A path set by SO_PATH takes precedence; otherwise the file name is built from the id. With
  // neither, the load fails here without queuing an error.
  if (ctx->libname == nullptr) {
    if (ctx->engine_id == nullptr) return 0;
    DSO* scratch = DSO_new();
    if (scratch == nullptr) return 0;
    ctx->libname = DSO_convert_filename(scratch, ctx->engine_id);
    DSO_free(scratch);
    if (ctx->libname == nullptr) return 0;
    ctx->libname_converted = true;
  }
  if (!load_candidates(ctx)) {
    OV_ERR(ENGINE, DYNAMIC_LOAD, DSO_NOT_FOUND);
    drop_dso(ctx);
    return 0;
  }
  ctx->bind_engine =
      reinterpret_cast<dynamic_bind_engine>(DSO_bind_func(ctx->dynamic_dso, ctx->bind_name));
  if (ctx->bind_engine == nullptr) {
    drop_dso(ctx);
    OV_ERR(ENGINE, DYNAMIC_LOAD, DSO_FAILURE);
    return 0;
  }
  // A module without the version function leaves vcheck_res at 0, which is refused whenever
  // ORVANE_DYNAMIC_OLDEST is above 0. NO_VCHECK skips the lookup as well as the comparison.
  if (ctx->no_vcheck == 0) {
    unsigned long vcheck_res = 0;
    ctx->v_check =
        reinterpret_cast<dynamic_v_check_fn>(DSO_bind_func(ctx->dynamic_dso, ctx->v_check_name));
    if (ctx->v_check != nullptr) vcheck_res = ctx->v_check(ORVANE_DYNAMIC_VERSION);
    if (vcheck_res < ORVANE_DYNAMIC_OLDEST) {
      drop_dso(ctx);
      OV_ERR(ENGINE, DYNAMIC_LOAD, VERSION_INCOMPATIBILITY);
      return 0;
    }
  }
  // The module fills the cleared record; a refusal restores it.
  const Fields saved = e->f;
  // Lives on this stack frame, so the module must copy what it wants to keep before bind_engine
  // returns.
  dynamic_fns fns{};
  fns.static_state = ENGINE_get_static_state();
  fns.err_fns = ERR_get_implementation();
  fns.ex_data_fns = CRYPTO_get_ex_data_implementation();
  CRYPTO_get_mem_functions(&fns.mem_fns.malloc_cb, &fns.mem_fns.realloc_cb, &fns.mem_fns.free_cb);
  fns.lock_fns.lock_locking_cb = CRYPTO_get_locking_callback();
  fns.lock_fns.lock_add_lock_cb = CRYPTO_get_add_lock_callback();
  fns.lock_fns.dynlock_create_cb = CRYPTO_get_dynlock_create_callback();
  fns.lock_fns.dynlock_lock_cb = CRYPTO_get_dynlock_lock_callback();
  fns.lock_fns.dynlock_destroy_cb = CRYPTO_get_dynlock_destroy_callback();
  // Removes the dynamic engine's own ctrl handler, command table and copy flag, so that the loaded
  // engine inherits none of them. Reference counts, list links and application data sit outside f
  // and survive, so ctx stays attached to e.
  e->f = Fields{};
  if (ctx->bind_engine(e, ctx->engine_id, &fns) == 0) {
    drop_dso(ctx);
    OV_ERR(ENGINE, DYNAMIC_LOAD, INIT_FAILED);
    // Anything the module wrote into f may point into the object just released.
    e->f = saved;
    return 0;
  }
  // With 0 the engine is not listed; with 1 a failed ENGINE_add is forgiven and the whole error
  // queue is emptied; with 2 it fails the LOAD. ENGINE_add takes the engine lock itself, so the
  // lock must not be held here.
  if (ctx->list_add_value > 0) {
    if (ENGINE_add(e) == 0) {
      if (ctx->list_add_value > 1) {
        OV_ERR(ENGINE, DYNAMIC_LOAD, CONFLICTING_ENGINE_ID);
        return 0;
      }
      ERR_clear_error();
    }
  }
  return 1;
}

// Stores a copy of a non-empty string; an empty or null one clears the setting (result 0).
int set_string(char** slot, const char* p) {
  if (p != nullptr && *p == '\0') p = nullptr;
  // The old text is freed before the new one is copied, so p must not point into it.
  OV_FREE(*slot);
  *slot = p != nullptr ? BUF_strdup(p) : nullptr;
  return *slot != nullptr ? 1 : 0;
}

int dynamic_ctrl(ENGINE* e, int cmd, long i, void* p, void (* /*f*/)(void)) {
  DynamicCtx* ctx = get_data_ctx(e);
  if (ctx == nullptr) {
    OV_ERR(ENGINE, DYNAMIC_CTRL, NOT_LOADED);
    return 0;
  }
  if (ctx->dynamic_dso != nullptr) {
    OV_ERR(ENGINE, DYNAMIC_CTRL, ALREADY_LOADED);
    return 0;
  }
  switch (static_cast<unsigned int>(cmd)) {
    case kCmdSoPath:
      // An explicit path goes through normal name translation, even if an earlier LOAD built
      // libname from the id.
      ctx->libname_converted = false;
      return set_string(&ctx->libname, static_cast<const char*>(p));
    case kCmdNoVcheck:
      ctx->no_vcheck = i == 0 ? 0 : 1;
      return 1;
    case kCmdId:
      return set_string(&ctx->engine_id, static_cast<const char*>(p));
    case kCmdListAdd:
      if (i < 0 || i > 2) {
        OV_ERR(ENGINE, DYNAMIC_CTRL, INVALID_ARGUMENT);
        return 0;
      }
      ctx->list_add_value = i;
      return 1;
    case kCmdLoad:
      return dynamic_load(e, ctx);
    case kCmdDirLoad:
      if (i < 0 || i > 2) {
        OV_ERR(ENGINE, DYNAMIC_CTRL, INVALID_ARGUMENT);
        return 0;
      }
      ctx->dir_load = i;
      return 1;
    case kCmdDirAdd: {
      const auto* dir = static_cast<const char*>(p);
      if (dir == nullptr || *dir == '\0') {
        OV_ERR(ENGINE, DYNAMIC_CTRL, INVALID_ARGUMENT);
        return 0;
      }
      char* copy = BUF_strdup(dir);
      // On success the stack owns copy until ctx_free; a copy that was not stored is freed here.
      if (copy == nullptr || sk_push(ctx->dirs, copy) == 0) {
        OV_FREE(copy);
        OV_ERR_R(ENGINE, DYNAMIC_CTRL, ERR_R_MALLOC_FAILURE);
        return 0;
      }
      return 1;
    }
    default:
      break;
  }
  OV_ERR(ENGINE, DYNAMIC_CTRL, CTRL_COMMAND_NOT_IMPLEMENTED);
  return 0;
}

// The dynamic engine itself cannot be initialised; only what it loads can.
int dynamic_init(ENGINE* /*e*/) { return 0; }
int dynamic_finish(ENGINE* /*e*/) { return 0; }

int fill_dynamic(ENGINE* e) {
  return ENGINE_set_id(e, "dynamic") && ENGINE_set_name(e, "Dynamic engine loading support") &&
         ENGINE_set_init_function(e, dynamic_init) &&
         ENGINE_set_finish_function(e, dynamic_finish) &&
         ENGINE_set_ctrl_function(e, dynamic_ctrl) &&
         ENGINE_set_flags(e, ENGINE_FLAGS_BY_ID_COPY) && ENGINE_set_cmd_defns(e, kDynamicCmdDefns);
}

}  // namespace
}  // namespace ov::engine

// A second call adds nothing while the id is still listed: list_add refuses the duplicate, and
// load_builtin frees the new record and clears the error.
extern "C" OV_API void ENGINE_load_dynamic(void) {
  ov::engine::load_builtin(ov::engine::fill_dynamic);
}
