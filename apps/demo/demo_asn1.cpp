// apps/demo/demo_asn1.cpp: the template codec: a small structure described with the template
// macros is decoded from DER, re-encoded byte for byte, re-encoded again after a change, and the
// tags of the encoding are printed as a tree.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <orvane/asn1.h>
#include <orvane/asn1t.h>
#include <orvane/err.h>
#include <orvane/objects.h>
#include <orvane/stack.h>

#include "apps/app.h"

namespace {

// Message ::= SEQUENCE { version [0] EXPLICIT INTEGER OPTIONAL, algorithm OBJECT IDENTIFIER,
//                        payload OCTET STRING, names SET OF UTF8String }
struct DEMO_MSG {
  ASN1_INTEGER* version;
  ASN1_OBJECT* algorithm;
  ASN1_OCTET_STRING* payload;
  PTR_STACK* names;
};

ASN1_SEQUENCE(DEMO_MSG) = {
    ASN1_EXP_OPT(DEMO_MSG, version, ASN1_INTEGER, 0),
    ASN1_SIMPLE(DEMO_MSG, algorithm, ASN1_OBJECT),
    ASN1_SIMPLE(DEMO_MSG, payload, ASN1_OCTET_STRING),
    ASN1_SET_OF(DEMO_MSG, names, ASN1_UTF8STRING),
} ASN1_SEQUENCE_END(DEMO_MSG)
ASN1_ITEM_LOCAL(DEMO_MSG)

// version 1, sha256 (2.16.840.1.101.3.4.2.1), payload "hi", names {"bob", "alice"} (DER order).
const unsigned char kDer[] = {
    0x30, 0x22, 0xa0, 0x03, 0x02, 0x01, 0x01, 0x06, 0x09, 0x60, 0x86, 0x48, 0x01, 0x65, 0x03,
    0x04, 0x02, 0x01, 0x04, 0x02, 0x68, 0x69, 0x31, 0x0c, 0x0c, 0x03, 0x62, 0x6f, 0x62, 0x0c,
    0x05, 0x61, 0x6c, 0x69, 0x63, 0x65};

const char* class_name(int aclass) {
  switch (aclass) {
    case V_ASN1_UNIVERSAL: return "universal";
    case V_ASN1_APPLICATION: return "application";
    case V_ASN1_CONTEXT_SPECIFIC: return "context";
    default: return "private";
  }
}

// Prints one line per element, indented by depth; returns false on a malformed header.
bool print_tags(const unsigned char* p, long len, int depth) {
  while (len > 0) {
    const unsigned char* start = p;
    long clen = 0;
    int tag = 0, aclass = 0;
    const int r = ASN1_get_object(&p, &clen, &tag, &aclass, len);
    if (r & 0x80) return false;
    const long hlen = p - start;
    std::printf("  %*s%s %d%s, %ld content bytes\n", depth * 2, "", class_name(aclass), tag,
                (r & V_ASN1_CONSTRUCTED) ? " constructed" : "", clen);
    if ((r & V_ASN1_CONSTRUCTED) && !print_tags(p, clen, depth + 1)) return false;
    p += clen;
    len -= hlen + clen;
  }
  return true;
}

std::string hex(const unsigned char* p, int n) {
  std::string s;
  char b[3];
  for (int i = 0; i < n; ++i) {
    std::snprintf(b, sizeof(b), "%02x", p[i]);
    s += b;
  }
  return s;
}

int demo_asn1() {
  const unsigned char* p = kDer;
  auto* msg = reinterpret_cast<DEMO_MSG*>(
      ASN1_item_d2i(nullptr, &p, sizeof(kDer), DEMO_MSG_it()));
  if (msg == nullptr) return 1;
  char oid[64];
  OBJ_obj2txt(oid, sizeof(oid), msg->algorithm, 0);
  std::printf("  decoded %zu bytes: algorithm %s, payload \"%.*s\", %d names\n", sizeof(kDer),
              oid, msg->payload->length, reinterpret_cast<char*>(msg->payload->data),
              sk_num(msg->names));
  std::printf("  tags:\n");
  if (!print_tags(kDer, sizeof(kDer), 1)) return 1;

  unsigned char* out = nullptr;
  int n = ASN1_item_i2d(reinterpret_cast<ASN1_VALUE*>(msg), &out, DEMO_MSG_it());
  const bool same = n == static_cast<int>(sizeof(kDer)) && std::memcmp(out, kDer, sizeof(kDer)) == 0;
  std::printf("  re-encoded %d bytes: %s\n", n, same ? "identical to the input" : "DIFFERENT");
  CRYPTO_free(out);
  if (!same) return 1;

  // Drop the optional version and add a name: the SET OF is written in DER order.
  ASN1_INTEGER_free(msg->version);
  msg->version = nullptr;
  ASN1_UTF8STRING* carol = ASN1_UTF8STRING_new();
  ASN1_STRING_set(carol, "al", 2);
  sk_push(msg->names, carol);
  out = nullptr;
  n = ASN1_item_i2d(reinterpret_cast<ASN1_VALUE*>(msg), &out, DEMO_MSG_it());
  if (n <= 0) return 1;
  std::printf("  after a change: %s\n", hex(out, n).c_str());
  CRYPTO_free(out);
  ASN1_item_free(reinterpret_cast<ASN1_VALUE*>(msg), DEMO_MSG_it());

  // A truncated input fails cleanly with an error on the queue.
  p = kDer;
  if (ASN1_item_d2i(nullptr, &p, sizeof(kDer) - 3, DEMO_MSG_it()) != nullptr) return 1;
  char err[256];
  ERR_error_string_n(ERR_peek_error(), err, sizeof(err));
  std::printf("  truncated input rejected: %s\n", err);
  ERR_clear_error();
  return 0;
}

}  // namespace

OV_DEMO_STEP(70, "ASN.1 template codec", demo_asn1);
