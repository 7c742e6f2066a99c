// tests/alloc_failure/rows.cpp: the table of operations run by the allocation-failure harness,
// one representative operation per family (and one per cipher and digest). Known answers come
// from RFC 6070 and RFC 4231, pycryptodome, Go's encoding/asn1 and Python integers.
#include "tests/alloc_failure/rows.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <orvane/asn1.h>
#include <orvane/bio.h>
#include <orvane/bn.h>
#include <orvane/buffer.h>
#include <orvane/conf.h>
#include <orvane/ec.h>
#include <orvane/ecdh.h>
#include <orvane/ecdsa.h>
#include <orvane/engine.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/hmac.h>
#include <orvane/lhash.h>
#include <orvane/obj_mac.h>
#include <orvane/objects.h>
#include <orvane/pem.h>
#include <orvane/pkcs12.h>
#include <orvane/stack.h>
#include <orvane/ui.h>
#include <orvane/x509.h>
#include <orvane/x509_vfy.h>

#include "tests/asn1/test_structs.h"
#include "tests/digest/digest_table.h"
#include "tests/evp_cipher/cipher_util.h"
#include "tests/support/owned.h"

namespace ov::test::oom {
namespace {

using CtxPtr = Owned<BN_CTX, BN_CTX_free>;
using CipherCtx = Owned<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free>;
using MdCtx = Owned<EVP_MD_CTX, EVP_MD_CTX_destroy>;
using TypePtr = Owned<ASN1_TYPE, ASN1_TYPE_free>;
using ConfPtr = Owned<CONF, NCONF_free>;
using CryptoFree = FreeWith<CRYPTO_free>;

// Writes two lowercase digits per byte, high half first, so 0xAF becomes "af" and n = 0 gives an
// empty string. The known answers in all_rows are spelled in the same lower case, and the harness
// compares them as plain text.
std::string hex(const void* p, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    const auto b = static_cast<const unsigned char*>(p)[i];
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

// Turns each pair of hex digits into one byte, so "3039" gives the two bytes 0x30 and 0x39.
// Non-hex text makes std::stoi throw.
std::string unhex(const std::string& h) {
  std::string out;
  // Testing i + 1 against the size keeps an empty string from wrapping around and drops a last
  // digit that has no partner.
  for (size_t i = 0; i + 1 < h.size(); i += 2)
    out += static_cast<char>(std::stoi(h.substr(i, 2), nullptr, 16));
  return out;
}

// googletest accepts only letters, digits and underscores in a parameter name, so "a-b.c" becomes
// "a_b_c". Names that differ only in punctuation would come out equal, and googletest also
// requires them to be distinct.
std::string test_name(std::string s) {
  for (char& c : s)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return s;
}

// An ASN1_TYPE decoded from DER (a SEQUENCE, as PBE parameters are).
TypePtr asn1_type(const std::string& der) {
  // The decoder moves the pointer it is given past what it read, so it gets a local copy. The
  // result is null when decoding or an allocation fails, and callers have to test for that.
  const auto* p = reinterpret_cast<const unsigned char*>(der.data());
  return TypePtr(d2i_ASN1_TYPE(nullptr, &p, static_cast<long>(der.size())));
}

// Encrypts 40 bytes in two updates and decrypts the result in three; the fingerprint is the
// ciphertext, and the plaintext must come back.
bool cipher_round_trip(const EVP_CIPHER* c, std::string* out) {
  unsigned char key[EVP_MAX_KEY_LENGTH], iv[EVP_MAX_IV_LENGTH], msg[40];
  // Key and IV are fixed patterns (1, 8, 15, ... and 0xf0, 0xef, ...), so every run of a row gives
  // the same ciphertext and the harness can compare runs. The full 32 and 16 bytes are filled
  // whatever the cipher needs.
  for (int i = 0; i < 32; ++i) key[i] = static_cast<unsigned char>(i * 7 + 1);
  for (int i = 0; i < 16; ++i) iv[i] = static_cast<unsigned char>(0xf0 - i);
  for (int i = 0; i < 40; ++i) msg[i] = static_cast<unsigned char>(i);
  // 40 bytes of plaintext grow to 48 with padding, for 8-byte blocks (a whole block added) as for
  // 16-byte ones (8 bytes added), so 64 is enough.
  unsigned char ct[64], pt[64];
  int n1 = 0, n2 = 0, n3 = 0;
  CipherCtx enc(EVP_CIPHER_CTX_new());
  // The first update takes 13 bytes, a multiple of neither 8 nor 16, so a block cipher has to
  // carry a partial block into the second update. Each call writes where the previous output
  // ended, and the final call adds whatever is left.
  if (!enc || !EVP_EncryptInit_ex(enc.get(), c, nullptr, key, iv) ||
      !EVP_EncryptUpdate(enc.get(), ct, &n1, msg, 13) ||
      !EVP_EncryptUpdate(enc.get(), ct + n1, &n2, msg + 13, 27) ||
      !EVP_EncryptFinal_ex(enc.get(), ct + n1 + n2, &n3))
    return false;
  // The ciphertext length is the sum of what the three calls reported, not an assumed size,
  // because it differs between padded and stream modes.
  const int clen = n1 + n2 + n3;
  CipherCtx dec(EVP_CIPHER_CTX_new());
  int m1 = 0, m2 = 0, m3 = 0, m4 = 0;
  // The ciphertext is cut into 1, clen - 9 and 8 bytes, which add up to clen: 1 + 39 + 8 for 48
  // bytes, 1 + 31 + 8 for 40. The cuts do not match those made when encrypting, so the context has
  // to buffer differently on the way back.
  if (!dec || !EVP_DecryptInit_ex(dec.get(), c, nullptr, key, iv) ||
      !EVP_DecryptUpdate(dec.get(), pt, &m1, ct, 1) ||
      !EVP_DecryptUpdate(dec.get(), pt + m1, &m2, ct + 1, clen - 9) ||
      !EVP_DecryptUpdate(dec.get(), pt + m1 + m2, &m3, ct + clen - 8, 8) ||
      !EVP_DecryptFinal_ex(dec.get(), pt + m1 + m2 + m3, &m4))
    return false;
  // The length is compared first, so a short or long result fails even when its leading bytes
  // match. Nothing is written to *out before this point.
  if (m1 + m2 + m3 + m4 != 40 || std::memcmp(pt, msg, 40) != 0) return false;
  *out = hex(ct, static_cast<size_t>(clen));
  return true;
}

// Init, two updates, a copy part way, both finals, and the one-shot: all three must agree.
bool digest_paths(const EVP_MD* md, std::string* out) {
  // The text is 43 characters and sizeof counts the terminating NUL as well. The remainder after
  // the first 10 characters is therefore sizeof(msg) - 11 = 33, and the one-shot call takes
  // sizeof(msg) - 1 = 43.
  static const char msg[] = "The quick brown fox jumps over the lazy dog";
  unsigned char a[EVP_MAX_MD_SIZE], b[EVP_MAX_MD_SIZE], c[EVP_MAX_MD_SIZE];
  unsigned int na = 0, nb = 0, nc = 0;
  // Both contexts are created before either is tested. If one is missing, the owners release the
  // other on return.
  MdCtx x(EVP_MD_CTX_create()), y(EVP_MD_CTX_create());
  // The copy is taken after 10 bytes, when the digest holds buffered input that has not yet filled
  // a block. The copy has to carry that buffer, and from there the two contexts must run
  // independently to the same value.
  if (!x || !y || !EVP_DigestInit_ex(x.get(), md, nullptr) || !EVP_DigestUpdate(x.get(), msg, 10) ||
      !EVP_MD_CTX_copy_ex(y.get(), x.get()) ||
      !EVP_DigestUpdate(x.get(), msg + 10, sizeof(msg) - 11) ||
      !EVP_DigestUpdate(y.get(), msg + 10, sizeof(msg) - 11) ||
      !EVP_DigestFinal_ex(x.get(), a, &na) || !EVP_DigestFinal_ex(y.get(), b, &nb) ||
      !EVP_Digest(msg, sizeof(msg) - 1, c, &nc, md, nullptr))
    return false;
  // Lengths are compared before contents, so na is a valid size for all three buffers by the time
  // memcmp runs.
  if (na != nb || na != nc || std::memcmp(a, b, na) != 0 || std::memcmp(a, c, na) != 0)
    return false;
  *out = hex(a, na);
  return true;
}

// RFC 4231 test case 6: a 131-byte key, hashed first; then the same key restarted for a second
// message, and the one-shot.
bool hmac_long_key(std::string* out) {
  // 131 bytes is longer than the 64-byte block of SHA-256, which is what makes HMAC hash the key
  // before using it.
  const std::string key(131, '\xaa');
  static const char msg[] = "Test Using Larger Than Block-Size Key - Hash Key First";
  unsigned char t1[EVP_MAX_MD_SIZE], t2[EVP_MAX_MD_SIZE], t3[EVP_MAX_MD_SIZE];
  unsigned int n1 = 0, n2 = 0, n3 = 0;
  // The context lives on the stack and has no owning wrapper, so the steps below collect their
  // outcome in one flag instead of returning early. An early return would skip the cleanup and
  // show up as leaked blocks.
  HMAC_CTX ctx;
  HMAC_CTX_init(&ctx);
  // The steps stop at the first failure. The second init passes a null key and a null digest,
  // which keeps those already set, and since the same message follows, t2 has to equal t1. The
  // one-shot call sets up everything again for t3.
  const bool ok = HMAC_Init_ex(&ctx, key.data(), 131, EVP_sha256(), nullptr) &&
                  HMAC_Update(&ctx, reinterpret_cast<const unsigned char*>(msg), sizeof(msg) - 1) &&
                  HMAC_Final(&ctx, t1, &n1) && HMAC_Init_ex(&ctx, nullptr, 0, nullptr, nullptr) &&
                  HMAC_Update(&ctx, reinterpret_cast<const unsigned char*>(msg), sizeof(msg) - 1) &&
                  HMAC_Final(&ctx, t2, &n2) &&
                  HMAC(EVP_sha256(), key.data(), 131, reinterpret_cast<const unsigned char*>(msg),
                       sizeof(msg) - 1, t3, &n3) != nullptr;
  // Runs whether or not the steps above succeeded, and before any return.
  HMAC_CTX_cleanup(&ctx);
  if (!ok || n1 != 32 || n2 != 32 || n3 != 32 || std::memcmp(t1, t2, 32) != 0 ||
      std::memcmp(t1, t3, 32) != 0)
    return false;
  *out = hex(t1, n1);
  return true;
}

// RFC 6070, two iterations.
bool pbkdf2(std::string* out) {
  // 20 bytes is exactly one SHA-1 output, so the derivation needs a single block.
  unsigned char key[20];
  std::memset(key, 0, sizeof(key));
  if (!PKCS5_PBKDF2_HMAC_SHA1("password", 8, reinterpret_cast<const unsigned char*>("salt"), 4, 2,
                              20, key))
    return false;
  *out = hex(key, sizeof(key));
  return true;
}

// Keys a context from PBE parameters through the registry and encrypts "attack at dawn".
bool pbe_encrypt(int nid, const std::string& param_der, std::string* out) {
  // The parameters are decoded again on each call, so the decoding allocations are among those
  // made to fail. The owner keeps them alive until the function returns, well past the init call
  // that reads them.
  TypePtr param = asn1_type(param_der);
  if (!param) return false;
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return false;
  // The nid selects the scheme, and the cipher, digest and key derivation follow from it and the
  // parameters. The last argument, 1, selects encryption.
  if (!EVP_PBE_CipherInit(OBJ_nid2obj(nid), "secret", 6, param.get(), ctx.get(), 1)) return false;
  static const char msg[] = "attack at dawn";
  // 14 bytes of text pad to 16 with 8-byte and with 16-byte blocks, so every scheme used here fits
  // easily in 48 bytes.
  unsigned char ct[48];
  int n1 = 0, n2 = 0;
  if (!EVP_EncryptUpdate(ctx.get(), ct, &n1, reinterpret_cast<const unsigned char*>(msg), 14) ||
      !EVP_EncryptFinal_ex(ctx.get(), ct + n1, &n2))
    return false;
  *out = hex(ct, static_cast<size_t>(n1 + n2));
  return true;
}

// Shared by bytes_to_key and pkcs12_key. Changing a byte changes the known answer of the first.
const unsigned char kSalt[8] = {0xa1, 0xb2, 0xc3, 0xd4, 0xe5, 0xf6, 0x07, 0x18};

bool bytes_to_key(std::string* out) {
  // The arrays have the library's maximum sizes, while three-key DES in CBC mode fills just 24
  // bytes of key and 8 of IV; the fingerprint takes exactly those.
  unsigned char key[EVP_MAX_KEY_LENGTH], iv[EVP_MAX_IV_LENGTH];
  // The return value is the key length, so success is 24 here rather than 1. Key and IV together
  // need 32 bytes and MD5 yields 16 at a time, so the derivation has to chain a second digest onto
  // the first.
  if (EVP_BytesToKey(EVP_des_ede3_cbc(), EVP_md5(), kSalt,
                     reinterpret_cast<const unsigned char*>("passphrase"), 10, 1, key, iv) != 24)
    return false;
  *out = hex(key, 24) + hex(iv, 8);
  return true;
}

bool pkcs12_key(std::string* out) {
  // 40 bytes are two SHA-1 outputs, so the derivation has to go past its first block. The row has
  // no known answer: the harness compares runs with each other.
  unsigned char key[40];
  if (!PKCS12_key_gen_asc("secret", -1, const_cast<unsigned char*>(kSalt), 8, PKCS12_KEY_ID, 3, 40,
                          key, EVP_sha1()))
    return false;
  *out = hex(key, sizeof(key));
  return true;
}

// Sections, a reference across sections, a continuation line, a number.
bool conf_load(std::string* out) {
  static const char text[] =
      "top = base\n"
      "[ one ]\n"
      "a = ${top}\n"
      "b = \"quoted \\\\ text\" ${a}-x\n"
      "[two]\n"
      "c = $one::b and \\\n"
      "    more\n"
      "n = 42\n";
  // A length of -1 makes the BIO take the text up to its NUL. The cast is needed because the
  // parameter is not const.
  BioPtr in(BIO_new_mem_buf(const_cast<char*>(text), -1));
  if (!in) return false;
  ConfPtr conf(NCONF_new(nullptr));
  if (!conf) return false;
  // Receives the number of the offending line when loading fails. The row ignores it, since the
  // harness looks at the result and the error queue.
  long line = 0;
  if (NCONF_load_bio(conf.get(), in.get(), &line) != 1) return false;
  // The string belongs to conf, so it is copied into *out while conf is still alive.
  const char* c = NCONF_get_string(conf.get(), "two", "c");
  long n = 0;
  if (c == nullptr || NCONF_get_number_e(conf.get(), "two", "n", &n) != 1) return false;
  *out = std::string(c) + "|" + std::to_string(n);
  return true;
}

// Decodes the "full" record of tests/data/asn1/templates.txt (made by Go) and encodes it again.
bool asn1_record(std::string* out) {
  // Converted once, on the first call, and kept. The string's memory does not come from the
  // library's allocator, so it is neither counted nor made to fail.
  static const std::string der = unhex(
      "3039a0030201020101ff0c0668c3a96c6c6f81030102030202ff7f310d0201000201050201ff0202008062061304"
      "54657374c301079f814802012c");
  const auto* p = reinterpret_cast<const unsigned char*>(der.data());
  ASN1_VALUE* v = ASN1_item_d2i(nullptr, &p, static_cast<long>(der.size()), ov::test::TREC_it());
  if (v == nullptr) return false;
  // Starting from null asks the encoder to allocate the output buffer itself, which adds an
  // allocation to the ones tested and makes this function the buffer's owner.
  unsigned char* enc = nullptr;
  const int n = ASN1_item_i2d(v, &enc, ov::test::TREC_it());
  // The decoded value is released before the length is tested, so a failed encoding does not leave
  // it behind.
  ASN1_item_free(v, ov::test::TREC_it());
  if (n <= 0) return false;
  *out = hex(enc, static_cast<size_t>(n));
  // The buffer came from the library's allocator and has to go back through it. A plain free would
  // bypass hook_free, and the harness would count the block as leaked.
  CRYPTO_free(enc);
  return true;
}

// An AlgorithmIdentifier with parameters, decoded and encoded.
bool x509_algor(std::string* out) {
  // Same pattern as asn1_record, with the type's own d2i and i2d functions in place of the generic
  // item calls.
  static const std::string der = unhex("300d06092a864886f70d0101050500");
  const auto* p = reinterpret_cast<const unsigned char*>(der.data());
  X509_ALGOR* a = d2i_X509_ALGOR(nullptr, &p, static_cast<long>(der.size()));
  if (a == nullptr) return false;
  unsigned char* enc = nullptr;
  const int n = i2d_X509_ALGOR(a, &enc);
  // Freed before the length test, so the failing path releases it too.
  X509_ALGOR_free(a);
  if (n <= 0) return false;
  *out = hex(enc, static_cast<size_t>(n));
  CRYPTO_free(enc);
  return true;
}

// q, r = divmod((a * b)^2 << 100, b + 1) with a = 10^100 + 7 and b = 0xFEDCBA9876543210 * 4.
bool bn_arith(std::string* out) {
  CtxPtr ctx(BN_CTX_new());
  BnPtr a(BN_new()), b(BN_new()), t(BN_new()), q(BN_new()), r(BN_new());
  if (!ctx || !a || !b || !t || !q || !r) return false;
  // The conversion functions take the address of a BIGNUM pointer and fill the number it points to
  // when it is not null. Plain copies of the pointers are passed so that a and b stay the owners.
  BIGNUM* ap = a.get();
  BIGNUM* bp = b.get();
  // The decimal text is a 1, 99 zeros and a 7, which is 10^100 + 7. The order matters: b is used
  // in the product first and only then incremented to become the divisor. Squaring and shifting
  // write back into their own operand t.
  if (!BN_dec2bn(&ap, ("1" + std::string(99, '0') + "7").c_str()) ||
      !BN_hex2bn(&bp, "FEDCBA9876543210FEDCBA9876543210FEDCBA9876543210FEDCBA9876543210") ||
      !BN_mul(t.get(), a.get(), b.get(), ctx.get()) || !BN_sqr(t.get(), t.get(), ctx.get()) ||
      !BN_lshift(t.get(), t.get(), 100) || !BN_add_word(b.get(), 1) ||
      !BN_div(q.get(), r.get(), t.get(), b.get(), ctx.get()))
    return false;
  // Both strings are allocated by the library, hence the CRYPTO_free deleter. Taking ownership at
  // once means that when just one conversion succeeds, its string is still released.
  std::unique_ptr<char, CryptoFree> qd(BN_bn2dec(q.get()));
  std::unique_ptr<char, CryptoFree> rh(BN_bn2hex(r.get()));
  if (!qd || !rh) return false;
  *out = std::string(qd.get()) + ":" + rh.get();
  return true;
}

// A chain of two memory BIOs: formatted output beyond the local buffer, lines read back; then a
// BIO pair carrying bytes across.
bool bio_chain(std::string* out) {
  BioPtr top(BIO_new(BIO_s_mem()));
  if (!top) return false;
  BIO* second = BIO_new(BIO_s_mem());
  if (second == nullptr) return false;
  // From here on second is reached through top, and nothing below releases it separately.
  BIO_push(top.get(), second);
  const std::string big(3000, 'x');
  // 3000 characters, the bar, "42" and a newline make 3004, and "end" with its newline brings the
  // total to 3008.
  if (BIO_printf(top.get(), "%s|%d\nend\n", big.c_str(), 42) != 3008) return false;
  char line[4000];
  // The first read returns the long line with its newline, 3004 bytes. The second overwrites the
  // start of the same buffer with "end" and a newline, 4 bytes, so the fingerprint holds just the
  // short line.
  if (BIO_gets(top.get(), line, sizeof(line)) != 3004 || BIO_gets(top.get(), line, 8) != 4)
    return false;
  BIO* b1 = nullptr;
  BIO* b2 = nullptr;
  if (!BIO_new_bio_pair(&b1, 64, &b2, 64)) return false;
  // Ownership is taken straight after the pair is created, before the first check that can return.
  // b1 and b2 remain as plain handles for the calls below.
  BioPtr o1(b1), o2(b2);
  char buf[16];
  // What is written to one half must come out of the other. Six bytes are well inside the 64-byte
  // buffer of each half, so a single call on each side suffices.
  if (BIO_write(b1, "across", 6) != 6 || BIO_read(b2, buf, sizeof(buf)) != 6) return false;
  *out = std::string(line) + std::string(buf, 6);
  return true;
}

// Adds an object, finds it by text, name and number, and removes the added objects again.
bool obj_create(std::string* out) {
  const int nid = OBJ_create("1.3.6.1.4.1.55555.7.1", "ovTestObj", "Orvane harness object");
  // The outcome is kept in a flag rather than returned at once, because OBJ_cleanup below has to
  // run on every path.
  bool ok = nid != NID_undef;
  char text[80] = "";
  if (ok) {
    // The last argument, 1, accepts the dotted form alone, so the object is built from its numbers
    // and not looked up by name. The lookup by content then has to lead back to the nid just
    // created.
    ASN1_OBJECT* o = OBJ_txt2obj("1.3.6.1.4.1.55555.7.1", 1);
    ok = o != nullptr && OBJ_obj2nid(o) == nid && OBJ_sn2nid("ovTestObj") == nid &&
         OBJ_ln2nid("Orvane harness object") == nid && OBJ_nid2obj(nid) != nullptr &&
         OBJ_obj2txt(text, sizeof(text), OBJ_nid2obj(nid), 1) > 0;
    // This is the object parsed from text, separate from the registered one that OBJ_nid2obj
    // returns, so it is released here.
    ASN1_OBJECT_free(o);
  }
  // Without this the added object would stay registered: its blocks would count as leaked, and the
  // next run would try to create an identifier that already exists.
  OBJ_cleanup();
  if (!ok) return false;
  *out = text;
  return true;
}

// An error with data, formatted back: the data are either kept whole or dropped (the error
// itself stays queued), never kept cut.
bool err_push(std::string* out) {
  // The entry is queued first, because the data added next attach to the most recent error.
  ERR_put_error(ERR_LIB_EVP, EVP_F_EVP_CIPHERINIT_EX, EVP_R_NO_CIPHER_SET, "harness.cpp", 7);
  ERR_add_error_data(3, "first ", "second ", std::string(300, 'z').c_str());
  const char* data = nullptr;
  int flags = 0;
  // Peeking leaves the entry on the queue, where the harness looks for it after a failure. The
  // data pointer refers to the queue's own storage, so the text is copied into *out before the
  // harness clears the queue.
  const unsigned long e = ERR_peek_last_error_line_data(nullptr, nullptr, &data, &flags);
  if (e == 0) return false;
  // 6 + 7 + 300 = 313 characters, long enough that the data have to grow while the pieces are
  // joined.
  const std::string expected = "first second " + std::string(300, 'z');
  // When an allocation failure has cost the data, the row reports failure with the error still
  // queued, which is an outcome the harness accepts. Shortened data also end up here, because the
  // whole text is compared.
  if ((flags & ERR_DATA_STRING) == 0 || data == nullptr || data != expected) return false;
  char text[256];
  ERR_error_string_n(e, text, sizeof(text));
  *out = std::string(text) + "|" + data;
  return true;
}

// A sorted stack and a hash table of 100 keys each, a copy of the stack, lookups and removals.
// Both report failure only through their results (lh->error for the table).
bool containers(std::string* out) {
  static char keys[100][8];
  // 37 shares no factor with 100, so i * 37 mod 100 takes each value from 0 to 99 once. The keys
  // are distinct and arrive out of order: k00, k37, k74, k11 and so on.
  for (int i = 0; i < 100; ++i) std::snprintf(keys[i], sizeof(keys[i]), "k%02d", (i * 37) % 100);
  // The comparison receives pointers to the stack's slots, not the elements themselves, hence the
  // extra dereference.
  auto cmp = [](const void* const* a, const void* const* b) {
    return std::strcmp(static_cast<const char*>(*a), static_cast<const char*>(*b));
  };
  // Stack and table are both created before either is tested, and all releases sit together at the
  // end, so no path returns while one of them is still held.
  PTR_STACK* sk = sk_new(cmp);
  LHASH* lh = lh_new(nullptr, nullptr);
  PTR_STACK* copy = nullptr;
  bool ok = sk != nullptr && lh != nullptr;
  for (int i = 0; ok && i < 100; ++i) {
    ok = sk_push(sk, keys[i]) != 0;
    // The return value cannot show a failure, since it is null for a new key as well; the error
    // field is read instead. The insert runs even after a failed push, and the next line keeps
    // that earlier failure in ok.
    lh_insert(lh, keys[i]);
    ok = ok && lh->error == 0;
  }
  if (ok) {
    copy = sk_dup(sk);
    ok = copy != nullptr;
  }
  int found = -1;
  if (ok) {
    // keys[5] is k85, since 5 * 37 = 185, and in sorted order it stands at index 85, the first
    // half of the expected "85:40". The original stack keeps its insertion order.
    found = sk_find(copy, keys[5]);  // sorts the copy
    // Removing 60 of the 100 keys leaves 40, the second half of the expected result. It also takes
    // the table well below the size it grew to.
    for (int i = 0; i < 60; ++i) lh_delete(lh, keys[i]);
    // keys[70] is k90 and was not among the 60 removed, so it must still be found, as the very
    // pointer that was inserted.
    ok = found >= 0 && lh_retrieve(lh, keys[70]) == keys[70] && lh->error == 0;
  }
  // Read before the table is freed. The fingerprint is put together after the releases, from plain
  // numbers.
  const unsigned long left = ok ? lh_num_items(lh) : 0;
  sk_free(copy);
  sk_free(sk);
  lh_free(lh);
  if (!ok) return false;
  *out = std::to_string(found) + ":" + std::to_string(left);
  return true;
}

// A chain of two memory BIOs with application data on the first, duplicated: the copy carries
// the data, and either copy can be written and read on its own.
bool bio_dup_chain(std::string* out) {
  // The index is registered once, on the first call. That is the harness's reference run, so the
  // registration is not among the allocations counted or failed later.
  static const int idx = BIO_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
  // The BIO stores the address of this text, so it has to outlive the BIOs; static storage
  // provides that.
  static char marker[] = "marker";
  BioPtr top(BIO_new(BIO_s_mem()));
  if (!top) return false;
  BIO* second = BIO_new(BIO_s_mem());
  if (second == nullptr) return false;
  BIO_push(top.get(), second);
  if (!BIO_set_ex_data(top.get(), idx, marker)) return false;
  BioPtr dup(BIO_dup_chain(top.get()));
  if (!dup) return false;
  char buf[8];
  // A BIO after the duplicate shows that the whole chain was copied and not just its head. The
  // three bytes must come back from the duplicate itself, since nothing was written to the
  // original.
  if (BIO_write(dup.get(), "dup", 3) != 3 || BIO_read(dup.get(), buf, sizeof(buf)) != 3 ||
      BIO_next(dup.get()) == nullptr)
    return false;
  *out = std::string(static_cast<char*>(BIO_get_ex_data(dup.get(), idx))) + std::string(buf, 3);
  return true;
}

// An engine added to the list, found by its id, and removed again.
bool engine_list(std::string* out) {
  ENGINE* e = ENGINE_new();
  if (e == nullptr) return false;
  // The engine joins the list last, once id and name are set. If any step fails it is not on the
  // list, and the removal below is skipped.
  bool ok = ENGINE_set_id(e, "ov-harness") && ENGINE_set_name(e, "harness engine") && ENGINE_add(e);
  if (ok) {
    ENGINE* found = ENGINE_by_id("ov-harness");
    ok = found == e;
    // The lookup hands out a reference of its own, which has to be given back separately from the
    // one ENGINE_new returned.
    if (found != nullptr) ENGINE_free(found);
    // The removal stands on the left so that it runs even when the lookup failed. With the
    // operands swapped, a failed lookup would leave the engine listed and disturb the next run.
    ok = ENGINE_remove(e) && ok;
  }
  // Gives up the reference from ENGINE_new on every path, after the engine has left the list.
  ENGINE_free(e);
  if (!ok) return false;
  *out = "found";
  return true;
}

// A prompt with an information line and an input, built and released (never shown).
bool ui_build(std::string* out) {
  UI* ui = UI_new();
  if (ui == nullptr) return false;
  // The UI is given the address of this buffer, so it has to live until UI_free. An answer may
  // have 1 to 16 characters, which fits with its NUL.
  char result[32];
  // Zero or more counts as success for both calls. The prompt is not added when the information
  // line has already failed.
  const bool ok = UI_add_info_string(ui, "harness information") >= 0 &&
                  UI_add_input_string(ui, "harness prompt: ", 0, result, 1, 16) >= 0;
  UI_free(ui);
  if (!ok) return false;
  *out = "built";
  return true;
}

}  // namespace

// PEM: a block made by pycryptodome (DES-EDE3-CBC under "row pass") is read and decoded, then
// written again under AES-128-CBC and read back; the fingerprint is both contents.
bool pem_encrypted(std::string* out) {
  static const char kText[] =
      "-----BEGIN OCTETS-----\nProc-Type: 4,ENCRYPTED\nDEK-Info: DES-EDE3-CBC,86FCEFE78B540146\n\n"
      "wpwb5L3kIWom8LQKd7MDPg==\n-----END OCTETS-----\n";
  // The PEM functions work on untyped pointers. These two lambdas capture nothing, so they convert
  // to the plain function types and merely cast to the string type and back.
  d2i_of_void* d2i = [](void** x, const unsigned char** p, long len) -> void* {
    return d2i_ASN1_OCTET_STRING(reinterpret_cast<ASN1_OCTET_STRING**>(x), p, len);
  };
  i2d_of_void* i2d = [](void* x, unsigned char** p) {
    return i2d_ASN1_OCTET_STRING(static_cast<ASN1_OCTET_STRING*>(x), p);
  };
  // A writable array, because the writer takes a non-const pointer. The writer is told the length,
  // 8, while the readers get the same array as their user argument with a null callback and use it
  // as a NUL-terminated passphrase.
  char pass[] = "row pass";
  BioPtr in(BIO_new_mem_buf(const_cast<char*>(kText), -1));
  if (!in) return false;
  auto* s = static_cast<ASN1_OCTET_STRING*>(
      PEM_ASN1_read_bio(d2i, "OCTETS", in.get(), nullptr, nullptr, pass));
  if (s == nullptr) return false;
  // Copied out as hex now, because s is released before the second read and its pointer is then
  // reused.
  const std::string first = hex(ASN1_STRING_data(s), static_cast<size_t>(ASN1_STRING_length(s)));
  BioPtr mem(BIO_new(BIO_s_mem()));
  // A missing memory BIO counts as a failed write, so s is released by the line below in that case
  // too.
  const bool wrote = mem && PEM_ASN1_write_bio(i2d, "OCTETS", mem.get(), s, EVP_aes_128_cbc(),
                                               reinterpret_cast<unsigned char*>(pass), 8,
                                               nullptr, nullptr) == 1;
  ASN1_OCTET_STRING_free(s);
  if (!wrote) return false;
  // Reads back what was just written, under the same name and passphrase. The expected value has
  // two equal halves, so both ciphers must lead to the same content.
  s = static_cast<ASN1_OCTET_STRING*>(
      PEM_ASN1_read_bio(d2i, "OCTETS", mem.get(), nullptr, nullptr, pass));
  if (s == nullptr) return false;
  *out = first + "|" + hex(ASN1_STRING_data(s), static_cast<size_t>(ASN1_STRING_length(s)));
  ASN1_OCTET_STRING_free(s);
  return true;
}

// A certtool CA and its CRL read as a mixed file into a store, then found by name.
bool store_mixed_file(std::string* out) {
  static const char kText[] = R"(-----BEGIN CERTIFICATE-----
MIICEDCCAXmgAwIBAgIBATANBgkqhkiG9w0BAQsFADAsMRcwFQYDVQQKEw5TdG9y
ZSBGaXh0dXJlczERMA8GA1UEAxMIc3RvcmUgY2EwHhcNMjcwMTAxMjA1ODIxWhcN
MzYxMjI5MjA1ODIxWjAsMRcwFQYDVQQKEw5TdG9yZSBGaXh0dXJlczERMA8GA1UE
AxMIc3RvcmUgY2EwgZ8wDQYJKoZIhvcNAQEBBQADgY0AMIGJAoGBALg+DR0Zz1TH
4Os1n9pDqssoq3KB8dvTF4OTWsWWYJxKiNkhST5aW+V2AtC4EcdsRJK8TJZHQ8zn
aeAM7B5HhrF+H5k46ojxFgcCjRdiXwtD5KTeakVR0uwC4GXso50vHeQfF+pue9G1
sULebMC/2zpByCNtDSZybeO8JZotg+ijAgMBAAGjQjBAMA8GA1UdEwEB/wQFMAMB
Af8wDgYDVR0PAQH/BAQDAgEGMB0GA1UdDgQWBBRivkEJf3hxbaG+ejr+3Sl9Lhh0
MDANBgkqhkiG9w0BAQsFAAOBgQCXHmrwvQI6MYsiE1+180abSeaF0smBRPoybdJM
ygcng/aWnhzDMoodJO/OItNg9feomtQbTNxsOAh16dmhGK14qhAirXHHvnPJDo3I
YvXF+BGr/6Sgwek1yFHOLvFkvLh6VLAqeUMnWTiZAAt362P6NLgqVydFywkGjP27
j/vN6g==
-----END CERTIFICATE-----
-----BEGIN X509 CRL-----
MIIBOzCBpQIBATANBgkqhkiG9w0BAQsFADAsMRcwFQYDVQQKEw5TdG9yZSBGaXh0
dXJlczERMA8GA1UEAxMIc3RvcmUgY2EXDTI3MDEwMTIwNTgyMVoXDTI3MDEzMTIw
NTgyMVowFDASAgELFw0yNzAxMDEyMDU4MjFaoC8wLTAfBgNVHSMEGDAWgBRivkEJ
f3hxbaG+ejr+3Sl9Lhh0MDAKBgNVHRQEAwIBATANBgkqhkiG9w0BAQsFAAOBgQAV
gOB9LNg3hnAjOpHwLKhAtTox+z3LjBNoDxlB5R4mh6RJZgTwwNIZgcOaSRXi5TId
2UhukQMYKefa0pQiTrSUSkj2xTJFNbTp9ZNS/la172RU6DcKrg0y5B/nc9P7AH86
nhYsIakzfBHqTKLPG7VDZZMCfMX+2XxAu7n5dIcnoQ==
-----END X509 CRL-----
)";
  BioPtr in(BIO_new_mem_buf(const_cast<char*>(kText), -1));
  if (!in) return false;
  // Gathers the certificate and the CRL into records. The expected "1cr" says that both land in a
  // single one.
  PTR_STACK* inf = PEM_X509_INFO_read_bio(in.get(), nullptr, nullptr, nullptr);
  if (inf == nullptr) return false;
  X509_STORE* store = X509_STORE_new();
  int added = 0;
  X509_NAME* name = nullptr;
  // A missing store is tested in the loop condition instead of by a return, so that the records in
  // inf are still released at the end.
  for (int i = 0; store != nullptr && i < sk_num(inf); ++i) {
    auto* xi = static_cast<X509_INFO*>(sk_value(inf, i));
    if (xi->x509 != nullptr) {
      // Each successful add contributes 1, so the sum must be 2: one certificate and one CRL.
      added += X509_STORE_add_cert(store, xi->x509);
      // The name is borrowed from the certificate, not copied. It stays valid until the records
      // are released, and so the lookups come before that.
      name = X509_get_subject_name(xi->x509);
    }
    if (xi->crl != nullptr) added += X509_STORE_add_crl(store, xi->crl);
  }
  bool ok = store != nullptr && added == 2 && name != nullptr;
  if (ok) {
    // The CA issued its own CRL, so one name finds both entries; the type argument tells them
    // apart.
    const bool cert = X509_OBJECT_retrieve_by_subject(store->objs, X509_LU_X509, name) != nullptr;
    const bool crl = X509_OBJECT_retrieve_by_subject(store->objs, X509_LU_CRL, name) != nullptr;
    *out = std::to_string(sk_num(inf)) + (cert ? "c" : "") + (crl ? "r" : "");
  }
  X509_STORE_free(store);
  // Releases each record with what it holds and then the stack itself, on success and on failure.
  sk_pop_free(inf, [](void* p) { X509_INFO_free(static_cast<X509_INFO*>(p)); });
  return ok;
}

// Chain verification over the certtool fixtures of tests/data/verify at a fixed time, with CRLs
// for the whole chain: a good leaf and a revoked one, each giving its result code.
bool verify_chain_with_crls(std::string* out) {
  const std::string dir = std::string(OV_TEST_DATA) + "/verify/";
  // Gives null when the file cannot be opened as well as when it cannot be parsed. The BIO is
  // closed on return either way.
  auto cert = [&](const char* n) {
    BioPtr b(BIO_new_file((dir + n + ".pem").c_str(), "r"));
    return b ? PEM_read_bio_X509(b.get(), nullptr, nullptr, nullptr) : nullptr;
  };
  auto crl = [&](const char* n) {
    BioPtr b(BIO_new_file((dir + n + ".pem").c_str(), "r"));
    return b ? PEM_read_bio_X509_CRL(b.get(), nullptr, nullptr, nullptr) : nullptr;
  };
  // Everything is loaded first and tested together below, so a single block of releases at the end
  // covers any mix of loaded and missing pieces.
  X509* root = cert("root");
  X509* inter = cert("inter");
  X509* leaves[2] = {cert("leaf"), cert("revoked")};
  X509_CRL* crls[2] = {crl("crl_new"), crl("crl_root")};
  X509_STORE* store = X509_STORE_new();
  bool ok = root && inter && leaves[0] && leaves[1] && crls[0] && crls[1] && store &&
            X509_STORE_add_cert(store, root) && X509_STORE_add_cert(store, inter) &&
            X509_STORE_add_crl(store, crls[0]) && X509_STORE_add_crl(store, crls[1]);
  std::string result;
  for (X509* leaf : leaves) {
    // Once something has failed, no context is created, ok becomes false again on the next line,
    // and the remaining leaf passes through without being verified.
    X509_STORE_CTX* ctx = ok ? X509_STORE_CTX_new() : nullptr;
    // No additional certificates are passed, so the intermediate has to be found in the store.
    ok = ctx != nullptr && X509_STORE_CTX_init(ctx, store, leaf, nullptr) == 1;
    if (ok) {
      X509_STORE_CTX_set_time(ctx, 0, 1798761600);  // 2027-01-01
      // The first flag asks for a CRL check of the leaf, and the second extends it to the rest of
      // the chain, which is why a CRL is loaded for each of the two issuers.
      X509_STORE_CTX_set_flags(ctx, X509_V_FLAG_CRL_CHECK | X509_V_FLAG_CRL_CHECK_ALL |
                                        X509_V_FLAG_POLICY_CHECK);
      // The result is recorded and not folded into ok, because 0 is the right answer for the
      // revoked leaf. The expected "1:0 0:23 " reads as result and code for the good leaf, then
      // for the revoked one.
      const int r = X509_verify_cert(ctx);
      const int code = X509_STORE_CTX_get_error(ctx);
      // A run that lost an allocation must fail with an error queued: its code is not a verdict.
      ok = ERR_peek_error() == 0;
      result += std::to_string(r) + ":" + std::to_string(code) + " ";
    }
    // Released in every pass, before the store and certificates it refers to.
    X509_STORE_CTX_free(ctx);
  }
  X509_STORE_free(store);
  for (X509* x : {root, inter, leaves[0], leaves[1]}) X509_free(x);
  for (X509_CRL* c : crls) X509_CRL_free(c);
  if (ok) *out = result;
  return ok;
}

namespace {

// Keys: the pycryptodome DSA key in the "database" PKCS#8 layout read and written again, and the
// RSA PKCS#8 key signing msg.bin with SHA-256 (PKCS#1 v1.5, so pycryptodome's signature).
// EC: a P-256 key from a fixed scalar signs and verifies (the signature is random, so the
// fingerprint is the verdict); two fixed keys agree on a shared secret.
EC_KEY* ec_key_from(const char* hex_scalar) {
  EC_KEY* key = EC_KEY_new_by_curve_name(NID_X9_62_prime256v1);
  // Starting from null lets BN_hex2bn allocate the number.
  BIGNUM* d = nullptr;
  EC_POINT* q = key != nullptr ? EC_POINT_new(EC_KEY_get0_group(key)) : nullptr;
  // Computes the public point as scalar times generator; the null point and null second scalar
  // leave out the other term. The test of q also covers a failed key, since q is null in that
  // case.
  const bool ok = q != nullptr && BN_hex2bn(&d, hex_scalar) != 0 &&
                  EC_POINT_mul(EC_KEY_get0_group(key), q, d, nullptr, nullptr, nullptr) == 1 &&
                  EC_KEY_set_private_key(key, d) == 1 && EC_KEY_set_public_key(key, q) == 1;
  // Both are released on every path while the key goes on being used, so the setters are relied on
  // to keep copies of their own. The scalar is wiped as it is freed.
  BN_clear_free(d);
  EC_POINT_free(q);
  // The caller owns the returned key. A key that was only partly set up is freed here, and null is
  // returned.
  if (ok) return key;
  EC_KEY_free(key);
  return nullptr;
}

bool ecdsa_sign_verify(std::string* out) {
  EC_KEY* key = ec_key_from("c9afa9d845ba75166b5c215767b1d6934e50c3db36e89b127b8a622b120f6721");
  if (key == nullptr) return false;
  // The bytes not listed are zero. Signing works on the 32 bytes as given, so they need not be the
  // digest of any message.
  const unsigned char dgst[32] = {0xaf, 0x2b, 0xdb, 0xe1};
  // A P-256 signature takes at most 72 bytes in DER: two integers of up to 33 bytes, each with a
  // 2-byte header, inside a sequence with its own 2-byte header.
  unsigned char sig[80];
  unsigned int len = 0;
  const bool ok = ECDSA_sign(0, dgst, sizeof dgst, sig, &len, key) == 1 &&
                  ECDSA_verify(0, dgst, sizeof dgst, sig, static_cast<int>(len), key) == 1;
  EC_KEY_free(key);
  if (ok) *out = "verified";
  return ok;
}

bool ecdh_agree(std::string* out) {
  EC_KEY* a = ec_key_from("7d7dc5f71eb29ddaf80d6214632eeae03d9058af1fb6d22ed80badb62bc1a534");
  EC_KEY* b = ec_key_from("38f65d6dce47676044d58ce5139582d568f64bb16098d179dbab07741dd5caf5");
  unsigned char k1[32], k2[32];
  // Each side combines its own private key with the other's public key, and the two results must
  // match. With no derivation function given, the output is the raw shared value, 32 bytes on
  // P-256.
  const bool ok =
      a != nullptr && b != nullptr &&
      ECDH_compute_key(k1, sizeof k1, EC_KEY_get0_public_key(b), a, nullptr) == 32 &&
      ECDH_compute_key(k2, sizeof k2, EC_KEY_get0_public_key(a), b, nullptr) == 32 &&
      std::memcmp(k1, k2, sizeof k1) == 0;
  EC_KEY_free(a);
  EC_KEY_free(b);
  if (ok) *out = hex(k1, sizeof k1);
  return ok;
}

std::string pkey_file(const char* name) {
  // Names are relative to the pkey directory, and callers reach its neighbour with "../eckey/". A
  // file that cannot be opened reads as empty, which then fails to decode in the functions that
  // expect DER.
  std::FILE* f = std::fopen((std::string(OV_TEST_DATA) + "/pkey/" + name).c_str(), "rb");
  if (f == nullptr) return "";
  std::string s;
  char buf[512];
  size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) s.append(buf, n);
  std::fclose(f);
  return s;
}

EVP_PKEY* pkey_from_p8_file(const char* name, PKCS8_PRIV_KEY_INFO** p8out) {
  const std::string der = pkey_file(name);
  const auto* p = reinterpret_cast<const unsigned char*>(der.data());
  PKCS8_PRIV_KEY_INFO* p8 = d2i_PKCS8_PRIV_KEY_INFO(nullptr, &p, static_cast<long>(der.size()));
  if (p8 == nullptr) return nullptr;
  EVP_PKEY* k = EVP_PKCS82PKEY(p8);
  // The record passes to the caller only when it was asked for and the conversion succeeded;
  // otherwise it is released here. On failure *p8out is left untouched, so a caller may look at it
  // only after a non-null key.
  if (p8out != nullptr && k != nullptr) *p8out = p8;
  else PKCS8_PRIV_KEY_INFO_free(p8);
  return k;
}

// The record's encoding as hex; the record is released.
bool p8_hex(PKCS8_PRIV_KEY_INFO* p8, std::string* out) {
  // Accepting null lets callers pass on the result of a conversion or decryption without testing
  // it first.
  if (p8 == nullptr) return false;
  unsigned char* der = nullptr;
  const int len = i2d_PKCS8_PRIV_KEY_INFO(p8, &der);
  // Released before the length is tested, so the record is gone on every path and callers must not
  // touch it again.
  PKCS8_PRIV_KEY_INFO_free(p8);
  if (len <= 0) return false;
  *out = hex(der, static_cast<size_t>(len));
  CRYPTO_free(der);
  return true;
}

bool pkey_pkcs8_dsa(std::string* out) {
  PKCS8_PRIV_KEY_INFO* read = nullptr;
  EVP_PKEY* k = pkey_from_p8_file("dsa_p8_nsdb.der", &read);
  if (k == nullptr) return false;
  // The layout marker is saved before the record is released and handed to the writer, so the key
  // goes back into the layout it was read from. Without it the output would not match the input.
  const int broken = read->broken;
  PKCS8_PRIV_KEY_INFO_free(read);
  PKCS8_PRIV_KEY_INFO* p8 = EVP_PKEY2PKCS8_broken(k, broken);
  EVP_PKEY_free(k);
  return p8_hex(p8, out);
}

// The P-256 key with its curve spelled out: read, converted and written back unchanged.
bool pkey_pkcs8_ec_explicit(std::string* out) {
  EVP_PKEY* k = pkey_from_p8_file("../eckey/ec_p8_explicit.der", nullptr);
  if (k == nullptr) return false;
  PKCS8_PRIV_KEY_INFO* p8 = EVP_PKEY2PKCS8(k);
  EVP_PKEY_free(k);
  return p8_hex(p8, out);
}

X509_SIG* sig_from_file(const char* name) {
  const std::string der = pkey_file(name);
  const auto* p = reinterpret_cast<const unsigned char*>(der.data());
  // The caller owns the result, which is null when the file is missing or does not decode.
  return d2i_X509_SIG(nullptr, &p, static_cast<long>(der.size()));
}

// pycryptodome's PBES2 (HMAC-SHA1, AES-128) record decrypted back to its PrivateKeyInfo.
bool pkcs8_decrypt_pbes2(std::string* out) {
  X509_SIG* sig = sig_from_file("../eckey/ec_p8_pbes2_aes128.der");
  if (sig == nullptr) return false;
  PKCS8_PRIV_KEY_INFO* p8 = PKCS8_decrypt(sig, "P", 1);
  X509_SIG_free(sig);
  return p8_hex(p8, out);
}

// The same record encrypted under PKCS#12 three-key DES and PBES2, each decrypted again.
bool pkcs8_encrypt_roundtrip(std::string* out) {
  EVP_PKEY* k = pkey_from_p8_file("../eckey/ec_p8.der", nullptr);
  if (k == nullptr) return false;
  // The key is turned back into a fresh record, so the conversion from key to record is exercised
  // as well.
  PKCS8_PRIV_KEY_INFO* p8 = EVP_PKEY2PKCS8(k);
  EVP_PKEY_free(k);
  if (p8 == nullptr) return false;
  unsigned char salt[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // The first call selects its scheme by nid with no cipher; the second passes -1 and a cipher,
  // which selects PBES2. Both are attempted even if the first fails, and the results are sorted
  // out below.
  X509_SIG* a = PKCS8_encrypt(NID_pbe_WithSHA1And3_Key_TripleDES_CBC, nullptr, "pw", 2, salt,
                              sizeof salt, 3, p8);
  X509_SIG* b = PKCS8_encrypt(-1, EVP_aes_128_cbc(), "pw", 2, salt, sizeof salt, 3, p8);
  PKCS8_PRIV_KEY_INFO_free(p8);
  // Each decryption is attempted only if its encryption produced something. A null result travels
  // on to p8_hex, which reports it as a failure.
  PKCS8_PRIV_KEY_INFO* da = a != nullptr ? PKCS8_decrypt(a, "pw", 2) : nullptr;
  PKCS8_PRIV_KEY_INFO* db = b != nullptr ? PKCS8_decrypt(b, "pw", 2) : nullptr;
  X509_SIG_free(a);
  X509_SIG_free(b);
  std::string ha, hb;
  // The single & is deliberate in effect: both calls must run because p8_hex releases its record.
  // With && a failure of the first would skip the second and leak db.
  const bool ok = p8_hex(da, &ha) & p8_hex(db, &hb);
  if (!ok || ha != hb) return false;
  *out = ha;
  return true;
}

bool pkey_sign_rsa(std::string* out) {
  EVP_PKEY* k = pkey_from_p8_file("rsa_pkcs8.der", nullptr);
  if (k == nullptr) return false;
  const std::string msg = pkey_file("msg.bin");
  MdCtx ctx(EVP_MD_CTX_create());
  // Room for a signature by an RSA key of up to 2048 bits; len receives the size actually written.
  unsigned char sig[256];
  unsigned int len = 0;
  // A missing context stops the sequence before its first use. The key is needed just for the last
  // step and is released below whatever the outcome.
  const bool ok = ctx && EVP_SignInit_ex(ctx.get(), EVP_sha256(), nullptr) &&
                  EVP_SignUpdate(ctx.get(), msg.data(), msg.size()) &&
                  EVP_SignFinal(ctx.get(), sig, &len, k) == 1;
  EVP_PKEY_free(k);
  if (!ok) return false;
  *out = hex(sig, len);
  return true;
}

}  // namespace

std::vector<Row> all_rows() {
  // Each entry gives a test name, the operation and its known answer. An empty answer makes the
  // harness skip that comparison and rely on runs agreeing with each other. The two further fields
  // are spelled out for the stack and hash table row, whose false says that its failures leave
  // nothing on the error queue.
  std::vector<Row> rows = {
      {"conf_load", conf_load, "quoted \\ text base-x and     more|42"},
      {"asn1_record_decode_encode", asn1_record,
       "3039a0030201020101ff0c0668c3a96c6c6f81030102030202ff7f310d0201000201050201ff020200806206"
       "130454657374c301079f814802012c"},
      {"x509_algor_decode_encode", x509_algor, "300d06092a864886f70d0101050500"},
      {"hmac_sha256_long_key", hmac_long_key,
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
      {"pbkdf2_hmac_sha1", pbkdf2, "ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957"},
      {"pbes2_aes_128_cbc",
       [](std::string* out) {
         // The lambda fixes the scheme and parameters so that pbe_encrypt fits the row's
         // signature. unhex runs on each call, but its memory is outside the library's allocator
         // and does not affect the count.
         return pbe_encrypt(NID_pbes2,
                            unhex("303c301b06092a864886f70d01050c300e040801020304050607080202080030"
                                  "1d06096086480165030401020410000102030405060708090a0b0c0d0e0f"),
                            out);
       },
       "65aaa74ca7838f8861b351772ed371aa"},
      {"pbes1_md5_des_cbc",
       [](std::string* out) {
         return pbe_encrypt(NID_pbeWithMD5AndDES_CBC, unhex("300e0408a1b2c3d4e5f6071802020800"),
                            out);
       },
       "30370104565f8febe3ef057ba613191a"},
      {"pkcs12_pbe_3des",
       [](std::string* out) {
         return pbe_encrypt(NID_pbe_WithSHA1And3_Key_TripleDES_CBC,
                            unhex("300e0408a1b2c3d4e5f6071802020800"), out);
       },
       ""},
      {"evp_bytes_to_key", bytes_to_key,
       "c0ee006a393be438a59628e3b85f5f8dc72eb8c243a67b3968604f44fdf191fa"},
      {"pkcs12_key_gen", pkcs12_key, ""},
      {"bn_arith", bn_arith,
       "146131538483705178632721998146063551507732220945787238545355372109929989491414683222783364"
       "760412861706122457877187250085810797404488972110825109324102133974494038618281304517177203"
       "958454131661050523709238810392741444407215463003505519487709931626566157371711823483602906"
       "62176333902724279232716335761440969103:"
       "D64D0021504944FF33DCF8108F91BE9A66BD9CB516BE1F1DD98BAE7AB47BE781"},
      {"bio_chain_and_pair", bio_chain, "end\nacross"},
      {"obj_create_and_lookups", obj_create, "1.3.6.1.4.1.55555.7.1"},
      {"err_push_with_data", err_push, ""},
      {"stack_and_lhash", containers, "85:40", nullptr, false},
      {"bio_dup_chain_with_app_data", bio_dup_chain, "markerdup"},
      {"engine_add_find_remove", engine_list, "found"},
      {"ui_build_prompt", ui_build, "built"},
      // pycryptodome wrote the PrivateKeyInfo (tests/data/eckey/make_fixtures.sh).
      {"pkcs8_decrypt_pbes2", pkcs8_decrypt_pbes2, "308187020100301306072a8648ce3d020106082a8648ce3d030107046d306b0201010420eb9dba2faebc55dfb2baeccd00e0a2621e90e3cc8135ba8790bd18f39170a767a144034200047d614cfb786e31f6606e81acc98783d9676e4bd477d71d9f1037eef926212ded75b71953a5b3ed4af4396547dfc13bf23838c09f79bf0f8945a1b6c6cd8266e0"},
      {"pkcs8_encrypt_roundtrip", pkcs8_encrypt_roundtrip, "308187020100301306072a8648ce3d020106082a8648ce3d030107046d306b0201010420eb9dba2faebc55dfb2baeccd00e0a2621e90e3cc8135ba8790bd18f39170a767a144034200047d614cfb786e31f6606e81acc98783d9676e4bd477d71d9f1037eef926212ded75b71953a5b3ed4af4396547dfc13bf23838c09f79bf0f8945a1b6c6cd8266e0"},
      // pycryptodome assembled the record (tests/data/eckey/make_fixtures.sh).
      {"pkey_pkcs8_ec_explicit_curve", pkey_pkcs8_ec_explicit, "308201610201003081ec06072a8648ce3d02013081e0020101302c06072a8648ce3d0101022100ffffffff00000001000000000000000000000000ffffffffffffffffffffffff30440420ffffffff00000001000000000000000000000000fffffffffffffffffffffffc04205ac635d8aa3a93e7b3ebbd55769886bc651d06b0cc53b0f63bce3c3e27d2604b0441046b17d1f2e12c4247f8bce6e563a440f277037d812deb33a0f4a13945d898c2964fe342e2fe1a7f9b8ee7eb4a7c0f9e162bce33576b315ececbb6406837bf51f5022100ffffffff00000000ffffffffffffffffbce6faada7179e84f3b9cac2fc632551020101046d306b0201010420eb9dba2faebc55dfb2baeccd00e0a2621e90e3cc8135ba8790bd18f39170a767a144034200047d614cfb786e31f6606e81acc98783d9676e4bd477d71d9f1037eef926212ded75b71953a5b3ed4af4396547dfc13bf23838c09f79bf0f8945a1b6c6cd8266e0"},
      {"pkey_pkcs8_dsa_database_layout", pkey_pkcs8_dsa, "308201d10201003082012b06072a8648ce3804013082011e02818100a2b601dab3faa1e9dce69891b4341ec66b7ff990c1148567e605cb97c503663db05f9b1ac41122c2c7d06715aeff1798fda5f55cdd60c7d1a6dfad24fffeafb6b1a93e2ca38d1ff504a3b6e91c77bca5e6bcf1442e012f19141cbda1b05dc5290bf802eb5ceeb1fdc1e17ad37e8c9ba12e1b1004e3ad6b3607fe824f53547ddd02150090c4b9f52b5ea6b05fd770e22bda50345b41c019028180412cca28f48eeaf9324d5990131c1b6c2f23c8c4519215d7dae115135f8b431a804736a44e688a32d22bf48675ff10f95213280139f9eccfe6927d2a9bcbcf125786a8ab2e35412fdff40b5728e1839f6ce11860d7b3db10a843d42d603e3c2ac317adec52dd88037d2c46fa9246109a800e6487a0eb20b6e6a5bdf42c8f169204819c3081990281802e083e66368c141900b5dd65b1e590fa3fce6ee87e1f2e36490394262b7b9d0098abf9a7167d76c580bfae4aa0bdabecaf51ef6a2ea354510c36739fc43b27a0c48a0a53399984f5ff65db6c9b0fe2ff28690ef85fd5db147f671952d89e585aac2cccd10000f4168e15917ee42088fce7c86ff7a43e85b7fd34ae16cc3290a30214204e56855b011ff4a775f79f67df72c27052eeb1"},
      {"pkey_sign_rsa_sha256", pkey_sign_rsa, "98f6488428bd3d74e7e02373338631a71498b2a8b1ec698096068fb45e48113863f1687b5e4c55288ad44cb7cdef3d1f083c3b652a4d790676b8a5f9b77c2606a766504ee3f834b9dfd8ce7e26f4ad04711295133e93de4bea995ed742a42f82cae2996b4610b0e78a94731322c211368ef40e156e47f6299844d681a33ca5b1"},
      {"pem_encrypted_read_write", pem_encrypted, "70656d20726f77|70656d20726f77"},
      {"store_mixed_file", store_mixed_file, "1cr"},
      {"x509_verify_chain_with_crls", verify_chain_with_crls, "1:0 0:23 "},
      {"ecdsa_sign_verify", ecdsa_sign_verify, "verified"},
      {"ecdh_agree", ecdh_agree, ""},
  };
  // Adds one row per entry of the cipher table, so a new cipher is covered without a change here.
  // The function pointer is captured by value, because the loop variable is gone when the row
  // runs, and it is called inside the operation, not while the table is built.
  for (const CipherRow& c : all_ciphers())
    rows.push_back({"cipher_" + test_name(c.name),
                    [fn = c.fn](std::string* out) { return cipher_round_trip(fn(), out); }, ""});
  // The same for digests, with a prefix that keeps these names apart from the cipher rows.
  for (const DigestInfo& d : all_digests())
    rows.push_back({"digest_" + test_name(d.name),
                    [fn = d.md](std::string* out) { return digest_paths(fn(), out); }, ""});
  return rows;
}

}  // namespace ov::test::oom
