// tests/x509/print_test.cpp: certificate text of the certtool certificate against the values
// certtool --certificate-info shows (serial, names, dates, signature bytes), the suppression
// flags, serial number forms, the signature block and the auxiliary trust block.
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <orvane/bio.h>
#include <orvane/objects.h>
#include <orvane/x509.h>

#include "tests/support/err_queue.h"
#include "tests/x509/x509_util.h"

namespace {

// Renders certificates, CRLs, requests, trust records and signed key records as text and compares
// the result with literal strings. capture() hands a memory BIO to a print callback and returns
// what was written, along with the callback's return value when asked. The objects are decoded
// from DER fixtures or filled in by direct struct access, so an expected string depends both on
// the object's contents and on the printer's exact indentation. Matches at position 0 pin how the
// output opens, while has() finds a block wherever it stands.
class X509Print : public ov::test::ErrQueueTest {};

template <typename F>
std::string capture(F print, int* ret = nullptr) {
  BIO* b = BIO_new(BIO_s_mem());
  const int r = print(b);
  if (ret != nullptr) *ret = r;
  char* p = nullptr;
  // The control call points p at the BIO's own buffer and returns its length. The bytes therefore
  // have to be copied into the string before BIO_free, and a length of 0 skips p altogether.
  const long n = BIO_ctrl(b, BIO_CTRL_INFO, 0, &p);
  std::string s = n > 0 ? std::string(p, static_cast<size_t>(n)) : std::string();
  BIO_free(b);
  return s;
}

// Position is not checked, so callers put the leading spaces and line ends into part to pin
// indentation and which lines are neighbours.
bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST_F(X509Print, CerttoolCertificate) {
  X509* x = ov::test::from_der(ov::test::file_bytes("x509/certtool_cert.der"), d2i_X509);
  ASSERT_NE(x, nullptr);
  int ret = 0;
  const std::string t = capture([&](BIO* b) { return X509_print(b, x); }, &ret);
  EXPECT_EQ(ret, 1);
  // certtool: "Version: 3", "Serial Number (hex): 1234", validity in UTC.
  EXPECT_EQ(t.rfind("Certificate:\n    Data:\n        Version: 3 (0x2)\n"
                    "        Serial Number: 4660 (0x1234)\n"
                    "        Signature Algorithm: sha256WithRSAEncryption\n"
                    "        Issuer: C=GR, O=Certtool Org, OU=Fixtures, CN=certtool ca\n"
                    "        Validity\n"
                    "            Not Before: Jan  1 20:22:55 2027 GMT\n"
                    "            Not After : Dec 29 20:22:55 2036 GMT\n"
                    "        Subject: C=GR, O=Certtool Org, OU=Fixtures, CN=certtool ca\n"
                    "        Subject Public Key Info:\n"
                    "            Public Key Algorithm: rsaEncryption\n",
                    0),
            0u)
      << t;
  // Both lines are in one search string, so Basic Constraints has to be the first extension
  // printed.
  EXPECT_TRUE(has(t, "        X509v3 extensions:\n            X509v3 Basic Constraints: critical\n"));
  // certtool's signature bytes, 18 a line here: 128 bytes make 7 full lines and one of 2.
  EXPECT_TRUE(has(t, "    Signature Algorithm: sha256WithRSAEncryption\n"
                     "        bf:2a:bd:e2:d1:2b:1b:6c:7e:94:c5:a1:89:62:31:59:67:f5:\n"));
  EXPECT_TRUE(has(t, "        a5:68\n"));
  // Eight spaces, five characters and a line end make 14, so this checks that the signature block
  // closes the whole text.
  EXPECT_EQ(t.substr(t.size() - 14), "        a5:68\n");

  // RFC 2253 names equal certtool's RFC 4514 text.
  const std::string r = capture([&](BIO* b) {
    // The flags name blocks to leave out. Inverting the two sets all the other bits, so only the
    // issuer and subject lines remain.
    return X509_print_ex(b, x, XN_FLAG_RFC2253, ~(X509_FLAG_NO_ISSUER | X509_FLAG_NO_SUBJECT));
  });
  EXPECT_EQ(r,
            "        Issuer: CN=certtool ca,OU=Fixtures,O=Certtool Org,C=GR\n"
            "        Subject: CN=certtool ca,OU=Fixtures,O=Certtool Org,C=GR\n");
  // Multi-line names start on their own line at indent 12.
  const std::string m = capture(
      [&](BIO* b) { return X509_print_ex(b, x, XN_FLAG_MULTILINE, ~X509_FLAG_NO_ISSUER); });
  // rfind with position 0 can only match at the very start, so it returns 0 or npos. That makes it
  // a "starts with" test.
  EXPECT_EQ(m.rfind("        Issuer:\n            countryName               = GR\n", 0), 0u) << m;

  // Every block suppressed: nothing; a failing BIO: 0.
  EXPECT_EQ(capture([&](BIO* b) { return X509_print_ex(b, x, 0, ~0UL); }, &ret), "");
  // Leaving out the blocks is not an error: the call still reports success.
  EXPECT_EQ(ret, 1);
  // The stream form writes the same text.
  FILE* fp = std::tmpfile();
  ASSERT_NE(fp, nullptr);
  EXPECT_EQ(X509_print_fp(fp, x), 1);
  // The file started empty, so the position after printing is the number of bytes written. It must
  // be read before rewind sets it back to 0.
  const long size = std::ftell(fp);
  std::rewind(fp);
  std::string got(static_cast<size_t>(size), '\0');
  ASSERT_EQ(std::fread(got.data(), 1, got.size(), fp), got.size());
  std::fclose(fp);
  EXPECT_EQ(got, t);
  // The digests of pycryptodome (SHA-1 of the subject's DER and of the key bits).
  EXPECT_EQ(capture([&](BIO* b) { return X509_ocspid_print(b, x); }),
            "        Subject OCSP hash: BAC738D45DAAC1F3E0B8D033816ABB39E56480B7\n"
            "        Public key OCSP hash: EDC3F43520C54805E1D9407326439B1131B3C2DA\n");
  // A null BIO discards what it is given and reports the write as done, so printing has to succeed
  // without a buffer behind it.
  BIO* null_sink = BIO_new(BIO_s_null());
  EXPECT_EQ(X509_print(null_sink, x), 1);
  BIO_free(null_sink);
  X509_free(x);
}

TEST_F(X509Print, SerialForms) {
  // A blank certificate is enough, because the mask used below prints nothing but the serial
  // number.
  X509* x = X509_new();
  // Four bytes still print as decimal and hex on one line, while five bytes switch to
  // colon-separated hex on a line of their own. The hex column is the magnitude only; the sign
  // comes from the flag, so "05" with negative set prints as -5 (-0x5).
  const struct {
    const char* hex;
    bool negative;
    const char* out;
  } cases[] = {
      {"7fffffff", false, "        Serial Number: 2147483647 (0x7fffffff)\n"},
      {"05", true, "        Serial Number: -5 (-0x5)\n"},
      {"0102030405", false, "        Serial Number:\n            01:02:03:04:05\n"},
      {"0102030405", true, "        Serial Number:\n             (Negative)01:02:03:04:05\n"},
  };
  for (const auto& c : cases) {
    ASN1_INTEGER* s = x->cert_info->serialNumber;
    const std::string h = c.hex;
    // Eight bytes limit a new case to 16 hex digits.
    unsigned char bytes[8];
    // Takes two digits per byte: "0102030405" has ten, giving the five bytes 1 to 5.
    for (size_t i = 0; i < h.size() / 2; ++i)
      bytes[i] = static_cast<unsigned char>(std::stoi(h.substr(2 * i, 2), nullptr, 16));
    ASSERT_TRUE(ASN1_STRING_set(s, bytes, static_cast<int>(h.size() / 2)));
    // The same integer object serves all cases, so the type is set on each pass. Otherwise a
    // negative case would pass its sign on to the next one.
    s->type = c.negative ? V_ASN1_NEG_INTEGER : V_ASN1_INTEGER;
    EXPECT_EQ(capture([&](BIO* b) { return X509_print_ex(b, x, 0, ~X509_FLAG_NO_SERIAL); }),
              c.out);
  }
  X509_free(x);
}

TEST_F(X509Print, AuxBlock) {
  X509_CERT_AUX* aux = X509_CERT_AUX_new();
  // With an indent of 2 both lines move in by two spaces. The missing lists are reported by name,
  // whereas a missing alias or key id gets no line at all.
  EXPECT_EQ(capture([&](BIO* b) { return X509_CERT_AUX_print(b, aux, 2); }),
            "  No Trusted Uses.\n  No Rejected Uses.\n");
  // The list and strings attached from here on belong to aux, and the single X509_CERT_AUX_free
  // below releases them.
  aux->trust = sk_new_null();
  sk_push(aux->trust, OBJ_nid2obj(NID_server_auth));
  sk_push(aux->trust, OBJ_nid2obj(NID_client_auth));
  aux->alias = ASN1_UTF8STRING_new();
  // A length of -1 means the text is measured up to its terminator; the key id below is binary and
  // gives its length explicitly.
  ASN1_STRING_set(aux->alias, "my cert", -1);
  aux->keyid = ASN1_OCTET_STRING_new();
  ASN1_STRING_set(aux->keyid, "\x01\xab\xff", 3);
  EXPECT_EQ(capture([&](BIO* b) { return X509_CERT_AUX_print(b, aux, 0); }),
            "Trusted Uses:\n  TLS Web Server Authentication, TLS Web Client Authentication\n"
            "No Rejected Uses.\nAlias: my cert\nKey Id: 01:AB:FF\n");
  X509_CERT_AUX_free(aux);
  // A null record is accepted and prints nothing.
  EXPECT_EQ(capture([&](BIO* b) { return X509_CERT_AUX_print(b, nullptr, 0); }), "");
}

}  // namespace

namespace {

TEST_F(X509Print, CerttoolCrl) {
  X509_CRL* crl = ov::test::from_der(ov::test::file_bytes("x509/certtool_crl.der"), d2i_X509_CRL);
  ASSERT_NE(crl, nullptr);
  int ret = 0;
  // The CRL is printed twice: first as decoded, then with its optional parts removed by hand. Its
  // issuer appears in the one-line slash form, unlike the comma-separated form in the certificate
  // text.
  const std::string t = capture([&](BIO* b) { return X509_CRL_print(b, crl); }, &ret);
  EXPECT_EQ(ret, 1);
  // certtool --crl-info: version 2, issuer, update times, revoked serials 11 and 02.
  EXPECT_EQ(t.rfind("Certificate Revocation List (CRL):\n        Version 2 (0x1)\n"
                    "        Signature Algorithm: sha256WithRSAEncryption\n"
                    "        Issuer: /C=GR/O=Certtool Org/OU=Fixtures/CN=certtool ca\n"
                    "        Last Update: Jan  1 20:22:55 2027 GMT\n"
                    "        Next Update: Jan 31 20:22:55 2027 GMT\n",
                    0),
            0u)
      << t;
  EXPECT_TRUE(has(t, "Revoked Certificates:\n    Serial Number: 11\n"
                     "        Revocation Date: Jan  1 20:22:55 2027 GMT\n"
                     "    Serial Number: 02\n"));
  EXPECT_TRUE(has(t, "    Signature Algorithm: sha256WithRSAEncryption\n        "));

  // Without a next update and revoked entries.
  ASN1_TIME_free(crl->crl->nextUpdate);
  // Clearing the pointer selects the printer's "NONE" branch and keeps X509_CRL_free from
  // releasing the time a second time.
  crl->crl->nextUpdate = nullptr;
  // Releases the entries together with the stack. The callback receives void pointers, hence the
  // cast in the lambda.
  sk_pop_free(crl->crl->revoked,
              [](void* r) { X509_REVOKED_free(static_cast<X509_REVOKED*>(r)); });
  crl->crl->revoked = nullptr;
  const std::string e = capture([&](BIO* b) { return X509_CRL_print(b, crl); });
  EXPECT_TRUE(has(e, "        Next Update: NONE\n"));
  // The signature block must follow directly, so nothing may be printed for the absent list beyond
  // this one line.
  EXPECT_TRUE(has(e, "No Revoked Certificates.\n    Signature Algorithm: "));
  X509_CRL_free(crl);
}

}  // namespace

namespace {

TEST_F(X509Print, CerttoolRequestAndSpki) {
  X509_REQ* req = ov::test::from_der(ov::test::file_bytes("x509/certtool_req.der"), d2i_X509_REQ);
  ASSERT_NE(req, nullptr);
  int ret = 0;
  // The version line shows the stored number, 0, for what certtool calls version 1. Certificate
  // and CRL text add one to the number and keep the stored value in the brackets.
  const std::string t = capture([&](BIO* b) { return X509_REQ_print(b, req); }, &ret);
  EXPECT_EQ(ret, 1);
  // certtool --crq-info: version 1, the challenge password, the requested extensions.
  EXPECT_EQ(t.rfind("Certificate Request:\n    Data:\n        Version: 0 (0x0)\n"
                    "        Subject: O=Req Org, CN=certtool request\n"
                    "        Subject Public Key Info:\n"
                    "            Public Key Algorithm: rsaEncryption\n",
                    0),
            0u)
      << t;
  // The extension request is not a plain string, so its attribute line only says that it can't be
  // printed. Its contents appear under their own heading instead.
  EXPECT_TRUE(has(t, "        Attributes:\n"
                     "            challengePassword        :s3cret\n"
                     "            Extension Request        :unable to print attribute\n"
                     "        Requested Extensions:\n"
                     "            X509v3 Subject Alternative Name: \n"));
  EXPECT_TRUE(has(t, "            X509v3 Basic Constraints: critical\n"));
  const std::string r = capture([&](BIO* b) {
    // The blocks to drop are named one by one here, which leaves the subject and the attributes.
    return X509_REQ_print_ex(b, req, XN_FLAG_RFC2253,
                             X509_FLAG_NO_HEADER | X509_FLAG_NO_VERSION | X509_FLAG_NO_PUBKEY |
                                 X509_FLAG_NO_EXTENSIONS | X509_FLAG_NO_SIGDUMP);
  });
  EXPECT_EQ(r, "        Subject: CN=certtool request,O=Req Org\n        Attributes:\n"
               "            challengePassword        :s3cret\n"
               "            Extension Request        :unable to print attribute\n");
  X509_REQ_free(req);

  NETSCAPE_SPKI* spki = NETSCAPE_SPKI_new();
  ASSERT_NE(spki, nullptr);
  // A new record already holds algorithm objects, so the old ones are released before the pointers
  // are replaced.
  ASN1_OBJECT_free(spki->spkac->pubkey->algor->algorithm);
  spki->spkac->pubkey->algor->algorithm = OBJ_nid2obj(NID_rsaEncryption);
  ASN1_OBJECT_free(spki->sig_algor->algorithm);
  spki->sig_algor->algorithm = OBJ_nid2obj(NID_md5WithRSAEncryption);
  ASN1_STRING_set(spki->spkac->challenge, "hello", 5);
  unsigned char sig[20];
  // The values 0 to 19 fill one line of 18 bytes, 00 to 11 in hex, and leave 12 and 13 for a
  // second line.
  for (int i = 0; i < 20; ++i) sig[i] = static_cast<unsigned char>(i);
  ASN1_STRING_set(spki->signature, sig, 20);
  EXPECT_EQ(capture([&](BIO* b) { return NETSCAPE_SPKI_print(b, spki); }, &ret),
            "Netscape SPKI:\n  Public Key Algorithm: rsaEncryption\n"
            "  Unable to load public key\n  Challenge String: hello\n"
            "  Signature Algorithm: md5WithRSAEncryption\n"
            "      00:01:02:03:04:05:06:07:08:09:0a:0b:0c:0d:0e:0f:10:11:\n      12:13\n");
  // Only the key's algorithm was set, not its bits. The printer notes that the key can't be
  // loaded, carries on and still returns success.
  EXPECT_EQ(ret, 1);
  NETSCAPE_SPKI_free(spki);
}

// An attribute whose SET of values is empty (received that way) has no value to print.
TEST_F(X509Print, RequestAttributeWithEmptySet) {
  X509_REQ* req = X509_REQ_new();
  ASSERT_NE(req, nullptr);
  X509_ATTRIBUTE* attr = X509_ATTRIBUTE_new();
  ASSERT_NE(attr, nullptr);
  ASN1_OBJECT_free(attr->object);
  attr->object = OBJ_nid2obj(NID_pkcs9_challengePassword);
  // Zero selects the value.set member of the union, which is the form that can be empty.
  attr->single = 0;
  attr->value.set = sk_new_null();
  // The request owns the attribute from here, so it is not freed on its own.
  ASSERT_TRUE(sk_push(req->req_info->attributes, attr));
  // Pushing straight onto the list goes round the setters, which would otherwise mark the request
  // information as changed. Without the mark, the encoder could write out an older saved encoding
  // that lacks the attribute.
  req->req_info->enc.modified = 1;
  // Encoding and decoding again gives the printer the attribute as the decoder builds it, not the
  // one assembled by hand.
  X509_REQ* back = ov::test::from_der(ov::test::der_of(req, i2d_X509_REQ), d2i_X509_REQ);
  ASSERT_NE(back, nullptr);
  int ret = 0;
  const std::string t = capture(
      [&](BIO* b) { return X509_REQ_print_ex(b, back, 0, X509_FLAG_NO_PUBKEY | X509_FLAG_NO_SIGDUMP); },
      &ret);
  EXPECT_EQ(ret, 1);
  EXPECT_TRUE(has(t, "        Attributes:\n"
                     "            challengePassword        :unable to print attribute\n"))
      << t;
  X509_REQ_free(back);
  X509_REQ_free(req);
}

}  // namespace
