// apps/demo/demo_objects.cpp: object-identifier lookups by short name, long name, id and dotted
// text, the DER form of an identifier, an object added at run time, and the name registry.
#include <cstdio>
#include <string>

#include <orvane/asn1.h>
#include <orvane/err.h>
#include <orvane/objects.h>

#include "apps/app.h"

namespace {

// Each query is resolved from text to a nid and from there to its names and dotted form; after
// that an identifier is encoded, one is added at run time, and an alias is looked up in the name
// registry. The later parts create their entries, print them and then remove them, in that order.
// Text forms come from text_of, where no_name 1 forces dotted digits and 0 prefers a known name.
std::string text_of(const ASN1_OBJECT* o, int no_name) {
  char buf[128];
  OBJ_obj2txt(buf, sizeof(buf), o, no_name);
  return buf;
}

int demo_objects() {
  std::printf("  %-34s %-5s %-24s %s\n", "lookup", "nid", "short name", "identifier");
  const char* queries[] = {"CN", "sha1WithRSAEncryption", "2.5.29.19", "prime256v1",
                           "X509v3 Issuing Distrubution Point"};
  for (const char* q : queries) {
    const int nid = OBJ_txt2nid(q);
    const ASN1_OBJECT* o = OBJ_nid2obj(nid);
    if (nid == NID_undef || o == nullptr) return 1;
    std::printf("  %-34s %-5d %-24s %s\n", q, nid, OBJ_nid2sn(nid), text_of(o, 1).c_str());
  }
  std::printf("  by id 672: %s (%s)\n", OBJ_nid2sn(672), OBJ_nid2ln(672));

  // The last arc needs 128 bits, more than any built-in integer holds here. It takes 19 base-128
  // bytes, and 2.25 packs into one (2 * 40 + 25 = 105), so the DER is 2 + 20 = 22 bytes.
  ASN1_OBJECT* big = OBJ_txt2obj("2.25.329800735698586629295641978511506172918", 1);
  if (big == nullptr) return 1;
  unsigned char der[64];
  unsigned char* p = der;
  // The encoder advances p past what it wrote, so the loop below prints from der.
  const int n = i2d_ASN1_OBJECT(big, &p);
  std::printf("  DER of %s:\n   ", text_of(big, 1).c_str());
  for (int i = 0; i < n; ++i) std::printf(" %02x", der[i]);
  std::printf("\n");
  ASN1_OBJECT_free(big);

  const int added = OBJ_create("1.3.6.1.4.1.99999.1", "demoObj", "Demo object");
  ASN1_OBJECT* found = OBJ_txt2obj("1.3.6.1.4.1.99999.1", 0);
  std::printf("  added %s as nid %d; the dotted text now reads as \"%s\"\n", OBJ_nid2sn(added),
              added, text_of(found, 0).c_str());
  ASN1_OBJECT_free(found);
  // Cleanup drops objects added at run time, so it has to follow the printing of the new nid's
  // name.
  OBJ_cleanup();

  static const char kDescriptor[] = "(the SHA-1 descriptor)";
  OBJ_NAME_add("demo-sha1", OBJ_NAME_TYPE_MD_METH, kDescriptor);
  // With the alias flag the value is the name of another entry, so the lookup below ends at the
  // descriptor text.
  OBJ_NAME_add("demo-alias", OBJ_NAME_TYPE_MD_METH | OBJ_NAME_ALIAS, "demo-sha1");
  std::printf("  name registry: demo-alias -> %s\n",
              OBJ_NAME_get("demo-alias", OBJ_NAME_TYPE_MD_METH));
  OBJ_NAME_remove("demo-alias", OBJ_NAME_TYPE_MD_METH);
  OBJ_NAME_remove("demo-sha1", OBJ_NAME_TYPE_MD_METH);
  return ERR_peek_error() == 0 ? 0 : 1;
}

}  // namespace

OV_DEMO_STEP(55, "Object identifiers", demo_objects);
