// crypto/objects/obj_dat.cpp: the object database: the built-in tables, the index of objects
// added at run time, lookups by id, name and encoding, and the text conversions.
// Lookups consult the added-object index first (so additions shadow built-in entries) and then
// binary-search the constant tables, which need no allocation and are safe from any thread.
// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <bit>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string_view>

#include <orvane/asn1.h>
#include <orvane/bio.h>
#include <orvane/bn.h>
#include <orvane/err.h>
#include <orvane/lhash.h>
#include <orvane/objects.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"
#include "crypto/objects/obj_local.h"

namespace {

#include "crypto/objects/obj_dat.inc"

// Orders by length first and by bytes second, so a 3-byte encoding comes before any 4-byte one.
// obj_cmp must use the same order.
constexpr bool enc_less(const ASN1_OBJECT& a, const ASN1_OBJECT& b) {
  if (a.length != b.length) return a.length < b.length;
  for (int i = 0; i < a.length; ++i)
    if (a.data[i] != b.data[i]) return a.data[i] < b.data[i];
  return false;
}

template <size_t N, typename Less>
constexpr bool index_sorted(const uint16_t (&idx)[N], Less less) {
  // Only a neighbour that is strictly smaller fails the check, so equal keys side by side are
  // accepted.
  for (size_t i = 1; i < N; ++i)
    if (less(kNidObjs[idx[i]], kNidObjs[idx[i - 1]])) return false;
  return true;
}

// The binary searches below rely on these orders (byte-wise, like strcmp and memcmp).
static_assert(index_sorted(kSnObjs, [](const ASN1_OBJECT& a, const ASN1_OBJECT& b) {
  return std::string_view(a.sn) < std::string_view(b.sn);
}));
static_assert(index_sorted(kLnObjs, [](const ASN1_OBJECT& a, const ASN1_OBJECT& b) {
  return std::string_view(a.ln) < std::string_view(b.ln);
}));
static_assert(index_sorted(kObjObjs, enc_less));

// Kinds of keys in the added-object index; an object has up to one entry of each.
enum AddedKind : int { kByEncoding = 0, kBySn = 1, kByLn = 2, kByNid = 3, kNumKinds = 4 };

}  // namespace

// One entry of the added-object index. `owned` marks objects the index copied and so releases.
struct added_obj_st {
  // An AddedKind value; it decides which field of obj is the key for hashing and comparing.
  int type;
  // Shared by up to four entries, one for each kind of key.
  ASN1_OBJECT* obj;
  bool owned;
};

namespace {

// Created by the first OBJ_add_object and null again after OBJ_cleanup; find_added treats null as
// an empty index.
LHASH* g_added = nullptr;
// Starts just past the built-in ids, so a new id does not fall in the range that lookup_nid
// resolves from kNidObjs.
int g_new_nid = kNumNids;

int cmp_names(const char* a, const char* b) {
  // A null name equals another null and sorts before any string, so strcmp is not reached with a
  // null.
  if (a == nullptr) return b == nullptr ? 0 : -1;
  if (b == nullptr) return 1;
  return strcmp(a, b);
}

unsigned long added_hash(const void* p) {
  const auto* ca = static_cast<const ADDED_OBJECT_ENTRY*>(p);
  const ASN1_OBJECT* a = ca->obj;
  uint32_t ret = 0;
  switch (ca->type) {
    case kByEncoding:
      // Each byte is shifted three bits further than the last, returning to zero at the ninth. For
      // the bytes 2a 03 04 the length gives 0x300000 and the bytes 0x2a, 0x18 and 0x100, so the
      // result is 0x300132.
      ret = static_cast<uint32_t>(a->length) << 20;
      for (int i = 0; i < a->length; ++i)
        ret ^= static_cast<uint32_t>(a->data[i]) << ((i * 3) % 24);
      break;
    case kBySn:
      ret = static_cast<uint32_t>(lh_strhash(a->sn));
      break;
    case kByLn:
      ret = static_cast<uint32_t>(lh_strhash(a->ln));
      break;
    case kByNid:
      ret = static_cast<uint32_t>(a->nid);
      break;
    default:
      return 0;
  }
  // The low 30 bits carry the key's hash and the top two the kind, so keys of different kinds do
  // not share a hash value. This leaves room for exactly the four kinds 0 to 3.
  ret &= 0x3fffffffu;
  ret |= static_cast<uint32_t>(ca->type) << 30;
  return ret;
}

int added_cmp(const void* stored, const void* probe) {
  const auto* ca = static_cast<const ADDED_OBJECT_ENTRY*>(stored);
  const auto* cb = static_cast<const ADDED_OBJECT_ENTRY*>(probe);
  if (ca->type != cb->type) return ca->type - cb->type;
  const ASN1_OBJECT* a = ca->obj;
  const ASN1_OBJECT* b = cb->obj;
  switch (ca->type) {
    case kByEncoding:
      // Lengths must match before memcmp may read that many bytes from both sides.
      if (a->length != b->length) return a->length - b->length;
      return a->length > 0 ? memcmp(a->data, b->data, static_cast<size_t>(a->length)) : 0;
    case kBySn:
      return cmp_names(a->sn, b->sn);
    case kByLn:
      return cmp_names(a->ln, b->ln);
    case kByNid:
      return a->nid - b->nid;
    default:
      return 0;
  }
}

// The object of the added index with the given key, or null.
ASN1_OBJECT* find_added(int kind, const ASN1_OBJECT* key) {
  if (g_added == nullptr) return nullptr;
  // The probe lives on the stack and is only read by the hash and compare functions, which is why
  // casting away const is acceptable. Only the field that `kind` selects has to be filled in.
  ADDED_OBJECT_ENTRY probe{kind, const_cast<ASN1_OBJECT*>(key), false};
  auto* e = static_cast<ADDED_OBJECT_ENTRY*>(lh_retrieve(g_added, &probe));
  return e != nullptr ? e->obj : nullptr;
}

// The array elements are positions in kNidObjs, not records, so the name is reached through one
// more step.
int sn_cmp(const void* key, const void* elem) {
  const auto* k = static_cast<const char*>(key);
  return strcmp(k, kNidObjs[*static_cast<const uint16_t*>(elem)].sn);
}

int ln_cmp(const void* key, const void* elem) {
  const auto* k = static_cast<const char*>(key);
  return strcmp(k, kNidObjs[*static_cast<const uint16_t*>(elem)].ln);
}

int obj_cmp(const void* key, const void* elem) {
  const auto* a = static_cast<const ASN1_OBJECT*>(key);
  const ASN1_OBJECT& b = kNidObjs[*static_cast<const uint16_t*>(elem)];
  // Has to match enc_less, or the search would turn the wrong way in kObjObjs.
  if (a->length != b.length) return a->length - b.length;
  return memcmp(a->data, b.data, static_cast<size_t>(a->length));
}

// The result points into the index array, so callers dereference it to get a position in kNidObjs.
// Null means no match.
const uint16_t* search(const void* key, const uint16_t* base, int num, OBJ_bsearch_cmp_fn* cmp) {
  return reinterpret_cast<const uint16_t*>(OBJ_bsearch(static_cast<const char*>(key),
                                                       reinterpret_cast<const char*>(base), num,
                                                       static_cast<int>(sizeof(uint16_t)), cmp));
}

// The object with id n, or null; `func` names the reporting function for "unknown nid".
ASN1_OBJECT* lookup_nid(int n, int func) {
  if (n >= 0 && n < kNumNids) {
    // A zero nid in any slot but the first marks an id with no object. Slot 0 is let through
    // because the undefined object itself has id 0.
    if (n != 0 && kNidObjs[n].nid == 0) {
      ERR_put_error(ERR_LIB_OBJ, func, OBJ_R_UNKNOWN_NID, __FILE__, __LINE__);
      return nullptr;
    }
    // The cast only fits the return type: the record is part of the constant tables and must not
    // be written to.
    return const_cast<ASN1_OBJECT*>(&kNidObjs[n]);
  }
  // With no index there is nothing to search, and null is returned without an entry in the error
  // queue.
  if (g_added == nullptr) return nullptr;
  ASN1_OBJECT key{};
  key.nid = n;
  ASN1_OBJECT* o = find_added(kByNid, &key);
  if (o == nullptr) ERR_put_error(ERR_LIB_OBJ, func, OBJ_R_UNKNOWN_NID, __FILE__, __LINE__);
  return o;
}

// Appends to a text that is measured in full but stored only as far as the buffer allows; the
// buffer is terminated after every step whenever its length is positive.
class TextSink {
 public:
  // One byte is held back for the terminator. A length of zero or less turns the sink into a pure
  // counter that does not touch buf.
  TextSink(char* buf, int len) : buf_(len > 0 ? buf : nullptr), cap_(len > 0 ? len - 1 : 0) {
    if (buf_ != nullptr) buf_[0] = '\0';
  }
  // With a 4-byte buffer, putting "1", ".2" and ".840" stores "1.2" and still counts 7, so a
  // caller can tell the text was cut.
  void put(const char* s, size_t n) {
    if (buf_ != nullptr && written_ < cap_) {
      const size_t room = static_cast<size_t>(cap_ - written_);
      const size_t k = n < room ? n : room;
      memcpy(buf_ + written_, s, k);
      written_ += static_cast<int>(k);
      buf_[written_] = '\0';
    }
    // Sticks at INT_MAX instead of overflowing.
    total_ = n > static_cast<size_t>(INT_MAX - total_) ? INT_MAX : total_ + static_cast<int>(n);
  }
  int total() const { return total_; }

 private:
  char* buf_;
  int cap_;
  int written_ = 0;
  int total_ = 0;
};

using BnPtr = ov::Owned<BIGNUM, BN_free>;

[[nodiscard]] bool bn_set_u64(BIGNUM* bn, uint64_t v) {
  // The value goes in as two 32-bit halves, so this also works where BN_ULONG has only 32 bits.
  if (!BN_set_word(bn, static_cast<BN_ULONG>(v >> 32))) return false;
  if (!BN_lshift(bn, bn, 32)) return false;
  return BN_add_word(bn, static_cast<BN_ULONG>(v & 0xffffffffu)) != 0;
}

// Arcs above 512 bits are refused, as a2d_ASN1_OBJECT refuses them: the bound keeps the
// big-number work per group constant, so printing stays linear in the content length.
constexpr int kMaxArcBits = 512;

// Writes the dotted form of content octets; false if a big-number step or the content fails.
bool arcs_to_text(const ASN1_OBJECT* a, TextSink* out) {
  const unsigned char* p = a->data;
  int len = a->length;
  bool first = true;
  BnPtr bl;
  while (len > 0) {
    uint64_t l = 0;
    bool use_bn = false;
    int bits = 0;  // significant bits of this arc so far
    for (;;) {
      const unsigned char c = *p++;
      --len;
      if (len == 0 && (c & 0x80) != 0) return false;
      bits = bits != 0 ? bits + 7 : std::bit_width(static_cast<unsigned>(c & 0x7f));
      if (bits > kMaxArcBits) {
        OV_ERR(OBJ, OBJ_OBJ2TXT, ARC_TOO_LARGE);
        return false;
      }
      if (use_bn) {
        if (!BN_add_word(bl.get(), c & 0x7f)) return false;
      } else {
        l |= c & 0x7f;
      }
      if ((c & 0x80) == 0) break;
      if (!use_bn && l > (UINT64_MAX >> 7)) {
        if (!bl) bl.reset(BN_new());
        if (!bl || !bn_set_u64(bl.get(), l)) return false;
        use_bn = true;
      }
      if (use_bn) {
        if (!BN_lshift(bl.get(), bl.get(), 7)) return false;
      } else {
        l <<= 7;
      }
    }
    if (first) {
      first = false;
      int i = 0;
      if (use_bn || l >= 80) {
        i = 2;
        if (use_bn) {
          if (!BN_sub_word(bl.get(), 80)) return false;
        } else {
          l -= 80;
        }
      } else {
        i = static_cast<int>(l / 40);
        l -= static_cast<uint64_t>(i) * 40;
      }
      const char digit = static_cast<char>('0' + i);
      out->put(&digit, 1);
    }
    if (use_bn) {
      char* dec = BN_bn2dec(bl.get());
      if (dec == nullptr) return false;
      out->put(".", 1);
      out->put(dec, strlen(dec));
      OV_FREE(dec);
    } else {
      char tbuf[26];
      const int n = snprintf(tbuf, sizeof(tbuf), ".%llu", static_cast<unsigned long long>(l));
      out->put(tbuf, static_cast<size_t>(n));
    }
  }
  return true;
}

// First of three passes that turn nid into a count of the entries sharing an object. The ownership
// flags cleared by OBJ_add_object are set again so that the final free releases everything. From
// here on the id keys are overwritten, so the index can no longer be searched.
void cleanup_mark(void* p) {
  auto* e = static_cast<ADDED_OBJECT_ENTRY*>(p);
  if (!e->owned) return;
  e->obj->nid = 0;
  e->obj->flags |= ASN1_OBJECT_OWNS_RECORD | ASN1_OBJECT_OWNS_NAMES | ASN1_OBJECT_OWNS_ENCODING;
}

// Runs after every mark is done. An object indexed under all four kinds ends with 4, or with less
// if a later object took over some of its keys.
void cleanup_count(void* p) {
  auto* e = static_cast<ADDED_OBJECT_ENTRY*>(p);
  if (e->owned) e->obj->nid++;
}

void cleanup_release(void* p) {
  auto* e = static_cast<ADDED_OBJECT_ENTRY*>(p);
  // The last entry to let go frees the object, whatever order the table is walked in.
  if (e->owned && --e->obj->nid == 0) ASN1_OBJECT_free(e->obj);
  OV_FREE(e);
}

}  // namespace

bool ov::obj::is_builtin(const ASN1_OBJECT* o) {
  // Tests the record's address, not its content, so a copy of a built-in object does not count as
  // one.
  return o >= &kNidObjs[0] && o < &kNidObjs[kNumNids];
}

// Reserves num consecutive ids and returns the first of them.
extern "C" OV_API int OBJ_new_nid(int num) {
  const int i = g_new_nid;
  g_new_nid += num;
  return i;
}

extern "C" OV_API ASN1_OBJECT* OBJ_nid2obj(int n) { return lookup_nid(n, OBJ_F_OBJ_NID2OBJ); }

extern "C" OV_API const char* OBJ_nid2sn(int n) {
  const ASN1_OBJECT* o = lookup_nid(n, OBJ_F_OBJ_NID2SN);
  return o != nullptr ? o->sn : nullptr;
}

extern "C" OV_API const char* OBJ_nid2ln(int n) {
  const ASN1_OBJECT* o = lookup_nid(n, OBJ_F_OBJ_NID2LN);
  return o != nullptr ? o->ln : nullptr;
}

extern "C" OV_API int OBJ_obj2nid(const ASN1_OBJECT* a) {
  if (a == nullptr) return NID_undef;
  // An id already in the object is returned as it is, with no check against its encoding.
  if (a->nid != 0) return a->nid;
  // Keeps null or empty data away from the memcmp in obj_cmp.
  if (a->data == nullptr || a->length <= 0) return NID_undef;
  if (const ASN1_OBJECT* o = find_added(kByEncoding, a)) return o->nid;
  const uint16_t* hit = search(a, kObjObjs, kNumObj, obj_cmp);
  return hit != nullptr ? kNidObjs[*hit].nid : NID_undef;
}

extern "C" OV_API int OBJ_sn2nid(const char* s) {
  if (s == nullptr) return NID_undef;
  // Only sn is set, because hashing and comparing a kBySn key look at nothing else.
  ASN1_OBJECT key{};
  key.sn = s;
  if (const ASN1_OBJECT* o = find_added(kBySn, &key)) return o->nid;
  const uint16_t* hit = search(s, kSnObjs, kNumSn, sn_cmp);
  return hit != nullptr ? kNidObjs[*hit].nid : NID_undef;
}

extern "C" OV_API int OBJ_ln2nid(const char* s) {
  if (s == nullptr) return NID_undef;
  ASN1_OBJECT key{};
  key.ln = s;
  if (const ASN1_OBJECT* o = find_added(kByLn, &key)) return o->nid;
  const uint16_t* hit = search(s, kLnObjs, kNumLn, ln_cmp);
  return hit != nullptr ? kNidObjs[*hit].nid : NID_undef;
}

extern "C" OV_API ASN1_OBJECT* OBJ_txt2obj(const char* s, int no_name) {
  if (s == nullptr) return nullptr;
  if (no_name == 0) {
    int nid = OBJ_sn2nid(s);
    if (nid == NID_undef) nid = OBJ_ln2nid(s);
    if (nid != NID_undef) return OBJ_nid2obj(nid);
  }
  const int i = a2d_ASN1_OBJECT(nullptr, 0, s, -1);
  if (i <= 0) return nullptr;
  ov::OwnedMem<unsigned char> buf(static_cast<unsigned char*>(OV_MALLOC(i)));
  if (!buf) {
    OV_ERR(OBJ, OBJ_TXT2OBJ, MALLOC_FAILURE);
    return nullptr;
  }
  if (a2d_ASN1_OBJECT(buf.get(), i, s, -1) != i) return nullptr;
  const unsigned char* p = buf.get();
  return c2i_ASN1_OBJECT(nullptr, &p, i);
}

extern "C" OV_API int OBJ_txt2nid(const char* s) {
  ASN1_OBJECT* obj = OBJ_txt2obj(s, 0);
  // The id is read before the object is released. A text that did not parse gives null, which
  // becomes NID_undef.
  const int nid = OBJ_obj2nid(obj);
  ASN1_OBJECT_free(obj);
  return nid;
}

extern "C" OV_API int OBJ_obj2txt(char* buf, int buf_len, const ASN1_OBJECT* a, int no_name) {
  // Built before the checks, so a buffer of positive length holds an empty string even when 0 is
  // returned.
  TextSink out(buf, buf_len);
  if (a == nullptr || a->data == nullptr) return 0;
  if (no_name == 0) {
    const int nid = OBJ_obj2nid(a);
    if (nid != NID_undef) {
      const char* s = OBJ_nid2ln(nid);
      if (s == nullptr) s = OBJ_nid2sn(nid);
      if (s != nullptr) {
        out.put(s, strlen(s));
        // The full length without the terminator, even if the text was cut. A first call with a
        // null buffer therefore tells how much to allocate: the result plus one.
        return out.total();
      }
    }
  }
  if (!arcs_to_text(a, &out)) return -1;
  return out.total();
}

extern "C" OV_API int OBJ_add_object(const ASN1_OBJECT* obj) {
  if (obj == nullptr) return 0;
  if (g_added == nullptr) {
    g_added = lh_new(added_hash, added_cmp);
    if (g_added == nullptr) {
      OV_ERR(OBJ, OBJ_ADD_OBJECT, MALLOC_FAILURE);
      return 0;
    }
  }
  // A built-in record is shared read-only data: the index gets its own copy of it.
  ASN1_OBJECT* o = ov::obj::is_builtin(obj) ? ov::obj::deep_copy(obj, OBJ_F_OBJ_ADD_OBJECT)
                                            : OBJ_dup(obj);
  if (o == nullptr) return 0;
  const bool owned = o != obj;

  // Every entry is allocated before the first goes in, and a failed insertion takes the others
  // out again: an object is in all of its lookup tables or in none.
  ADDED_OBJECT_ENTRY* ao[kNumKinds] = {};
  const bool want[kNumKinds] = {o->length != 0 && o->data != nullptr, o->sn != nullptr,
                                o->ln != nullptr, true};
  for (int i = 0; i < kNumKinds; ++i) {
    if (!want[i]) continue;
    ao[i] = static_cast<ADDED_OBJECT_ENTRY*>(OV_MALLOC(sizeof(ADDED_OBJECT_ENTRY)));
    if (ao[i] == nullptr) {
      OV_ERR(OBJ, OBJ_ADD_OBJECT, MALLOC_FAILURE);
      for (auto* e : ao) OV_FREE(e);
      if (owned) ASN1_OBJECT_free(o);
      return 0;
    }
    *ao[i] = ADDED_OBJECT_ENTRY{i, o, owned};
  }
  ADDED_OBJECT_ENTRY* displaced[kNumKinds] = {};
  for (int i = 0; i < kNumKinds; ++i) {
    if (ao[i] == nullptr) continue;
    displaced[i] = static_cast<ADDED_OBJECT_ENTRY*>(lh_insert(g_added, ao[i]));
    if (displaced[i] != nullptr || lh_retrieve(g_added, ao[i]) == ao[i]) continue;
    // The table could not store the entry: undo the insertions before it. Putting a displaced
    // entry back replaces a node in place, and deleting frees one; neither needs memory.
    for (int j = 0; j < i; ++j) {
      if (ao[j] == nullptr) continue;
      if (displaced[j] != nullptr)
        (void)lh_insert(g_added, displaced[j]);
      else
        (void)lh_delete(g_added, ao[j]);
    }
    OV_ERR(OBJ, OBJ_ADD_OBJECT, MALLOC_FAILURE);
    for (auto* e : ao) OV_FREE(e);
    if (owned) ASN1_OBJECT_free(o);
    return 0;
  }
  bool keep = owned;
  for (auto* old : displaced) {
    if (old == nullptr) continue;
    // Re-adding an object the index already owns keeps it owned.
    if (old->obj == o && old->owned) keep = true;
    OV_FREE(old);
  }
  if (keep && !owned)
    for (auto* e : ao)
      if (e != nullptr) e->owned = true;
  o->flags &= ~(ASN1_OBJECT_OWNS_RECORD | ASN1_OBJECT_OWNS_NAMES | ASN1_OBJECT_OWNS_ENCODING);
  return o->nid;
}

extern "C" OV_API int OBJ_create(const char* oid, const char* sn, const char* ln) {
  const int n = a2d_ASN1_OBJECT(nullptr, 0, oid, -1);
  if (n <= 0) return 0;
  ov::OwnedMem<unsigned char> buf(static_cast<unsigned char*>(OV_MALLOC(n)));
  if (!buf) {
    OV_ERR(OBJ, OBJ_CREATE, MALLOC_FAILURE);
    return 0;
  }
  const int i = a2d_ASN1_OBJECT(buf.get(), n, oid, -1);
  if (i == 0) return 0;
  // Takes a new id without looking for an existing object. Creating the same oid twice gives two
  // ids, and the encoding then leads to the second.
  ASN1_OBJECT* op = ASN1_OBJECT_create(OBJ_new_nid(1), buf.get(), i, sn, ln);
  if (op == nullptr) return 0;
  const int ok = OBJ_add_object(op);
  // op served only as the source for OBJ_add_object and is released whether or not that worked.
  ASN1_OBJECT_free(op);
  return ok;
}

extern "C" OV_API int OBJ_create_objects(BIO* in) {
  // A buffer per call, so concurrent readers of different BIOs do not share state.
  char buf[512];
  int num = 0;
  for (;;) {
    const int i = BIO_gets(in, buf, static_cast<int>(sizeof(buf)));
    // Each way out returns the number of objects created so far, so end of input and a bad line
    // look the same to the caller.
    if (i <= 0) return num;
    // Only a real line feed is dropped: a final line without one keeps its last character.
    if (buf[i - 1] == '\n') buf[i - 1] = '\0';
    if (!ov::obj::is_alnum(static_cast<unsigned char>(buf[0]))) return num;
    // The line is split in place: "1.2.3 abc Some long name" gives o "1.2.3", s "abc" and l "Some
    // long name", inner spaces included. The pointers lead into buf and last only until the next
    // line is read.
    char* o = buf;
    char* s = buf;
    char* l = nullptr;
    while (ov::obj::is_digit(static_cast<unsigned char>(*s)) || *s == '.') ++s;
    if (*s != '\0') {
      *s++ = '\0';
      while (ov::obj::is_space(static_cast<unsigned char>(*s))) ++s;
      if (*s == '\0') {
        s = nullptr;
      } else {
        l = s;
        while (*l != '\0' && !ov::obj::is_space(static_cast<unsigned char>(*l))) ++l;
        if (*l != '\0') {
          *l++ = '\0';
          while (ov::obj::is_space(static_cast<unsigned char>(*l))) ++l;
          if (*l == '\0') l = nullptr;
        } else {
          l = nullptr;
        }
      }
    } else {
      s = nullptr;
    }
    // A line that starts with a letter passes the test above but has no leading digits, so the cut
    // falls on its first character and leaves o empty.
    if (*o == '\0') return num;
    // A failed creation ends the reading, while the objects from earlier lines stay in the index.
    if (!OBJ_create(o, s, l)) return num;
    ++num;
  }
}

extern "C" OV_API void OBJ_cleanup(void) {
  if (g_added == nullptr) return;
  g_added->down_load = 0;
  // The order is fixed: every entry must be marked before counting starts, and counted before the
  // first release, or a shared object would be freed too early.
  lh_doall(g_added, cleanup_mark);
  lh_doall(g_added, cleanup_count);
  lh_doall(g_added, cleanup_release);
  // The entries are already gone, so only the table itself is left to free. The id counter is not
  // reset, and objects added later get new ids.
  lh_free(g_added);
  g_added = nullptr;
}
