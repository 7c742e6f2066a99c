// crypto/dso/dso_lib.cpp: the shared-object record: creation, reference counting, loading,
// binding, file-name conversion and merging through the record's method table.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include <orvane/buffer.h>
#include <orvane/dso.h>
#include <orvane/err.h>
#include <orvane/stack.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

namespace {
// Null until DSO_set_default_method sets it or the first DSO_new_method fills it in.
DSO_METHOD* g_default_method = nullptr;
}

extern "C" OV_API DSO* DSO_new(void) { return DSO_new_method(nullptr); }

extern "C" OV_API DSO* DSO_new_method(DSO_METHOD* meth) {
  // The default is filled in even when the caller passes its own method, and again after someone
  // has set it to null. Before that, DSO_get_default_method can return null.
  if (g_default_method == nullptr) g_default_method = DSO_METHOD_orvane();
  auto* ret = static_cast<DSO*>(OV_MALLOC(sizeof(DSO)));
  if (ret == nullptr) {
    OV_ERR_R(DSO, DSO_NEW_METHOD, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  // The zeroed fields matter later: DSO_load and DSO_set_filename read a non-null name as "already
  // loaded", and DSO_convert_filename reads a null converter as "use the method's".
  std::memset(ret, 0, sizeof(*ret));
  ret->meth_data = sk_new_null();
  if (ret->meth_data == nullptr) {
    OV_ERR_R(DSO, DSO_NEW_METHOD, ERR_R_MALLOC_FAILURE);
    OV_FREE(ret);
    return nullptr;
  }
  ret->meth = meth != nullptr ? meth : g_default_method;
  ret->references = 1;
  // When init refuses, the record is taken apart by hand rather than through DSO_free, so unload
  // and finish do not run for a record that was never set up.
  if (ret->meth != nullptr && ret->meth->init != nullptr && !ret->meth->init(ret)) {
    sk_free(ret->meth_data);
    OV_FREE(ret);
    return nullptr;
  }
  return ret;
}

// Drops one reference and returns 1 at once while others remain; only the last release unloads the
// library and frees the record.
extern "C" OV_API int DSO_free(DSO* dso) {
  if (dso == nullptr) {
    OV_ERR_R(DSO, DSO_FREE, ERR_R_PASSED_NULL_PARAMETER);
    return 0;
  }
  if (CRYPTO_add(&dso->references, -1, CRYPTO_LOCK_DSO) > 0) return 1;
  // Unloading comes before finish and before the stack is freed, because the method takes its
  // handle from meth_data; the dlfcn method pops it there.
  if (dso->meth != nullptr && dso->meth->dso_unload != nullptr && !dso->meth->dso_unload(dso)) {
    OV_ERR(DSO, DSO_FREE, UNLOAD_FAILED);
    return 0;
  }
  if (dso->meth != nullptr && dso->meth->finish != nullptr && !dso->meth->finish(dso)) {
    OV_ERR(DSO, DSO_FREE, FINISH_FAILED);
    return 0;
  }
  sk_free(dso->meth_data);
  OV_FREE(dso->filename);
  OV_FREE(dso->loaded_filename);
  OV_FREE(dso);
  return 1;
}

extern "C" OV_API int DSO_flags(DSO* dso) { return dso != nullptr ? dso->flags : 0; }

extern "C" OV_API int DSO_up_ref(DSO* dso) {
  if (dso == nullptr) {
    OV_ERR_R(DSO, DSO_UP_REF, ERR_R_PASSED_NULL_PARAMETER);
    return 0;
  }
  CRYPTO_add(&dso->references, 1, CRYPTO_LOCK_DSO);
  return 1;
}

// With a null dso a new record is made from meth and flags, and the caller owns its reference.
// With an existing record meth and flags are ignored, and the same pointer comes back on success.
extern "C" OV_API DSO* DSO_load(DSO* dso, const char* filename, DSO_METHOD* meth, int flags) {
  DSO* ret = dso;
  // Remembers who owns the record: error paths free it only if it was created here, never when the
  // caller passed it in.
  const bool allocated = dso == nullptr;
  if (allocated) {
    ret = DSO_new_method(meth);
    if (ret == nullptr) {
      OV_ERR_R(DSO, DSO_LOAD, ERR_R_MALLOC_FAILURE);
      return nullptr;
    }
    // Setting flags returns 0 on success, so only a negative result counts as failure here.
    if (DSO_ctrl(ret, DSO_CTRL_SET_FLAGS, flags, nullptr) < 0) {
      OV_ERR(DSO, DSO_LOAD, CTRL_FAILED);
      DSO_free(ret);
      return nullptr;
    }
  }
  // A record carries one library. The test looks at the name, so a name stored earlier through
  // DSO_set_filename is refused as well.
  if (ret->filename != nullptr) {
    OV_ERR(DSO, DSO_LOAD, DSO_ALREADY_LOADED);
    if (allocated) DSO_free(ret);
    return nullptr;
  }
  if (filename != nullptr && !DSO_set_filename(ret, filename)) {
    OV_ERR(DSO, DSO_LOAD, SET_FILENAME_FAILED);
    if (allocated) DSO_free(ret);
    return nullptr;
  }
  // The method receives no name argument: it reads the one just stored in the record, as
  // dlfcn_load does through DSO_convert_filename. A method with an empty load slot, such as the
  // null method, ends in UNSUPPORTED.
  bool ok = false;
  if (ret->filename == nullptr) {
    OV_ERR(DSO, DSO_LOAD, NO_FILENAME);
  } else if (ret->meth == nullptr || ret->meth->dso_load == nullptr) {
    OV_ERR(DSO, DSO_LOAD, UNSUPPORTED);
  } else if (!ret->meth->dso_load(ret)) {
    OV_ERR(DSO, DSO_LOAD, LOAD_FAILED);
  } else {
    ok = true;
  }
  if (ok) return ret;
  // A failed attempt leaves the record as it was before it, so the caller can try the next
  // candidate path with the same record.
  OV_FREE(ret->filename);
  // The pointer must be cleared as well as freed: DSO_free below would free it again, and the
  // check above would turn away the next attempt on the same record.
  ret->filename = nullptr;
  if (allocated) DSO_free(ret);
  return nullptr;
}

extern "C" OV_API void* DSO_bind_var(DSO* dso, const char* symname) {
  if (dso == nullptr || symname == nullptr) {
    OV_ERR_R(DSO, DSO_BIND_VAR, ERR_R_PASSED_NULL_PARAMETER);
    return nullptr;
  }
  if (dso->meth == nullptr || dso->meth->dso_bind_var == nullptr) {
    OV_ERR(DSO, DSO_BIND_VAR, UNSUPPORTED);
    return nullptr;
  }
  // The method may queue its own detailed error, and SYM_FAILURE is then added on top. Null always
  // means failure, so a symbol whose address is null cannot be told apart from a missing one.
  void* ret = dso->meth->dso_bind_var(dso, symname);
  if (ret == nullptr) OV_ERR(DSO, DSO_BIND_VAR, SYM_FAILURE);
  return ret;
}

extern "C" OV_API DSO_FUNC_TYPE DSO_bind_func(DSO* dso, const char* symname) {
  if (dso == nullptr || symname == nullptr) {
    OV_ERR_R(DSO, DSO_BIND_FUNC, ERR_R_PASSED_NULL_PARAMETER);
    return nullptr;
  }
  if (dso->meth == nullptr || dso->meth->dso_bind_func == nullptr) {
    OV_ERR(DSO, DSO_BIND_FUNC, UNSUPPORTED);
    return nullptr;
  }
  // Functions have their own slot because the method does the conversion from data pointer to
  // function pointer; errors stack up as in DSO_bind_var.
  DSO_FUNC_TYPE ret = dso->meth->dso_bind_func(dso, symname);
  if (ret == nullptr) OV_ERR(DSO, DSO_BIND_FUNC, SYM_FAILURE);
  return ret;
}

// The three flag commands are answered here, so they work even for methods without a ctrl
// function, such as dlfcn. Errors give -1 because 0 is a normal answer.
extern "C" OV_API long DSO_ctrl(DSO* dso, int cmd, long larg, void* parg) {
  if (dso == nullptr) {
    OV_ERR_R(DSO, DSO_CTRL, ERR_R_PASSED_NULL_PARAMETER);
    return -1;
  }
  switch (cmd) {
    case DSO_CTRL_GET_FLAGS:
      return dso->flags;
    case DSO_CTRL_SET_FLAGS:
      dso->flags = static_cast<int>(larg);
      return 0;
    case DSO_CTRL_OR_FLAGS:
      dso->flags |= static_cast<int>(larg);
      return 0;
    default:
      break;
  }
  if (dso->meth == nullptr || dso->meth->dso_ctrl == nullptr) {
    OV_ERR(DSO, DSO_CTRL, UNSUPPORTED);
    return -1;
  }
  return dso->meth->dso_ctrl(dso, cmd, larg, parg);
}

// Installs a per-record converter that takes precedence over the method's. Passing null brings the
// method's own converter back into use.
extern "C" OV_API int DSO_set_name_converter(DSO* dso, DSO_NAME_CONVERTER_FUNC cb,
                                             DSO_NAME_CONVERTER_FUNC* oldcb) {
  if (dso == nullptr) {
    OV_ERR_R(DSO, DSO_SET_NAME_CONVERTER, ERR_R_PASSED_NULL_PARAMETER);
    return 0;
  }
  if (oldcb != nullptr) *oldcb = dso->name_converter;
  dso->name_converter = cb;
  return 1;
}

// Gives the name as it was stored, before translation. The string belongs to the record and goes
// away when the name is replaced, a load fails or the record is freed.
extern "C" OV_API const char* DSO_get_filename(DSO* dso) {
  if (dso == nullptr) {
    OV_ERR_R(DSO, DSO_GET_FILENAME, ERR_R_PASSED_NULL_PARAMETER);
    return nullptr;
  }
  return dso->filename;
}

extern "C" OV_API int DSO_set_filename(DSO* dso, const char* filename) {
  if (dso == nullptr || filename == nullptr) {
    OV_ERR_R(DSO, DSO_SET_FILENAME, ERR_R_PASSED_NULL_PARAMETER);
    return 0;
  }
  // The name may be changed freely until a load has succeeded; after that it is fixed.
  if (dso->loaded_filename != nullptr) {
    OV_ERR(DSO, DSO_SET_FILENAME, DSO_ALREADY_LOADED);
    return 0;
  }
  // The copy is made before the old name is freed, so a failed allocation keeps the old name, and
  // passing the record's own filename works.
  char* copy = BUF_strdup(filename);
  if (copy == nullptr) {
    OV_ERR_R(DSO, DSO_SET_FILENAME, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  OV_FREE(dso->filename);
  dso->filename = copy;
  return 1;
}

extern "C" OV_API char* DSO_merge(DSO* dso, const char* filespec1, const char* filespec2) {
  if (dso == nullptr || filespec1 == nullptr) {
    OV_ERR_R(DSO, DSO_MERGE, ERR_R_PASSED_NULL_PARAMETER);
    return nullptr;
  }
  // These two exits return null without queuing an error, so a null result does not imply that the
  // error queue has an entry.
  if ((dso->flags & DSO_FLAG_NO_NAME_TRANSLATION) != 0) return nullptr;
  if (dso->meth == nullptr || dso->meth->dso_merger == nullptr) return nullptr;
  return dso->meth->dso_merger(dso, filespec1, filespec2);
}

// Returns a new string for the caller to free. With the dlfcn method "foo" becomes "libfoo.so";
// with DSO_FLAG_NO_NAME_TRANSLATION it stays "foo".
extern "C" OV_API char* DSO_convert_filename(DSO* dso, const char* filename) {
  if (dso == nullptr) {
    OV_ERR_R(DSO, DSO_CONVERT_FILENAME, ERR_R_PASSED_NULL_PARAMETER);
    return nullptr;
  }
  if (filename == nullptr) filename = dso->filename;
  if (filename == nullptr) {
    OV_ERR(DSO, DSO_CONVERT_FILENAME, NO_FILENAME);
    return nullptr;
  }
  if ((dso->flags & DSO_FLAG_NO_NAME_TRANSLATION) == 0) {
    DSO_NAME_CONVERTER_FUNC conv = dso->name_converter;
    if (conv == nullptr && dso->meth != nullptr) conv = dso->meth->dso_name_converter;
    if (conv != nullptr) {
      char* r = conv(dso, filename);
      // A converter that returns null does not fail the call; the unchanged name is copied
      // instead.
      if (r != nullptr) return r;
    }
  }
  char* copy = BUF_strdup(filename);
  if (copy == nullptr) OV_ERR_R(DSO, DSO_CONVERT_FILENAME, ERR_R_MALLOC_FAILURE);
  return copy;
}

// Null until a load succeeds; under dlfcn it then holds the converted name that was opened, for
// example "libfoo.so" where DSO_get_filename gives "foo".
extern "C" OV_API const char* DSO_get_loaded_filename(DSO* dso) {
  if (dso == nullptr) {
    OV_ERR_R(DSO, DSO_GET_LOADED_FILENAME, ERR_R_PASSED_NULL_PARAMETER);
    return nullptr;
  }
  return dso->loaded_filename;
}

// Affects only records created afterwards without a method of their own. Null makes the next
// DSO_new_method put the built-in default back.
extern "C" OV_API void DSO_set_default_method(DSO_METHOD* meth) { g_default_method = meth; }

extern "C" OV_API DSO_METHOD* DSO_get_default_method(void) { return g_default_method; }

extern "C" OV_API DSO_METHOD* DSO_get_method(DSO* dso) {
  return dso != nullptr ? dso->meth : nullptr;
}

// Only swaps the table: neither the old method's finish nor the new one's init runs, and handles
// already in meth_data stay for the new method to deal with.
extern "C" OV_API DSO_METHOD* DSO_set_method(DSO* dso, DSO_METHOD* meth) {
  if (dso == nullptr) return nullptr;
  DSO_METHOD* old = dso->meth;
  dso->meth = meth;
  return old;
}
