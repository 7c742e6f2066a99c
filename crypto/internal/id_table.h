// crypto/internal/id_table.h: a table of records addressed by index and by id, as the purpose
// and trust tables are: the built-in records first (the k-th holds id k + 1), then records added
// at run time. Flag 0x1 marks a record allocated here, 0x2 names copied here. Additions belong
// to start-up and are not locked.
#pragma once

#include <cstring>
#include <span>

#include <orvane/crypto.h>
#include <orvane/stack.h>

#include "crypto/internal/mem.h"

namespace ov {

inline constexpr int kIdTableDynamic = 0x1;
inline constexpr int kIdTableDynamicName = 0x2;

// Rec has an int id field (IdField) and an int flags field. ReleaseNames frees the copied names
// of a record; the defaults restore the built-in records on clean-up.
template <typename Rec, int Rec::*IdField, void (*ReleaseNames)(Rec*)>
class IdTable {
 public:
  constexpr IdTable(std::span<Rec> builtin, std::span<const Rec> defaults)
      : builtin_(builtin), defaults_(defaults) {}

  int count() const { return static_cast<int>(builtin_.size()) + added_count(); }

  Rec* get0(int idx) const {
    if (idx < 0) return nullptr;
    if (static_cast<size_t>(idx) < builtin_.size()) return &builtin_[idx];
    return static_cast<Rec*>(sk_value(added_, idx - static_cast<int>(builtin_.size())));
  }

  // The index of the record with this id, or -1.
  int index_of(int id) const {
    if (id >= 1 && static_cast<size_t>(id) <= builtin_.size()) return id - 1;
    for (int i = 0; i < added_count(); ++i)
      if (static_cast<Rec*>(sk_value(added_, i))->*IdField == id)
        return static_cast<int>(builtin_.size()) + i;
    return -1;
  }

  // Updates the record with this id or appends a new one. set(rec) allocates and stores the
  // new fields; it returns false, having changed nothing, when an allocation fails. The record
  // keeps flag 0x1 of an existing entry, takes the caller's other flags and gains 0x2.
  template <typename Set>
  [[nodiscard]] bool upsert(int id, int flags, Set&& set) {
    const int idx = index_of(id);
    Rec* rec = get0(idx);
    OwnedMem<Rec> fresh;
    if (rec == nullptr) {
      fresh.reset(static_cast<Rec*>(OV_MALLOC(sizeof(Rec))));
      if (fresh == nullptr) return false;
      std::memset(fresh.get(), 0, sizeof(Rec));
      fresh->flags = kIdTableDynamic;
      rec = fresh.get();
      if (added_ == nullptr && (added_ = sk_new_null()) == nullptr) return false;
    }
    if (!set(rec)) return false;
    rec->flags = (rec->flags & kIdTableDynamic) | (flags & ~kIdTableDynamic) | kIdTableDynamicName;
    rec->*IdField = id;
    if (fresh != nullptr) {
      if (!sk_push(added_, rec)) {
        ReleaseNames(rec);
        return false;
      }
      fresh.release();
    }
    return true;
  }

  // Releases the records added at run time and the copied names, and restores the built-in
  // records, whose names may have been replaced.
  void cleanup() {
    for (int i = 0; i < added_count(); ++i) {
      Rec* r = static_cast<Rec*>(sk_value(added_, i));
      if (r->flags & kIdTableDynamicName) ReleaseNames(r);
      OV_FREE(r);
    }
    sk_free(added_);
    added_ = nullptr;
    for (size_t i = 0; i < builtin_.size(); ++i) {
      if (builtin_[i].flags & kIdTableDynamicName) ReleaseNames(&builtin_[i]);
      builtin_[i] = defaults_[i];
    }
  }

 private:
  int added_count() const { return added_ != nullptr ? sk_num(added_) : 0; }

  std::span<Rec> builtin_;
  std::span<const Rec> defaults_;
  PTR_STACK* added_ = nullptr;
};

// A copy of a name for a table record (null for null), or false when it cannot be allocated.
[[nodiscard]] inline bool copy_table_name(const char* in, char** out) {
  *out = nullptr;
  if (in == nullptr) return true;
  const size_t n = std::strlen(in) + 1;
  *out = static_cast<char*>(OV_MALLOC(n));
  if (*out == nullptr) return false;
  std::memcpy(*out, in, n);
  return true;
}

}  // namespace ov
