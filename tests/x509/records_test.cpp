// tests/x509/records_test.cpp: certificates, CRLs and requests made by certtool and Go: decoded,
// checked against the tools' own reading of them and re-encoded byte for byte; the state a
// certificate carries, trust data, setters, extension and attribute lists, SPKAC.
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <orvane/asn1.h>
#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/obj_mac.h>
#include <orvane/objects.h>
#include <orvane/x509.h>

#include "tests/support/err_queue.h"
#include "tests/support/vectors.h"
#include "tests/x509/x509_util.h"

namespace ov::test {
namespace {

// Decodes DER fixtures, encodes them again and compares bytes as hex, then compares fields with
// what certtool and Go reported for the same files. The small helpers turn certtool's text and
// Go's value file into forms that can be compared with library output. Later tests change or build
// records and decode the result again, so a change is checked in its encoded form and not just in
// memory. Two things run through the tests: who owns each object, and whether a record is written
// from its received bytes or encoded afresh.
class X509Records : public ErrQueueTest {};

// Renders the magnitude bytes without leading zeros, so 01 2c becomes "12c". The last digit is
// kept, so zero gives "0" and not an empty string. The sign is not shown, as only the data bytes
// are read.
std::string serial_hex(const ASN1_INTEGER* a) {
  std::string h = to_hex(std::vector<uint8_t>(a->data, a->data + a->length));
  while (h.size() > 1 && h[0] == '0') h.erase(0, 1);
  return h;
}

// "Issuer: CN=x,O=y,C=z" of certtool's info text as our one-line form "/C=z/O=y/CN=x".
std::string certtool_name(const std::string& info, const std::string& key) {
  const size_t at = info.find("\t" + key + ": ");
  // A marker that cannot equal a slash-form name makes the comparison fail with a readable cause.
  if (at == std::string::npos) return "<missing>";
  // Skips the tab, the key, the colon and the space: for "Issuer" that is 6 + 3 characters.
  const size_t start = at + key.size() + 3;
  // If the text ends without a line end, find returns npos and substr takes the rest.
  std::string rdns = info.substr(start, info.find('\n', start) - start);
  std::vector<std::string> parts;
  std::stringstream ss(rdns);
  // Every comma separates, so this suits only names whose values contain none.
  for (std::string part; std::getline(ss, part, ',');) parts.push_back(part);
  std::string out;
  // certtool lists the most specific part first and the one-line form lists it last. "CN=certtool
  // request,O=Req Org" becomes "/O=Req Org/CN=certtool request".
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) out += "/" + *it;
  return out;
}

// Values of one key in a [Group] of go_parsed.txt.
std::vector<std::string> go_fields(const std::string& group, const std::string& key) {
  // Values are collected in file order, so lists can be compared by position. An unknown group or
  // key gives an empty vector, and callers that use at(0) then get an exception instead of an
  // out-of-range read.
  std::vector<std::string> out;
  for (const VectorCase& c : load_vectors("x509/go_parsed.txt")) {
    if (c.group != group) continue;
    for (const auto& [k, v] : c.fields)
      if (k == key) out.push_back(v);
  }
  return out;
}

std::string oid_text(const ASN1_OBJECT* o) {
  char buf[80];
  // The final 1 asks for the dotted number form even when the object has a known name.
  OBJ_obj2txt(buf, sizeof(buf), o, 1);
  return buf;
}

// Critical and non-critical extension counts of certtool's info text (from the section that
// starts at `from`).
std::pair<int, int> certtool_criticality(const std::string& info, const std::string& from) {
  std::pair<int, int> n{0, 0};
  // "critical)" occurs in both "(critical)" and "(not critical)", so one search finds both.
  // Counting runs to the end of the text, not to the end of the section. If the starting heading
  // is missing, the search begins at npos and both counts stay 0.
  for (size_t at = info.find(from); (at = info.find("critical)", at)) != std::string::npos;
       ++at) {
    // The four characters before the match tell the two kinds apart. They exist because the match
    // lies behind the heading the search started from.
    if (info.compare(at - 4, 4, "not ") == 0)
      ++n.second;
    else
      ++n.first;
  }
  return n;
}

int count_critical(PTR_STACK* exts, int crit) {
  int n = 0;
  // Each call resumes after the index it is given, so -1 starts at the first entry, and a negative
  // result ends the loop.
  for (int i = -1; (i = X509v3_get_ext_by_critical(exts, crit, i)) >= 0;) ++n;
  return n;
}

TEST_F(X509Records, CertificatesRoundTripAndMatchTheTools) {
  // certtool's certificate.
  const auto ct = file_bytes("x509/certtool_cert.der");
  X509* x = from_der(ct, d2i_X509);
  ASSERT_NE(x, nullptr);
  const std::string info = read_file(data_path("x509/certtool_cert.txt"));
  EXPECT_EQ(to_hex(der_of(x, i2d_X509)), to_hex(ct));
  // The stored number is one less than the version's name: 2 stands for version 3.
  EXPECT_EQ(X509_get_version(x), 2);
  EXPECT_NE(info.find("Serial Number (hex): " + serial_hex(X509_get_serialNumber(x))),
            std::string::npos);
  EXPECT_EQ(oneline(X509_get_issuer_name(x)), certtool_name(info, "Issuer"));
  EXPECT_EQ(oneline(X509_get_subject_name(x)), certtool_name(info, "Subject"));
  // The certificate keeps its subject in one-line form, filled in while decoding.
  EXPECT_STREQ(x->name, oneline(X509_get_subject_name(x)).c_str());
  EXPECT_EQ(X509_get_notBefore(x)->type, V_ASN1_UTCTIME);
  EXPECT_EQ(X509_issuer_name_cmp(x, x), 0);
  // This certificate names itself as issuer, so both hashes are taken over equal names.
  EXPECT_EQ(X509_subject_name_hash(x), X509_issuer_name_hash(x));
  // The two counts together give the number of extensions, and each is then checked on its own, so
  // an extension with the wrong critical flag shows up even when the total is right.
  const auto crit = certtool_criticality(info, "Extensions:");
  EXPECT_EQ(X509_get_ext_count(x), crit.first + crit.second);
  EXPECT_EQ(count_critical(x->cert_info->extensions, 1), crit.first);
  EXPECT_EQ(count_critical(x->cert_info->extensions, 0), crit.second);
  EXPECT_GE(X509_get_ext_by_NID(x, NID_basic_constraints, -1), 0);
  EXPECT_TRUE(X509_EXTENSION_get_critical(
      X509_get_ext(x, X509_get_ext_by_NID(x, NID_basic_constraints, -1))));
  // The issuer-and-serial hash against MD5 of text and serial (pycryptodome).
  for (const VectorCase& c : load_vectors("x509/name_hash.txt")) {
    // The file also has cases for other tests, so only this group is used.
    if (c.group != "IssuerAndSerial") continue;
    const auto text = c.bytes("Text");
    // Comparing the text first shows whether a wrong hash comes from its input or from the
    // hashing.
    EXPECT_EQ(oneline(X509_get_issuer_name(x)), std::string(text.begin(), text.end()));
    EXPECT_EQ(X509_issuer_and_serial_hash(x), std::stoul(c.get("Hash"), nullptr, 16));
  }

  // Go's certificate: odd string types and an unsorted SET in the issuer, GeneralizedTime.
  const auto gd = file_bytes("x509/go_cert.der");
  X509* g = from_der(gd, d2i_X509);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(to_hex(der_of(g, i2d_X509)), to_hex(gd));
  EXPECT_EQ(serial_hex(X509_get_serialNumber(g)), go_fields("Certificate", "Serial").at(0));
  // The name is compared as DER because that also covers the string types and the order within the
  // SET, which the one-line text does not show.
  EXPECT_EQ(to_hex(der_of(X509_get_issuer_name(g), i2d_X509_NAME)),
            go_fields("Certificate", "Issuer").at(0));
  EXPECT_EQ(to_hex(der_of(g->cert_info->key, i2d_X509_PUBKEY)),
            go_fields("Certificate", "PublicKeyInfo").at(0));
  EXPECT_EQ(std::to_string(X509_get_ext_count(g)), go_fields("Certificate", "Extensions").at(0));
  EXPECT_EQ(X509_get_notAfter(g)->type, V_ASN1_GENERALIZEDTIME);
  // The common name holds two bytes per character, and bytes that can't be printed are written as
  // \xNN. "B" therefore appears as \x00B, and the last character as \x00\xE9.
  EXPECT_EQ(oneline(X509_get_issuer_name(g)),
            "/C=US/O=T61 Org/OU=Unit/CN=\\x00B\\x00M\\x00P\\x00 \\x00\\xE9"
            "/emailAddress=Ops@Example.COM");
  ASN1_BIT_STRING* bits = X509_get0_pubkey_bitstr(g);
  ASSERT_NE(bits, nullptr);
  EXPECT_EQ(bits->length, 65);

  // Digest comparison: equal for a copy, ordered consistently otherwise.
  X509* copy = X509_dup(g);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(X509_cmp(g, copy), 0);
  EXPECT_NE(X509_cmp(g, x), 0);
  // Which certificate sorts first depends on their digests, so only the opposite signs of the two
  // calls are checked.
  EXPECT_EQ(X509_cmp(g, x) < 0, X509_cmp(x, g) > 0);
  unsigned char sha1[20];
  // Computed here from the file's bytes, to show that the stored digest covers the whole received
  // encoding.
  EVP_Digest(gd.data(), gd.size(), sha1, nullptr, EVP_sha1(), nullptr);
  EXPECT_EQ(to_hex(std::vector<uint8_t>(g->sha1_hash, g->sha1_hash + 20)),
            to_hex(std::vector<uint8_t>(sha1, sha1 + 20)));
  EXPECT_EQ(X509_issuer_and_serial_cmp(g, copy), 0);
  EXPECT_NE(X509_issuer_and_serial_cmp(g, x), 0);

  // The list only borrows x and g. Searches hand back the stored pointers, and sk_free below
  // releases the container but not the certificates.
  PTR_STACK* list = sk_new_null();
  sk_push(list, x);
  sk_push(list, g);
  // The name comes from the copy, so the match has to go by value and not by pointer.
  EXPECT_EQ(X509_find_by_subject(list, X509_get_subject_name(copy)), g);
  EXPECT_EQ(X509_find_by_issuer_and_serial(list, X509_get_issuer_name(x),
                                           X509_get_serialNumber(x)),
            x);
  // Both halves exist in the list, but in different certificates. Issuer and serial must match in
  // the same entry, so nothing is found.
  EXPECT_EQ(X509_find_by_issuer_and_serial(list, X509_get_issuer_name(x),
                                           X509_get_serialNumber(g)),
            nullptr);
  sk_free(list);
  X509_free(copy);
  X509_free(g);
  X509_free(x);
}

TEST_F(X509Records, CrlsKeepTheirBytesAndSort) {
  const std::string info = read_file(data_path("x509/certtool_crl.txt"));
  const auto ct = file_bytes("x509/certtool_crl.der");
  X509_CRL* c = from_der(ct, d2i_X509_CRL);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(to_hex(der_of(c, i2d_X509_CRL)), to_hex(ct));
  EXPECT_EQ(oneline(X509_CRL_get_issuer(c)), certtool_name(info, "Issuer"));
  EXPECT_EQ(X509_CRL_get_version(c), 1);
  const auto crit = certtool_criticality(info, "Extensions:");
  EXPECT_EQ(X509_CRL_get_ext_count(c), crit.first + crit.second);
  for (int i = 0; i < sk_X509_REVOKED_num(X509_CRL_get_REVOKED(c)); ++i) {
    const std::string serial =
        serial_hex(sk_X509_REVOKED_value(X509_CRL_get_REVOKED(c), i)->serialNumber);
    // certtool prints whole bytes while serial_hex drops leading zeros. An odd number of digits
    // therefore gets one zero in front: "2" becomes "02".
    EXPECT_NE(info.find("Serial Number (hex): " + std::string(serial.size() % 2, '0') + serial),
              std::string::npos)
        << serial;
  }
  X509_CRL_free(c);

  const auto gd = file_bytes("x509/go_crl.der");
  c = from_der(gd, d2i_X509_CRL);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(to_hex(der_of(c, i2d_X509_CRL)), to_hex(gd));
  // This is the CRL's own stack, not a copy, so it also shows the effect of the sorting and
  // appending further down.
  PTR_STACK* rev = X509_CRL_get_REVOKED(c);
  const auto want = go_fields("CRL", "Revoked");
  // Stops the test on a different count, because the loop below uses the same index for both
  // lists.
  ASSERT_EQ(sk_X509_REVOKED_num(rev), static_cast<int>(want.size()));
  for (int i = 0; i < sk_X509_REVOKED_num(rev); ++i)
    EXPECT_EQ(serial_hex(sk_X509_REVOKED_value(rev, i)->serialNumber), want[i]);
  EXPECT_EQ(X509_REVOKED_get_ext_count(sk_X509_REVOKED_value(rev, 1)), 1);
  EXPECT_EQ(X509_REVOKED_get_ext_by_NID(sk_X509_REVOKED_value(rev, 1), NID_crl_reason, -1), 0);

  // A sorted search finds an entry by serial through the comparison set on decoding.
  X509_REVOKED* probe = X509_REVOKED_new();
  // The serial number is all the probe needs for the comparison. The test below accepts any index
  // that isn't negative, as the position is not the point here.
  ASN1_INTEGER_set(probe->serialNumber, 5);
  EXPECT_GE(sk_X509_REVOKED_find(rev, probe), 0);
  X509_REVOKED_free(probe);

  // Sorting numbers the entries and marks the encoding modified.
  ASSERT_EQ(X509_CRL_sort(c), 1);
  std::vector<std::string> sorted;
  for (int i = 0; i < sk_X509_REVOKED_num(rev); ++i) {
    sorted.push_back(serial_hex(sk_X509_REVOKED_value(rev, i)->serialNumber));
    EXPECT_EQ(sk_X509_REVOKED_value(rev, i)->sequence, i);
  }
  // The order is numeric: 0x5, 0x12c, 0x11170. Sorting the texts would have put "11170" first.
  EXPECT_EQ(sorted, (std::vector<std::string>{"5", "12c", "11170"}));
  const auto resorted = der_of(c, i2d_X509_CRL);
  EXPECT_NE(to_hex(resorted), to_hex(gd));
  // The same entries in another order take up the same space, so equal sizes with different bytes
  // show a fresh encoding and not the saved one.
  EXPECT_EQ(resorted.size(), gd.size());
  X509_CRL* back = from_der(resorted, d2i_X509_CRL);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(serial_hex(sk_X509_REVOKED_value(X509_CRL_get_REVOKED(back), 0)->serialNumber), "5");
  EXPECT_EQ(X509_CRL_cmp(back, c), 0);
  X509_CRL_free(back);

  // Appending and setters.
  X509_REVOKED* r = X509_REVOKED_new();
  ASN1_INTEGER* serial = ASN1_INTEGER_new();
  ASN1_INTEGER_set(serial, 1);
  // The test still frees serial at the end, while the entry is released with the CRL, so the entry
  // must hold a number of its own.
  ASSERT_TRUE(X509_REVOKED_set_serialNumber(r, serial));
  ASSERT_TRUE(X509_REVOKED_set_revocationDate(r, X509_CRL_get_lastUpdate(c)));
  // The CRL takes over r, which is why r is not freed here.
  ASSERT_TRUE(X509_CRL_add0_revoked(c, r));
  ASSERT_TRUE(X509_CRL_set_version(c, 0));
  back = from_der(der_of(c, i2d_X509_CRL), d2i_X509_CRL);
  ASSERT_NE(back, nullptr);
  // Three decoded entries plus the appended one.
  EXPECT_EQ(sk_X509_REVOKED_num(X509_CRL_get_REVOKED(back)), 4);
  EXPECT_EQ(X509_CRL_get_version(back), 0);
  X509_CRL_free(back);
  ASN1_INTEGER_free(serial);

  // Reference counting under the CRL lock.
  CRYPTO_add(&c->references, 1, CRYPTO_LOCK_X509_CRL);
  X509_CRL_free(c);
  EXPECT_EQ(c->references, 1);
  X509_CRL_free(c);
}

TEST_F(X509Records, RequestsAttributesAndExtensions) {
  const std::string info = read_file(data_path("x509/certtool_req.txt"));
  const auto ct = file_bytes("x509/certtool_req.der");
  X509_REQ* r = from_der(ct, d2i_X509_REQ);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(to_hex(der_of(r, i2d_X509_REQ)), to_hex(ct));
  EXPECT_EQ(oneline(X509_REQ_get_subject_name(r)), certtool_name(info, "Subject"));
  // The search returns an index and starts at the first attribute when given -1. A missing
  // attribute gives a negative result, which must not reach X509_REQ_get_attr.
  const int at = X509_REQ_get_attr_by_NID(r, NID_pkcs9_challengePassword, -1);
  ASSERT_GE(at, 0);
  ASN1_TYPE* pw = X509_ATTRIBUTE_get0_type(X509_REQ_get_attr(r, at), 0);
  ASSERT_NE(pw, nullptr);
  // The string is built from pointer and length, so it doesn't rely on a terminator behind the
  // data.
  EXPECT_NE(info.find("Challenge password: " +
                      std::string(reinterpret_cast<char*>(pw->value.asn1_string->data),
                                  pw->value.asn1_string->length)),
            std::string::npos);
  // The list is decoded from the attribute and belongs to the caller, so it is freed separately
  // from the request.
  PTR_STACK* exts = X509_REQ_get_extensions(r);
  ASSERT_NE(exts, nullptr);
  const auto crit = certtool_criticality(info, "Extensions:");
  EXPECT_EQ(X509v3_get_ext_count(exts), crit.first + crit.second);
  EXPECT_EQ(count_critical(exts, 1), crit.first);
  free_ext_list(exts);
  X509_REQ_free(r);

  const auto gd = file_bytes("x509/go_req.der");
  r = from_der(gd, d2i_X509_REQ);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(to_hex(der_of(r, i2d_X509_REQ)), to_hex(gd));
  EXPECT_EQ(to_hex(der_of(X509_REQ_get_subject_name(r), i2d_X509_NAME)),
            go_fields("Request", "Subject").at(0));
  exts = X509_REQ_get_extensions(r);
  ASSERT_NE(exts, nullptr);
  std::vector<std::string> oids;
  for (int i = 0; i < X509v3_get_ext_count(exts); ++i)
    oids.push_back(oid_text(X509_EXTENSION_get_object(X509v3_get_ext(exts, i))));
  // Comparing the vectors checks number, order and identifiers in one step.
  EXPECT_EQ(oids, go_fields("Request", "Extension"));

  // The extensions move to a new request and come back; the request is re-encoded.
  X509_REQ* fresh = X509_REQ_new();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(X509_REQ_get_extensions(fresh), nullptr);
  ASSERT_TRUE(X509_REQ_set_version(fresh, 0));
  ASSERT_TRUE(X509_REQ_set_subject_name(fresh, X509_REQ_get_subject_name(r)));
  // The whole list goes into one attribute, so the password added next brings the count to 2. The
  // caller keeps exts, which is compared again later and freed at the end.
  ASSERT_TRUE(X509_REQ_add_extensions(fresh, exts));
  ASSERT_TRUE(X509_REQ_add1_attr_by_NID(fresh, NID_pkcs9_challengePassword, CHARFORM_ASCII,
                                        reinterpret_cast<const unsigned char*>("pw"), -1));
  EXPECT_EQ(X509_REQ_get_attr_count(fresh), 2);
  X509_REQ* back = from_der(der_of(fresh, i2d_X509_REQ), d2i_X509_REQ);
  ASSERT_NE(back, nullptr);
  PTR_STACK* again = X509_REQ_get_extensions(back);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(X509v3_get_ext_count(again), X509v3_get_ext_count(exts));
  EXPECT_EQ(to_hex(der_of(X509v3_get_ext(again, 1), i2d_X509_EXTENSION)),
            to_hex(der_of(X509v3_get_ext(exts, 1), i2d_X509_EXTENSION)));
  EXPECT_TRUE(X509_EXTENSION_get_critical(X509v3_get_ext(again, 1)));
  free_ext_list(again);
  X509_REQ_free(back);

  // Only the listed attribute types are read as extensions.
  EXPECT_EQ(X509_REQ_extension_nid(NID_ext_req), 1);
  EXPECT_EQ(X509_REQ_extension_nid(NID_ms_ext_req), 1);
  EXPECT_EQ(X509_REQ_extension_nid(NID_commonName), 0);
  // NID_undef ends the list.
  int only_ms[] = {NID_ms_ext_req, NID_undef};
  X509_REQ_set_extension_nids(only_ms);
  // The request holds its extensions under NID_ext_req, which is not in the list just set, so they
  // are not seen.
  EXPECT_EQ(X509_REQ_get_extensions(fresh), nullptr);
  // The setting is global and not tied to a request. Passing null brings back the default list,
  // without which later reads would still accept only the one type.
  X509_REQ_set_extension_nids(nullptr);
  EXPECT_EQ(X509_REQ_get_extension_nids()[0], NID_ext_req);

  // Removing an attribute re-encodes the request.
  X509_ATTRIBUTE_free(X509_REQ_delete_attr(fresh, 0));
  back = from_der(der_of(fresh, i2d_X509_REQ), d2i_X509_REQ);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(X509_REQ_get_attr_count(back), 1);
  X509_REQ_free(back);
  X509_REQ_free(fresh);
  free_ext_list(exts);
  X509_REQ_free(r);
}

// Offsets and total lengths of the elements inside the constructed element at pos (short and
// long definite lengths only, as in these fixtures).
std::vector<std::pair<size_t, size_t>> children(const std::vector<uint8_t>& d, size_t pos) {
  // Returns the content length of the element at `at` and stores the size of its header. It
  // expects a tag of one byte, so the length starts at at + 1, and it makes no bounds checks, so
  // it is meant for well-formed data only.
  auto header = [&](size_t at, size_t* hlen) {
    size_t n = d[at + 1];
    *hlen = 2;
    // With the high bit set, the low seven bits say how many length bytes follow, highest first.
    // For 30 82 01 0a, k is 2, n becomes 0x010a = 266 and the header takes 4 bytes.
    if (n & 0x80) {
      const size_t k = n & 0x7f;
      n = 0;
      for (size_t i = 0; i < k; ++i) n = (n << 8) | d[at + 2 + i];
      *hlen += k;
    }
    return n;
  };
  size_t h = 0;
  const size_t end = pos + header(pos, &h) + h;
  std::vector<std::pair<size_t, size_t>> out;
  for (size_t at = pos + h; at < end;) {
    size_t hh = 0;
    const size_t n = header(at, &hh);
    // Each pair holds the offset and the full size with header, so their sum is where the next
    // sibling begins.
    out.emplace_back(at, hh + n);
    at += hh + n;
  }
  return out;
}

// The request information keeps the bytes it was read from, even where they are not DER (here:
// an attribute SET in the wrong order), until a setter marks it modified.
TEST_F(X509Records, RequestInfoKeepsReceivedBytesUntilModified) {
  const auto der = file_bytes("x509/certtool_req.der");
  // The first child of the request is the signed information; its fourth child, after version,
  // subject and key, holds the attributes.
  const auto info = children(der, 0).at(0);
  const auto attrs = children(der, info.first).at(3);
  // 0xa0 is the constructed context tag 0 that marks the attributes, so this confirms that the
  // right element was reached.
  ASSERT_EQ(der[attrs.first], 0xa0);
  const auto parts = children(der, attrs.first);
  ASSERT_EQ(parts.size(), 2u);
  // Builds the request anew from four pieces: the bytes before the attributes, the second
  // attribute, the first attribute and the rest. The enclosing lengths stay correct because only
  // the order changes.
  std::vector<uint8_t> swapped(der.begin(), der.begin() + parts[0].first);
  swapped.insert(swapped.end(), der.begin() + parts[1].first,
                 der.begin() + parts[1].first + parts[1].second);
  swapped.insert(swapped.end(), der.begin() + parts[0].first,
                 der.begin() + parts[0].first + parts[0].second);
  swapped.insert(swapped.end(), der.begin() + parts[1].first + parts[1].second, der.end());
  ASSERT_EQ(swapped.size(), der.size());
  // If the two attributes were identical the swap would change nothing, and the checks below would
  // prove nothing.
  ASSERT_NE(swapped, der);

  X509_REQ* r = from_der(swapped, d2i_X509_REQ);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(to_hex(der_of(r, i2d_X509_REQ)), to_hex(swapped));
  // A copy must keep the received order as well.
  X509_REQ* copy = X509_REQ_dup(r);
  EXPECT_EQ(to_hex(der_of(copy, i2d_X509_REQ)), to_hex(swapped));
  X509_REQ_free(copy);
  ASSERT_TRUE(X509_REQ_set_version(r, 0));  // the same value, but the record is now modified
  // Encoding afresh sorts the SET, which gives back the exact bytes of the original file.
  EXPECT_EQ(to_hex(der_of(r, i2d_X509_REQ)), to_hex(der));
  X509_REQ_free(r);
}

// A new certificate built with the setters; certtool reads it back.
TEST_F(X509Records, BuiltCertificateReadsBackInCerttool) {
  X509* g = from_der(file_bytes("x509/go_cert.der"), d2i_X509);
  ASSERT_NE(g, nullptr);
  X509* x = X509_new();
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->ex_pathlen, -1);
  EXPECT_EQ(x->valid, 0);
  ASSERT_TRUE(X509_set_version(x, 2));
  ASN1_INTEGER* serial = ASN1_INTEGER_new();
  ASN1_INTEGER_set(serial, 0x7654321);
  ASSERT_TRUE(X509_set_serialNumber(x, serial));
  // The old value and the new one are the same object here, so a setter that released the old one
  // before copying would read freed memory.
  ASSERT_TRUE(X509_set_serialNumber(x, X509_get_serialNumber(x)));  // the same object
  EXPECT_EQ(X509_set_serialNumber(x, nullptr), 0);
  X509_NAME* subject = make_name({{"C", V_ASN1_PRINTABLESTRING, "NZ", 0},
                                  {"CN", V_ASN1_UTF8STRING, "built", 0}});
  ASSERT_TRUE(X509_set_subject_name(x, subject));
  ASSERT_TRUE(X509_set_issuer_name(x, X509_get_issuer_name(g)));
  ASSERT_TRUE(X509_set_notBefore(x, X509_get_notBefore(g)));
  ASSERT_TRUE(X509_set_notAfter(x, X509_get_notAfter(g)));
  // The key, the algorithms and the signature are put in by hand. The old parts are freed first
  // and the new ones are copies, so that x and g can each be freed in full. The signature was made
  // over other contents; this test only needs it to be readable.
  X509_PUBKEY_free(x->cert_info->key);
  x->cert_info->key = from_der(der_of(g->cert_info->key, i2d_X509_PUBKEY), d2i_X509_PUBKEY);
  // The algorithm is stored twice, inside the signed part and next to the signature, and both are
  // set to the same value.
  X509_ALGOR_free(x->cert_info->signature);
  x->cert_info->signature = X509_ALGOR_dup(g->sig_alg);
  X509_ALGOR_free(x->sig_alg);
  x->sig_alg = X509_ALGOR_dup(g->sig_alg);
  ASN1_BIT_STRING_set(x->signature, g->signature->data, g->signature->length);
  // Position -1 appends, so the extensions keep the order they have in g.
  for (int i = 0; i < X509_get_ext_count(g); ++i) ASSERT_TRUE(X509_add_ext(x, X509_get_ext(g, i), -1));
  // The removed extension is handed back and must be freed by the caller.
  X509_EXTENSION_free(X509_delete_ext(x, X509_get_ext_by_NID(x, NID_subject_key_identifier, -1)));
  EXPECT_EQ(X509_get_ext_count(x), X509_get_ext_count(g) - 1);

  const auto der = der_of(x, i2d_X509);
  ASSERT_FALSE(der.empty());
  X509* back = from_der(der, d2i_X509);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(oneline(X509_get_subject_name(back)), "/C=NZ/CN=built");
  EXPECT_STREQ(back->name, "/C=NZ/CN=built");
  EXPECT_EQ(X509_get_version(back), 2);
  EXPECT_EQ(ASN1_INTEGER_get(X509_get_serialNumber(back)), 0x7654321);
  X509_free(back);

  OV_REQUIRE_TOOL("certtool");
  // mkstemp replaces the X characters in place, so the name has to be a writable array.
  char path[] = "/tmp/ov_x509_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  // The stream takes over the descriptor, so fclose closes both. It also writes out buffered data,
  // which must happen before certtool opens the file.
  FILE* f = fdopen(fd, "wb");
  fwrite(der.data(), 1, der.size(), f);
  fclose(f);
  std::string out;
  run_command(std::string("certtool --certificate-info --inder --infile ") + path, &out);
  // The file is removed before the checks, so a failed check does not leave it behind.
  remove(path);
  EXPECT_NE(out.find("Subject: CN=built,C=NZ"), std::string::npos) << out;
  // 0x7654321 has seven digits, and certtool prints whole bytes, hence the zero in front.
  EXPECT_NE(out.find("Serial Number (hex): 07654321"), std::string::npos) << out;
  EXPECT_NE(out.find("Issuer: EMAIL=Ops@Example.COM"), std::string::npos) << out;

  ASN1_INTEGER_free(serial);
  X509_NAME_free(subject);
  X509_free(x);
  X509_free(g);
}

TEST_F(X509Records, StateReferencesAndApplicationData) {
  // Static, because the callback is passed as a plain function pointer and its lambda can't
  // capture anything.
  static int freed = 0;
  const int idx = X509_get_ex_new_index(
      7, nullptr, nullptr, nullptr,
      [](void*, void* ptr, CRYPTO_EX_SLOTS*, int, long argl, void*) {
        // The slot stays registered, so the callback can also run for certificates that never set
        // it; their null pointer keeps them out of the count. The 7 is the value given at
        // registration, coming back as argl.
        if (ptr != nullptr && argl == 7) ++freed;
      });
  ASSERT_GE(idx, 0);
  X509* x = from_der(file_bytes("x509/go_cert.der"), d2i_X509);
  ASSERT_NE(x, nullptr);
  int value = 0;
  // The slot holds the address of a local variable. Only the address is compared, and the callback
  // does not free it.
  ASSERT_TRUE(X509_set_ex_data(x, idx, &value));
  EXPECT_EQ(X509_get_ex_data(x, idx), &value);
  CRYPTO_add(&x->references, 1, CRYPTO_LOCK_X509);
  X509_free(x);
  // The first free merely drops a reference, so the application data must still be in place. The
  // callback runs once, when the last reference goes.
  EXPECT_EQ(freed, 0);
  EXPECT_EQ(x->references, 1);
  X509_free(x);
  EXPECT_EQ(freed, 1);

  // Decoding into a reused certificate refreshes the one-line subject.
  x = from_der(file_bytes("x509/go_cert.der"), d2i_X509);
  const auto ct = file_bytes("x509/certtool_cert.der");
  // The decoder moves this pointer forward, so it gets a variable of its own.
  const unsigned char* p = ct.data();
  X509* same = d2i_X509(&x, &p, static_cast<long>(ct.size()));
  // The object passed in is filled again and returned, so x remains the one pointer to free.
  ASSERT_EQ(same, x);
  EXPECT_STREQ(x->name, "/C=GR/O=Certtool Org/OU=Fixtures/CN=certtool ca");
  X509_free(x);
}

TEST_F(X509Records, TrustDataTravelsWithTheCertificate) {
  const auto gd = file_bytes("x509/go_cert.der");
  X509* x = from_der(gd, d2i_X509);
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(to_hex(der_of(x, i2d_X509_AUX)), to_hex(gd));  // no trust data: the certificate
  ASSERT_TRUE(X509_alias_set1(x, reinterpret_cast<const unsigned char*>("my alias"), -1));
  ASSERT_TRUE(X509_keyid_set1(x, reinterpret_cast<const unsigned char*>("\x01\x02"), 2));
  ASSERT_TRUE(X509_add1_trust_object(x, OBJ_nid2obj(NID_server_auth)));
  ASSERT_TRUE(X509_add1_reject_object(x, OBJ_nid2obj(NID_client_auth)));
  unsigned char* both = nullptr;
  // With a null output pointer the encoder allocates the buffer, which is released further down
  // with CRYPTO_free.
  const int n = i2d_X509_AUX(x, &both);
  ASSERT_GT(n, static_cast<int>(gd.size()));
  // The trust data is appended behind the certificate, whose own bytes are unchanged.
  EXPECT_EQ(to_hex(std::vector<uint8_t>(both, both + gd.size())), to_hex(gd));

  const unsigned char* p = both;
  X509* back = d2i_X509_AUX(nullptr, &p, n);
  ASSERT_NE(back, nullptr);
  // The pointer must end behind the trust data and not just behind the certificate.
  EXPECT_EQ(p, both + n);
  int len = 0;
  EXPECT_EQ(std::string(reinterpret_cast<char*>(X509_alias_get0(back, &len))), "my alias");
  EXPECT_EQ(len, 8);
  X509_keyid_get0(back, &len);
  EXPECT_EQ(len, 2);
  EXPECT_EQ(OBJ_obj2nid(static_cast<ASN1_OBJECT*>(sk_value(back->aux->trust, 0))),
            NID_server_auth);
  EXPECT_EQ(OBJ_obj2nid(static_cast<ASN1_OBJECT*>(sk_value(back->aux->reject, 0))),
            NID_client_auth);
  X509_trust_clear(back);
  X509_reject_clear(back);
  // Setting a null alias removes the one that was there.
  ASSERT_TRUE(X509_alias_set1(back, nullptr, 0));
  EXPECT_EQ(X509_alias_get0(back, &len), nullptr);
  X509_free(back);

  // Broken trust data after the certificate fails the whole read and releases the slot.
  std::vector<uint8_t> bad(both, both + gd.size());
  bad.insert(bad.end(), {0x30, 0x03, 0x0c, 0x05, 0x41});
  p = bad.data();
  X509* slot = nullptr;
  EXPECT_EQ(d2i_X509_AUX(&slot, &p, static_cast<long>(bad.size())), nullptr);
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(p, bad.data());
  ERR_clear_error();
  CRYPTO_free(both);

  // A certificate pair holds one or both directions.
  X509_CERT_PAIR* pair = X509_CERT_PAIR_new();
  // The pair owns its copy, and x is still freed on its own at the end.
  pair->forward = X509_dup(x);
  const auto pd = der_of(pair, i2d_X509_CERT_PAIR);
  ASSERT_FALSE(pd.empty());
  EXPECT_EQ(pd[0], 0x30);
  X509_CERT_PAIR* pb = from_der(pd, d2i_X509_CERT_PAIR);
  ASSERT_NE(pb, nullptr);
  // The direction that was never set is left out of the encoding and comes back as null.
  EXPECT_EQ(pb->reverse, nullptr);
  EXPECT_EQ(X509_cmp(pb->forward, x), 0);
  X509_CERT_PAIR_free(pb);
  X509_CERT_PAIR_free(pair);
  X509_free(x);
}

TEST_F(X509Records, ExtensionRecordsAndLists) {
  ASN1_OCTET_STRING* data = ASN1_OCTET_STRING_new();
  ASN1_OCTET_STRING_set(data, reinterpret_cast<const unsigned char*>("\x30\x00"), 2);
  X509_EXTENSION* e = X509_EXTENSION_create_by_NID(nullptr, NID_basic_constraints, 1, data);
  ASSERT_NE(e, nullptr);
  // True is stored as 255, the 0xff that DER uses, and appears as 0101ff in the encoding below.
  EXPECT_EQ(e->critical, 255);
  EXPECT_EQ(to_hex(der_of(e, i2d_X509_EXTENSION)), "300c0603551d130101ff04023000");
  ASSERT_TRUE(X509_EXTENSION_set_critical(e, 0));
  EXPECT_EQ(e->critical, -1);
  EXPECT_EQ(X509_EXTENSION_get_critical(e), 0);
  // False is the default and is therefore left out: the three bytes 0101ff are gone and the length
  // falls from 0x0c to 0x09.
  EXPECT_EQ(to_hex(der_of(e, i2d_X509_EXTENSION)), "30090603551d1304023000");
  EXPECT_EQ(X509_EXTENSION_create_by_NID(nullptr, 99999, 0, data), nullptr);
  expect_error(ERR_LIB_X509, X509_F_X509_EXTENSION_CREATE_BY_NID, X509_R_UNKNOWN_NID);

  PTR_STACK* list = nullptr;
  // The first call creates the list. It stores a copy of e, so e can be changed and added again
  // below without altering this entry.
  ASSERT_NE(X509v3_add_ext(&list, e, -1), nullptr);
  ASSERT_TRUE(X509_EXTENSION_set_critical(e, 1));
  ASSERT_TRUE(X509_EXTENSION_set_object(e, OBJ_nid2obj(NID_key_usage)));
  ASSERT_NE(X509v3_add_ext(&list, e, 0), nullptr);   // in front
  // The list is now key usage (critical), basic constraints (not critical), key usage (critical).
  // The index checks that follow rely on this order.
  ASSERT_NE(X509v3_add_ext(&list, e, 99), nullptr);  // out of range appends
  EXPECT_EQ(X509v3_get_ext_count(list), 3);
  EXPECT_EQ(X509v3_get_ext_by_NID(list, NID_basic_constraints, -1), 1);
  // The search starts behind the given index, so the match at 0 is passed over.
  EXPECT_EQ(X509v3_get_ext_by_NID(list, NID_key_usage, 0), 2);
  // An unknown NID gives -2, which sets it apart from -1 for a known type that isn't in the list.
  EXPECT_EQ(X509v3_get_ext_by_NID(list, 99999, -1), -2);
  EXPECT_EQ(X509v3_get_ext_by_critical(list, 0, -1), 1);
  // Any value other than 0 asks for critical entries, so 5 works like 1; starting behind index 0,
  // the next one is at 2.
  EXPECT_EQ(X509v3_get_ext_by_critical(list, 5, 0), 2);
  EXPECT_EQ(X509v3_get_ext(list, 3), nullptr);
  X509_EXTENSION_free(X509v3_delete_ext(list, 0));
  EXPECT_EQ(X509v3_delete_ext(list, 5), nullptr);
  // With the front entry gone, the remaining critical one has moved from index 2 to 1.
  EXPECT_EQ(X509v3_get_ext_by_critical(list, 1, -1), 1);
  EXPECT_EQ(X509v3_add_ext(nullptr, e, 0), nullptr);
  ERR_clear_error();
  // The SEQUENCE OF form on its own.
  const auto der = der_of(list, i2d_X509_EXTENSIONS);
  PTR_STACK* back = from_der(der, d2i_X509_EXTENSIONS);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(X509v3_get_ext_count(back), 2);
  free_ext_list(back);
  free_ext_list(list);
  X509_EXTENSION_free(e);
  ASN1_OCTET_STRING_free(data);
}

TEST_F(X509Records, AttributeRecords) {
  X509_ATTRIBUTE* a = X509_ATTRIBUTE_create_by_txt(
      nullptr, "challengePassword", CHARFORM_ASCII,
      reinterpret_cast<const unsigned char*>("secret"), -1);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(X509_ATTRIBUTE_count(a), 1);
  EXPECT_EQ(OBJ_obj2nid(X509_ATTRIBUTE_get0_object(a)), NID_pkcs9_challengePassword);
  // The caller names the type it expects. A different type gives null and an error, as the next
  // check shows, instead of data that would be misread.
  ASN1_STRING* s = static_cast<ASN1_STRING*>(
      X509_ATTRIBUTE_get0_data(a, 0, V_ASN1_PRINTABLESTRING, nullptr));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(s->data), s->length), "secret");
  EXPECT_EQ(X509_ATTRIBUTE_get0_data(a, 0, V_ASN1_UTF8STRING, nullptr), nullptr);
  expect_error(ERR_LIB_X509, X509_F_X509_ATTRIBUTE_GET0_DATA, X509_R_WRONG_TYPE);
  EXPECT_EQ(X509_ATTRIBUTE_get0_type(a, 1), nullptr);
  // A second value: a copy of an existing object (len -1).
  ASSERT_TRUE(X509_ATTRIBUTE_set1_data(a, V_ASN1_OBJECT, OBJ_nid2obj(NID_commonName), -1));
  EXPECT_EQ(X509_ATTRIBUTE_count(a), 2);
  const auto der = der_of(a, i2d_X509_ATTRIBUTE);
  // SET OF in DER order: the OBJECT (tag 6) sorts before the PrintableString (tag 19).
  EXPECT_EQ(to_hex(der), "301a06092a864886f70d010907310d0603550403130673656372" "6574");
  X509_ATTRIBUTE* back = from_der(der, d2i_X509_ATTRIBUTE);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(X509_ATTRIBUTE_count(back), 2);
  X509_ATTRIBUTE_free(back);

  // The legacy single-value form is written as a bare value; reading it back is refused (an
  // ANY cannot be an alternative the codec tries), cleanly.
  back = X509_ATTRIBUTE_new();
  ASSERT_TRUE(X509_ATTRIBUTE_set1_object(back, OBJ_nid2obj(NID_pkcs9_challengePassword)));
  back->single = 1;
  back->value.single = ASN1_TYPE_new();
  ASN1_STRING* one = ASN1_STRING_type_new(V_ASN1_PRINTABLESTRING);
  ASN1_STRING_set(one, "s1", 2);
  ASN1_TYPE_set(back->value.single, V_ASN1_PRINTABLESTRING, one);
  // The accessors treat the bare value like a list with one entry.
  EXPECT_EQ(X509_ATTRIBUTE_count(back), 1);
  EXPECT_NE(X509_ATTRIBUTE_get0_type(back, 0), nullptr);
  const auto single = der_of(back, i2d_X509_ATTRIBUTE);
  // The string follows the object identifier directly, without the SET header 31 that the form
  // above has.
  EXPECT_EQ(to_hex(single), "300f06092a864886f70d01090713027331");
  X509_ATTRIBUTE_free(back);
  EXPECT_EQ(from_der(single, d2i_X509_ATTRIBUTE), nullptr);
  ERR_clear_error();

  PTR_STACK* list = nullptr;
  // The list gets a copy, so a is freed separately at the end.
  ASSERT_NE(X509at_add1_attr(&list, a), nullptr);
  ASSERT_NE(X509at_add1_attr_by_NID(&list, NID_pkcs9_unstructuredName, V_ASN1_IA5STRING,
                                    reinterpret_cast<const unsigned char*>("u"), 1),
            nullptr);
  EXPECT_EQ(X509at_add1_attr_by_txt(&list, "bogus name", V_ASN1_IA5STRING,
                                    reinterpret_cast<const unsigned char*>("u"), 1),
            nullptr);
  EXPECT_TRUE(
      queue_has(ERR_LIB_X509, X509_F_X509_ATTRIBUTE_CREATE_BY_TXT, X509_R_INVALID_FIELD_NAME));
  // The attribute with the unknown name must not have left anything in the list.
  EXPECT_EQ(X509at_get_attr_count(list), 2);
  EXPECT_EQ(X509at_get_attr_by_NID(list, NID_pkcs9_unstructuredName, -1), 1);
  // No further match behind index 1 gives -1, while the unknown NID on the next line gives -2.
  EXPECT_EQ(X509at_get_attr_by_NID(list, NID_pkcs9_unstructuredName, 1), -1);
  EXPECT_EQ(X509at_get_attr_by_NID(list, 99999, -1), -2);
  X509_ATTRIBUTE_free(X509at_delete_attr(list, 0));
  EXPECT_EQ(X509at_get_attr_by_OBJ(list, OBJ_nid2obj(NID_pkcs9_unstructuredName), -1), 0);
  EXPECT_EQ(X509at_get_attr(list, 1), nullptr);
  free_attr_list(list);
  X509_ATTRIBUTE_free(a);

  // X509_ATTRIBUTE_create takes over its value.
  ASN1_STRING* v = ASN1_STRING_type_new(V_ASN1_UTF8STRING);
  ASN1_STRING_set(v, "x", 1);
  a = X509_ATTRIBUTE_create(NID_pkcs9_unstructuredName, V_ASN1_UTF8STRING, v);
  ASSERT_NE(a, nullptr);
  // The same pointer comes back, so v was stored and not copied. Freeing the attribute releases it
  // too.
  EXPECT_EQ(X509_ATTRIBUTE_get0_data(a, 0, V_ASN1_UTF8STRING, nullptr), v);
  X509_ATTRIBUTE_free(a);
}

TEST_F(X509Records, SignedPublicKeyAndChallenge) {
  X509* g = from_der(file_bytes("x509/go_cert.der"), d2i_X509);
  ASSERT_NE(g, nullptr);
  NETSCAPE_SPKI* spki = NETSCAPE_SPKI_new();
  ASSERT_NE(spki, nullptr);
  X509_PUBKEY_free(spki->spkac->pubkey);
  // Encoding and decoding makes a separate copy of the key, so that spki and g can each be freed
  // in full.
  spki->spkac->pubkey = from_der(der_of(g->cert_info->key, i2d_X509_PUBKEY), d2i_X509_PUBKEY);
  ASN1_STRING_set(spki->spkac->challenge, "challenge", -1);
  X509_ALGOR_free(spki->sig_algor);
  spki->sig_algor = X509_ALGOR_dup(g->sig_alg);
  ASN1_BIT_STRING_set(spki->signature, g->signature->data, g->signature->length);
  const auto der = der_of(spki, i2d_NETSCAPE_SPKI);
  char* b64 = NETSCAPE_SPKI_b64_encode(spki);
  ASSERT_NE(b64, nullptr);
  // Base64 cross-checked by the decoder of a different family: EVP's block decoder.
  std::vector<unsigned char> raw(strlen(b64));
  const int n = EVP_DecodeBlock(raw.data(), reinterpret_cast<unsigned char*>(b64),
                                static_cast<int>(strlen(b64)));
  // The block decoder counts padding as zero bytes, so n can exceed the real length by up to 2. A
  // 100-byte record would give 102, hence the comparison of only the first der.size() bytes.
  ASSERT_GE(n, static_cast<int>(der.size()));
  EXPECT_EQ(to_hex(std::vector<uint8_t>(raw.begin(), raw.begin() + der.size())), to_hex(der));
  NETSCAPE_SPKI* back = NETSCAPE_SPKI_b64_decode(b64, -1);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(to_hex(der_of(back, i2d_NETSCAPE_SPKI)), to_hex(der));
  NETSCAPE_SPKI_free(back);
  CRYPTO_free(b64);
  // "!" is not in the base64 alphabet, so decoding must stop there with its own error and not
  // reach the DER parser.
  EXPECT_EQ(NETSCAPE_SPKI_b64_decode("!!!!", 4), nullptr);
  expect_error(ERR_LIB_X509, X509_F_NETSCAPE_SPKI_B64_DECODE, X509_R_BASE64_DECODE_ERROR);
  NETSCAPE_SPKI_free(spki);
  X509_free(g);
}

// Every certificate of the system's CA bundle decodes, re-encodes to its own bytes and keeps a
// name that a copy compares equal to.
TEST_F(X509Records, SystemBundleRoundTrips) {
  std::ifstream in("/etc/ssl/certs/ca-certificates.crt");
  if (!in) GTEST_SKIP() << "no CA bundle on this machine";
  std::string line, b64;
  // Also serves as the certificate's index in failure messages.
  int count = 0;
  bool inside = false;
  while (std::getline(in, line)) {
    // Matches at the start of the line only, so characters behind the marker do no harm.
    if (line.rfind("-----BEGIN CERTIFICATE-----", 0) == 0) {
      inside = true;
      b64.clear();
      continue;
    }
    if (line.rfind("-----END CERTIFICATE-----", 0) == 0) {
      inside = false;
      std::vector<unsigned char> der(b64.size());
      int n = EVP_DecodeBlock(der.data(), reinterpret_cast<const unsigned char*>(b64.data()),
                              static_cast<int>(b64.size()));
      ASSERT_GT(n, 0);
      der.resize(static_cast<size_t>(n));
      const unsigned char* p = der.data();
      // n may still include padding bytes, but the decoder stops at the end of the certificate,
      // and the distance p has moved gives its true size.
      X509* x = d2i_X509(nullptr, &p, n);
      ASSERT_NE(x, nullptr) << "certificate " << count;
      const size_t used = static_cast<size_t>(p - der.data());
      der.resize(used);  // base64 padding decodes to trailing zero bytes
      EXPECT_EQ(to_hex(der_of(x, i2d_X509)), to_hex(der)) << "certificate " << count;
      X509_NAME* copy = X509_NAME_dup(X509_get_subject_name(x));
      EXPECT_EQ(X509_NAME_cmp(copy, X509_get_subject_name(x)), 0);
      EXPECT_EQ(X509_NAME_hash(copy), X509_subject_name_hash(x));
      X509_NAME_free(copy);
      X509_free(x);
      ++count;
      continue;
    }
    // getline has removed the line ends, so the pieces join into one base64 text. Lines outside
    // the markers are skipped.
    if (inside) b64 += line;
  }
  // Guards against a bundle that opens but yields no certificates, in which case the loop would
  // pass without checking anything.
  EXPECT_GT(count, 10);
}

}  // namespace
}  // namespace ov::test
