// tests/evp/pubkey_test.cpp: SubjectPublicKeyInfo and the type-dispatching key codecs on
// pycryptodome's encodings (read, compared with the private key, written back byte for byte);
// the keys of certificates and requests, and matching private keys against them.
#include <gtest/gtest.h>

#include <orvane/asn1.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/x509.h>

#include "tests/evp/pkey_helpers.h"
#include "tests/support/err_queue.h"

namespace ov::test {
namespace {

// Reads DER fixtures, compares the decoded keys with private keys built in memory, and writes them
// back expecting the very same bytes. The keys then go through three containers, a certificate, a
// request and a SPKI object, to check that a stored key comes out equal and that a wrong private
// key is told apart by type or by value. The tests share the thread's error queue, so a failure
// provoked on purpose is followed by expect_error or by a look at the queue and a clear.
class PubkeyTest : public ErrQueueTest {};

using X509Ptr = Owned<X509, X509_free>;
using ReqPtr = Owned<X509_REQ, X509_REQ_free>;

TEST_F(PubkeyTest, SubjectPublicKeyInfoRoundTrips) {
  PkeyPtr rsa_priv(wrap_rsa(fixture_rsa()));
  PkeyPtr dsa_priv(wrap_dsa(fixture_dsa()));
  const struct {
    const char* file;
    EVP_PKEY* priv;
  } rows[] = {{"rsa_spki.der", rsa_priv.get()}, {"dsa_spki.der", dsa_priv.get()}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.file);
    const auto der = pkey_fixture_bytes(r.file);
    // The d2i readers advance the pointer they are given, so a separate p is passed and der keeps
    // its start for the checks below.
    const unsigned char* p = der.data();
    PkeyPtr k(d2i_PUBKEY(nullptr, &p, static_cast<long>(der.size())));
    ASSERT_TRUE(k);
    // The reader must stop exactly at the end: a p left short would mean unread trailing bytes.
    EXPECT_EQ(p, der.data() + der.size());
    // k holds only public parts while r.priv is a full key, so a result of 1 rests on the public
    // values alone.
    EXPECT_EQ(EVP_PKEY_cmp(k.get(), r.priv), 1);
    EXPECT_EQ(der_of(k.get(), i2d_PUBKEY), der);
    // From the private key the same bytes are written.
    EXPECT_EQ(der_of(r.priv, i2d_PUBKEY), der);
  }
  // The typed forms: an RSA reader refuses a DSA key and leaves the input where it was.
  const auto dsa_der = pkey_fixture_bytes("dsa_spki.der");
  const unsigned char* p = dsa_der.data();
  EXPECT_EQ(d2i_RSA_PUBKEY(nullptr, &p, static_cast<long>(dsa_der.size())), nullptr);
  // The DSA reader below starts from this same p without a reset, so it depends on the refused
  // call not having moved it.
  EXPECT_EQ(p, dsa_der.data());
  ERR_clear_error();
  DsaPtr dsa(d2i_DSA_PUBKEY(nullptr, &p, static_cast<long>(dsa_der.size())));
  ASSERT_TRUE(dsa);
  EXPECT_EQ(der_of(dsa.get(), i2d_DSA_PUBKEY), dsa_der);
  const auto rsa_der = pkey_fixture_bytes("rsa_spki.der");
  p = rsa_der.data();
  RsaPtr rsa(d2i_RSA_PUBKEY(nullptr, &p, static_cast<long>(rsa_der.size())));
  ASSERT_TRUE(rsa);
  EXPECT_EQ(der_of(rsa.get(), i2d_RSA_PUBKEY), rsa_der);
}

TEST_F(PubkeyTest, KeyCodecsDispatchOnType) {
  const struct {
    const char* file;
    int type;
  } priv[] = {{"rsa_pkcs1.der", EVP_PKEY_RSA}, {"dsa_priv.der", EVP_PKEY_DSA}};
  for (const auto& r : priv) {
    SCOPED_TRACE(r.file);
    const auto der = pkey_fixture_bytes(r.file);
    const unsigned char* p = der.data();
    // No type is passed: the reader has to tell RSA from DSA by the structure of the DER itself,
    // which the type check below confirms.
    PkeyPtr k(d2i_AutoPrivateKey(nullptr, &p, static_cast<long>(der.size())));
    ASSERT_TRUE(k);
    EXPECT_EQ(k->type, r.type);
    EXPECT_EQ(der_of(k.get(), i2d_PrivateKey), der);
  }
  const auto pub = pkey_fixture_bytes("rsa_pub_pkcs1.der");
  const unsigned char* p = pub.data();
  EVP_PKEY* raw = nullptr;
  // A bare PKCS#1 public key holds just the modulus and exponent with no algorithm identifier, so
  // the caller must name the type. With raw null a new key is allocated and stored there; the
  // return value is that same key, so only raw is given an owner.
  ASSERT_NE(d2i_PublicKey(EVP_PKEY_RSA, &raw, &p, static_cast<long>(pub.size())), nullptr);
  PkeyPtr k(raw);
  EXPECT_EQ(der_of(k.get(), i2d_PublicKey), pub);

  // A key the codecs do not know, and damaged input.
  PkeyPtr dh(EVP_PKEY_new());
  EVP_PKEY_assign_DH(dh.get(), DH_new());
  // A null output asks only for the length, and the unsupported type must be reported as -1 even
  // then, not as a length of 0.
  EXPECT_EQ(i2d_PrivateKey(dh.get(), nullptr), -1);
  expect_error(ERR_LIB_ASN1, ASN1_F_I2D_PRIVATEKEY, ASN1_R_UNSUPPORTED_PUBLIC_KEY_TYPE);
  EXPECT_EQ(i2d_PublicKey(dh.get(), nullptr), -1);
  expect_error(ERR_LIB_ASN1, ASN1_F_I2D_PUBLICKEY, ASN1_R_UNSUPPORTED_PUBLIC_KEY_TYPE);
  // The successful read above moved p to the end of pub. The bytes are a valid RSA key, but the DH
  // type must be refused before they matter, hence the unknown-type error.
  p = pub.data();
  EXPECT_EQ(d2i_PrivateKey(EVP_PKEY_DH, nullptr, &p, static_cast<long>(pub.size())), nullptr);
  expect_error(ERR_LIB_ASN1, ASN1_F_D2I_PRIVATEKEY, ASN1_R_UNKNOWN_PUBLIC_KEY_TYPE);
  const auto rsa = pkey_fixture_bytes("rsa_pkcs1.der");
  // The cuts leave nothing, the outer tag alone, a few leading bytes, and all but the last byte,
  // where the outer length points one byte past the input. The size_t braces give the list a
  // single element type.
  for (const size_t cut : {size_t{0}, size_t{1}, size_t{5}, rsa.size() - 1}) {
    p = rsa.data();
    EXPECT_EQ(d2i_AutoPrivateKey(nullptr, &p, static_cast<long>(cut)), nullptr) << cut;
    EXPECT_NE(ERR_peek_error(), 0u);
    ERR_clear_error();
  }
}

TEST_F(PubkeyTest, CertificateKeyIsCachedAndMatched) {
  PkeyPtr rsa(wrap_rsa(fixture_rsa()));
  PkeyPtr dsa(wrap_dsa(fixture_dsa()));
  const auto spki = pkey_fixture_bytes("rsa_spki.der");
  const unsigned char* p = spki.data();
  X509Ptr x(X509_new());
  ASSERT_TRUE(x);
  // A new certificate already owns a key record, which is released before the pointer is
  // overwritten, or it would leak.
  X509_PUBKEY_free(x->cert_info->key);
  x->cert_info->key = d2i_X509_PUBKEY(nullptr, &p, static_cast<long>(spki.size()));
  ASSERT_NE(x->cert_info->key, nullptr);

  EVP_PKEY* a = X509_get_pubkey(x.get());
  ASSERT_NE(a, nullptr);
  // The count is taken after the first call, so the comparison doesn't depend on how many
  // references the cache holds. The second call must return the same object with one more
  // reference, and both are given back.
  const int refs = a->references;
  EVP_PKEY* b = X509_get_pubkey(x.get());
  EXPECT_EQ(a, b);
  EXPECT_EQ(b->references, refs + 1);
  EVP_PKEY_free(a);
  EVP_PKEY_free(b);

  EXPECT_EQ(X509_check_private_key(x.get(), rsa.get()), 1);
  EXPECT_EQ(X509_check_private_key(x.get(), dsa.get()), 0);
  expect_error(ERR_LIB_X509, X509_F_X509_CHECK_PRIVATE_KEY, X509_R_KEY_TYPE_MISMATCH);
  PkeyPtr other(wrap_rsa(fixture_rsa()));
  // Adding 2 leaves an RSA key with a different modulus, so the type check passes and only the
  // value comparison can fail. The change is made on its own key because rsa is still compared
  // with the fixture further down.
  BN_add_word(other->pkey.rsa->n, 2);
  EXPECT_EQ(X509_check_private_key(x.get(), other.get()), 0);
  expect_error(ERR_LIB_X509, X509_F_X509_CHECK_PRIVATE_KEY, X509_R_KEY_VALUES_MISMATCH);
  // The mask keeps just the three expected flags, so other bits in the result do not affect the
  // test.
  EXPECT_EQ(X509_certificate_type(x.get(), nullptr) & (EVP_PK_RSA | EVP_PKT_SIGN | EVP_PKT_ENC),
            EVP_PK_RSA | EVP_PKT_SIGN | EVP_PKT_ENC);
  EXPECT_EQ(X509_certificate_type(nullptr, rsa.get()), 0);

  // Setting a key replaces the record and its cache; the DSA key carries its parameters.
  ASSERT_EQ(X509_set_pubkey(x.get(), dsa.get()), 1);
  EXPECT_EQ(der_of(x->cert_info->key, i2d_X509_PUBKEY), pkey_fixture_bytes("dsa_spki.der"));
  // The same call returned 0 above; an RSA key left in the cache would make it fail again with a
  // type mismatch.
  EXPECT_EQ(X509_check_private_key(x.get(), dsa.get()), 1);

  ReqPtr req(X509_REQ_new());
  ASSERT_EQ(X509_REQ_set_pubkey(req.get(), rsa.get()), 1);
  EXPECT_EQ(X509_REQ_check_private_key(req.get(), rsa.get()), 1);
  PkeyPtr got(X509_REQ_get_pubkey(req.get()));
  EXPECT_EQ(der_of(got.get(), i2d_PUBKEY), spki);
  PkeyPtr dh(EVP_PKEY_new());
  EVP_PKEY_assign_DH(dh.get(), DH_new());
  EXPECT_EQ(X509_set_pubkey(x.get(), dh.get()), 0);
  expect_error(ERR_LIB_X509, X509_F_X509_PUBKEY_SET, X509_R_UNSUPPORTED_ALGORITHM);
}

TEST_F(PubkeyTest, SpkiKeyAndDamagedKeyBits) {
  using SpkiPtr = Owned<NETSCAPE_SPKI, NETSCAPE_SPKI_free>;
  PkeyPtr dsa(wrap_dsa(fixture_dsa()));
  SpkiPtr spki(NETSCAPE_SPKI_new());
  ASSERT_EQ(NETSCAPE_SPKI_set_pubkey(spki.get(), dsa.get()), 1);
  PkeyPtr got(NETSCAPE_SPKI_get_pubkey(spki.get()));
  ASSERT_TRUE(got);
  EXPECT_EQ(EVP_PKEY_cmp(got.get(), dsa.get()), 1);

  // Key bits that do not decode give no key and an error, and leave the slot empty.
  auto der = pkey_fixture_bytes("rsa_spki.der");
  const unsigned char* p = der.data();
  Owned<X509_PUBKEY, X509_PUBKEY_free> xpk(d2i_X509_PUBKEY(nullptr, &p, static_cast<long>(der.size())));
  ASSERT_TRUE(xpk);
  // An RSA public key starts with the SEQUENCE tag 0x30, and 0x04 is the OCTET STRING tag. The
  // outer record is already parsed at this point, so only the later decoding of the key bits
  // fails.
  xpk->public_key->data[0] = 0x04;
  EXPECT_EQ(X509_PUBKEY_get(xpk.get()), nullptr);
  // The newest entry is read because the ASN.1 decoder may queue its own errors before
  // X509_PUBKEY_get adds this one.
  const unsigned long e = ERR_peek_last_error();
  EXPECT_EQ(ERR_GET_LIB(e), ERR_LIB_X509);
  EXPECT_EQ(ERR_GET_FUNC(e), X509_F_X509_PUBKEY_GET);
  EXPECT_EQ(ERR_GET_REASON(e), ERR_R_ASN1_LIB);
  EXPECT_EQ(xpk->pkey, nullptr);
  ERR_clear_error();
}

}  // namespace
}  // namespace ov::test
