// tests/eckey/print_test.cpp: the text of EC keys and parameters, byte for byte against the
// texts print_expect.py formats from the fixtures' values, and the public-key lines of the
// certificate, request and public-key-and-challenge printers for EC, RSA and DSA keys.
#include <gtest/gtest.h>

#include <functional>

#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/objects.h>
#include <orvane/x509.h>

#include "tests/eckey/eckey_helpers.h"
#include "tests/support/err_queue.h"
#include "tests/support/temp_file.h"

namespace ov::test {
namespace {

class EcPrintTest : public ErrQueueTest {};

// Runs a printer against a fresh memory BIO, checks its return value against want and hands back
// whatever was written, also after a failure, so a failing printer can be checked for stray
// output. The check is an EXPECT because gtest's ASSERT macros need a function returning void.
std::string capture(const std::function<int(BIO*)>& print, int want = 1) {
  BioPtr b(BIO_new(BIO_s_mem()));
  EXPECT_EQ(print(b.get()), want);
  return bio_text(b.get());
}

// The decoder advances the pointer it is given, hence the local copy. Returns null when the bytes
// don't decode; otherwise the caller frees the group with EC_GROUP_free.
EC_GROUP* group_of(const std::vector<uint8_t>& der) {
  const unsigned char* p = der.data();
  return d2i_ECPKParameters(nullptr, &p, static_cast<long>(der.size()));
}

TEST_F(EcPrintTest, KeysAndParametersByteForByte) {
  EcPtr ec(fixture_ec());
  EXPECT_EQ(capture([&](BIO* b) { return EC_KEY_print(b, ec.get(), 0); }),
            eckey_fixture("print_key.txt"));

  // The explicit curve of the PKCS#8 fixture, under its heading.
  const auto p8 = eckey_bytes("ec_p8_explicit.der");
  const unsigned char* p = p8.data();
  P8Ptr rec(d2i_PKCS8_PRIV_KEY_INFO(nullptr, &p, static_cast<long>(p8.size())));
  ASSERT_TRUE(rec);
  PkeyPtr k(EVP_PKCS82PKEY(rec.get()));
  ASSERT_TRUE(k);
  // The EC key is borrowed from k, which still owns it, so it is not freed here.
  EXPECT_EQ(capture([&](BIO* b) { return ECParameters_print(b, k->pkey.ec); }),
            eckey_fixture("print_explicit.txt"));

  // A seed is printed after the cofactor; the stream form writes the same.
  EC_GROUP* seeded = group_of(eckey_bytes("ec_params_seed.der"));
  ASSERT_NE(seeded, nullptr);
  EXPECT_EQ(capture([&](BIO* b) { return ECPKParameters_print(b, seeded, 2); }),
            eckey_fixture("print_seed.txt"));
  TempFile tmp;
  FILE* f = fopen(tmp.c_str(), "wb");
  ASSERT_EQ(ECPKParameters_print_fp(f, seeded, 2), 1);
  // Closing flushes the buffered stream; reading the file back before this could find it short or
  // empty.
  fclose(f);
  EXPECT_EQ(read_file(tmp.path()), eckey_fixture("print_seed.txt"));
  EC_GROUP_free(seeded);
}

TEST_F(EcPrintTest, BinaryCurveAndFailures) {
  // sect163k1 spelled out: x^163 + x^7 + x^6 + x^3 + 1 (SEC 2), a pentanomial basis, cofactor 2.
  EC_GROUP* g = EC_GROUP_new_by_curve_name(NID_sect163k1);
  ASSERT_NE(g, nullptr);
  // Printed before the named-curve flag is set, so the parameters come out in full.
  const std::string t = capture([&](BIO* b) { return ECPKParameters_print(b, g, 0); });
  // A search limited to position 0 finds only a prefix, so 0 means the text starts this way. The
  // polynomial has 164 bits, hence 21 bytes, 15 on the first row and 6 on the second: the leading
  // 08 is bit 3 above 20 whole bytes, 20 * 8 + 3 = 163, and the final c9 is 1100 1001, giving x^7,
  // x^6, x^3 and 1.
  EXPECT_EQ(t.rfind("Field Type: characteristic-two-field\nBasis Type: ppBasis\nPolynomial:\n"
                    "    08:00:00:00:00:00:00:00:00:00:00:00:00:00:00:\n"
                    "    00:00:00:00:00:c9\n",
                    0),
            0u)
      << t;
  EXPECT_NE(t.find("Cofactor:  2 (0x2)\n"), std::string::npos);
  EC_GROUP_set_asn1_flag(g, OPENSSL_EC_NAMED_CURVE);
  // With the flag set the same group shrinks to its name; the last argument is the indent, seen
  // here as three spaces.
  EXPECT_EQ(capture([&](BIO* b) { return ECPKParameters_print(b, g, 3); }),
            "   ASN1 OID: sect163k1\n");
  EC_GROUP_free(g);

  // A key without a group or point prints nothing and says so.
  EcPtr bare(EC_KEY_new());
  EXPECT_EQ(capture([&](BIO* b) { return EC_KEY_print(b, bare.get(), 0); }, 0), "");
  expect_error(ERR_LIB_EC, EC_F_EC_KEY_PRINT, ERR_R_PASSED_NULL_PARAMETER);
  EXPECT_EQ(capture([&](BIO* b) { return ECParameters_print(b, bare.get()); }, 0), "");
  expect_error(ERR_LIB_EC, EC_F_ECPARAMETERS_PRINT, ERR_R_PASSED_NULL_PARAMETER);
}

// Cuts the public-key section out of a certificate's text, from its heading up to the extensions,
// or to the end of the text if there are none. The heading must be present: otherwise at is npos
// and substr throws std::out_of_range.
std::string key_block(const std::string& text) {
  const size_t at = text.find("        Subject Public Key Info:\n");
  const size_t end = text.find("        X509v3", at);
  return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

TEST_F(EcPrintTest, CertificateAndRequestKeyLines) {
  const auto cert_der = eckey_bytes("ec_cert.der");
  const unsigned char* p = cert_der.data();
  Owned<X509, X509_free> x(d2i_X509(nullptr, &p, static_cast<long>(cert_der.size())));
  ASSERT_TRUE(x);
  // One expected text serves both the certificate and the request, so the two printers must agree
  // on all the lines below the heading.
  const std::string pub16 = eckey_fixture("print_pub16.txt");
  EXPECT_EQ(key_block(capture([&](BIO* b) { return X509_print(b, x.get()); })),
            "        Subject Public Key Info:\n            Public Key Algorithm: id-ecPublicKey\n"
            "            EC Public Key:\n" +
                pub16);
  const auto req_der = eckey_bytes("ec_req.der");
  // Decoding the certificate moved p past its end, so it is pointed at the new buffer.
  p = req_der.data();
  Owned<X509_REQ, X509_REQ_free> req(d2i_X509_REQ(nullptr, &p, static_cast<long>(req_der.size())));
  ASSERT_TRUE(req);
  const std::string rt = capture([&](BIO* b) { return X509_REQ_print(b, req.get()); });
  // A request's EC heading ends in a space.
  EXPECT_NE(rt.find("            Public Key Algorithm: id-ecPublicKey\n"
                    "            EC Public Key: \n" + pub16),
            std::string::npos)
      << rt;

  // RSA and DSA keys of the other fixtures.
  const auto rsa_cert = read_file(std::string(OV_TEST_DATA) + "/x509/certtool_cert.der");
  p = reinterpret_cast<const unsigned char*>(rsa_cert.data());
  Owned<X509, X509_free> rx(d2i_X509(nullptr, &p, static_cast<long>(rsa_cert.size())));
  ASSERT_TRUE(rx);
  const std::string rsa_text = capture([&](BIO* b) { return X509_print(b, rx.get()); });
  EXPECT_NE(rsa_text.find("            RSA Public Key: ("), std::string::npos) << rsa_text;
  // The leading newline pins the indent to exactly 16 spaces; without it a deeper indent would
  // match too.
  EXPECT_NE(rsa_text.find("\n                Modulus ("), std::string::npos);
  EXPECT_NE(rsa_text.find("\n                Exponent: 65537 (0x10001)\n"), std::string::npos);

  // A key that cannot be decoded: the line and the reasons, the queue left empty.
  ASN1_BIT_STRING_set(x->cert_info->key->public_key, const_cast<unsigned char*>(
                          reinterpret_cast<const unsigned char*>("\x04\x01")), 2);
  // The earlier print can leave the decoded key cached here, and the printer would then never look
  // at the new bits. The pointer is cleared so that freeing the certificate doesn't release the
  // key again.
  EVP_PKEY_free(x->cert_info->key->pkey);
  x->cert_info->key->pkey = nullptr;
  const std::string bad = capture([&](BIO* b) { return X509_print(b, x.get()); });
  EXPECT_NE(bad.find("            Public Key Algorithm: id-ecPublicKey\n"
                     "            Unable to load Public Key\n"),
            std::string::npos)
      << bad;
  // The reasons are written into the certificate's own text, so the failing function's name is
  // looked for there.
  EXPECT_NE(bad.find(":X509_PUBKEY_get:"), std::string::npos);
  EXPECT_EQ(ERR_peek_error(), 0u);
}

TEST_F(EcPrintTest, SpkiKeyLines) {
  const auto dsa_der = read_file(std::string(OV_TEST_DATA) + "/pkey/dsa_spki.der");
  const auto ec_der = eckey_fixture("ec_spki.der");
  const struct {
    // A reference, so the strings above must outlive the rows. The EC value opens with the point
    // marker 04, while the DSA value is a plain integer with no marker.
    const std::string& der;
    const char* heading;
  } rows[] = {{ec_der, "  EC Public Key:\n  pub: \n      04:7d:61:"},
              {dsa_der, "  DSA Public Key:\n  pub: \n      2e:08:3e:"}};
  for (const auto& r : rows) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(r.der.data());
    PkeyPtr k(d2i_PUBKEY(nullptr, &p, static_cast<long>(r.der.size())));
    ASSERT_TRUE(k);
    Owned<NETSCAPE_SPKI, NETSCAPE_SPKI_free> spki(NETSCAPE_SPKI_new());
    ASSERT_EQ(NETSCAPE_SPKI_set_pubkey(spki.get(), k.get()), 1);
    // Nothing is signed here, so a signature algorithm is filled in by hand, the old object being
    // released before its pointer is overwritten. The ECDSA identifier serves the DSA row as well,
    // since only the key lines are compared.
    ASN1_OBJECT_free(spki->sig_algor->algorithm);
    spki->sig_algor->algorithm = OBJ_nid2obj(NID_ecdsa_with_SHA1);
    const std::string t = capture([&](BIO* b) { return NETSCAPE_SPKI_print(b, spki.get()); });
    EXPECT_NE(t.find(r.heading), std::string::npos) << t;
  }
}

}  // namespace
}  // namespace ov::test
