// crypto/x509/x509_cmp.cpp: comparison and hashing of names and certificates, the plain
// field accessors and searches of certificate lists.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include <orvane/asn1.h>
#include <orvane/buffer.h>
#include <orvane/evp.h>
#include <orvane/obj_mac.h>
#include <orvane/objects.h>
#include <orvane/x509.h>
#include <orvane/x509v3.h>

#include "crypto/internal/lock.h"
#include "crypto/internal/mem.h"
#include "crypto/x509/x509_local.h"

namespace {

// Orders names, certificates and CRLs, derives short hash numbers from names, and finds
// certificates in plain stacks. The name comparisons all run through X509_NAME_cmp, which picks a
// matching rule for each pair of entries by string type, while X509_cmp relies on the SHA-1 digest
// cached in the certificate. Comparison results are negative, zero or positive, and just the sign
// and zero carry meaning. The comparison functions read their arguments without null checks,
// whereas the accessors, hashes and searches answer null input with null or 0.
bool is_space(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
unsigned char to_lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// Length first, then the bytes.
int bytes_cmp(const ASN1_STRING* a, const ASN1_STRING* b) {
  // Comparing lengths first gives an order that is cheap but not alphabetical: "b" sorts before
  // "aa".
  if (a->length != b->length) return a->length - b->length;
  if (a->length == 0) return 0;
  return std::memcmp(a->data, b->data, static_cast<size_t>(a->length));
}

// Length first, then the bytes without regard to ASCII case.
int nocase_cmp(const ASN1_STRING* a, const ASN1_STRING* b) {
  if (a->length != b->length) return a->length - b->length;
  for (int i = 0; i < a->length; ++i) {
    // The bytes are unsigned, so values above 127 sort after ASCII and are left unchanged by
    // to_lower.
    const int d = to_lower(a->data[i]) - to_lower(b->data[i]);
    if (d != 0) return d;
  }
  return 0;
}

// PrintableString matching (X.520): case is ignored, leading and trailing white space is
// dropped and every inner run of white space counts as one character.
int nocase_spacenorm_cmp(const ASN1_STRING* a, const ASN1_STRING* b) {
  const unsigned char* pa = a->data;
  const unsigned char* pb = b->data;
  int la = a->length;
  int lb = b->length;
  while (la > 0 && is_space(*pa)) --la, ++pa;
  while (lb > 0 && is_space(*pb)) --lb, ++pb;
  while (la > 0 && is_space(pa[la - 1])) --la;
  while (lb > 0 && is_space(pb[lb - 1])) --lb;
  // Both ends are trimmed by now, so each remaining string ends in a character that is not white
  // space. "Foo  Bar" and "foo bar" match through f, o, o, then both runs of spaces are skipped
  // together, then b, a, r, giving 0.
  while (la > 0 && lb > 0) {
    if (is_space(*pa) && is_space(*pb)) {
      while (la > 0 && is_space(*pa)) --la, ++pa;
      while (lb > 0 && is_space(*pb)) --lb, ++pb;
      continue;
    }
    // White space on one side only is compared as an ordinary character, so "a b" and "ab" differ
    // at the space against b.
    const int d = to_lower(*pa) - to_lower(*pb);
    if (d != 0) return d;
    ++pa, ++pb, --la, --lb;
  }
  // One string ran out first; the longer one sorts later.
  if (la > 0) return 1;
  if (lb > 0) return -1;
  return 0;
}

// The directory string types whose values compare across types.
bool is_text_type(int type) {
  return type == V_ASN1_PRINTABLESTRING || type == V_ASN1_T61STRING ||
         type == V_ASN1_UTF8STRING;
}

int entry_value_cmp(const X509_NAME_ENTRY* a, const X509_NAME_ENTRY* b) {
  const ASN1_STRING* va = a->value;
  const ASN1_STRING* vb = b->value;
  // Text of two different types is compared byte for byte, so "Example" as PrintableString equals
  // "Example" as UTF8String but not "example". Other mixed types are ordered by their type
  // numbers.
  if (va->type != vb->type) {
    if (is_text_type(va->type) && is_text_type(vb->type)) return bytes_cmp(va, vb);
    return va->type - vb->type;
  }
  if (va->type == V_ASN1_PRINTABLESTRING) return nocase_spacenorm_cmp(va, vb);
  // Ignoring case for IA5String is limited to e-mail address entries; other IA5String values must
  // match exactly.
  if (va->type == V_ASN1_IA5STRING && OBJ_obj2nid(a->object) == NID_pkcs9_emailAddress)
    return nocase_cmp(va, vb);
  return bytes_cmp(va, vb);
}

const X509_NAME_ENTRY* entry(const X509_NAME* n, int i) {
  return static_cast<const X509_NAME_ENTRY*>(sk_value(n->entries, i));
}

}  // namespace

namespace ov::x509 {

bool ensure_sha1_hash(const X509* x) {
  // The digest is part of the extension summary, which is computed once under the certificate
  // lock; after that the cached values do not change.
  X509_check_purpose(const_cast<X509*>(x), -1, 0);
  return (x->ex_flags & kSha1Cached) != 0;
}

}  // namespace ov::x509

extern "C" OV_API int X509_NAME_cmp(const X509_NAME* a, const X509_NAME* b) {
  const int na = sk_num(a->entries);
  const int nb = sk_num(b->entries);
  // Names with different numbers of entries never match, and this check also keeps entry(b, i)
  // within range in both loops.
  if (na != nb) return na - nb;
  for (int i = na - 1; i >= 0; --i) {
    const X509_NAME_ENTRY* ea = entry(a, i);
    const X509_NAME_ENTRY* eb = entry(b, i);
    int d = entry_value_cmp(ea, eb);
    if (d != 0) return d;
    // The set number groups entries that share one relative name, so the same values grouped
    // differently are different names.
    d = ea->set - eb->set;
    if (d != 0) return d;
  }
  // Attribute types are compared in a second pass, once all values and groupings agree. This order
  // of steps is part of the sort order, so the passes cannot be merged without changing how lists
  // sort.
  for (int i = na - 1; i >= 0; --i) {
    const int d = OBJ_cmp(entry(a, i)->object, entry(b, i)->object);
    if (d != 0) return d;
  }
  return 0;
}

// MD5 over the DER form (re-encoded first when modified); the first four digest bytes as a
// little-endian number.
extern "C" OV_API unsigned long X509_NAME_hash(X509_NAME* x) {
  // The length-only encoding call brings x->bytes up to date before it is digested below. A return
  // of 0 signals failure, though a digest starting with four zero bytes gives 0 as well.
  if (x == nullptr || i2d_X509_NAME(x, nullptr) <= 0) return 0;
  unsigned char md[EVP_MAX_MD_SIZE];
  if (!EVP_Digest(x->bytes->data, static_cast<size_t>(x->bytes->length), md, nullptr,
                  EVP_md5(), nullptr))
    return 0;
  // Digest bytes 01 02 03 04 give 0x04030201. The casts widen each byte first, so that shifting by
  // 24 cannot reach the sign bit of an int.
  return (static_cast<unsigned long>(md[0]) | static_cast<unsigned long>(md[1]) << 8 |
          static_cast<unsigned long>(md[2]) << 16 | static_cast<unsigned long>(md[3]) << 24) &
         0xffffffffUL;
}

extern "C" OV_API X509_NAME* X509_get_issuer_name(X509* a) {
  return a != nullptr ? a->cert_info->issuer : nullptr;
}

extern "C" OV_API X509_NAME* X509_get_subject_name(X509* a) {
  return a != nullptr ? a->cert_info->subject : nullptr;
}

extern "C" OV_API ASN1_INTEGER* X509_get_serialNumber(X509* x) {
  return x != nullptr ? x->cert_info->serialNumber : nullptr;
}

extern "C" OV_API ASN1_BIT_STRING* X509_get0_pubkey_bitstr(const X509* x) {
  if (x == nullptr || x->cert_info->key == nullptr) return nullptr;
  return x->cert_info->key->public_key;
}

extern "C" OV_API int X509_issuer_and_serial_cmp(const X509* a, const X509* b) {
  // Serial numbers usually differ, so they are compared before the costlier issuer names.
  const int d = ASN1_STRING_cmp(a->cert_info->serialNumber, b->cert_info->serialNumber);
  if (d != 0) return d;
  return X509_NAME_cmp(a->cert_info->issuer, b->cert_info->issuer);
}

extern "C" OV_API int X509_issuer_name_cmp(const X509* a, const X509* b) {
  return X509_NAME_cmp(a->cert_info->issuer, b->cert_info->issuer);
}

extern "C" OV_API int X509_subject_name_cmp(const X509* a, const X509* b) {
  return X509_NAME_cmp(a->cert_info->subject, b->cert_info->subject);
}

extern "C" OV_API int X509_CRL_cmp(const X509_CRL* a, const X509_CRL* b) {
  return X509_NAME_cmp(a->crl->issuer, b->crl->issuer);
}

// Compares the SHA-1 digests of the whole encodings. A certificate that cannot be encoded
// sorts before any other.
extern "C" OV_API int X509_cmp(const X509* a, const X509* b) {
  const bool ha = ov::x509::ensure_sha1_hash(a);
  const bool hb = ov::x509::ensure_sha1_hash(b);
  // With one digest missing this gives -1 or 1; with both missing it gives 0.
  if (!ha || !hb) return static_cast<int>(ha) - static_cast<int>(hb);
  return std::memcmp(a->sha1_hash, b->sha1_hash, sizeof(a->sha1_hash));
}

// MD5 over the issuer's one-line text and the serial number's magnitude bytes.
extern "C" OV_API unsigned long X509_issuer_and_serial_hash(X509* a) {
  if (a == nullptr) return 0;
  // Both holders release what they own on every return path below.
  ov::OwnedMem<char> issuer(X509_NAME_oneline(a->cert_info->issuer, nullptr, 0));
  ov::Owned<EVP_MD_CTX, EVP_MD_CTX_destroy> ctx(EVP_MD_CTX_create());
  if (issuer == nullptr || ctx == nullptr) return 0;
  // Only the magnitude bytes go into the digest, so serial numbers 5 and -5 under one issuer hash
  // alike.
  const ASN1_INTEGER* serial = a->cert_info->serialNumber;
  unsigned char md[EVP_MAX_MD_SIZE];
  if (!EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) ||
      !EVP_DigestUpdate(ctx.get(), issuer.get(), std::strlen(issuer.get())) ||
      !EVP_DigestUpdate(ctx.get(), serial->data, static_cast<size_t>(serial->length)) ||
      !EVP_DigestFinal_ex(ctx.get(), md, nullptr))
    return 0;
  return (static_cast<unsigned long>(md[0]) | static_cast<unsigned long>(md[1]) << 8 |
          static_cast<unsigned long>(md[2]) << 16 | static_cast<unsigned long>(md[3]) << 24) &
         0xffffffffUL;
}

extern "C" OV_API unsigned long X509_issuer_name_hash(X509* a) {
  return a != nullptr ? X509_NAME_hash(a->cert_info->issuer) : 0;
}

extern "C" OV_API unsigned long X509_subject_name_hash(X509* x) {
  return x != nullptr ? X509_NAME_hash(x->cert_info->subject) : 0;
}

extern "C" OV_API X509* X509_find_by_issuer_and_serial(PTR_STACK* sk, X509_NAME* name,
                                                       ASN1_INTEGER* serial) {
  if (sk == nullptr || name == nullptr || serial == nullptr) return nullptr;
  for (int i = 0; i < sk_num(sk); ++i) {
    auto* x = static_cast<X509*>(sk_value(sk, i));
    // The first match in list order wins, and the certificate returned still belongs to the list.
    if (ASN1_STRING_cmp(x->cert_info->serialNumber, serial) == 0 &&
        X509_NAME_cmp(x->cert_info->issuer, name) == 0)
      return x;
  }
  return nullptr;
}

extern "C" OV_API X509* X509_find_by_subject(PTR_STACK* sk, X509_NAME* name) {
  if (sk == nullptr || name == nullptr) return nullptr;
  for (int i = 0; i < sk_num(sk); ++i) {
    auto* x = static_cast<X509*>(sk_value(sk, i));
    // Several certificates may share a subject; only the first is returned, and without an added
    // reference.
    if (X509_NAME_cmp(x->cert_info->subject, name) == 0) return x;
  }
  return nullptr;
}
