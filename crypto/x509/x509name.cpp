// crypto/x509/x509name.cpp: entries of a distinguished name: search, text, insertion and
// removal with the RDN set numbers kept consistent, and entry construction.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include <orvane/asn1.h>
#include <orvane/err.h>
#include <orvane/objects.h>
#include <orvane/x509.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"
#include "crypto/x509/x509_local.h"

namespace ov::x509 {

// Keeps a distinguished name as a flat list of entries in which the set number of each entry tells
// its RDN, so neighbours with equal numbers belong together. Insertion and removal renumber the
// entries that follow. The add functions build a temporary entry from an object, a NID or a field
// name, pass it to X509_NAME_add_entry, which stores a copy, and free the temporary one whatever
// the result. The creation variants all end in X509_NAME_ENTRY_create_by_OBJ, which sets the
// object before the data because the data's string type can depend on it.
ASN1_OBJECT* field_object(const char* field, int func) {
  ASN1_OBJECT* obj = field != nullptr ? OBJ_txt2obj(field, 0) : nullptr;
  if (obj == nullptr) {
    // The caller supplies func so that the error names the public function that was called, not
    // this helper. The record has to exist before the field text is attached to it.
    ERR_put_error(ERR_LIB_X509, func, X509_R_INVALID_FIELD_NAME, __FILE__, __LINE__);
    ERR_add_error_data(2, "name=", field != nullptr ? field : "");
  }
  return obj;
}

}  // namespace ov::x509

namespace {

X509_NAME_ENTRY* entry_at(const X509_NAME* n, int i) {
  return static_cast<X509_NAME_ENTRY*>(sk_value(n->entries, i));
}

}  // namespace

extern "C" OV_API int X509_NAME_entry_count(X509_NAME* name) {
  if (name == nullptr) return 0;
  return sk_num(name->entries);
}

extern "C" OV_API X509_NAME_ENTRY* X509_NAME_get_entry(X509_NAME* name, int loc) {
  if (name == nullptr || loc < 0 || loc >= sk_num(name->entries)) return nullptr;
  return entry_at(name, loc);
}

// Searches after lastpos, so a caller starts with -1 and passes back each index found to get the
// next match. Other negative values are raised to -1 so that the loop starts at index 0. The
// result is -1 when nothing more matches.
extern "C" OV_API int X509_NAME_get_index_by_OBJ(X509_NAME* name, ASN1_OBJECT* obj,
                                                 int lastpos) {
  if (name == nullptr || obj == nullptr) return -1;
  if (lastpos < 0) lastpos = -1;
  const int n = sk_num(name->entries);
  for (int i = lastpos + 1; i < n; ++i) {
    if (OBJ_cmp(entry_at(name, i)->object, obj) == 0) return i;
  }
  return -1;
}

// An unknown NID gives -2, which keeps it apart from the -1 for an entry that is not there.
extern "C" OV_API int X509_NAME_get_index_by_NID(X509_NAME* name, int nid, int lastpos) {
  ASN1_OBJECT* obj = OBJ_nid2obj(nid);
  if (obj == nullptr) return -2;
  return X509_NAME_get_index_by_OBJ(name, obj, lastpos);
}

// Copies the raw value of the first entry with obj. A buffer of len <= 0 has no room even for
// the terminator: nothing is written and 0 returned.
extern "C" OV_API int X509_NAME_get_text_by_OBJ(X509_NAME* name, ASN1_OBJECT* obj, char* buf,
                                                int len) {
  const int i = X509_NAME_get_index_by_OBJ(name, obj, -1);
  if (i < 0) return -1;
  const ASN1_STRING* data = entry_at(name, i)->value;
  // A null buffer asks for the size. The length leaves out the terminator, so the buffer to
  // allocate needs one byte more.
  if (buf == nullptr) return data->length;
  if (len <= 0) return 0;
  // One byte is kept for the terminator: a value of 10 bytes with len 5 copies 4 and returns 4,
  // with no other sign that it was cut.
  const int n = data->length < len - 1 ? data->length : len - 1;
  if (n > 0) std::memcpy(buf, data->data, static_cast<size_t>(n));
  buf[n] = '\0';
  return n;
}

// Here an unknown NID and a missing entry both give -1.
extern "C" OV_API int X509_NAME_get_text_by_NID(X509_NAME* name, int nid, char* buf, int len) {
  ASN1_OBJECT* obj = OBJ_nid2obj(nid);
  if (obj == nullptr) return -1;
  return X509_NAME_get_text_by_OBJ(name, obj, buf, len);
}

// Removes an entry; when it was alone in its RDN the RDNs after it move down by one.
extern "C" OV_API X509_NAME_ENTRY* X509_NAME_delete_entry(X509_NAME* name, int loc) {
  if (name == nullptr || loc < 0 || loc >= sk_num(name->entries)) return nullptr;
  // The entry leaves the list without being freed, so the caller owns the result.
  auto* ret = static_cast<X509_NAME_ENTRY*>(sk_delete(name->entries, loc));
  name->modified = 1;
  const int n = sk_num(name->entries);
  // Nothing follows a removed last entry, so there are no numbers to close up, and entry_at(name,
  // loc) below would be out of range.
  if (loc == n) return ret;
  // At loc 0 there is no entry before, so the number just below the removed entry's stands in for
  // it.
  const int prev = loc != 0 ? entry_at(name, loc - 1)->set : ret->set - 1;
  // A gap shows that the removed entry was alone in its RDN. Removing the middle of 0,1,2 leaves
  // 0,2, which becomes 0,1; removing the middle of 0,1,1 leaves 0,1 and nothing moves.
  if (prev + 1 < entry_at(name, loc)->set) {
    for (int i = loc; i < n; ++i) entry_at(name, i)->set--;
  }
  return ret;
}

// Inserts a copy of ne at loc (out of range appends). set -1 joins the RDN of the entry before
// (or starts a new first RDN at loc 0); set >= 0 starts a new RDN when appending and joins the
// RDN of the entry it is inserted before otherwise. An entry that lands in RDN 0 pushes every
// following RDN up by one.
extern "C" OV_API int X509_NAME_add_entry(X509_NAME* name, X509_NAME_ENTRY* ne, int loc,
                                          int set) {
  if (name == nullptr || ne == nullptr) return 0;
  PTR_STACK* sk = name->entries;
  const int n = sk_num(sk);
  if (loc > n || loc < 0) loc = n;
  bool inc = false;
  // Only the test for -1 looks at the caller's set; for other values the position alone decides
  // the number. With sets 0,1, adding at loc 1 with -1 gives 0,0,1, and appending with 0 gives
  // 0,1,2.
  if (set == -1) {
    if (loc == 0) {
      set = 0;
      inc = true;
    } else {
      set = entry_at(name, loc - 1)->set;
    }
  } else {
    if (loc >= n)
      set = loc != 0 ? entry_at(name, loc - 1)->set + 1 : 0;
    else
      set = entry_at(name, loc)->set;
    inc = set == 0;
  }
  // The number is written to a copy, so the caller's entry is unchanged and stays the caller's to
  // free.
  X509_NAME_ENTRY* copy = X509_NAME_ENTRY_dup(ne);
  if (copy == nullptr) {
    OV_ERR_R(X509, X509_NAME_ADD_ENTRY, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  copy->set = set;
  if (!sk_insert(sk, copy, loc)) {
    X509_NAME_ENTRY_free(copy);
    OV_ERR_R(X509, X509_NAME_ADD_ENTRY, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  // Set only once the list has really changed; a failed insertion leaves the name as it was.
  name->modified = 1;
  if (inc) {
    // n is the count before the insertion, so n + 1 is the new one. Example: a new first RDN in
    // front of 0,1 gives 0,0,1 after the insertion, and the loop turns that into 0,1,2.
    for (int i = loc + 1; i < n + 1; ++i) entry_at(name, i)->set++;
  }
  return 1;
}

extern "C" OV_API int X509_NAME_add_entry_by_OBJ(X509_NAME* name, ASN1_OBJECT* obj, int type,
                                                 unsigned char* bytes, int len, int loc,
                                                 int set) {
  X509_NAME_ENTRY* ne = X509_NAME_ENTRY_create_by_OBJ(nullptr, obj, type, bytes, len);
  if (ne == nullptr) return 0;
  const int ret = X509_NAME_add_entry(name, ne, loc, set);
  X509_NAME_ENTRY_free(ne);
  return ret;
}

extern "C" OV_API int X509_NAME_add_entry_by_NID(X509_NAME* name, int nid, int type,
                                                 unsigned char* bytes, int len, int loc,
                                                 int set) {
  X509_NAME_ENTRY* ne = X509_NAME_ENTRY_create_by_NID(nullptr, nid, type, bytes, len);
  if (ne == nullptr) return 0;
  const int ret = X509_NAME_add_entry(name, ne, loc, set);
  X509_NAME_ENTRY_free(ne);
  return ret;
}

extern "C" OV_API int X509_NAME_add_entry_by_txt(X509_NAME* name, const char* field, int type,
                                                 const unsigned char* bytes, int len, int loc,
                                                 int set) {
  X509_NAME_ENTRY* ne = X509_NAME_ENTRY_create_by_txt(nullptr, field, type, bytes, len);
  if (ne == nullptr) return 0;
  const int ret = X509_NAME_add_entry(name, ne, loc, set);
  X509_NAME_ENTRY_free(ne);
  return ret;
}

extern "C" OV_API X509_NAME_ENTRY* X509_NAME_ENTRY_create_by_txt(X509_NAME_ENTRY** ne,
                                                                 const char* field, int type,
                                                                 const unsigned char* bytes,
                                                                 int len) {
  ASN1_OBJECT* obj = ov::x509::field_object(field, X509_F_X509_NAME_ENTRY_CREATE_BY_TXT);
  if (obj == nullptr) return nullptr;
  X509_NAME_ENTRY* ret = X509_NAME_ENTRY_create_by_OBJ(ne, obj, type, bytes, len);
  // The entry holds its own duplicate of the object, so the parsed one is released on success and
  // failure alike.
  ASN1_OBJECT_free(obj);
  return ret;
}

extern "C" OV_API X509_NAME_ENTRY* X509_NAME_ENTRY_create_by_NID(X509_NAME_ENTRY** ne, int nid,
                                                                 int type, unsigned char* bytes,
                                                                 int len) {
  ASN1_OBJECT* obj = OBJ_nid2obj(nid);
  if (obj == nullptr) {
    OV_ERR(X509, X509_NAME_ENTRY_CREATE_BY_NID, UNKNOWN_NID);
    return nullptr;
  }
  return X509_NAME_ENTRY_create_by_OBJ(ne, obj, type, bytes, len);
}

// Fills *ne when it holds an entry, else makes a new one (stored in *ne when ne is given). A
// failure releases only an entry made here.
extern "C" OV_API X509_NAME_ENTRY* X509_NAME_ENTRY_create_by_OBJ(X509_NAME_ENTRY** ne,
                                                                 ASN1_OBJECT* obj, int type,
                                                                 const unsigned char* bytes,
                                                                 int len) {
  const bool reuse = ne != nullptr && *ne != nullptr;
  X509_NAME_ENTRY* ret = reuse ? *ne : X509_NAME_ENTRY_new();
  if (ret == nullptr) return nullptr;
  // The object goes first because X509_NAME_ENTRY_set_data may look up its NID. If the data then
  // fails, a reused entry keeps the new object.
  if (!X509_NAME_ENTRY_set_object(ret, obj) || !X509_NAME_ENTRY_set_data(ret, type, bytes, len)) {
    if (!reuse) X509_NAME_ENTRY_free(ret);
    return nullptr;
  }
  if (ne != nullptr) *ne = ret;
  return ret;
}

extern "C" OV_API int X509_NAME_ENTRY_set_object(X509_NAME_ENTRY* ne, ASN1_OBJECT* obj) {
  if (ne == nullptr || obj == nullptr) {
    OV_ERR_R(X509, X509_NAME_ENTRY_SET_OBJECT, ERR_R_PASSED_NULL_PARAMETER);
    return 0;
  }
  // Duplicating before the release keeps the old object if memory runs out, and allows obj to be
  // the entry's own object.
  ASN1_OBJECT* copy = OBJ_dup(obj);
  if (copy == nullptr) return 0;
  ASN1_OBJECT_free(ne->object);
  ne->object = copy;
  return 1;
}

// Stores the value and settles its string type. A negative len means that bytes is
// zero-terminated. Null bytes are accepted only with len 0, so strlen below is not given a null
// pointer.
extern "C" OV_API int X509_NAME_ENTRY_set_data(X509_NAME_ENTRY* ne, int type,
                                               const unsigned char* bytes, int len) {
  if (ne == nullptr || (bytes == nullptr && len != 0)) return 0;
  // With the flag, type is a character form and the string type is chosen by the rules for the
  // entry's NID. The test for a positive type is needed because a negative number such as -1 has
  // all its bits set and would appear to carry the flag.
  if (type > 0 && (type & CHARFORM_FLAG) != 0) {
    return ASN1_STRING_set_by_NID(&ne->value, bytes, len, type, OBJ_obj2nid(ne->object)) !=
                   nullptr
               ? 1
               : 0;
  }
  if (len < 0) len = static_cast<int>(std::strlen(reinterpret_cast<const char*>(bytes)));
  if (ne->value == nullptr) {
    ne->value = ASN1_STRING_type_new(V_ASN1_UNDEF);
    if (ne->value == nullptr) return 0;
  }
  if (!ASN1_STRING_set(ne->value, bytes, len)) return 0;
  // V_ASN1_APP_CHOOSE picks the type from the bytes, and V_ASN1_UNDEF keeps the type the value
  // already has; any other type is stored as given.
  if (type == V_ASN1_APP_CHOOSE)
    ne->value->type = ASN1_PRINTABLE_type(bytes, len);
  else if (type != V_ASN1_UNDEF)
    ne->value->type = type;
  return 1;
}

// The result still belongs to the entry and becomes invalid when X509_NAME_ENTRY_set_object
// replaces it.
extern "C" OV_API ASN1_OBJECT* X509_NAME_ENTRY_get_object(X509_NAME_ENTRY* ne) {
  return ne != nullptr ? ne->object : nullptr;
}

extern "C" OV_API ASN1_STRING* X509_NAME_ENTRY_get_data(X509_NAME_ENTRY* ne) {
  return ne != nullptr ? ne->value : nullptr;
}
