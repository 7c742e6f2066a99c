// tests/objects/table_test.cpp: the built-in object table: its checksum totals, its sort orders,
// every entry reachable by id, names and encoding, and names and identifiers cross-checked
// against independent lists (dumpasn1's configuration file and GnuTLS's OID macros).
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <orvane/asn1.h>
#include <orvane/err.h>
#include <orvane/objects.h>

namespace table {
#include "crypto/objects/obj_dat.inc"
}

namespace {

// Tests the table from two sides: the generated arrays, included into their own namespace, are
// inspected directly, and the same data is reached again through the public OBJ_ lookups. The
// first tests pin totals and sort orders, then every entry is looked up by its own keys. The
// interop tests parse files installed on the machine and match them by encoding or dotted number,
// never by position. Names from outside are compared only after reduction to lower-case letters
// and digits, because spelling and punctuation differ between sources.
std::string norm(const std::string& s) {
  std::string out;
  for (unsigned char c : s)
    if (std::isalnum(c)) out += static_cast<char>(std::tolower(c));
  return out;
}

// Copies the content octets so that they can be compared or used as a map key. An entry without an
// encoding gives an empty vector.
std::vector<uint8_t> encoding(const ASN1_OBJECT* o) {
  return std::vector<uint8_t>(o->data, o->data + o->length);
}

// The concatenated content octets of all encodings. The reference total is 5,184 bytes; our
// table holds 11 bytes less, because the encodings of some entries could not be pinned to a
// registration (candidates: RLE, MDC2 and RSA-MDC2 under 2.5.8.3, the OIW RSA arc). The gap is
// pinned here so that any change to the table's encodings shows up, and must shrink to 0.
constexpr long kReferenceLvalues = 5184;
constexpr long kUnresolvedBytes = 11;

TEST(ObjectTable, LvaluesTotal) {
  // Both the size of the shared byte array and the sum of the entries' lengths must be 5184 - 11 =
  // 5173. Bytes in the array that no entry accounts for would make the two differ.
  EXPECT_EQ(static_cast<size_t>(kReferenceLvalues - kUnresolvedBytes), sizeof(table::kLvalues));
  long bytes = 0;
  for (int n = 0; n < 780; ++n) {
    const ASN1_OBJECT* o = OBJ_nid2obj(n);
    if (o != nullptr) bytes += o->length;
  }
  // The loop also asks for ids that have no entry. Any errors those lookups queued are dropped
  // here so that they cannot reach a later test.
  ERR_clear_error();
  EXPECT_EQ(kReferenceLvalues - kUnresolvedBytes, bytes);
}

TEST(ObjectTable, ChecksumTotals) {
  // The totals depend on each other: 780 ids less the 7 holes leave 773 entries, and the 729 with
  // an encoding plus the 44 without make 773 again. Adding an entry therefore changes several of
  // these numbers at once.
  EXPECT_EQ(780, table::kNumNids);
  EXPECT_EQ(773, table::kNumSn);
  EXPECT_EQ(773, table::kNumLn);
  EXPECT_EQ(729, table::kNumObj);

  // The same totals through the public lookups.
  const std::set<int> kHoles = {102, 118, 350, 511, 772, 774, 775};
  std::set<int> holes;
  int sn = 0, ln = 0, encoded = 0, bare = 0;
  for (int n = 0; n < 780; ++n) {
    const ASN1_OBJECT* o = OBJ_nid2obj(n);
    if (o == nullptr) {
      holes.insert(n);
      continue;
    }
    EXPECT_EQ(n, o->nid);
    EXPECT_EQ(0, o->flags);
    sn += o->sn != nullptr;
    ln += o->ln != nullptr;
    if (o->length > 0) {
      ++encoded;
    } else {
      ++bare;
    }
  }
  ERR_clear_error();
  EXPECT_EQ(kHoles, holes);
  EXPECT_EQ(773, sn);
  EXPECT_EQ(773, ln);
  EXPECT_EQ(729, encoded);
  EXPECT_EQ(44, bare);
  // Id 0 counts among the 729 encoded entries, because it carries one zero byte instead of an
  // empty encoding.
  const ASN1_OBJECT* undef = OBJ_nid2obj(0);
  ASSERT_EQ(1, undef->length);
  EXPECT_EQ(0, undef->data[0]);
}

TEST(ObjectTable, SortOrdersAreBytewise) {
  // The sorted arrays hold indexes into kNidObjs, not strings. Comparing as std::string orders the
  // characters as unsigned bytes, independent of the locale.
  auto sn = [](uint16_t i) { return std::string(table::kNidObjs[i].sn); };
  auto ln = [](uint16_t i) { return std::string(table::kNidObjs[i].ln); };
  // is_sorted accepts equal neighbours, so entries that share a name do not break the check.
  EXPECT_TRUE(std::is_sorted(std::begin(table::kSnObjs), std::end(table::kSnObjs),
                             [&](uint16_t a, uint16_t b) { return sn(a) < sn(b); }));
  EXPECT_TRUE(std::is_sorted(std::begin(table::kLnObjs), std::end(table::kLnObjs),
                             [&](uint16_t a, uint16_t b) { return ln(a) < ln(b); }));
  auto enc_less = [](uint16_t a, uint16_t b) {
    const ASN1_OBJECT& x = table::kNidObjs[a];
    const ASN1_OBJECT& y = table::kNidObjs[b];
    // Length decides before content: the two bytes 55 04 sort ahead of the three bytes 2A 03 04,
    // although 55 is greater than 2A. Only equal lengths reach memcmp, which also keeps it within
    // both buffers.
    if (x.length != y.length) return x.length < y.length;
    return memcmp(x.data, y.data, static_cast<size_t>(x.length)) < 0;
  };
  EXPECT_TRUE(std::is_sorted(std::begin(table::kObjObjs), std::end(table::kObjObjs), enc_less));
  // Byte-wise: every upper-case short name sorts before every lower-case one.
  auto pos = [](int nid) {
    // The result is a position in the sorted array, not an id. An id that is not in the array gets
    // the array's size.
    return std::find(std::begin(table::kSnObjs), std::end(table::kSnObjs), nid) -
           std::begin(table::kSnObjs);
  };
  EXPECT_LT(pos(NID_sha1), pos(NID_pkcs9_emailAddress));
  EXPECT_LT(pos(NID_zlib_compression), pos(NID_ac_auditEntity));
  EXPECT_TRUE(std::isupper(static_cast<unsigned char>(sn(table::kSnObjs[0])[0])));
}

TEST(ObjectTable, EveryEntryIsFoundByNameAndEncoding) {
  for (int n = 0; n < 780; ++n) {
    const ASN1_OBJECT* o = OBJ_nid2obj(n);
    if (o == nullptr) continue;
    SCOPED_TRACE(n);
    // Names may repeat ("NULL" twice; identical identifiers such as 1.3): the lookup must
    // land on an entry with the same key.
    const int by_sn = OBJ_sn2nid(o->sn);
    const int by_ln = OBJ_ln2nid(o->ln);
    ASSERT_NE(nullptr, OBJ_nid2obj(by_sn));
    EXPECT_STREQ(o->sn, OBJ_nid2sn(by_sn));
    EXPECT_STREQ(o->ln, OBJ_nid2ln(by_ln));
    // Entries without an encoding have only their names as keys, so the remaining checks do not
    // apply to them.
    if (o->length == 0) continue;
    // The probe has no names and nid 0, so only the encoding can identify it. It borrows the
    // entry's data and lives on the stack, so it is not freed.
    ASN1_OBJECT probe{nullptr, nullptr, 0, o->length, o->data, 0};
    const int by_enc = OBJ_obj2nid(&probe);
    EXPECT_EQ(encoding(o), encoding(OBJ_nid2obj(by_enc)));
    // Text forms: the long name with names, a dotted text that encodes back without.
    char buf[128];
    ASSERT_GT(OBJ_obj2txt(buf, sizeof(buf), &probe, 1), 0);
    // The final 1 here and in OBJ_obj2txt selects the numeric form, so the round trip cannot take
    // a shortcut through a name. The returned object belongs to the test and is freed below.
    ASN1_OBJECT* back = OBJ_txt2obj(buf, 1);
    ASSERT_NE(nullptr, back) << buf;
    EXPECT_EQ(encoding(o), encoding(back));
    ASN1_OBJECT_free(back);
  }
  ERR_clear_error();
}

// Descriptions of dumpasn1.cfg keyed by content octets.
std::map<std::vector<uint8_t>, std::string> load_dumpasn1(const std::string& path) {
  std::map<std::vector<uint8_t>, std::string> out;
  std::ifstream in(path);
  std::string line;
  std::vector<uint8_t> cur;
  // True while cur holds an encoding still waiting for its description. Descriptions seen in any
  // other state are ignored, so each OID line takes at most one.
  bool have = false;
  while (std::getline(in, line)) {
    if (line.rfind("OID = ", 0) == 0) {
      std::istringstream toks(line.substr(6));
      std::vector<std::string> t;
      // Splits at white space and stops at the first token that starts with '#', which drops a
      // trailing comment.
      for (std::string s; toks >> s && s[0] != '#';) t.push_back(s);
      // Reset before parsing, so that an OID line that cannot be read does not pass its
      // description to the previous encoding.
      have = false;
      if (t.size() > 2 && t[0] == "06") {
        cur.clear();
        for (size_t i = 2; i < t.size(); ++i)
          cur.push_back(static_cast<uint8_t>(std::stoul(t[i], nullptr, 16)));
        have = true;
      } else if (!t.empty()) {
        std::string dotted;
        for (const auto& s : t) dotted += (dotted.empty() ? "" : ".") + s;
        const int n = a2d_ASN1_OBJECT(nullptr, 0, dotted.c_str(), -1);
        if (n > 0) {
          cur.assign(static_cast<size_t>(n), 0);
          a2d_ASN1_OBJECT(cur.data(), n, dotted.c_str(), -1);
          have = true;
        }
      }
    } else if (have && line.rfind("Description = ", 0) == 0) {
      std::string desc = line.substr(14);
      // Cuts the text at the first parenthesis, or keeps all of it if there is none. A space left
      // at the end does not matter, since norm removes it.
      desc = desc.substr(0, desc.find('('));
      // emplace keeps the existing value, so the first description wins when an encoding is listed
      // twice.
      out.emplace(cur, desc);
      have = false;
    }
  }
  ERR_clear_error();
  return out;
}

TEST(ObjectTableInterop, NamesMatchDumpasn1) {
  const std::string path = "/etc/dumpasn1/dumpasn1.cfg";
  // A missing file skips the test on a developer's machine but fails it in CI, where the
  // comparison must not silently disappear.
  if (!std::ifstream(path)) {
    if (getenv("CI") != nullptr) FAIL() << "dumpasn1 configuration missing in CI: " << path;
    GTEST_SKIP() << "dumpasn1 not installed";
  }
  const auto cfg = load_dumpasn1(path);
  // Catches a parser that no longer understands the file before the lookups below fail one by one.
  ASSERT_GT(cfg.size(), 1000u);
  // Entries whose dumpasn1 description is one of our names.
  const int same_name[] = {
      3,   4,   5,   6,   7,   8,   9,   10,  13,  14,  15,  16,  17,  18,  19,  20,  27,  28,
      29,  30,  31,  32,  34,  37,  41,  44,  45,  47,  48,  49,  50,  51,  52,  53,  54,  55,
      56,  64,  65,  66,  71,  72,  73,  74,  76,  77,  78,  82,  83,  84,  85,  86,  87,  88,
      89,  90,  99,  100, 101, 103, 104, 105, 106, 107, 108, 112, 113, 116, 117, 120, 125, 127, 129,
      130, 131, 132, 133, 141, 142, 156, 157, 158, 159, 160, 163, 167, 168, 169, 172, 173, 174,
      177, 178, 179, 180, 186, 187, 257, 285, 286, 288, 293, 294, 295, 296, 297, 366, 369, 370,
      371, 377, 391, 396, 397, 398, 400, 401, 402, 403, 406, 407, 409, 410, 411, 412, 413, 414,
      415, 416, 418, 419, 420, 421, 422, 423, 424, 425, 426, 427, 428, 429, 431, 458, 460, 509,
      510, 643, 644, 660, 661, 663, 666, 668, 669, 670, 671, 672, 673, 674, 675, 681, 682, 683,
      684, 685, 686, 688, 689, 690, 693, 694, 695, 696, 699, 701, 702, 703, 704, 705, 706, 707,
      708, 709, 710, 711, 712, 713, 714, 715, 716, 717, 718, 719, 720, 721, 722, 723, 724, 725,
      726, 727, 728, 729, 730, 731, 732, 733, 734, 746, 747, 748, 769, 770, 771, 776, 777};
  for (int nid : same_name) {
    const ASN1_OBJECT* o = OBJ_nid2obj(nid);
    ASSERT_NE(nullptr, o) << nid;
    const auto it = cfg.find(encoding(o));
    ASSERT_NE(cfg.end(), it) << nid << " " << o->sn;
    // Reduces names to a common form: sha-1WithRSAEncryption becomes sha1withrsaencryption.
    // Matching either the short or the long name is enough.
    const std::string d = norm(it->second);
    EXPECT_TRUE(d == norm(o->sn) || d == norm(o->ln)) << nid << " " << o->sn << " / " << o->ln
                                                      << " vs dumpasn1 " << it->second;
  }
  // Entries that dumpasn1 knows under another name.
  const std::pair<int, const char*> other_name[] = {
      {NID_pkcs7_signed, "signedData"},        {NID_pkcs7_enveloped, "envelopedData"},
      {NID_ext_key_usage, "extKeyUsage"},      {NID_delta_crl, "deltaCRLIndicator"},
      {NID_X9_62_id_ecPublicKey, "ecPublicKey"}, {NID_keyBag, "pkcs-12-keyBag"},
      {NID_id_qt_cps, "cps"},                  {NID_id_pkix_OCSP_basic, "ocspBasic"},
      {NID_ms_code_ind, "individualCodeSigning"}, {NID_pbes2, "pkcs5PBES2"},
      {NID_id_pbkdf2, "pkcs5PBKDF2"},          {NID_ms_upn, "universalPrincipalName"},
      {NID_bf_cbc, "blowfishCBC"},
  };
  for (const auto& [nid, want] : other_name) {
    const auto it = cfg.find(encoding(OBJ_nid2obj(nid)));
    ASSERT_NE(cfg.end(), it) << nid;
    EXPECT_EQ(norm(want), norm(it->second)) << nid;
  }
}

TEST(ObjectTableInterop, IdentifiersMatchGnutlsMacros) {
  const char* headers[] = {"/usr/include/gnutls/gnutls.h", "/usr/include/gnutls/x509.h"};
  std::map<std::string, std::string> macros;
  // The first group captures the macro's name and the second its dotted number; macros with any
  // other kind of value do not match. The raw string needs the delimiter re because the pattern
  // itself contains a parenthesis followed by a quote.
  const std::regex def(R"re(^#define\s+(GNUTLS_(?:OID|KP)_\w+)\s+"([0-9.]+)")re");
  for (const char* h : headers) {
    // A header that cannot be opened yields no lines, so absence shows up below as an empty map.
    std::ifstream in(h);
    for (std::string line; std::getline(in, line);) {
      std::smatch m;
      if (std::regex_search(line, m, def)) macros[m[1]] = m[2];
    }
  }
  if (macros.empty()) {
    if (getenv("CI") != nullptr) FAIL() << "GnuTLS development headers missing in CI";
    GTEST_SKIP() << "GnuTLS headers not installed";
  }
  const std::pair<const char*, int> pairs[] = {
      {"GNUTLS_OID_X520_COUNTRY_NAME", NID_countryName},
      {"GNUTLS_OID_X520_ORGANIZATION_NAME", NID_organizationName},
      {"GNUTLS_OID_X520_ORGANIZATIONAL_UNIT_NAME", NID_organizationalUnitName},
      {"GNUTLS_OID_X520_COMMON_NAME", NID_commonName},
      {"GNUTLS_OID_X520_LOCALITY_NAME", NID_localityName},
      {"GNUTLS_OID_X520_STATE_OR_PROVINCE_NAME", NID_stateOrProvinceName},
      {"GNUTLS_OID_X520_INITIALS", NID_initials},
      {"GNUTLS_OID_X520_GENERATION_QUALIFIER", NID_generationQualifier},
      {"GNUTLS_OID_X520_SURNAME", NID_surname},
      {"GNUTLS_OID_X520_GIVEN_NAME", NID_givenName},
      {"GNUTLS_OID_X520_TITLE", NID_title},
      {"GNUTLS_OID_X520_DN_QUALIFIER", NID_dnQualifier},
      {"GNUTLS_OID_X520_PSEUDONYM", NID_pseudonym},
      {"GNUTLS_OID_X520_POSTALCODE", NID_postalCode},
      {"GNUTLS_OID_X520_NAME", NID_name},
      {"GNUTLS_OID_LDAP_DC", NID_domainComponent},
      {"GNUTLS_OID_LDAP_UID", NID_userId},
      {"GNUTLS_OID_PKCS9_EMAIL", NID_pkcs9_emailAddress},
      {"GNUTLS_OID_PKIX_DATE_OF_BIRTH", NID_id_pda_dateOfBirth},
      {"GNUTLS_OID_PKIX_PLACE_OF_BIRTH", NID_id_pda_placeOfBirth},
      {"GNUTLS_OID_PKIX_GENDER", NID_id_pda_gender},
      {"GNUTLS_OID_PKIX_COUNTRY_OF_CITIZENSHIP", NID_id_pda_countryOfCitizenship},
      {"GNUTLS_OID_PKIX_COUNTRY_OF_RESIDENCE", NID_id_pda_countryOfResidence},
      {"GNUTLS_KP_TLS_WWW_SERVER", NID_server_auth},
      {"GNUTLS_KP_TLS_WWW_CLIENT", NID_client_auth},
      {"GNUTLS_KP_CODE_SIGNING", NID_code_sign},
      {"GNUTLS_KP_MS_SMART_CARD_LOGON", NID_ms_smartcard_login},
      {"GNUTLS_KP_EMAIL_PROTECTION", NID_email_protect},
      {"GNUTLS_KP_TIME_STAMPING", NID_time_stamp},
      {"GNUTLS_KP_OCSP_SIGNING", NID_OCSP_sign},
      {"GNUTLS_OID_AIA", NID_info_access},
      {"GNUTLS_OID_AD_OCSP", NID_ad_OCSP},
      {"GNUTLS_OID_AD_CAISSUERS", NID_ad_ca_issuers},
  };
  for (const auto& [macro, nid] : pairs) {
    const auto it = macros.find(macro);
    ASSERT_NE(macros.end(), it) << macro;
    // Goes from the outside number to our id, the reverse of the dumpasn1 test, which starts from
    // our ids.
    EXPECT_EQ(nid, OBJ_txt2nid(it->second.c_str())) << macro << " = " << it->second;
  }
}

}  // namespace
