// crypto/engine/eng_list.cpp: the global list of engines (add, remove, iteration, lookup by id
// with copying and loading through the dynamic engine) and the built-in loader helper.
// SPDX-License-Identifier: Apache-2.0
#include <cstdlib>
#include <cstring>

#include "crypto/engine/eng_local.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/lock.h"

namespace ov::engine {
namespace {

ENGINE* g_list_head = nullptr;
ENGINE* g_list_tail = nullptr;

// Runs last in ENGINE_cleanup: removes every listed engine.
void list_cleanup() {
  for (;;) {
    ENGINE* iter = nullptr;
    {
      ov::WriteLock lock(CRYPTO_LOCK_ENGINE);
      iter = g_list_head;
    }
    if (iter == nullptr) return;
    if (ENGINE_remove(iter) == 0) return;
  }
}

bool list_add(ENGINE* e) {
  for (ENGINE* it = g_list_head; it != nullptr; it = it->next) {
    if (std::strcmp(it->f.id, e->f.id) == 0) {
      OV_ERR(ENGINE, ENGINE_LIST_ADD, CONFLICTING_ENGINE_ID);
      return false;
    }
  }
  if (g_list_head == nullptr) {
    if (g_list_tail != nullptr) {
      OV_ERR(ENGINE, ENGINE_LIST_ADD, INTERNAL_LIST_ERROR);
      return false;
    }
    g_list_head = e;
    e->prev = nullptr;
    // The first engine in: the list cleanup goes to the end of the cleanup list.
    cleanup_add_last(list_cleanup);
  } else {
    if (g_list_tail == nullptr || g_list_tail->next != nullptr) {
      OV_ERR(ENGINE, ENGINE_LIST_ADD, INTERNAL_LIST_ERROR);
      return false;
    }
    g_list_tail->next = e;
    e->prev = g_list_tail;
  }
  ++e->struct_ref;
  g_list_tail = e;
  e->next = nullptr;
  return true;
}

bool list_remove(ENGINE* e) {
  ENGINE* it = g_list_head;
  while (it != nullptr && it != e) it = it->next;
  if (it == nullptr) {
    OV_ERR(ENGINE, ENGINE_LIST_REMOVE, ENGINE_IS_NOT_IN_LIST);
    return false;
  }
  if (e->next != nullptr) e->next->prev = e->prev;
  if (e->prev != nullptr) e->prev->next = e->next;
  if (g_list_head == e) g_list_head = e->next;
  if (g_list_tail == e) g_list_tail = e->prev;
  e->prev = e->next = nullptr;
  free_util(e, false);
  return true;
}

// A new structural reference to the engine *slot names, read under the list lock; null when
// the slot is empty.
ENGINE* ref_listed(ENGINE* const* slot) {
  ov::WriteLock lock(CRYPTO_LOCK_ENGINE);
  ENGINE* ret = *slot;
  if (ret != nullptr) ++ret->struct_ref;
  return ret;
}

// Ids that would take the engine file path elsewhere are never loaded from a directory.
bool loadable_id(const char* id) {
  return std::strchr(id, '/') == nullptr && std::strchr(id, '\\') == nullptr &&
         std::strstr(id, "..") == nullptr;
}

ENGINE* load_through_dynamic(const char* id) {
  const char* dir = ORVANE_issetugid() == 0 ? std::getenv("ORVANE_ENGINES") : nullptr;
  if (dir == nullptr) dir = "/usr/local/ssl/lib/engines";
  ENGINE* iterator = ENGINE_by_id("dynamic");
  if (iterator == nullptr) return nullptr;
  if (ENGINE_ctrl_cmd_string(iterator, "ID", id, 0) == 0 ||
      ENGINE_ctrl_cmd_string(iterator, "DIR_LOAD", "2", 0) == 0 ||
      ENGINE_ctrl_cmd_string(iterator, "DIR_ADD", dir, 0) == 0 ||
      ENGINE_ctrl_cmd_string(iterator, "LOAD", nullptr, 0) == 0) {
    ENGINE_free(iterator);
    return nullptr;
  }
  return iterator;
}

}  // namespace

void load_builtin(int (*fill)(ENGINE* e)) {
  ENGINE* e = ENGINE_new();
  if (e == nullptr) return;
  if (fill(e) == 0) {
    ENGINE_free(e);
    return;
  }
  ENGINE_add(e);
  ENGINE_free(e);
  // An engine already listed under the same id is not an error of the caller.
  ERR_clear_error();
}

}  // namespace ov::engine

extern "C" OV_API ENGINE* ENGINE_get_first(void) {
  return ov::engine::ref_listed(&ov::engine::g_list_head);
}

extern "C" OV_API ENGINE* ENGINE_get_last(void) {
  return ov::engine::ref_listed(&ov::engine::g_list_tail);
}

extern "C" OV_API ENGINE* ENGINE_get_next(ENGINE* e) {
  if (e == nullptr) {
    OV_ERR_R(ENGINE, ENGINE_GET_NEXT, ERR_R_PASSED_NULL_PARAMETER);
    return nullptr;
  }
  ENGINE* ret = ov::engine::ref_listed(&e->next);
  ENGINE_free(e);
  return ret;
}

extern "C" OV_API ENGINE* ENGINE_get_prev(ENGINE* e) {
  if (e == nullptr) {
    OV_ERR_R(ENGINE, ENGINE_GET_PREV, ERR_R_PASSED_NULL_PARAMETER);
    return nullptr;
  }
  ENGINE* ret = ov::engine::ref_listed(&e->prev);
  ENGINE_free(e);
  return ret;
}

extern "C" OV_API int ENGINE_add(ENGINE* e) {
  if (e == nullptr) {
    OV_ERR_R(ENGINE, ENGINE_ADD, ERR_R_PASSED_NULL_PARAMETER);
    return 0;
  }
  if (e->f.id == nullptr || e->f.name == nullptr) {
    OV_ERR(ENGINE, ENGINE_ADD, ID_OR_NAME_MISSING);
    if (e->f.id == nullptr) return 0;
  }
  ov::WriteLock lock(CRYPTO_LOCK_ENGINE);
  if (!ov::engine::list_add(e)) {
    OV_ERR(ENGINE, ENGINE_ADD, INTERNAL_LIST_ERROR);
    return 0;
  }
  return 1;
}

extern "C" OV_API int ENGINE_remove(ENGINE* e) {
  if (e == nullptr) {
    OV_ERR_R(ENGINE, ENGINE_REMOVE, ERR_R_PASSED_NULL_PARAMETER);
    return 0;
  }
  ov::WriteLock lock(CRYPTO_LOCK_ENGINE);
  if (!ov::engine::list_remove(e)) {
    OV_ERR(ENGINE, ENGINE_REMOVE, INTERNAL_LIST_ERROR);
    return 0;
  }
  return 1;
}

extern "C" OV_API ENGINE* ENGINE_by_id(const char* id) {
  if (id == nullptr) {
    OV_ERR_R(ENGINE, ENGINE_BY_ID, ERR_R_PASSED_NULL_PARAMETER);
    return nullptr;
  }
  bool found = false;
  ENGINE* iterator = nullptr;
  {
    ov::WriteLock lock(CRYPTO_LOCK_ENGINE);
    iterator = ov::engine::g_list_head;
    while (iterator != nullptr && std::strcmp(id, iterator->f.id) != 0) iterator = iterator->next;
    if (iterator != nullptr) {
      found = true;
      if ((iterator->f.flags & ENGINE_FLAGS_BY_ID_COPY) != 0) {
        // A fresh record with the same implementation and its own application data.
        ENGINE* cp = ENGINE_new();
        if (cp != nullptr) cp->f = iterator->f;
        iterator = cp;
      } else {
        ++iterator->struct_ref;
      }
    }
  }
  if (found) return iterator;
  if (std::strcmp(id, "dynamic") != 0 && ov::engine::loadable_id(id)) {
    if (ENGINE* loaded = ov::engine::load_through_dynamic(id)) return loaded;
  }
  OV_ERR(ENGINE, ENGINE_BY_ID, NO_SUCH_ENGINE);
  ERR_add_error_data(2, "id=", id);
  return nullptr;
}
