// tests/evp/pkey_test.cpp: the key holder (types, parameters, comparison), signing and
// verification against pycryptodome's signatures, envelopes, and PKCS#8 in its four layouts.
#include <gtest/gtest.h>

#include <orvane/asn1.h>
#include <orvane/bn.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/objects.h>
#include <orvane/x509.h>

#include <cstring>

#include "tests/evp/pkey_helpers.h"
#include "tests/support/err_queue.h"

namespace ov::test {
namespace {

// Checks key holders and what is built on them: signatures, envelopes, PKCS#8 records and
// attributes. Fixture keys are wrapped in an EVP_PKEY that takes them over, and the owning
// pointers release the holders at the end of each test. Digest contexts are prepared by
// digest_msg, and PKCS#8 records are parsed by p8_from before being turned into keys. Expected
// failures leave entries in the thread's error queue, so a test checks or clears them before it
// looks for the next failure's error.
class PkeyTest : public ErrQueueTest {};

// The newest error (the layer that gave up last) is (lib, func, reason); the queue is emptied.
void expect_last_error(int lib, int func, int reason) {
  // The newest entry is read because a lower layer, such as the ASN.1 decoder, may have queued its
  // own errors beneath it. The clear then drops those as well.
  const unsigned long e = ERR_peek_last_error();
  EXPECT_EQ(ERR_GET_LIB(e), lib);
  EXPECT_EQ(ERR_GET_FUNC(e), func);
  EXPECT_EQ(ERR_GET_REASON(e), reason);
  ERR_clear_error();
}

TEST_F(PkeyTest, TypeMappingIncludingOldDsaIds) {
  // The older DSA identifiers all map to EVP_PKEY_DSA. NID_sha1 is a valid identifier but not a
  // key type, so it maps to 0, as 0 itself does.
  const struct {
    int nid, type;
  } rows[] = {{NID_rsaEncryption, EVP_PKEY_RSA}, {NID_rsa, EVP_PKEY_RSA},
              {NID_dhKeyAgreement, EVP_PKEY_DH}, {NID_dsa, EVP_PKEY_DSA},
              {NID_dsaWithSHA, EVP_PKEY_DSA},    {NID_dsa_2, EVP_PKEY_DSA},
              {NID_dsaWithSHA1_2, EVP_PKEY_DSA}, {NID_dsaWithSHA1, EVP_PKEY_DSA},
              {NID_X9_62_id_ecPublicKey, 408},   {NID_sha1, 0},
              {0, 0}};
  for (const auto& r : rows) EXPECT_EQ(EVP_PKEY_type(r.nid), r.type) << r.nid;
}

TEST_F(PkeyTest, AssignKeepsSavedTypeAndGetChecksType) {
  PkeyPtr k(EVP_PKEY_new());
  ASSERT_TRUE(k);
  EXPECT_EQ(k->type, 0);
  EXPECT_EQ(k->references, 1);
  EXPECT_EQ(k->save_parameters, 1);
  // The old identifier is normalised to EVP_PKEY_DSA in type, while save_type keeps the one passed
  // in. The holder takes over the DSA key's only reference.
  EXPECT_EQ(EVP_PKEY_assign(k.get(), NID_dsaWithSHA1_2, reinterpret_cast<char*>(fixture_dsa())),
            1);
  EXPECT_EQ(k->type, EVP_PKEY_DSA);
  EXPECT_EQ(k->save_type, NID_dsaWithSHA1_2);
  EXPECT_EQ(EVP_PKEY_bits(k.get()), 1024);
  EXPECT_EQ(EVP_PKEY_size(k.get()), DSA_size(k->pkey.dsa));

  EXPECT_EQ(EVP_PKEY_get1_RSA(k.get()), nullptr);
  expect_error(ERR_LIB_EVP, EVP_F_EVP_PKEY_GET1_RSA, EVP_R_EXPECTING_AN_RSA_KEY);
  EXPECT_EQ(EVP_PKEY_get1_DH(k.get()), nullptr);
  expect_error(ERR_LIB_EVP, EVP_F_EVP_PKEY_GET1_DH, EVP_R_EXPECTING_A_DH_KEY);
  // get1 adds a reference for the caller: one is held by k and one by d.
  DsaPtr d(EVP_PKEY_get1_DSA(k.get()));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->references, 2);

  // set1 takes its own reference: the caller's stays valid after the holder goes.
  RsaPtr rsa(fixture_rsa());
  EXPECT_EQ(EVP_PKEY_set1_RSA(k.get(), rsa.get()), 1);
  EXPECT_EQ(d->references, 1);  // the DSA key was released by the reassignment
  EXPECT_EQ(k->type, EVP_PKEY_RSA);
  // A 1024-bit modulus gives 1024 / 8 = 128 bytes, the size expected below.
  EXPECT_EQ(EVP_PKEY_bits(k.get()), 1024);
  EXPECT_EQ(EVP_PKEY_size(k.get()), 128);
  EXPECT_EQ(rsa->references, 2);
  k.reset();
  EXPECT_EQ(rsa->references, 1);

  PkeyPtr unknown(EVP_PKEY_new());
  // A refused type leaves the holder empty, so its size and bit count stay 0.
  EXPECT_EQ(EVP_PKEY_assign(unknown.get(), NID_sha1, nullptr), 0);
  EXPECT_EQ(unknown->type, 0);
  EXPECT_EQ(EVP_PKEY_size(unknown.get()), 0);
  EXPECT_EQ(EVP_PKEY_bits(unknown.get()), 0);
}

TEST_F(PkeyTest, ParametersCopyCompareAndMissing) {
  PkeyPtr full(wrap_dsa(fixture_dsa()));
  // This key has a public value but no p, q or g. The public value is duplicated because each key
  // frees its own numbers.
  DSA* bare = DSA_new();
  bare->pub_key = BN_dup(full->pkey.dsa->pub_key);
  PkeyPtr empty(wrap_dsa(bare));
  PkeyPtr rsa(wrap_rsa(fixture_rsa()));

  EXPECT_EQ(EVP_PKEY_missing_parameters(empty.get()), 1);
  EXPECT_EQ(EVP_PKEY_missing_parameters(full.get()), 0);
  // RSA keys have no separate domain parameters, so none can be missing.
  EXPECT_EQ(EVP_PKEY_missing_parameters(rsa.get()), 0);
  EXPECT_EQ(EVP_PKEY_cmp_parameters(full.get(), empty.get()), 0);
  // Comparison tells two kinds of mismatch apart: -1 for different key types, 0 for the same type
  // with different contents.
  EXPECT_EQ(EVP_PKEY_cmp_parameters(full.get(), rsa.get()), -1);
  EXPECT_EQ(EVP_PKEY_cmp(full.get(), empty.get()), 0);

  EXPECT_EQ(EVP_PKEY_copy_parameters(full.get(), rsa.get()), 0);
  expect_error(ERR_LIB_EVP, EVP_F_EVP_PKEY_COPY_PARAMETERS, EVP_R_DIFFERENT_KEY_TYPES);
  // The first argument is the destination and the second the source; a source without parameters
  // is refused.
  EXPECT_EQ(EVP_PKEY_copy_parameters(full.get(), empty.get()), 0);
  expect_error(ERR_LIB_EVP, EVP_F_EVP_PKEY_COPY_PARAMETERS, EVP_R_MISSING_PARAMETERS);
  EXPECT_EQ(EVP_PKEY_copy_parameters(empty.get(), full.get()), 1);
  EXPECT_EQ(EVP_PKEY_missing_parameters(empty.get()), 0);
  EXPECT_EQ(EVP_PKEY_cmp_parameters(full.get(), empty.get()), 1);
  // The public values were equal from the start, so copying the parameters is enough to make the
  // keys match.
  EXPECT_EQ(EVP_PKEY_cmp(full.get(), empty.get()), 1);

  EXPECT_EQ(EVP_PKEY_cmp(rsa.get(), full.get()), -1);
  PkeyPtr rsa2(wrap_rsa(fixture_rsa()));
  EXPECT_EQ(EVP_PKEY_cmp(rsa.get(), rsa2.get()), 1);
  // The modulus stays the same, so this shows that the public exponent is compared too.
  BN_add_word(rsa2->pkey.rsa->e, 2);
  EXPECT_EQ(EVP_PKEY_cmp(rsa.get(), rsa2.get()), 0);

  // The call returns the previous setting: 1 from creation, now replaced by 0. A negative argument
  // only queries, so the next call returns that 0. For an RSA key the result is 0.
  EXPECT_EQ(EVP_PKEY_save_parameters(full.get(), 0), 1);
  EXPECT_EQ(EVP_PKEY_save_parameters(full.get(), -1), 0);
  EXPECT_EQ(EVP_PKEY_save_parameters(rsa.get(), 0), 0);
}

// A digest context over msg.bin, already initialised with md.
void digest_msg(EVP_MD_CTX* ctx, const EVP_MD* md) {
  const std::string msg = pkey_fixture("msg.bin");
  // A failed assertion here leaves only this helper; the calling test goes on.
  ASSERT_TRUE(EVP_DigestInit_ex(ctx, md, nullptr));
  ASSERT_TRUE(EVP_DigestUpdate(ctx, msg.data(), msg.size()));
}

TEST_F(PkeyTest, VerifiesPycryptodomeSignaturesAndSignsAlike) {
  PkeyPtr rsa(wrap_rsa(fixture_rsa()));
  PkeyPtr dsa(wrap_dsa(fixture_dsa()));
  // Each row pairs a digest with a key type it can sign for; EVP_dss1 is SHA-1 bound to DSA.
  const struct {
    const EVP_MD* md;
    EVP_PKEY* key;
    const char* sig;
  } rows[] = {{EVP_sha1(), rsa.get(), "rsa_sha1.sig"},
              {EVP_sha256(), rsa.get(), "rsa_sha256.sig"},
              {EVP_dss1(), dsa.get(), "dsa_sha1.sig"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.sig);
    auto sig = pkey_fixture_bytes(r.sig);
    EVP_MD_CTX ctx;
    EVP_MD_CTX_init(&ctx);
    digest_msg(&ctx, r.md);
    EXPECT_EQ(EVP_VerifyFinal(&ctx, sig.data(), static_cast<unsigned>(sig.size()), r.key), 1);
    // The context is untouched by finishing: it signs next.
    std::vector<unsigned char> mine(static_cast<size_t>(EVP_PKEY_size(r.key)));
    unsigned int len = 0;
    ASSERT_EQ(EVP_SignFinal(&ctx, mine.data(), &len, r.key), 1);
    // EVP_PKEY_size gives the largest possible signature. A DSA signature is DER and may come out
    // shorter, so the buffer is cut to the length written.
    mine.resize(len);
    // A DSA signature depends on a fresh random value, so it can only be checked by verifying it.
    if (r.key == rsa.get()) EXPECT_EQ(mine, sig);  // PKCS#1 v1.5 is deterministic
    EXPECT_EQ(EVP_VerifyFinal(&ctx, mine.data(), len, r.key), 1);
    sig.back() ^= 1;
    // A bad signature may give 0 or a negative error, so the test only requires that the result is
    // not 1.
    EXPECT_NE(EVP_VerifyFinal(&ctx, sig.data(), static_cast<unsigned>(sig.size()), r.key), 1);
    ERR_clear_error();
    EVP_MD_CTX_cleanup(&ctx);
  }
}

TEST_F(PkeyTest, DigestRefusesKeyTypesItDoesNotSignWith) {
  PkeyPtr dsa(wrap_dsa(fixture_dsa()));
  EVP_MD_CTX ctx;
  EVP_MD_CTX_init(&ctx);
  // EVP_sha1 computes the same hash as EVP_dss1 but is not bound to DSA keys, which is what makes
  // the calls below fail.
  digest_msg(&ctx, EVP_sha1());
  unsigned char sig[128];
  // The starting value 99 shows that a failed signing resets the length to 0.
  unsigned int len = 99;
  EXPECT_EQ(EVP_SignFinal(&ctx, sig, &len, dsa.get()), 0);
  EXPECT_EQ(len, 0u);
  expect_error(ERR_LIB_EVP, EVP_F_EVP_SIGNFINAL, EVP_R_WRONG_PUBLIC_KEY_TYPE);
  // The -1 sets an error apart from a mismatch, which gives 0. The key type is refused before sig
  // is looked at, so its contents do not matter.
  EXPECT_EQ(EVP_VerifyFinal(&ctx, sig, 40, dsa.get()), -1);
  expect_error(ERR_LIB_EVP, EVP_F_EVP_VERIFYFINAL, EVP_R_WRONG_PUBLIC_KEY_TYPE);
  EVP_MD_CTX_cleanup(&ctx);
}

TEST_F(PkeyTest, SealOpenRoundTrip) {
  PkeyPtr rsa(wrap_rsa(fixture_rsa()));
  PkeyPtr dsa(wrap_dsa(fixture_dsa()));
  EVP_CIPHER_CTX ctx;
  EVP_CIPHER_CTX_init(&ctx);
  unsigned char iv[EVP_MAX_IV_LENGTH];
  // With no recipients only the cipher is set up, so the key arrays may be null.
  EXPECT_EQ(EVP_SealInit(&ctx, EVP_aes_128_cbc(), nullptr, nullptr, iv, nullptr, 0), 1);
  EVP_CIPHER_CTX_cleanup(&ctx);

  // Each recipient needs a buffer as large as its key, since the encrypted session key fills the
  // whole modulus size.
  std::vector<unsigned char> ek(static_cast<size_t>(EVP_PKEY_size(rsa.get())));
  unsigned char* eks[1] = {ek.data()};
  int ekl[1] = {0};
  EVP_PKEY* keys[1] = {rsa.get()};
  // The return value is the number of recipients, here 1.
  ASSERT_EQ(EVP_SealInit(&ctx, EVP_aes_128_cbc(), eks, ekl, iv, keys, 1), 1);
  EXPECT_EQ(ekl[0], RSA_size(rsa->pkey.rsa));
  const std::string msg = pkey_fixture("msg.bin");
  // CBC padding adds at most one 16-byte block, so 32 spare bytes are enough.
  std::vector<unsigned char> ct(msg.size() + 32);
  int n = 0;
  int tail = 0;
  ASSERT_TRUE(EVP_SealUpdate(&ctx, ct.data(), &n, reinterpret_cast<const unsigned char*>(msg.data()),
                             static_cast<int>(msg.size())));
  // The final block goes right after the n bytes already written; n + tail is the whole length.
  ASSERT_EQ(EVP_SealFinal(&ctx, ct.data() + n, &tail), 1);
  ct.resize(static_cast<size_t>(n + tail));
  EVP_CIPHER_CTX_cleanup(&ctx);

  EXPECT_EQ(EVP_OpenInit(&ctx, EVP_aes_128_cbc(), ek.data(), ekl[0], iv, dsa.get()), 0);
  expect_error(ERR_LIB_EVP, EVP_F_EVP_OPENINIT, EVP_R_PUBLIC_KEY_NOT_RSA);
  EVP_CIPHER_CTX_cleanup(&ctx);  // the cipher was set before the key was refused
  ASSERT_EQ(EVP_OpenInit(&ctx, EVP_aes_128_cbc(), ek.data(), ekl[0], iv, rsa.get()), 1);
  // A decrypting update needs room for one block beyond its input.
  std::vector<unsigned char> pt(ct.size() + 16);
  ASSERT_TRUE(EVP_OpenUpdate(&ctx, pt.data(), &n, ct.data(), static_cast<int>(ct.size())));
  ASSERT_EQ(EVP_OpenFinal(&ctx, pt.data() + n, &tail), 1);
  pt.resize(static_cast<size_t>(n + tail));
  EXPECT_EQ(std::string(pt.begin(), pt.end()), msg);
  EVP_CIPHER_CTX_cleanup(&ctx);

  // A damaged session key does not open.
  ek[5] ^= 0x40;
  EXPECT_EQ(EVP_OpenInit(&ctx, EVP_aes_128_cbc(), ek.data(), ekl[0], iv, rsa.get()), 0);
  ERR_clear_error();
  EVP_CIPHER_CTX_cleanup(&ctx);

  unsigned char out[128];
  // Both directions refuse a DSA key but report it differently: encryption returns 0 and
  // decryption -1.
  EXPECT_EQ(EVP_PKEY_encrypt(out, iv, 16, dsa.get()), 0);
  expect_error(ERR_LIB_EVP, EVP_F_EVP_PKEY_ENCRYPT, EVP_R_PUBLIC_KEY_NOT_RSA);
  EXPECT_EQ(EVP_PKEY_decrypt(out, ek.data(), ekl[0], dsa.get()), -1);
  expect_error(ERR_LIB_EVP, EVP_F_EVP_PKEY_DECRYPT, EVP_R_PUBLIC_KEY_NOT_RSA);
}

// An encoding that does not parse gives an empty pointer. The decoder moves p, not the vector's
// own pointer.
P8Ptr p8_from(const std::vector<uint8_t>& der) {
  const unsigned char* p = der.data();
  return P8Ptr(d2i_PKCS8_PRIV_KEY_INFO(nullptr, &p, static_cast<long>(der.size())));
}

TEST_F(PkeyTest, Pkcs8ReadsEveryLayoutAndWritesItBack) {
  const struct {
    const char* file;
    int type, broken;
  } rows[] = {{"rsa_pkcs8.der", EVP_PKEY_RSA, PKCS8_OK},
              {"rsa_p8_nooctet.der", EVP_PKEY_RSA, PKCS8_NO_OCTET},
              {"dsa_pkcs8.der", EVP_PKEY_DSA, PKCS8_OK},
              {"dsa_p8_embedded.der", EVP_PKEY_DSA, PKCS8_EMBEDDED_PARAM},
              {"dsa_p8_nsdb.der", EVP_PKEY_DSA, PKCS8_NS_DB}};
  PkeyPtr want_rsa(wrap_rsa(fixture_rsa()));
  PkeyPtr want_dsa(wrap_dsa(fixture_dsa()));
  for (const auto& r : rows) {
    SCOPED_TRACE(r.file);
    const auto der = pkey_fixture_bytes(r.file);
    P8Ptr p8 = p8_from(der);
    ASSERT_TRUE(p8);
    PkeyPtr k(EVP_PKCS82PKEY(p8.get()));
    ASSERT_TRUE(k);
    // The layout is recognised during the conversion to a key, so broken is checked after
    // EVP_PKCS82PKEY and not right after parsing.
    EXPECT_EQ(p8->broken, r.broken);
    EXPECT_EQ(k->type, r.type);
    // This compares only the public parts; the DSA private value is compared separately below.
    EXPECT_EQ(EVP_PKEY_cmp(k.get(), r.type == EVP_PKEY_RSA ? want_rsa.get() : want_dsa.get()),
              1);
    if (r.type == EVP_PKEY_DSA)
      EXPECT_EQ(BN_cmp(k->pkey.dsa->priv_key, want_dsa->pkey.dsa->priv_key), 0);
    P8Ptr again(EVP_PKEY2PKCS8_broken(k.get(), r.broken));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->broken, r.broken);
    // Writing the key in the layout it was read from must reproduce the file byte for byte.
    EXPECT_EQ(der_of(again.get(), i2d_PKCS8_PRIV_KEY_INFO), der);
  }
}

TEST_F(PkeyTest, Pkcs8Failures) {
  PkeyPtr dh(EVP_PKEY_new());
  EVP_PKEY_assign_DH(dh.get(), DH_new());
  EXPECT_EQ(EVP_PKEY2PKCS8(dh.get()), nullptr);
  expect_error(ERR_LIB_EVP, EVP_F_EVP_PKEY2PKCS8_BROKEN, EVP_R_UNSUPPORTED_PRIVATE_KEY_ALGORITHM);
  PkeyPtr dsa(wrap_dsa(fixture_dsa()));
  EXPECT_EQ(EVP_PKEY2PKCS8_broken(dsa.get(), 7), nullptr);
  expect_error(ERR_LIB_EVP, EVP_F_PKCS8_SET_BROKEN, EVP_R_PKCS8_UNKNOWN_BROKEN_TYPE);
  // This layout is known, and the test above writes an RSA key in it, but it is refused for a DSA
  // key.
  EXPECT_EQ(EVP_PKEY2PKCS8_broken(dsa.get(), PKCS8_NO_OCTET), nullptr);
  expect_error(ERR_LIB_EVP, EVP_F_PKCS8_SET_BROKEN, EVP_R_PKCS8_UNKNOWN_BROKEN_TYPE);

  // An unknown algorithm names its OID in the error data.
  auto der = pkey_fixture_bytes("rsa_pkcs8.der");
  P8Ptr p8 = p8_from(der);
  ASSERT_TRUE(p8);
  // The record owns its algorithm object, so the old one is released before the pointer is
  // replaced. OBJ_nid2obj returns a shared built-in object, which needs no release.
  ASN1_OBJECT_free(p8->pkeyalg->algorithm);
  p8->pkeyalg->algorithm = OBJ_nid2obj(NID_sha1);
  EXPECT_EQ(EVP_PKCS82PKEY(p8.get()), nullptr);
  expect_error(ERR_LIB_EVP, EVP_F_EVP_PKCS82PKEY, EVP_R_UNSUPPORTED_PRIVATE_KEY_ALGORITHM,
               "TYPE=sha1");

  // Damaged DSA bodies: a trailing byte, a third element, a wrong first element, no params.
  const auto dsa_der = pkey_fixture_bytes("dsa_pkcs8.der");
  P8Ptr good = p8_from(dsa_der);
  ASSERT_TRUE(good);
  // body still belongs to good; x copies its bytes, the DER INTEGER of the private value, as raw
  // material for the damaged versions.
  const ASN1_STRING* body = good->pkey->value.octet_string;
  const std::vector<uint8_t> x(body->data, body->data + body->length);
  // Wraps content in a SEQUENCE (tag 0x30) with a single length byte, which is valid DER only for
  // content under 128 bytes.
  auto seq = [](std::vector<uint8_t> content) {
    std::vector<uint8_t> out = {0x30, static_cast<uint8_t>(content.size())};
    out.insert(out.end(), content.begin(), content.end());
    return out;
  };
  std::vector<uint8_t> trailing = x;
  trailing.push_back(0);
  std::vector<uint8_t> three = x;
  three.insert(three.end(), x.begin(), x.end());
  three.insert(three.end(), x.begin(), x.end());
  // An OCTET STRING (tag 0x04) of length 1 holding a zero byte, placed where a SEQUENCE or INTEGER
  // would be expected.
  std::vector<uint8_t> octet_first = {0x04, 0x01, 0x00};
  octet_first.insert(octet_first.end(), x.begin(), x.end());
  // The last three are an empty SEQUENCE of indefinite length, an INTEGER tag with nothing after
  // it, and no bytes at all.
  const std::vector<std::vector<uint8_t>> bad = {
      trailing, seq(three), seq(octet_first), {0x30, 0x80, 0x00, 0x00}, {0x02}, {}};
  for (const auto& b : bad) {
    // The record is parsed anew for each case, so one damaged body does not carry over into the
    // next.
    P8Ptr p = p8_from(dsa_der);
    ASSERT_TRUE(ASN1_STRING_set(p->pkey->value.octet_string, b.data(), static_cast<int>(b.size())));
    EXPECT_EQ(EVP_PKCS82PKEY(p.get()), nullptr) << to_hex(b);
    expect_last_error(ERR_LIB_EVP, EVP_F_EVP_PKCS82PKEY, EVP_R_DECODE_ERROR);
  }
  P8Ptr noparams = p8_from(dsa_der);
  // The algorithm stays DSA, but its parameters become an ASN.1 NULL, so there is no p, q or g to
  // build the key from.
  ASN1_TYPE_set(noparams->pkeyalg->parameter, V_ASN1_NULL, nullptr);
  EXPECT_EQ(EVP_PKCS82PKEY(noparams.get()), nullptr);
  expect_last_error(ERR_LIB_EVP, EVP_F_EVP_PKCS82PKEY, EVP_R_DECODE_ERROR);
}

TEST_F(PkeyTest, AttributesLiveOnTheHolder) {
  PkeyPtr k(wrap_rsa(fixture_rsa()));
  EXPECT_EQ(EVP_PKEY_get_attr_count(k.get()), 0);
  const unsigned char name[] = "key one";
  // A length of -1 means that the text ends at its terminator; the length 3 in the next call
  // stores only "key".
  ASSERT_EQ(EVP_PKEY_add1_attr_by_NID(k.get(), NID_friendlyName, CHARFORM_ASCII, name, -1), 1);
  ASSERT_EQ(EVP_PKEY_add1_attr_by_txt(k.get(), "localKeyID", V_ASN1_OCTET_STRING, name, 3), 1);
  EXPECT_EQ(EVP_PKEY_get_attr_count(k.get()), 2);
  // Searches return an index, and a start of -1 includes the first entry. Attributes keep the
  // order they were added in, so friendlyName is at 0 and localKeyID at 1.
  EXPECT_EQ(EVP_PKEY_get_attr_by_NID(k.get(), NID_localKeyID, -1), 1);
  EXPECT_EQ(EVP_PKEY_get_attr_by_OBJ(k.get(), OBJ_nid2obj(NID_friendlyName), -1), 0);
  // Deleting hands the attribute to the caller and moves localKeyID down to index 0.
  X509_ATTRIBUTE* a = EVP_PKEY_delete_attr(k.get(), 0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(EVP_PKEY_get_attr_count(k.get()), 1);
  // add1 stores a copy at the end, so a must still be freed here, and friendlyName is now found at
  // index 1.
  ASSERT_EQ(EVP_PKEY_add1_attr(k.get(), a), 1);
  X509_ATTRIBUTE_free(a);
  EXPECT_EQ(EVP_PKEY_get_attr_by_NID(k.get(), NID_friendlyName, -1), 1);
  EXPECT_NE(EVP_PKEY_get_attr(k.get(), 1), nullptr);
}

}  // namespace
}  // namespace ov::test
