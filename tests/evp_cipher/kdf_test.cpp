// tests/evp_cipher/kdf_test.cpp: password-based key derivation and encryption: PBKDF2 (RFC 6070,
// Wycheproof, pycryptodome), PKCS#5 v1.5 and PBES2 through the PBE registry (pycryptodome and
// Wycheproof ciphertexts), EVP_BytesToKey against pycryptodome's PEM encryption, the PKCS#12
// key generator against Crypto++, and the failures of each.
#include <gtest/gtest.h>
#include <orvane/asn1.h>
#include <orvane/evp.h>
#include <orvane/obj_mac.h>
#include <orvane/objects.h>
#include <orvane/pkcs12.h>
#include <orvane/ui.h>
#include <orvane/x509.h>

#include <climits>
#include <cstring>

#include "tests/evp_cipher/cipher_util.h"
#include "tests/support/owned.h"
#include "tests/support/vectors.h"

namespace {

using ov::test::from_hex;
using ov::test::last_reason;
using ov::test::to_hex;
using Bytes = std::vector<uint8_t>;

using Type = ov::test::Asn1TypePtr;

// SetUpTestSuite runs once for the whole suite, so the digest, cipher and PBE tables are shared
// state between its tests. A test that changes them must put them back, as
// OversizedKeyLengthsAreRefused and CleanupEmptiesThePbeTable do, or later tests fail according to
// run order.
class PbeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Orvane_add_all_digests();
    Orvane_add_all_ciphers();
  }
};

// A SEQUENCE parameter holding the DER of `val` as `it`.
Type sequence_param(void* val, const ASN1_ITEM* it) {
  Type t(ASN1_TYPE_new());
  // A null third argument makes ASN1_item_pack allocate the string. ASN1_TYPE_set then takes that
  // pointer over, so `s` is not freed here, while `val` stays with the caller.
  ASN1_STRING* s = ASN1_item_pack(val, it, nullptr);
  EXPECT_NE(s, nullptr);
  ASN1_TYPE_set(t.get(), V_ASN1_SEQUENCE, s);
  return t;
}

// The caller owns the result. The builders below store it in a parameter structure, whose free
// function then releases it.
ASN1_INTEGER* integer(long v) {
  ASN1_INTEGER* i = ASN1_INTEGER_new();
  ASN1_INTEGER_set(i, v);
  return i;
}

// With `with_iter` false, `iter` is ignored and no count is stored, which is how the absent-count
// case is built. The structure can be freed before returning because the result holds its DER
// encoding, not pointers into it.
Type pbe_param(const Bytes& salt, long iter, bool with_iter = true) {
  PBEPARAM* p = PBEPARAM_new();
  ASN1_OCTET_STRING_set(p->salt, salt.data(), static_cast<int>(salt.size()));
  if (with_iter) p->iter = integer(iter);
  Type t = sequence_param(p, PBEPARAM_it());
  PBEPARAM_free(p);
  return t;
}

// The defaults describe parameters with both optional fields left out, so a test sets only what it
// is about. The absence marks differ: a `keylength` of 0 would still be encoded, as only negative
// values omit it, while a `prf_nid` of 0 omits the PRF.
struct Pbes2Fields {
  Bytes salt;
  long iter = 1;
  long keylength = -1;  // -1: absent
  int prf_nid = 0;      // 0: absent
  int kdf_nid = NID_id_pbkdf2;
  int cipher_nid = NID_aes_128_cbc;
  Bytes iv;
  // Puts the INTEGER 5 where the salt belongs and leaves `salt` unused, to reach the check on the
  // salt's type.
  bool salt_as_integer = false;
};

// Builds from the inside out: the PBKDF2 parameters are packed first and become the parameter of
// `keyfunc`, the IV becomes the parameter of `encryption`, and the whole is packed as one
// SEQUENCE. No field is checked here, so a test can encode combinations that the library must
// refuse.
Type pbes2_param(const Pbes2Fields& s) {
  PBKDF2PARAM* k = PBKDF2PARAM_new();
  if (s.salt_as_integer) {
    ASN1_TYPE_set(k->salt, V_ASN1_INTEGER, integer(5));
  } else {
    // ASN1_TYPE_set_octetstring copies the bytes, unlike ASN1_TYPE_set above, which takes over the
    // integer. The const_cast only satisfies the signature.
    ASN1_TYPE_set_octetstring(k->salt, const_cast<uint8_t*>(s.salt.data()),
                              static_cast<int>(s.salt.size()));
  }
  ASN1_INTEGER_set(k->iter, s.iter);
  if (s.keylength >= 0) k->keylength = integer(s.keylength);
  if (s.prf_nid != 0) {
    k->prf = X509_ALGOR_new();
    // X509_ALGOR_new already put an object in `algorithm`, so it is released before being
    // replaced. The objects from OBJ_nid2obj are built-in table entries, which the later frees of
    // `k` and `p` leave alone.
    ASN1_OBJECT_free(k->prf->algorithm);
    k->prf->algorithm = OBJ_nid2obj(s.prf_nid);
  }
  PBE2PARAM* p = PBE2PARAM_new();
  ASN1_OBJECT_free(p->keyfunc->algorithm);
  p->keyfunc->algorithm = OBJ_nid2obj(s.kdf_nid);
  // release() passes ownership to `p`. With get() the temporary would free the value at the end of
  // this statement and PBE2PARAM_free would free it a second time.
  p->keyfunc->parameter = sequence_param(k, PBKDF2PARAM_it()).release();
  ASN1_OBJECT_free(p->encryption->algorithm);
  p->encryption->algorithm = OBJ_nid2obj(s.cipher_nid);
  p->encryption->parameter = ASN1_TYPE_new();
  ASN1_TYPE_set_octetstring(p->encryption->parameter, const_cast<uint8_t*>(s.iv.data()),
                            static_cast<int>(s.iv.size()));
  Type t = sequence_param(p, PBE2PARAM_it());
  PBKDF2PARAM_free(k);
  PBE2PARAM_free(p);
  return t;
}

// Keys a context through the registry and runs `in` through it.
bool pbe_crypt(int nid, const Bytes& pass, ASN1_TYPE* param, bool enc, const Bytes& in,
               Bytes* out) {
  // A false return covers a failed key setup, update or final step alike. Tests tell them apart by
  // the error queue, which they clear beforehand when they expect a certain reason. `out` is
  // meaningful only after true.
  auto ctx = ov::test::new_ctx();
  ASN1_OBJECT* obj = OBJ_nid2obj(nid);
  if (!EVP_PBE_CipherInit(obj, reinterpret_cast<const char*>(pass.data()),
                          static_cast<int>(pass.size()), param, ctx.get(), enc ? 1 : 0))
    return false;
  // Padding can lengthen the output by up to one block, so there is room beyond the input size.
  // With DES, the 11 bytes of "count check" give 8 bytes from the update and 8 from the final
  // step, so `out` shrinks from 43 to 16.
  out->assign(in.size() + 32, 0);
  int l1 = 0, l2 = 0;
  if (!EVP_CipherUpdate(ctx.get(), out->data(), &l1, in.data(), static_cast<int>(in.size())))
    return false;
  // The final step writes behind the `l1` bytes already produced. When decrypting, the padding is
  // checked here, so a wrongly derived key usually shows up as a failure of this call.
  if (!EVP_CipherFinal_ex(ctx.get(), out->data() + l1, &l2)) return false;
  out->resize(static_cast<size_t>(l1 + l2));
  return true;
}

// EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
// After a failure the caller still gets `n` bytes, and its own comparison is made as well.
Bytes pbkdf2(const Bytes& pw, const Bytes& salt, int iter, size_t n) {
  Bytes out(n);
  EXPECT_EQ(PKCS5_PBKDF2_HMAC_SHA1(reinterpret_cast<const char*>(pw.data()),
                                   static_cast<int>(pw.size()), salt.data(),
                                   static_cast<int>(salt.size()), iter, static_cast<int>(n),
                                   out.data()),
            1);
  return out;
}

// Stops at the first NUL, so data with an embedded NUL needs an explicit length instead, as in the
// RFC 6070 rows.
Bytes text(const char* s) { return Bytes(s, s + std::strlen(s)); }

// RFC 6070 section 2 (the 16777216-iteration case is left to the Wycheproof file's smaller ones).
TEST_F(PbeTest, Rfc6070Pbkdf2) {
  // The lengths are explicit because the last row has NULs inside the password and the salt. The
  // derived length is half the hex length of `dk`: 50 digits ask for 25 bytes, more than one
  // 20-byte SHA-1 block, so that row also covers a second, cut-off block.
  const struct {
    const char* p;
    size_t plen;
    const char* s;
    size_t slen;
    int iter;
    const char* dk;
  } rows[] = {
      {"password", 8, "salt", 4, 1, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
      {"password", 8, "salt", 4, 2, "ea600e44311f192490414fa62d3027f05da0c066"},
      {"password", 8, "salt", 4, 4096, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
      {"passwordPASSWORDpassword", 24, "saltSALTsaltSALTsaltSALTsaltSALTsalt", 36, 4096,
       "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
      {"pass\0word", 9, "sa\0lt", 5, 4096, "56fa6aa75548099dcc37d7f03425e0c3"},
  };
  for (const auto& r : rows) {
    const Bytes pw(r.p, r.p + r.plen), salt(r.s, r.s + r.slen);
    EXPECT_EQ(to_hex(pbkdf2(pw, salt, r.iter, std::strlen(r.dk) / 2)), r.dk) << r.p << " " << r.iter;
  }
  // -1 means the string length; a null password is the empty one.
  unsigned char a[20], b[20];
  ASSERT_EQ(PKCS5_PBKDF2_HMAC_SHA1("password", -1, reinterpret_cast<const unsigned char*>("salt"),
                                   4, 2, 20, a), 1);
  EXPECT_EQ(to_hex(Bytes(a, a + 20)), rows[1].dk);
  // The salt is now the first four bytes of the key just derived into `a`, so the order of these
  // calls matters. The length 5 must be ignored for a null password, or the result would differ
  // from the one for an empty password below.
  ASSERT_EQ(PKCS5_PBKDF2_HMAC_SHA1(nullptr, 5, a, 4, 1, 20, b), 1);
  EXPECT_EQ(Bytes(b, b + 20), pbkdf2({}, Bytes(a, a + 4), 1, 20));
  EXPECT_EQ(PKCS5_PBKDF2_HMAC_SHA1("pw", 2, a, 4, 1, -1, b), 0) << "negative key length";
  EXPECT_EQ(PKCS5_PBKDF2_HMAC_SHA1("pw", 2, a, -4, 1, 20, b), 0) << "negative salt length";
}

TEST_F(PbeTest, Pbkdf2Vectors) {
  for (const auto& v : ov::test::load_vectors("evp_cipher/wycheproof_pbkdf2_hmacsha1.txt")) {
    if (std::stoi(v.get("Iter")) > 100000) continue;  // the slow ones add nothing here
    EXPECT_EQ(pbkdf2(v.bytes("Password"), v.bytes("Salt"), std::stoi(v.get("Iter")),
                     std::stoul(v.get("DkLen"))),
              v.bytes("Dk"))
        << v.where();
  }
  for (const auto& v : ov::test::load_vectors("evp_cipher/pycryptodome_pbe.txt", "PBKDF2")) {
    EXPECT_EQ(pbkdf2(v.bytes("Password"), v.bytes("Salt"), std::stoi(v.get("Iter")),
                     v.bytes("Dk").size()),
              v.bytes("Dk"))
        << v.where();
  }
}

TEST_F(PbeTest, Pkcs5v15ThroughRegistry) {
  int n = 0;
  for (const auto& v : ov::test::load_vectors("evp_cipher/pycryptodome_pbe.txt", "PBES1")) {
    const int nid = OBJ_sn2nid(v.get("Alg").c_str());
    ASSERT_NE(nid, NID_undef) << v.where();
    Type param = pbe_param(v.bytes("Salt"), std::stol(v.get("Iter")));
    Bytes out;
    ASSERT_TRUE(pbe_crypt(nid, v.bytes("Password"), param.get(), false, v.bytes("Ct"), &out))
        << v.where();
    EXPECT_EQ(out, v.bytes("Msg")) << v.where();
    // Key and IV both come from the password, salt and count, so encryption is deterministic and
    // must give back the exact ciphertext, not merely something that decrypts.
    ASSERT_TRUE(pbe_crypt(nid, v.bytes("Password"), param.get(), true, v.bytes("Msg"), &out));
    EXPECT_EQ(out, v.bytes("Ct")) << v.where();
    ++n;
  }
  // An exact count, so that a vector file with missing or skipped records cannot pass unnoticed.
  EXPECT_EQ(n, 12);
}

// Counts come from files: absent means 1; negative or too large is a decode error.
TEST_F(PbeTest, Pkcs5v15IterationCounts) {
  const Bytes salt = from_hex("78563412efcdab90");
  const Bytes pw = text("secret"), msg = text("count check");
  Bytes one, absent, out;
  Type p1 = pbe_param(salt, 1);
  Type p0 = pbe_param(salt, 0, false);
  ASSERT_TRUE(pbe_crypt(NID_pbeWithMD5AndDES_CBC, pw, p1.get(), true, msg, &one));
  ASSERT_TRUE(pbe_crypt(NID_pbeWithMD5AndDES_CBC, pw, p0.get(), true, msg, &absent));
  EXPECT_EQ(one, absent);
  // The last two values need a `long` wider than 32 bits: they fit the encoded INTEGER but not the
  // `int` that holds an iteration count.
  for (long bad : {-1L, -100000L, 1L << 40, static_cast<long>(INT_MAX) + 1}) {
    Type p = pbe_param(salt, bad);
    ERR_clear_error();
    EXPECT_FALSE(pbe_crypt(NID_pbeWithMD5AndDES_CBC, pw, p.get(), true, msg, &out)) << bad;
    // The key generator's reason comes first, then the registry's.
    unsigned long first = ERR_get_error();
    EXPECT_EQ(ERR_GET_REASON(first), EVP_R_DECODE_ERROR) << bad;
    EXPECT_EQ(last_reason(), EVP_R_KEYGEN_FAILURE);
  }
  // An OCTET STRING where the parameter must be a SEQUENCE: the type is wrong before any field can
  // be read.
  Type not_seq(ASN1_TYPE_new());
  ASN1_TYPE_set_octetstring(not_seq.get(), const_cast<uint8_t*>(salt.data()), 8);
  EXPECT_FALSE(pbe_crypt(NID_pbeWithMD5AndDES_CBC, pw, not_seq.get(), true, msg, &out));
  EXPECT_EQ(ERR_GET_REASON(ERR_get_error()), EVP_R_DECODE_ERROR);
  ERR_clear_error();
}

TEST_F(PbeTest, UnknownAlgorithm) {
  Bytes out;
  ERR_clear_error();
  // SHA-1 has a NID and a name but is no PBE scheme, so the lookup itself fails and the null
  // parameter is never needed.
  EXPECT_FALSE(pbe_crypt(NID_sha1, text("pw"), nullptr, true, {}, &out));
  const char* data = nullptr;
  int flags = 0;
  const unsigned long e = ERR_get_error_line_data(nullptr, nullptr, &data, &flags);
  EXPECT_EQ(ERR_GET_REASON(e), EVP_R_UNKNOWN_PBE_ALGORITHM);
  ASSERT_NE(data, nullptr);
  EXPECT_STREQ(data, "TYPE=sha1");
  auto ctx = ov::test::new_ctx();
  EXPECT_FALSE(EVP_PBE_CipherInit(nullptr, "pw", 2, nullptr, ctx.get(), 1));
  // Reads the oldest entry left in the queue, so this also relies on the first failure having
  // queued a single entry, which the read above removed.
  ERR_get_error_line_data(nullptr, nullptr, &data, &flags);
  EXPECT_STREQ(data, "TYPE=NULL");
  ERR_clear_error();
}

TEST_F(PbeTest, Pbes2WycheproofAes128) {
  int n = 0;
  for (const auto& v : ov::test::load_vectors("evp_cipher/wycheproof_pbes2_aes_128.txt")) {
    Pbes2Fields s;
    s.salt = v.bytes("Salt");
    s.iter = std::stol(v.get("Iter"));
    s.iv = v.bytes("Iv");
    // The two moduli mix the optional fields: vector 0 has neither, 1 has both, 3 only the key
    // length and 4 only the PRF. The plaintext must come out the same whether a default is spelled
    // out or left out.
    if (n % 2 == 1) s.keylength = 16;            // present and matching
    if (n % 3 == 1) s.prf_nid = NID_hmacWithSHA1;  // present and the default
    Type param = pbes2_param(s);
    Bytes out;
    ASSERT_TRUE(pbe_crypt(NID_pbes2, v.bytes("Password"), param.get(), false, v.bytes("Ct"), &out))
        << v.where();
    EXPECT_EQ(out, v.bytes("Msg")) << v.where();
    ++n;
  }
  EXPECT_GT(n, 0);
}

TEST_F(PbeTest, Pbes2Failures) {
  const Bytes salt = from_hex("0102030405060708"), iv = from_hex("00112233445566778899aabbccddeeff");
  // Each `edit` spoils one field of parameters that are otherwise valid, so the reported reason
  // can be tied to that field. The lambdas capture nothing, which lets them convert to plain
  // function pointers.
  const struct {
    const char* what;
    void (*edit)(Pbes2Fields*);
    int reason;
  } rows[] = {
      {"keyLength disagrees", [](Pbes2Fields* s) { s->keylength = 24; }, EVP_R_UNSUPPORTED_KEYLENGTH},
      {"other PRF", [](Pbes2Fields* s) { s->prf_nid = NID_md5; }, EVP_R_UNSUPPORTED_PRF},
      {"other KDF", [](Pbes2Fields* s) { s->kdf_nid = NID_pbes2; },
       EVP_R_UNSUPPORTED_KEY_DERIVATION_FUNCTION},
      {"not a cipher", [](Pbes2Fields* s) { s->cipher_nid = NID_sha1; }, EVP_R_UNSUPPORTED_CIPHER},
      {"salt not an OCTET STRING", [](Pbes2Fields* s) { s->salt_as_integer = true; },
       EVP_R_UNSUPPORTED_SALT_TYPE},
      {"IV of the wrong length", [](Pbes2Fields* s) { s->iv.resize(8); },
       EVP_R_CIPHER_PARAMETER_ERROR},
      {"negative count", [](Pbes2Fields* s) { s->iter = -5; }, EVP_R_DECODE_ERROR},
  };
  for (const auto& r : rows) {
    Pbes2Fields s;
    s.salt = salt;
    s.iter = 10;
    s.iv = iv;
    r.edit(&s);
    Type param = pbes2_param(s);
    Bytes out;
    ERR_clear_error();
    EXPECT_FALSE(pbe_crypt(NID_pbes2, text("pw"), param.get(), true, text("m"), &out)) << r.what;
    // ERR_get_error returns the oldest entry, which is the specific reason; the more general ones
    // from the callers are queued after it. This is why the queue is cleared before each attempt.
    EXPECT_EQ(ERR_GET_REASON(ERR_get_error()), r.reason) << r.what;
    ERR_clear_error();
  }
  Type junk(ASN1_TYPE_new());
  ASN1_TYPE_set_octetstring(junk.get(), const_cast<uint8_t*>(salt.data()), 8);
  Bytes out;
  EXPECT_FALSE(pbe_crypt(NID_pbes2, text("pw"), junk.get(), true, text("m"), &out));
  EXPECT_EQ(ERR_GET_REASON(ERR_get_error()), EVP_R_DECODE_ERROR);
  ERR_clear_error();
}

// A variable-length cipher may carry a key length beyond the fixed 32-byte key buffers: the
// derivations refuse it with an error instead of writing past the buffer.
TEST_F(PbeTest, OversizedKeyLengthsAreRefused) {
  // Copies, so the library's own descriptor stays unchanged. `wide` must be static because
  // OBJ_NAME_add below keeps the pointer instead of copying what it points to.
  static EVP_CIPHER wide = *EVP_aes_128_cbc();
  wide.key_len = 40;
  // `key` has 16 spare bytes, so even the 40-byte key would fit should the refusal ever stop
  // working, and the test would fail on its expectation instead of corrupting the stack.
  unsigned char key[EVP_MAX_KEY_LENGTH + 16], iv[EVP_MAX_IV_LENGTH];
  ERR_clear_error();
  EXPECT_EQ(EVP_BytesToKey(&wide, EVP_md5(), nullptr, reinterpret_cast<const unsigned char*>("pw"),
                           2, 1, key, iv), 0);
  EXPECT_EQ(last_reason(), EVP_R_INVALID_KEY_LENGTH);
  static EVP_CIPHER wide_iv = *EVP_aes_128_cbc();
  wide_iv.iv_len = 20;
  EXPECT_EQ(EVP_BytesToKey(&wide_iv, EVP_md5(), nullptr,
                           reinterpret_cast<const unsigned char*>("pw"), 2, 1, key, iv), 0);
  EXPECT_EQ(last_reason(), EVP_R_INVALID_IV_LENGTH);
  // PBES2 finds the cipher by name: a wide descriptor under the AES-128-CBC name.
  ASSERT_TRUE(OBJ_NAME_add("AES-128-CBC", OBJ_NAME_TYPE_CIPHER_METH,
                           reinterpret_cast<const char*>(&wide)));
  Pbes2Fields s;
  s.salt = from_hex("0102030405060708");
  s.iv = from_hex("00112233445566778899aabbccddeeff");
  Type param = pbes2_param(s);
  Bytes out;
  EXPECT_FALSE(pbe_crypt(NID_pbes2, text("pw"), param.get(), true, text("m"), &out));
  EXPECT_EQ(ERR_GET_REASON(ERR_get_error()), EVP_R_INVALID_KEY_LENGTH);
  ERR_clear_error();
  // Puts the real descriptor back under the name for the tests that follow. Only EXPECT checks
  // stand between the replacement and this line, so a failed one does not skip it; an ASSERT there
  // would.
  ASSERT_TRUE(EVP_add_cipher(EVP_aes_128_cbc()));
  // A digest without output cannot fill a key: failure, not an endless loop.
  EXPECT_EQ(EVP_BytesToKey(EVP_des_cbc(), EVP_md_null(), nullptr,
                           reinterpret_cast<const unsigned char*>("pw"), 2, 1, key, iv), 0);
}

// pycryptodome's PEM encryption: key = EVP_BytesToKey(DES-EDE3-CBC, MD5, salt = IV[0..8], 1).
TEST_F(PbeTest, BytesToKeyMatchesPemEncryption) {
  int n = 0;
  for (const auto& v : ov::test::load_vectors("evp_cipher/pycryptodome_pbe.txt", "PEM")) {
    const Bytes iv = v.bytes("Iv"), pw = v.bytes("Password");
    const std::string body = v.get("Body");
    Bytes ct(body.size());
    const int l = EVP_DecodeBlock(ct.data(), reinterpret_cast<const unsigned char*>(body.data()),
                                  static_cast<int>(body.size()));
    ASSERT_GT(l, 0) << v.where();
    // EVP_DecodeBlock keeps the bytes of "=" padding; ciphertexts are whole blocks.
    ct.resize(static_cast<size_t>(l) / 8 * 8);
    unsigned char key[EVP_MAX_KEY_LENGTH];
    // Only the first 8 bytes of `iv` are read, as the salt. The null last argument asks for no
    // derived IV, since the one from the vector is used for decryption.
    ASSERT_EQ(EVP_BytesToKey(EVP_des_ede3_cbc(), EVP_md5(), iv.data(), pw.data(),
                             static_cast<int>(pw.size()), 1, key, nullptr),
              24);
    Bytes out;
    ASSERT_TRUE(ov::test::run(EVP_des_ede3_cbc(), false, Bytes(key, key + 24), iv, ct, &out))
        << v.where();
    EXPECT_EQ(out, v.bytes("Data")) << v.where();
    ++n;
  }
  EXPECT_EQ(n, 3);
}

// Without salt and with count 1, the first block is MD5(password); DES-EDE3-CBC needs a second
// block for the last 8 key bytes and the IV.
TEST_F(PbeTest, BytesToKeyBlocks) {
  const Bytes pw = text("password");
  unsigned char key[24], iv[8], d1[16], d2[16];
  unsigned int len = 0;
  ASSERT_EQ(EVP_BytesToKey(EVP_des_ede3_cbc(), EVP_md5(), nullptr, pw.data(), 8, 1, key, iv), 24);
  ASSERT_TRUE(EVP_Digest(pw.data(), pw.size(), d1, &len, EVP_md5(), nullptr));
  Bytes second(d1, d1 + 16);
  // The second block is MD5(first block || password). Two 16-byte digests make exactly the 32
  // bytes needed: 16 + 8 for the key and the last 8 for the IV.
  second.insert(second.end(), pw.begin(), pw.end());
  ASSERT_TRUE(EVP_Digest(second.data(), second.size(), d2, &len, EVP_md5(), nullptr));
  EXPECT_EQ(0, std::memcmp(key, d1, 16));
  EXPECT_EQ(0, std::memcmp(key + 16, d2, 8));
  EXPECT_EQ(0, std::memcmp(iv, d2 + 8, 8));
  // `key` and `iv` are too small for AES-256-CBC, which takes 32 and 16 bytes. The call works only
  // because null data returns before anything is written, so it must not be given real data with
  // these buffers.
  EXPECT_EQ(EVP_BytesToKey(EVP_aes_256_cbc(), EVP_md5(), nullptr, nullptr, 0, 1, key, iv), 32)
      << "null data returns the key length at once";
}

TEST_F(PbeTest, Pkcs12KeyGenMatchesCryptopp) {
  int n = 0;
  for (const auto& v : ov::test::load_vectors("evp_cipher/pkcs12_kdf.txt")) {
    const EVP_MD* md = v.get("Md") == "SHA1" ? EVP_sha1() : EVP_sha256();
    Bytes pass = v.bytes("Pass"), salt = v.bytes("Salt"), want = v.bytes("Out");
    const int id = std::stoi(v.get("Id")), iter = std::stoi(v.get("Iter"));
    Bytes out(want.size());
    // The password goes in as raw bytes, already in two-byte characters. An empty one is passed as
    // null, meaning no password at all, which differs from an empty string: that one would still
    // contribute its two-byte terminator.
    ASSERT_EQ(PKCS12_key_gen_uni(pass.empty() ? nullptr : pass.data(), static_cast<int>(pass.size()),
                                 salt.data(), static_cast<int>(salt.size()), id, iter,
                                 static_cast<int>(out.size()), out.data(), md),
              1)
        << v.where();
    EXPECT_EQ(out, want) << v.where();
    if (v.has("Ascii")) {
      const Bytes a = v.bytes("Ascii");
      const std::string s(a.begin(), a.end());
      Bytes out2(want.size());
      // The same derivation from the ASCII form, where -1 means up to the NUL. It must agree with
      // the result above, which ties the text conversion to the byte-level function.
      ASSERT_EQ(PKCS12_key_gen_asc(s.c_str(), -1, salt.data(), static_cast<int>(salt.size()), id,
                                   iter, static_cast<int>(out2.size()), out2.data(), md),
                1);
      EXPECT_EQ(out2, want) << v.where() << " (ASCII)";
    }
    ++n;
  }
  EXPECT_GE(n, 10);
}

// PBE-SHA1-3DES keys the context with PKCS#12 key bytes (id 1) and IV bytes (id 2).
TEST_F(PbeTest, Pkcs12PbeThroughRegistry) {
  const Bytes salt = from_hex("0a58cf64530d823f");
  const Bytes key = from_hex("8aaae6297b6cb04642ab5b077851284eb7128f1a2a7fbca3");
  Bytes iv(8);
  // Only the IV is derived here; the key above is a fixed known answer. The registry's result
  // therefore has to match a key that did not come from the code under test.
  ASSERT_EQ(PKCS12_key_gen_asc("smeg", -1, const_cast<uint8_t*>(salt.data()), 8, PKCS12_IV_ID, 1,
                               8, iv.data(), EVP_sha1()),
            1);
  const Bytes msg = text("PKCS#12 shrouded key bag contents");
  Bytes want, got;
  ASSERT_TRUE(ov::test::run(EVP_des_ede3_cbc(), true, key, iv, msg, &want));
  Type param = pbe_param(salt, 1);
  ASSERT_TRUE(pbe_crypt(NID_pbe_WithSHA1And3_Key_TripleDES_CBC, text("smeg"), param.get(), true,
                        msg, &got));
  EXPECT_EQ(got, want);
  Type bad = pbe_param(salt, -3);
  ERR_clear_error();
  EXPECT_FALSE(pbe_crypt(NID_pbe_WithSHA1And3_Key_TripleDES_CBC, text("smeg"), bad.get(), true,
                         msg, &got));
  // The PKCS#12 key generator reports its own library's reason for a bad count, where the PKCS#5
  // schemes report EVP_R_DECODE_ERROR.
  EXPECT_EQ(ERR_GET_REASON(ERR_get_error()), PKCS12_R_DECODE_ERROR);
  ERR_clear_error();
}

TEST(Pkcs12Text, AscUni) {
  unsigned char* uni = nullptr;
  int len = 0;
  ASSERT_NE(asc2uni("abc", -1, &uni, &len), nullptr);
  // Each character becomes two bytes, high byte first, and a two-byte terminator is added and
  // counted: 3 * 2 + 2 = 8.
  EXPECT_EQ(to_hex(Bytes(uni, uni + len)), "0061006200630000");
  EXPECT_EQ(len, 8);
  char* back = uni2asc(uni, len);
  EXPECT_STREQ(back, "abc");
  CRYPTO_free(back);
  // No terminator and an odd trailing byte: only whole characters are read.
  back = uni2asc(uni, 5);
  EXPECT_STREQ(back, "ab");
  CRYPTO_free(back);
  CRYPTO_free(uni);
}

// A UI method that answers every prompt with g_answer and records the prompt text.
std::string g_answer, g_seen_prompt;
int scripted_reader(UI* ui, UI_STRING* uis) {
  // Strings that only inform the user need no answer and count as handled. A verify prompt gets
  // the same answer as the first one, so the two entries agree.
  if (UI_get_string_type(uis) != UIT_PROMPT && UI_get_string_type(uis) != UIT_VERIFY) return 1;
  g_seen_prompt = UI_get0_output_string(uis);
  // UI_set_result checks the answer against the size limits of the prompt and returns a negative
  // value when it does not fit; the 0 returned here then makes the whole read fail.
  return UI_set_result(ui, uis, g_answer.c_str()) >= 0 ? 1 : 0;
}

// `length` is the size of the caller's buffer: an answer of `length` characters would need
// one more byte for its terminator, so it is refused instead of written past the end.
TEST(PasswordPrompt, ReadFitsTheBuffer) {
  UI_METHOD* m = UI_create_method(const_cast<char*>("scripted"));
  ASSERT_NE(m, nullptr);
  UI_method_set_reader(m, scripted_reader);
  const UI_METHOD* old = UI_get_default_method();
  UI_set_default_method(m);
  EVP_set_pw_prompt("stored prompt:");
  // One byte more than the length passed to the read, so buf[10] acts as a guard. Nine characters
  // and the terminator fill the 10 bytes exactly; ten characters would need 11.
  char buf[11];
  for (const auto& [answer, want] : {std::pair{std::string("123456789"), 0},
                                     {std::string("1234567890"), -1}}) {
    std::memset(buf, 'X', sizeof(buf));
    g_answer = answer;
    // The null prompt selects the stored one, and the final 1 asks for the password to be verified
    // by a second entry.
    EXPECT_EQ(EVP_read_pw_string(buf, 10, nullptr, 1), want) << answer;
    EXPECT_EQ(buf[10], 'X') << "nothing written past the buffer";
    if (want == 0) EXPECT_STREQ(buf, answer.c_str());
  }
  EXPECT_EQ(g_seen_prompt, "stored prompt:");
  EVP_set_pw_prompt(nullptr);
  // The default method and the stored prompt are global, so both are reset. The old method has to
  // be back in place before `m` is destroyed, or the default would point at freed memory.
  UI_set_default_method(old);
  UI_destroy_method(m);
  ERR_clear_error();
}

TEST(PasswordPrompt, StoredPrompt) {
  EVP_set_pw_prompt("Enter PEM pass phrase:");
  EXPECT_STREQ(EVP_get_pw_prompt(), "Enter PEM pass phrase:");
  const std::string longp(100, 'p');
  EVP_set_pw_prompt(longp.c_str());
  // The stored prompt is a truncated copy: 79 of the 100 characters are kept.
  EXPECT_EQ(std::strlen(EVP_get_pw_prompt()), 79u);
  EVP_set_pw_prompt(nullptr);
  EXPECT_EQ(EVP_get_pw_prompt(), nullptr);
  char buf[4];
  // A buffer of length 0 has no room even for the terminator.
  EXPECT_EQ(EVP_read_pw_string(buf, 0, "x", 0), -1);
}

}  // namespace

// EVP_cleanup also empties the PBE table: a registered scheme becomes unknown until the
// algorithms are added again.
TEST_F(PbeTest, CleanupEmptiesThePbeTable) {
  const Bytes salt = from_hex("78563412efcdab90");
  const Bytes pw = text("secret"), msg = text("cleanup");
  Type p = pbe_param(salt, 1);
  Bytes out;
  ASSERT_TRUE(pbe_crypt(NID_pbeWithMD5AndDES_CBC, pw, p.get(), true, msg, &out));
  EVP_cleanup();
  ERR_clear_error();
  EXPECT_FALSE(pbe_crypt(NID_pbeWithMD5AndDES_CBC, pw, p.get(), true, msg, &out));
  EXPECT_EQ(ERR_GET_REASON(ERR_get_error()), EVP_R_UNKNOWN_PBE_ALGORITHM);
  ERR_clear_error();
  // The suite's set-up does not run again, so the tables are refilled here for the other tests as
  // well as for the last check. `p` stays valid across the cleanup and is used once more.
  Orvane_add_all_digests();
  Orvane_add_all_ciphers();
  EXPECT_TRUE(pbe_crypt(NID_pbeWithMD5AndDES_CBC, pw, p.get(), true, msg, &out));
}
