// crypto/x509/x_x509a.cpp: trust data carried with a certificate (X509_CERT_AUX) and its
// accessors, and certificate pairs (X509_CERT_PAIR).
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1t.h>
#include <orvane/objects.h>
#include <orvane/x509.h>

// Defines the DER layout of a certificate's trust data and of a certificate pair, then edits and
// reads the trust data held in the certificate's aux slot. The [0] tag on reject tells it from
// trust, since both are optional sequences of object identifiers. Setters and adders create the
// record on demand, while getters and clearers leave an absent one absent. The exported functions
// only choose a member by pointer, so each pair of like fields shares its helpers. No lock is
// taken here.
ASN1_SEQUENCE(X509_CERT_AUX) = {
    ASN1_SEQUENCE_OF_OPT(X509_CERT_AUX, trust, ASN1_OBJECT),
    ASN1_IMP_SEQUENCE_OF_OPT(X509_CERT_AUX, reject, ASN1_OBJECT, 0),
    ASN1_OPT(X509_CERT_AUX, alias, ASN1_UTF8STRING),
    ASN1_OPT(X509_CERT_AUX, keyid, ASN1_OCTET_STRING),
    ASN1_IMP_SEQUENCE_OF_OPT(X509_CERT_AUX, other, X509_ALGOR, 1),
} ASN1_SEQUENCE_END(X509_CERT_AUX)
ASN1_ITEM_EXPORT(X509_CERT_AUX)
ASN1_IMPLEMENT_FUNCTIONS(X509_CERT_AUX)

ASN1_SEQUENCE(X509_CERT_PAIR) = {
    ASN1_EXP_OPT(X509_CERT_PAIR, forward, X509, 0),
    ASN1_EXP_OPT(X509_CERT_PAIR, reverse, X509, 1),
} ASN1_SEQUENCE_END(X509_CERT_PAIR)
ASN1_ITEM_EXPORT(X509_CERT_PAIR)
ASN1_IMPLEMENT_FUNCTIONS(X509_CERT_PAIR)

namespace {

// Null means a null certificate or a failed allocation. A record created here stays attached even
// if the caller's next step fails.
X509_CERT_AUX* aux_get(X509* x) {
  if (x == nullptr) return nullptr;
  if (x->aux == nullptr) x->aux = X509_CERT_AUX_new();
  return x->aux;
}

void object_free(void* o) { ASN1_OBJECT_free(static_cast<ASN1_OBJECT*>(o)); }

// Sets (or with null bytes clears) an optional string of the trust data.
int string_set1(X509* x, ASN1_STRING* X509_CERT_AUX::*field, int type,
                const unsigned char* bytes, int len) {
  if (x == nullptr) return 0;
  // Clearing succeeds even when there is nothing to clear, and never creates a record.
  if (bytes == nullptr) {
    if (x->aux != nullptr && x->aux->*field != nullptr) {
      ASN1_STRING_free(x->aux->*field);
      x->aux->*field = nullptr;
    }
    return 1;
  }
  X509_CERT_AUX* aux = aux_get(x);
  if (aux == nullptr) return 0;
  // An existing string object is reused, so type matters only when the field is first filled.
  if (aux->*field == nullptr) {
    aux->*field = ASN1_STRING_type_new(type);
    if (aux->*field == nullptr) return 0;
  }
  return ASN1_STRING_set(aux->*field, bytes, len);
}

// The pointer returned belongs to the certificate. On null, *len is left untouched, so callers
// must test the pointer first.
unsigned char* string_get0(X509* x, ASN1_STRING* X509_CERT_AUX::*field, int* len) {
  if (x == nullptr || x->aux == nullptr || x->aux->*field == nullptr) return nullptr;
  if (len != nullptr) *len = (x->aux->*field)->length;
  return (x->aux->*field)->data;
}

int object_add1(X509* x, PTR_STACK* X509_CERT_AUX::*list, ASN1_OBJECT* obj) {
  if (x == nullptr || obj == nullptr) return 0;
  // The list owns this copy once pushed and the caller keeps obj. Repeats are not checked for.
  ASN1_OBJECT* copy = OBJ_dup(obj);
  if (copy == nullptr) return 0;
  X509_CERT_AUX* aux = aux_get(x);
  if (aux != nullptr && aux->*list == nullptr) aux->*list = sk_new_null();
  if (aux == nullptr || aux->*list == nullptr || !sk_push(aux->*list, copy)) {
    ASN1_OBJECT_free(copy);
    return 0;
  }
  return 1;
}

void objects_clear(X509* x, PTR_STACK* X509_CERT_AUX::*list) {
  if (x == nullptr || x->aux == nullptr || x->aux->*list == nullptr) return;
  sk_pop_free(x->aux->*list, object_free);
  // Null makes the next add start a new list. The record itself stays, so i2d_X509_AUX still
  // writes it, even with no fields left.
  x->aux->*list = nullptr;
}

}  // namespace

extern "C" OV_API int X509_alias_set1(X509* x, const unsigned char* name, int len) {
  return string_set1(x, &X509_CERT_AUX::alias, V_ASN1_UTF8STRING, name, len);
}

extern "C" OV_API int X509_keyid_set1(X509* x, const unsigned char* id, int len) {
  return string_set1(x, &X509_CERT_AUX::keyid, V_ASN1_OCTET_STRING, id, len);
}

extern "C" OV_API unsigned char* X509_alias_get0(X509* x, int* len) {
  return string_get0(x, &X509_CERT_AUX::alias, len);
}

extern "C" OV_API unsigned char* X509_keyid_get0(X509* x, int* len) {
  return string_get0(x, &X509_CERT_AUX::keyid, len);
}

extern "C" OV_API int X509_add1_trust_object(X509* x, ASN1_OBJECT* obj) {
  return object_add1(x, &X509_CERT_AUX::trust, obj);
}

extern "C" OV_API int X509_add1_reject_object(X509* x, ASN1_OBJECT* obj) {
  return object_add1(x, &X509_CERT_AUX::reject, obj);
}

extern "C" OV_API void X509_trust_clear(X509* x) { objects_clear(x, &X509_CERT_AUX::trust); }

extern "C" OV_API void X509_reject_clear(X509* x) { objects_clear(x, &X509_CERT_AUX::reject); }
