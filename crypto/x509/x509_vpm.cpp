// crypto/x509/x509_vpm.cpp: verification parameter objects (X509_VERIFY_PARAM), the rules by
// which one inherits from another, and the table of named parameter sets: four built-in rows
// searched by halving, and a run-time table filled at start-up (not locked).
// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

#include <orvane/buffer.h>
#include <orvane/err.h>
#include <orvane/objects.h>
#include <orvane/stack.h>
#include <orvane/x509.h>
#include <orvane/x509_vfy.h>
#include <orvane/x509v3.h>

#include "crypto/internal/mem.h"

namespace {

// Holds verification settings, merges one set into another and finds sets by name. Unset has a
// fixed form, 0 for purpose and trust, -1 for depth and null for policies, and the merge in
// X509_VERIFY_PARAM_inherit relies on it to tell a chosen value from a missing one. Lookup asks
// the run-time table first and then the built-in rows, so an added set hides a built-in one of the
// same name. Added sets belong to the table, whereas built-in rows are constants that must not be
// freed or changed. The run-time table is one unlocked global, so it has to be filled before
// threads read it.
void free_policy(void* p) { ASN1_OBJECT_free(static_cast<ASN1_OBJECT*>(p)); }

void zero_param(X509_VERIFY_PARAM* p) {
  p->name = nullptr;
  p->purpose = 0;
  p->trust = 0;
  p->inh_flags = X509_VP_FLAG_DEFAULT;
  p->flags = 0;
  // Depth uses -1 for unset because 0 is a depth a caller may really want.
  p->depth = -1;
  p->check_time = 0;
  if (p->policies != nullptr) sk_pop_free(p->policies, free_policy);
  p->policies = nullptr;
}

// Built-in rows, in byte order of their names for the halving search.
constexpr X509_VERIFY_PARAM kDefaultTable[] = {
    {const_cast<char*>("default"), 0, 0, 0, 0, 0, 9, nullptr},
    // Purpose and trust ids: S/MIME signing and e-mail trust, SSL client, SSL server.
    {const_cast<char*>("pkcs7"), 0, 0, 0, 4, 4, -1, nullptr},
    {const_cast<char*>("ssl_client"), 0, 0, 0, 1, 2, -1, nullptr},
    {const_cast<char*>("ssl_server"), 0, 0, 0, 2, 3, -1, nullptr},
};
// The search in X509_VERIFY_PARAM_lookup needs this order; a row added in the wrong place stops
// the build instead of making names unfindable.
static_assert(std::ranges::is_sorted(kDefaultTable, {}, [](const X509_VERIFY_PARAM& p) {
  return std::string_view(p.name);
}));

// Null until the first X509_VERIFY_PARAM_add0_table and again after the table clean-up. It owns
// its rows.
PTR_STACK* g_param_table = nullptr;

// Reads only the names, which is why a key with nothing but a name can be searched for and why a
// row without a name must not get in.
int table_cmp(const void* const* a, const void* const* b) {
  return std::strcmp(static_cast<const X509_VERIFY_PARAM*>(*a)->name,
                     static_cast<const X509_VERIFY_PARAM*>(*b)->name);
}

void param_free_void(void* p) { X509_VERIFY_PARAM_free(static_cast<X509_VERIFY_PARAM*>(p)); }

// A field is copied when overwrite is set, or when the source holds a value and the
// destination either has none or takes source values by default.
bool take(bool src_set, bool dest_default, unsigned long inh) {
  // Example with depth, source 9 and destination 5: without flags 5 stays, with the default flag
  // it becomes 9. A source of -1 leaves the 5 even with the default flag, but overwrite copies the
  // -1 too.
  if (inh & X509_VP_FLAG_OVERWRITE) return true;
  return src_set && ((inh & X509_VP_FLAG_DEFAULT) || dest_default);
}

}  // namespace

extern "C" OV_API X509_VERIFY_PARAM* X509_VERIFY_PARAM_new(void) {
  auto* p = static_cast<X509_VERIFY_PARAM*>(OV_MALLOC(sizeof(X509_VERIFY_PARAM)));
  if (p == nullptr) return nullptr;
  // Must come before zero_param, which tests policies and would otherwise free a garbage pointer.
  std::memset(p, 0, sizeof(*p));
  zero_param(p);
  return p;
}

extern "C" OV_API void X509_VERIFY_PARAM_free(X509_VERIFY_PARAM* param) {
  if (param == nullptr) return;
  zero_param(param);
  OV_FREE(param);
}

// Merges src into dest, guided by the flags of both. A null src counts as nothing to inherit and
// succeeds. Only copying the policies can fail, and by then the other fields have already been
// merged.
extern "C" OV_API int X509_VERIFY_PARAM_inherit(X509_VERIFY_PARAM* dest,
                                                const X509_VERIFY_PARAM* src) {
  if (src == nullptr) return 1;
  if (dest == nullptr) return 0;
  // The union is taken before dest's flags may be reset below, so a once flag still lets the other
  // flags act on this call.
  const unsigned long inh = src->inh_flags | dest->inh_flags;
  if (inh & X509_VP_FLAG_ONCE) dest->inh_flags = 0;
  // Tested after the once flag, so a locked merge copies nothing but can still use up dest's
  // flags.
  if (inh & X509_VP_FLAG_LOCKED) return 1;
  if (take(src->purpose != 0, dest->purpose == 0, inh)) dest->purpose = src->purpose;
  if (take(src->trust != 0, dest->trust == 0, inh)) dest->trust = src->trust;
  if (take(src->depth != -1, dest->depth == -1, inh)) dest->depth = src->depth;
  // The check time goes with the fixed-time flag: it is replaced unless dest fixed its own.
  if ((inh & X509_VP_FLAG_OVERWRITE) || !(dest->flags & X509_V_FLAG_USE_CHECK_TIME)) {
    dest->check_time = src->check_time;
    dest->flags &= ~static_cast<unsigned long>(X509_V_FLAG_USE_CHECK_TIME);
  }
  if (inh & X509_VP_FLAG_RESET_FLAGS) dest->flags = 0;
  // This brings back the fixed-time flag if src has it, so after the clearing above dest's flag
  // matches the check time it took over.
  dest->flags |= src->flags;
  if (take(src->policies != nullptr, dest->policies == nullptr, inh) &&
      !X509_VERIFY_PARAM_set1_policies(dest, src->policies))
    return 0;
  return 1;
}

// With the default flag on, values set in from replace those in to, while values unset in from
// leave to's alone.
extern "C" OV_API int X509_VERIFY_PARAM_set1(X509_VERIFY_PARAM* to,
                                             const X509_VERIFY_PARAM* from) {
  if (to == nullptr) return 0;
  to->inh_flags |= X509_VP_FLAG_DEFAULT;
  return X509_VERIFY_PARAM_inherit(to, from);
}

// The copy is made before the old name is released, so a failed allocation keeps the old name and
// passing the param's own name works. A null name clears it.
extern "C" OV_API int X509_VERIFY_PARAM_set1_name(X509_VERIFY_PARAM* param, const char* name) {
  if (param == nullptr) return 0;
  char* copy = nullptr;
  if (name != nullptr && (copy = BUF_strdup(name)) == nullptr) return 0;
  OV_FREE(param->name);
  param->name = copy;
  return 1;
}

extern "C" OV_API int X509_VERIFY_PARAM_set_flags(X509_VERIFY_PARAM* param,
                                                  unsigned long flags) {
  if (param == nullptr) return 0;
  param->flags |= flags;
  // Any of the policy options turns the policy check on.
  if (flags & X509_V_FLAG_POLICY_MASK) param->flags |= X509_V_FLAG_POLICY_CHECK;
  return 1;
}

extern "C" OV_API int X509_VERIFY_PARAM_clear_flags(X509_VERIFY_PARAM* param,
                                                    unsigned long flags) {
  if (param == nullptr) return 0;
  param->flags &= ~flags;
  return 1;
}

extern "C" OV_API unsigned long X509_VERIFY_PARAM_get_flags(X509_VERIFY_PARAM* param) {
  return param != nullptr ? param->flags : 0;
}

extern "C" OV_API int X509_VERIFY_PARAM_set_purpose(X509_VERIFY_PARAM* param, int purpose) {
  return param != nullptr && X509_PURPOSE_set(&param->purpose, purpose);
}

extern "C" OV_API int X509_VERIFY_PARAM_set_trust(X509_VERIFY_PARAM* param, int trust) {
  return param != nullptr && X509_TRUST_set(&param->trust, trust);
}

extern "C" OV_API void X509_VERIFY_PARAM_set_depth(X509_VERIFY_PARAM* param, int depth) {
  if (param != nullptr) param->depth = depth;
}

extern "C" OV_API int X509_VERIFY_PARAM_get_depth(const X509_VERIFY_PARAM* param) {
  return param != nullptr ? param->depth : -1;
}

extern "C" OV_API void X509_VERIFY_PARAM_set_time(X509_VERIFY_PARAM* param, time_t t) {
  if (param == nullptr) return;
  param->check_time = t;
  param->flags |= X509_V_FLAG_USE_CHECK_TIME;
}

// On success the param owns policy and frees it with the list; on failure it still belongs to the
// caller.
extern "C" OV_API int X509_VERIFY_PARAM_add0_policy(X509_VERIFY_PARAM* param,
                                                    ASN1_OBJECT* policy) {
  if (param == nullptr || policy == nullptr) return 0;
  if (param->policies == nullptr && (param->policies = sk_new_null()) == nullptr) return 0;
  return sk_push(param->policies, policy) ? 1 : 0;
}

// Replaces the list with duplicates, so the caller keeps its own. A null list just clears the old
// one. The old list is gone before copying starts, so after a 0 return the param holds only the
// duplicates made so far.
extern "C" OV_API int X509_VERIFY_PARAM_set1_policies(X509_VERIFY_PARAM* param,
                                                      PTR_STACK* policies) {
  if (param == nullptr) return 0;
  if (param->policies != nullptr) sk_pop_free(param->policies, free_policy);
  param->policies = nullptr;
  if (policies == nullptr) return 1;
  if ((param->policies = sk_new_null()) == nullptr) return 0;
  for (int i = 0; i < sk_num(policies); ++i) {
    ASN1_OBJECT* o = OBJ_dup(static_cast<const ASN1_OBJECT*>(sk_value(policies, i)));
    if (o == nullptr) return 0;
    // An object that did not get into the list has no other owner, so it is freed here.
    if (!sk_push(param->policies, o)) {
      ASN1_OBJECT_free(o);
      return 0;
    }
  }
  return 1;
}

// Hands param over to the table, replacing and freeing a row of the same name; pointers to that
// row from an earlier lookup become invalid. On failure the caller still owns param.
extern "C" OV_API int X509_VERIFY_PARAM_add0_table(X509_VERIFY_PARAM* param) {
  if (param == nullptr || param->name == nullptr) return 0;
  if (g_param_table == nullptr && (g_param_table = sk_new(table_cmp)) == nullptr) return 0;
  const int idx = sk_find(g_param_table, param);
  if (idx >= 0)
    X509_VERIFY_PARAM_free(static_cast<X509_VERIFY_PARAM*>(sk_delete(g_param_table, idx)));
  return sk_push(g_param_table, param) ? 1 : 0;
}

// The result is borrowed: a run-time row lives only until it is replaced or the table is cleaned
// up.
extern "C" OV_API const X509_VERIFY_PARAM* X509_VERIFY_PARAM_lookup(const char* name) {
  if (name == nullptr) return nullptr;
  if (g_param_table != nullptr) {
    X509_VERIFY_PARAM key{};
    key.name = const_cast<char*>(name);
    const int idx = sk_find(g_param_table, &key);
    if (idx >= 0) return static_cast<X509_VERIFY_PARAM*>(sk_value(g_param_table, idx));
  }
  const auto* it = std::ranges::lower_bound(kDefaultTable, std::string_view(name), {},
                                            [](const X509_VERIFY_PARAM& p) {
                                              return std::string_view(p.name);
                                            });
  // lower_bound gives the first row not below the name, which need not match: "ssl" lands on
  // "ssl_client" and is rejected by the comparison. A name above every row gives the end, which
  // must be tested before it is read.
  if (it == std::end(kDefaultTable) || std::strcmp(it->name, name) != 0) return nullptr;
  return it;
}

extern "C" OV_API void X509_VERIFY_PARAM_table_cleanup(void) {
  if (g_param_table != nullptr) sk_pop_free(g_param_table, param_free_void);
  // Nulling the pointer lets a later X509_VERIFY_PARAM_add0_table start a new table.
  g_param_table = nullptr;
}
