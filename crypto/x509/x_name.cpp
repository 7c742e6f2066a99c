// crypto/x509/x_name.cpp: the distinguished name (X509_NAME) as an EXTERN item with its own
// codec, and its entries (X509_NAME_ENTRY). The wire form is SEQUENCE OF SET OF entry; in
// memory the entries of all RDNs are one flat list, each carrying the index of its RDN. The
// received bytes are kept and re-emitted until the name is modified, so signatures over names
// that are not in DER order (unsorted SETs) still verify.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>
#include <span>

#include <orvane/asn1t.h>
#include <orvane/buffer.h>
#include <orvane/err.h>
#include <orvane/x509.h>

#include "crypto/internal/der.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

ASN1_SEQUENCE(X509_NAME_ENTRY) = {
    ASN1_SIMPLE(X509_NAME_ENTRY, object, ASN1_OBJECT),
    ASN1_SIMPLE(X509_NAME_ENTRY, value, ASN1_PRINTABLE),
} ASN1_SEQUENCE_END(X509_NAME_ENTRY)
ASN1_ITEM_EXPORT(X509_NAME_ENTRY)
ASN1_IMPLEMENT_FUNCTIONS(X509_NAME_ENTRY)

extern "C" OV_API X509_NAME_ENTRY* X509_NAME_ENTRY_dup(X509_NAME_ENTRY* a) {
  return static_cast<X509_NAME_ENTRY*>(ASN1_item_dup(X509_NAME_ENTRY_it(), a));
}

// The wire form: RDNS is one RDN (SET OF entry), Name the SEQUENCE OF RDN. Values of these
// items are stacks of stacks; they exist only while a name is decoded or encoded.
ASN1_ITEM_TEMPLATE(X509_NAME_ENTRIES) =
    ASN1_EX_TEMPLATE_TYPE(ASN1_TPL_SET_OF, -1, RDNS, X509_NAME_ENTRY)
ASN1_ITEM_TEMPLATE_END(X509_NAME_ENTRIES)
ASN1_ITEM_LOCAL(X509_NAME_ENTRIES)

ASN1_ITEM_TEMPLATE(X509_NAME_INTERNAL) =
    ASN1_EX_TEMPLATE_TYPE(ASN1_TPL_SEQUENCE_OF, -1, Name, X509_NAME_ENTRIES)
ASN1_ITEM_TEMPLATE_END(X509_NAME_INTERNAL)
ASN1_ITEM_LOCAL(X509_NAME_INTERNAL)

namespace {

void entry_free(void* e) { X509_NAME_ENTRY_free(static_cast<X509_NAME_ENTRY*>(e)); }

// Releases the RDN lists of a wire-form value; with owned set, the entries too.
void rdns_free(PTR_STACK* rdns, bool owned) {
  if (rdns == nullptr) return;
  for (int i = 0; i < sk_num(rdns); ++i) {
    auto* rdn = static_cast<PTR_STACK*>(sk_value(rdns, i));
    if (owned)
      sk_pop_free(rdn, entry_free);
    else
      sk_free(rdn);
  }
  sk_free(rdns);
}

int name_ex_new(ASN1_VALUE** val, const ASN1_ITEM*) {
  auto* n = static_cast<X509_NAME*>(OV_MALLOC(sizeof(X509_NAME)));
  if (n == nullptr) {
    OV_ERR_R(ASN1, X509_NAME_EX_NEW, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  n->entries = sk_new_null();
  n->bytes = BUF_MEM_new();
  n->modified = 1;
  n->hash = 0;
  if (n->entries == nullptr || n->bytes == nullptr) {
    sk_free(n->entries);
    BUF_MEM_free(n->bytes);
    OV_FREE(n);
    OV_ERR_R(ASN1, X509_NAME_EX_NEW, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  *val = reinterpret_cast<ASN1_VALUE*>(n);
  return 1;
}

void name_ex_free(ASN1_VALUE** pval, const ASN1_ITEM*) {
  if (pval == nullptr || *pval == nullptr) return;
  auto* n = reinterpret_cast<X509_NAME*>(*pval);
  sk_pop_free(n->entries, entry_free);
  BUF_MEM_free(n->bytes);
  OV_FREE(n);
  *pval = nullptr;
}

// Decodes the wire form and flattens it into a fresh name holding exactly the consumed bytes.
// An optional Name that is absent gives -1 without consuming anything.
int name_ex_d2i(ASN1_VALUE** val, const unsigned char** in, long len, const ASN1_ITEM* it,
                int tag, int aclass, char opt, ASN1_TAG_CACHE* ctx) {
  if (opt && tag == -1 && len > 0) {
    // SAFETY: the codec hands over len readable bytes at *in.
    ov::Reader peek(std::span<const uint8_t>(*in, static_cast<size_t>(len)));
    ov::der::Header h;
    if (ov::der::header(&peek, &h) != ov::der::Status::kOk || h.cls != V_ASN1_UNIVERSAL ||
        h.tag != V_ASN1_SEQUENCE)
      return -1;
  }
  if (opt && tag == -1) opt = 0;
  // The header is read again below, so a cached one no longer describes the next field.
  if (ctx != nullptr) ctx->valid = 0;
  const unsigned char* p = *in;
  PTR_STACK* rdns = nullptr;
  const int r = ASN1_item_ex_d2i(reinterpret_cast<ASN1_VALUE**>(&rdns), &p, len,
                                 X509_NAME_INTERNAL_it(), tag, aclass, opt, nullptr);
  if (r <= 0) {
    if (r == 0) OV_ERR_R(ASN1, X509_NAME_EX_D2I, ERR_R_NESTED_ASN1_ERROR);
    return r;
  }
  ASN1_VALUE* fresh = nullptr;
  if (!name_ex_new(&fresh, it)) {
    rdns_free(rdns, true);
    return 0;
  }
  auto* n = reinterpret_cast<X509_NAME*>(fresh);
  const long used = p - *in;
  if (!BUF_MEM_grow(n->bytes, static_cast<int>(used))) {
    rdns_free(rdns, true);
    name_ex_free(&fresh, it);
    OV_ERR_R(ASN1, X509_NAME_EX_D2I, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  std::memcpy(n->bytes->data, *in, static_cast<size_t>(used));
  for (int i = 0; i < sk_num(rdns); ++i) {
    auto* rdn = static_cast<PTR_STACK*>(sk_value(rdns, i));
    while (sk_num(rdn) > 0) {
      auto* e = static_cast<X509_NAME_ENTRY*>(sk_shift(rdn));
      e->set = i;
      if (!sk_push(n->entries, e)) {
        X509_NAME_ENTRY_free(e);
        rdns_free(rdns, true);
        name_ex_free(&fresh, it);
        OV_ERR_R(ASN1, X509_NAME_EX_D2I, ERR_R_MALLOC_FAILURE);
        return 0;
      }
    }
  }
  rdns_free(rdns, false);
  n->modified = 0;
  name_ex_free(val, it);
  *val = fresh;
  *in = p;
  return 1;
}

// Rebuilds the cached DER from the entry list: a new RDN starts wherever the set number
// changes; the codec writes each SET in DER order.
bool name_encode(X509_NAME* a) {
  ov::Owned<PTR_STACK, sk_free> rdns(sk_new_null());
  if (rdns == nullptr) {
    OV_ERR_R(ASN1, X509_NAME_ENCODE, ERR_R_MALLOC_FAILURE);
    return false;
  }
  PTR_STACK* rdn = nullptr;
  int set = -1;
  bool ok = true;
  for (int i = 0; ok && i < sk_num(a->entries); ++i) {
    auto* e = static_cast<X509_NAME_ENTRY*>(sk_value(a->entries, i));
    if (rdn == nullptr || e->set != set) {
      rdn = sk_new_null();
      if (rdn == nullptr || !sk_push(rdns.get(), rdn)) {
        sk_free(rdn);
        ok = false;
        break;
      }
      set = e->set;
    }
    ok = sk_push(rdn, e) != 0;
  }
  int len = 0;
  if (ok) len = ASN1_item_i2d(reinterpret_cast<ASN1_VALUE*>(rdns.get()), nullptr,
                              X509_NAME_INTERNAL_it());
  if (ok && len > 0 && BUF_MEM_grow(a->bytes, len)) {
    auto* p = reinterpret_cast<unsigned char*>(a->bytes->data);
    ok = ASN1_item_i2d(reinterpret_cast<ASN1_VALUE*>(rdns.get()), &p,
                       X509_NAME_INTERNAL_it()) == len;
  } else {
    ok = false;
  }
  rdns_free(rdns.release(), false);
  if (!ok) {
    OV_ERR_R(ASN1, X509_NAME_ENCODE, ERR_R_MALLOC_FAILURE);
    return false;
  }
  a->modified = 0;
  return true;
}

int name_ex_i2d(ASN1_VALUE** val, unsigned char** out, const ASN1_ITEM*, int, int) {
  auto* a = reinterpret_cast<X509_NAME*>(*val);
  if (a->modified && !name_encode(a)) return -1;
  const int len = static_cast<int>(a->bytes->length);
  if (out != nullptr) {
    std::memcpy(*out, a->bytes->data, static_cast<size_t>(len));
    *out += len;
  }
  return len;
}

const ASN1_EXTERN_OPS kNameOps = {nullptr, name_ex_new, name_ex_free, nullptr, name_ex_d2i,
                                  name_ex_i2d};

}  // namespace

ASN1_EXTERN_ITEM(X509_NAME, V_ASN1_SEQUENCE, &kNameOps, static_cast<int32_t>(sizeof(X509_NAME)))
ASN1_ITEM_EXPORT(X509_NAME)
ASN1_IMPLEMENT_FUNCTIONS(X509_NAME)

extern "C" OV_API X509_NAME* X509_NAME_dup(X509_NAME* a) {
  return static_cast<X509_NAME*>(ASN1_item_dup(X509_NAME_it(), a));
}

extern "C" OV_API int X509_NAME_set(X509_NAME** xn, X509_NAME* name) {
  if (xn == nullptr || name == nullptr) return 0;
  if (*xn == name) return 1;
  X509_NAME* copy = X509_NAME_dup(name);
  if (copy == nullptr) return 0;
  X509_NAME_free(*xn);
  *xn = copy;
  return 1;
}
