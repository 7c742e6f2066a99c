// crypto/asn1/a_strnid.cpp: the per-attribute string table (sizes and permitted types of the
// distinguished-name attributes), the process-wide default mask, and conversion by attribute.
// The table and the mask are set up before threads share the library, so they are not locked.
// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <array>
#include <cstring>

#include <orvane/obj_mac.h>
#include <orvane/stack.h>

#include "crypto/asn1/asn1_local.h"
#include "crypto/internal/hex.h"

namespace {

// The columns are nid, minsize, maxsize, mask and flags: countryName must have a size of exactly
// 2, while commonName may have 1 to 64. Rows with STABLE_NO_MASK name one fixed type, which the
// process-wide mask does not narrow. New rows must keep the nids rising, because find_standard
// does a binary search.
constexpr std::array<ASN1_STRING_TABLE, 19> kStandard = {{
    {NID_commonName, 1, 64, DIRSTRING_TYPE, 0},
    {NID_countryName, 2, 2, B_ASN1_PRINTABLESTRING, STABLE_NO_MASK},
    {NID_localityName, 1, 128, DIRSTRING_TYPE, 0},
    {NID_stateOrProvinceName, 1, 128, DIRSTRING_TYPE, 0},
    {NID_organizationName, 1, 64, DIRSTRING_TYPE, 0},
    {NID_organizationalUnitName, 1, 64, DIRSTRING_TYPE, 0},
    {NID_pkcs9_emailAddress, 1, 128, B_ASN1_IA5STRING, STABLE_NO_MASK},
    {NID_pkcs9_unstructuredName, 1, -1, PKCS9STRING_TYPE, 0},
    {NID_pkcs9_challengePassword, 1, -1, PKCS9STRING_TYPE, 0},
    {NID_pkcs9_unstructuredAddress, 1, -1, DIRSTRING_TYPE, 0},
    {NID_givenName, 1, 32768, DIRSTRING_TYPE, 0},
    {NID_surname, 1, 32768, DIRSTRING_TYPE, 0},
    {NID_initials, 1, 32768, DIRSTRING_TYPE, 0},
    {NID_serialNumber, 1, 64, B_ASN1_PRINTABLESTRING, STABLE_NO_MASK},
    {NID_friendlyName, -1, -1, B_ASN1_BMPSTRING, STABLE_NO_MASK},
    {NID_name, 1, 32768, DIRSTRING_TYPE, 0},
    {NID_dnQualifier, -1, -1, B_ASN1_PRINTABLESTRING, STABLE_NO_MASK},
    {NID_domainComponent, 1, -1, B_ASN1_IA5STRING, STABLE_NO_MASK},
    {NID_ms_csp_name, -1, -1, B_ASN1_BMPSTRING, STABLE_NO_MASK},
}};
static_assert(std::ranges::is_sorted(kStandard, {}, &ASN1_STRING_TABLE::nid),
              "the built-in string table is searched by nid");

// The built-in records are updated in place by ASN1_STRING_TABLE_add, so the live table is a
// mutable copy of the constant one.
std::array<ASN1_STRING_TABLE, kStandard.size()> g_standard = kStandard;
// Records added at run time, kept sorted by nid; created on first use.
PTR_STACK* g_added = nullptr;
// The default has all 32 bits set and so narrows nothing.
unsigned long g_global_mask = 0xffffffffUL;

// Returns a pointer into g_standard itself, so writing through it changes the live record.
ASN1_STRING_TABLE* find_standard(int nid) {
  auto it = std::ranges::lower_bound(g_standard, nid, {}, &ASN1_STRING_TABLE::nid);
  return it != g_standard.end() && it->nid == nid ? &*it : nullptr;
}

// Index of the first added record whose nid is not below nid.
int added_lower_bound(int nid) {
  // Records before lo have a smaller nid, those from hi on do not. For nids 10, 20, 30 a search
  // for 20 gives 1, for 25 gives 2 and for 40 gives 3, the count, so the result is also the place
  // to insert. g_added must exist.
  int lo = 0;
  int hi = sk_num(g_added);
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (static_cast<ASN1_STRING_TABLE*>(sk_value(g_added, mid))->nid < nid)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

ASN1_STRING_TABLE* find_added(int nid) {
  if (g_added == nullptr) return nullptr;
  const int i = added_lower_bound(nid);
  // The bound may be one past the end, so the index is checked before the record is read; the
  // record found may still have a larger nid.
  if (i >= sk_num(g_added)) return nullptr;
  auto* t = static_cast<ASN1_STRING_TABLE*>(sk_value(g_added, i));
  return t->nid == nid ? t : nullptr;
}

void free_added(void* p) {
  auto* t = static_cast<ASN1_STRING_TABLE*>(p);
  if (t->flags & STABLE_FLAGS_MALLOC) OV_FREE(t);
}

// Parses the whole of text as an unsigned number: decimal, octal with a leading 0 or
// hexadecimal with a leading 0x.
bool parse_mask_number(const char* text, unsigned long* out) {
  if (*text == '\0') return false;
  unsigned base = 10;
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text += 2;
    if (*text == '\0') return false;
  } else if (text[0] == '0') {
    // The leading 0 stays in the text as a digit, so "0" gives 0, "017" gives 15, and "08" fails
    // because 8 is not below the base.
    base = 8;
  }
  unsigned long v = 0;
  for (; *text != '\0'; ++text) {
    const int digit = ov::hex_value(*text);
    if (digit < 0) return false;
    const auto d = static_cast<unsigned>(digit);
    if (d >= base) return false;
    // A number too large for unsigned long is refused instead of wrapping round.
    if (__builtin_mul_overflow(v, base, &v) || __builtin_add_overflow(v, d, &v)) return false;
  }
  *out = v;
  return true;
}

}  // namespace

extern "C" OV_API void ASN1_STRING_set_default_mask(unsigned long mask) { g_global_mask = mask; }

extern "C" OV_API unsigned long ASN1_STRING_get_default_mask(void) { return g_global_mask; }

extern "C" OV_API int ASN1_STRING_set_default_mask_asc(const char* text) {
  if (text == nullptr) return 0;
  // The new mask stays local until the text is accepted, so a refused text leaves g_global_mask as
  // it was.
  unsigned long mask = 0;
  if (std::strncmp(text, "MASK:", 5) == 0) {
    if (!parse_mask_number(text + 5, &mask)) return 0;
  } else if (std::strcmp(text, "nombstr") == 0) {
    // Where unsigned long has 64 bits the complement also sets the upper half; the last mask
    // clears it again, in line with the 32-bit default.
    mask = ~static_cast<unsigned long>(B_ASN1_BMPSTRING | B_ASN1_UTF8STRING) & 0xffffffffUL;
  } else if (std::strcmp(text, "pkix") == 0) {
    mask = ~static_cast<unsigned long>(B_ASN1_T61STRING) & 0xffffffffUL;
  } else if (std::strcmp(text, "utf8only") == 0) {
    mask = B_ASN1_UTF8STRING;
  } else if (std::strcmp(text, "default") == 0) {
    mask = 0xffffffffUL;
  } else {
    return 0;
  }
  g_global_mask = mask;
  return 1;
}

extern "C" OV_API ASN1_STRING_TABLE* ASN1_STRING_TABLE_get(int nid) {
  // A nid has at most one record, since ASN1_STRING_TABLE_add updates an existing one. The table
  // keeps ownership, and a pointer to an added record is valid only until
  // ASN1_STRING_TABLE_cleanup.
  ASN1_STRING_TABLE* t = find_standard(nid);
  return t != nullptr ? t : find_added(nid);
}

extern "C" OV_API int ASN1_STRING_TABLE_add(int nid, long minsize, long maxsize,
                                            unsigned long mask, unsigned long flags) {
  // The allocation bit belongs to the table, not to the caller.
  flags &= ~static_cast<unsigned long>(STABLE_FLAGS_MALLOC);
  ASN1_STRING_TABLE* t = ASN1_STRING_TABLE_get(nid);
  if (t != nullptr) {
    // The record keeps its own allocation bit, so free_added still knows what to free. The other
    // flags and the mask are replaced outright, while a size of -1 leaves that bound unchanged.
    t->flags = (t->flags & STABLE_FLAGS_MALLOC) | flags;
    if (minsize != -1) t->minsize = minsize;
    if (maxsize != -1) t->maxsize = maxsize;
    t->mask = mask;
    return 1;
  }
  if (g_added == nullptr) {
    g_added = sk_new_null();
    if (g_added == nullptr) {
      OV_ERR_R(ASN1, ASN1_STRING_TABLE_ADD, ERR_R_MALLOC_FAILURE);
      return 0;
    }
  }
  t = static_cast<ASN1_STRING_TABLE*>(OV_MALLOC(sizeof(ASN1_STRING_TABLE)));
  if (t == nullptr) {
    OV_ERR_R(ASN1, ASN1_STRING_TABLE_ADD, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  t->nid = nid;
  t->minsize = minsize;
  t->maxsize = maxsize;
  t->mask = mask;
  t->flags = flags | STABLE_FLAGS_MALLOC;
  // Inserting at the lower bound keeps g_added sorted for find_added. The stack takes the record
  // over only on success, hence the free on failure.
  if (!sk_insert(g_added, t, added_lower_bound(nid))) {
    OV_FREE(t);
    OV_ERR_R(ASN1, ASN1_STRING_TABLE_ADD, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  return 1;
}

extern "C" OV_API void ASN1_STRING_TABLE_cleanup(void) {
  PTR_STACK* added = g_added;
  // With the pointer cleared, a later ASN1_STRING_TABLE_add starts a new stack. Changes made to
  // built-in records stay in g_standard.
  g_added = nullptr;
  if (added != nullptr) sk_pop_free(added, free_added);
}

extern "C" OV_API ASN1_STRING* ASN1_STRING_set_by_NID(ASN1_STRING** out, const unsigned char* in,
                                                      int len, int inform, int nid) {
  ASN1_STRING* tmp = nullptr;
  // With a null out the result lands in tmp, and the returned pointer is then the caller's only
  // hold on the string.
  if (out == nullptr) out = &tmp;
  const ASN1_STRING_TABLE* t = ASN1_STRING_TABLE_get(nid);
  int ret = 0;
  if (t != nullptr) {
    unsigned long mask = t->mask;
    if (!(t->flags & STABLE_NO_MASK)) mask &= g_global_mask;
    ret = ASN1_mbstring_ncopy(out, in, len, inform, mask, t->minsize, t->maxsize);
  } else {
    // An attribute without a record is taken as a directory string without size bounds, still
    // narrowed by the global mask.
    ret = ASN1_mbstring_copy(out, in, len, inform, DIRSTRING_TYPE & g_global_mask);
  }
  if (ret <= 0) return nullptr;
  return *out;
}
