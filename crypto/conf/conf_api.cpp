// crypto/conf/conf_api.cpp: the table of a configuration. One LHASH holds a record per section
// (null name; its value is the PTR_STACK of the section's entries) and one per (section, name).
// SPDX-License-Identifier: Apache-2.0
#include <cstdlib>
#include <cstring>

#include <orvane/buffer.h>
#include <orvane/lhash.h>
#include <orvane/stack.h>

#include "crypto/conf/conf_local.h"
#include "crypto/internal/lhash.h"
#include "crypto/internal/mem.h"

namespace ov::conf {
namespace {

// Has to agree with entry_cmp: records with equal section and name text must hash alike. The shift
// makes the two strings count differently, so swapping section and name generally changes the
// hash.
unsigned long entry_hash(const void* p) {
  const auto* v = static_cast<const CONF_ENTRY*>(p);
  return (lh_strhash(v->section) << 2) ^ lh_strhash(v->name);
}

// A null name equals only another null name, so a section record never matches one of its entries.
// Entries share their section's string, which makes the pointer test a frequent shortcut past
// strcmp.
int entry_cmp(const void* stored, const void* probe) {
  const auto* a = static_cast<const CONF_ENTRY*>(stored);
  const auto* b = static_cast<const CONF_ENTRY*>(probe);
  if (a->section != b->section) {
    const int i = std::strcmp(a->section, b->section);
    if (i != 0) return i;
  }
  if (a->name != nullptr && b->name != nullptr) return std::strcmp(a->name, b->name);
  if (a->name == b->name) return 0;
  return a->name == nullptr ? -1 : 1;
}

PTR_STACK* values_of(const CONF_ENTRY* section) {
  return reinterpret_cast<PTR_STACK*>(section->value);
}

// The probe lives on the stack and borrows the caller's strings for the lookup only. A null name
// finds the section record itself.
CONF_ENTRY* find(const CONF* conf, const char* section, const char* name) {
  if (conf == nullptr || conf->data == nullptr) return nullptr;
  CONF_ENTRY probe{const_cast<char*>(section), const_cast<char*>(name), nullptr};
  return static_cast<CONF_ENTRY*>(ov::lhash::find(conf->data, &probe));
}

// Only unlinks the entry from the table; its memory stays reachable through the section's stack,
// from which free_section releases it.
void delete_named(void* p, void* arg) {
  auto* v = static_cast<CONF_ENTRY*>(p);
  if (v->name != nullptr) lh_delete(static_cast<LHASH*>(arg), v);
}

void free_section(void* p) {
  auto* v = static_cast<CONF_ENTRY*>(p);
  if (v->name != nullptr) return;
  PTR_STACK* sk = values_of(v);
  for (int i = sk_num(sk) - 1; i >= 0; --i) free_entry(static_cast<CONF_ENTRY*>(sk_value(sk, i)));
  sk_free(sk);
  OV_FREE(v->section);
  OV_FREE(v);
}

}  // namespace

// Leaves v->section alone, because add_string points it at the string owned by the section record.
void free_entry(CONF_ENTRY* v) {
  if (v == nullptr) return;
  OV_FREE(v->name);
  OV_FREE(v->value);
  OV_FREE(v);
}

// Looks in the named section, then in the environment if that section is "ENV", and last in
// "default". Without a conf only the environment is consulted. The result is borrowed, so the
// caller must not free it.
const char* get_string(const CONF* conf, const char* section, const char* name) {
  if (name == nullptr) return nullptr;
  if (conf == nullptr) return std::getenv(name);
  if (section != nullptr) {
    if (const CONF_ENTRY* v = find(conf, section, name)) return v->value;
    if (std::strcmp(section, "ENV") == 0) {
      if (const char* p = std::getenv(name)) return p;
    }
  }
  const CONF_ENTRY* v = find(conf, "default", name);
  return v != nullptr ? v->value : nullptr;
}

CONF_ENTRY* get_section(const CONF* conf, const char* section) {
  if (section == nullptr) return nullptr;
  return find(conf, section, nullptr);
}

PTR_STACK* get_section_values(const CONF* conf, const char* section) {
  CONF_ENTRY* v = get_section(conf, section);
  return v != nullptr ? values_of(v) : nullptr;
}

// The section must not exist yet: the result of lh_insert is not examined, so a record it
// displaced would be lost along with its stack.
CONF_ENTRY* new_section(CONF* conf, const char* section) {
  PTR_STACK* sk = sk_new_null();
  auto* v = static_cast<CONF_ENTRY*>(OV_MALLOC(sizeof(CONF_ENTRY)));
  char* name = BUF_strdup(section);
  if (sk == nullptr || v == nullptr || name == nullptr) {
    sk_free(sk);
    OV_FREE(v);
    OV_FREE(name);
    return nullptr;
  }
  v->section = name;
  v->name = nullptr;
  v->value = reinterpret_cast<char*>(sk);
  lh_insert(conf->data, v);
  if (conf->data->error > 0) {
    lh_delete(conf->data, v);
    sk_free(sk);
    OV_FREE(name);
    OV_FREE(v);
    return nullptr;
  }
  return v;
}

// On success the table and the section's stack both refer to value, and the configuration owns it.
// On failure it is in neither and still belongs to the caller.
bool add_string(CONF* conf, CONF_ENTRY* section, CONF_ENTRY* value) {
  PTR_STACK* sk = values_of(section);
  value->section = section->section;
  if (sk_push(sk, value) == 0) return false;
  auto* old = static_cast<CONF_ENTRY*>(lh_insert(conf->data, value));
  // lh_insert returns null both for a new key and on failure, so the error count decides. The pop
  // then removes the value pushed just above.
  if (old == nullptr && conf->data->error > 0) {
    sk_pop(sk);
    return false;
  }
  if (old != nullptr) {
    // A repeated name replaces the earlier entry: the old one leaves the stack before it is freed,
    // and the new one stays at the end.
    sk_delete_ptr(sk, old);
    free_entry(old);
  }
  return true;
}

bool new_data(CONF* conf) {
  if (conf == nullptr) return false;
  if (conf->data == nullptr) conf->data = lh_new(entry_hash, entry_cmp);
  return conf->data != nullptr;
}

void free_data(CONF* conf) {
  if (conf == nullptr || conf->data == nullptr) return;
  // Never shrink while deleting during the walk.
  conf->data->down_load = 0;
  // Named entries must leave the table before the second walk. free_section frees them through
  // their section's stack, and any still in the table would then be visited after being freed.
  lh_doall_arg(conf->data, delete_named, conf->data);
  lh_doall(conf->data, free_section);
  lh_free(conf->data);
  conf->data = nullptr;
}

}  // namespace ov::conf
