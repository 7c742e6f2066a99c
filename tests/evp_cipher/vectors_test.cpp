// tests/evp_cipher/vectors_test.cpp: published vectors through the EVP layer: NIST AESAVS and
// TDES (CAVS) response files and SP 800-38A, the Blowfish, CAST5 and IDEA files and RFC 6229
// RC4 keystreams from Debian's python3-cryptography-vectors (read as data), and Wycheproof
// AES-CBC-PKCS5 (padding included).
#include <gtest/gtest.h>
#include <orvane/evp.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "tests/evp_cipher/cipher_util.h"
#include "tests/support/vectors.h"

namespace {

using ov::test::from_hex;
using ov::test::run;

// The files come from an installed system package and not from this source tree. Where the package
// is absent, load_rsp reports each file as a failure.
const std::string kVectors = "/usr/lib/python3/dist-packages/cryptography_vectors/ciphers/";

// One test case as read from a file. `where` is the path and line of its COUNT entry, for failure
// messages, and `f` maps upper-cased field names to their undecoded text.
struct RspCase {
  std::string where;
  bool encrypt = true;
  std::map<std::string, std::string> f;
};

// The NIST response layout: [ENCRYPT]/[DECRYPT] sections, "KEY = value" lines, a case per COUNT.
std::vector<RspCase> load_rsp(const std::string& path) {
  std::ifstream in(path);
  std::vector<RspCase> out;
  // A missing file is a recorded failure, not a skip. The empty list lets the caller go on with
  // its other files.
  if (!in) {
    ADD_FAILURE() << "missing vector file " << path;
    return out;
  }
  std::string line;
  // Files without section headers are therefore treated as encryption cases.
  bool enc = true;
  int lineno = 0;
  while (std::getline(in, line)) {
    ++lineno;
    // With a carriage return left on, the section names would not match and the values would end
    // in a stray character.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line == "[ENCRYPT]") enc = true;
    if (line == "[DECRYPT]") enc = false;
    // Headers other than the two directions carry nothing that is needed here.
    if (line[0] == '[') continue;
    const size_t eq = line.find(" = ");
    if (eq == std::string::npos) continue;
    std::string k = line.substr(0, eq);
    const std::string v = line.substr(eq + 3);
    // Field names differ in case between the file families. Folding them lets check_file look up a
    // single spelling.
    for (char& ch : k) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (k == "COUNT") {
      // The direction is fixed at the moment a case opens, so a later section header does not
      // change cases already read.
      out.push_back({path + ":" + std::to_string(lineno), enc, {}});
      continue;
    }
    // Fields ahead of the first COUNT belong to no case and are dropped.
    if (!out.empty()) out.back().f[k] = v;
  }
  return out;
}

// CFB1 files give bit strings; only whole bytes can go through the EVP layer.
bool bits_to_bytes(const std::string& bits, std::vector<uint8_t>* out) {
  if (bits.size() % 8 != 0) return false;
  out->assign(bits.size() / 8, 0);
  // The first character is the top bit of the first byte, so "0110101111000001" becomes 6b c1.
  // Characters other than '1' count as zero.
  for (size_t i = 0; i < bits.size(); ++i)
    if (bits[i] == '1') (*out)[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
  return true;
}

// Runs every case of a file; returns the number of cases checked.
int check_file(const EVP_CIPHER* c, const std::string& rel, bool bits = false,
               bool two_key = false) {
  int checked = 0;
  for (const RspCase& rc : load_rsp(kVectors + rel)) {
    std::vector<uint8_t> key;
    // Three layouts occur: KEY holds the complete key, KEYS holds one DES key that is used three
    // times, and KEY1 to KEY3 are joined in order. All triple DES cases thus end up with 24 key
    // bytes. A case with none of these fields throws from at(), which fails the test.
    if (rc.f.count("KEY")) {
      key = from_hex(rc.f.at("KEY"));
    } else if (rc.f.count("KEYS")) {
      const auto k = from_hex(rc.f.at("KEYS"));
      for (int i = 0; i < 3; ++i) key.insert(key.end(), k.begin(), k.end());
    } else {
      for (const char* k : {"KEY1", "KEY2", "KEY3"}) {
        const auto part = from_hex(rc.f.at(k));
        key.insert(key.end(), part.begin(), part.end());
      }
    }
    if (two_key) {
      // Two-key triple DES: only the cases whose third key repeats the first.
      if (!std::equal(key.begin(), key.begin() + 8, key.begin() + 16)) continue;
      // The third key equals the first, so the two-key cipher needs only the first 16 of the 24
      // bytes.
      key.resize(16);
    }
    // ECB cases have no IV and pass an empty one.
    const std::vector<uint8_t> iv = rc.f.count("IV") ? from_hex(rc.f.at("IV")) : std::vector<uint8_t>{};
    std::vector<uint8_t> pt, ct;
    if (bits) {
      // Cases whose bit count is not a multiple of 8 are skipped and not counted in the result.
      if (!bits_to_bytes(rc.f.at("PLAINTEXT"), &pt) || !bits_to_bytes(rc.f.at("CIPHERTEXT"), &ct))
        continue;
    } else {
      pt = from_hex(rc.f.at("PLAINTEXT"));
      ct = from_hex(rc.f.at("CIPHERTEXT"));
    }
    std::vector<uint8_t> got;
    // Stream keystreams at an offset (RFC 6229) are reached by encrypting zeros first.
    size_t skip = 0;
    // For offset 16, sixteen zero bytes go in front of the plaintext. Encrypting them moves the
    // keystream to the right place, and their output is removed again before the comparison.
    if (rc.f.count("OFFSET")) {
      skip = std::stoul(rc.f.at("OFFSET"));
      pt.insert(pt.begin(), skip, 0);
    }
    // Only the plaintext received the leading zeros, so a case with an offset has to be run as an
    // encryption.
    const bool enc = rc.encrypt || skip > 0;
    if (enc) {
      EXPECT_TRUE(run(c, true, key, iv, pt, &got, false, {3, 13})) << rc.where;
      // The limit keeps the range inside the vector when a failed run returned fewer than `skip`
      // bytes. The comparison below then reports the mismatch.
      got.erase(got.begin(), got.begin() + static_cast<long>(std::min(skip, got.size())));
      EXPECT_EQ(got, ct) << rc.where;
    } else {
      EXPECT_TRUE(run(c, false, key, iv, ct, &got, false, {5})) << rc.where;
      EXPECT_EQ(got, pt) << rc.where;
    }
    ++checked;
  }
  return checked;
}

// A cipher together with the files that test it. `bits` marks values written as bit strings, and
// `two_key` keeps only the cases that fit a 16-byte triple DES key.
struct FileSet {
  const EVP_CIPHER* (*fn)();
  const char* pattern;  // printf pattern with %s for the test name
  std::vector<const char*> names;
  bool bits = false;
  bool two_key = false;
};

const std::vector<const char*> kAesNames = {"GFSbox", "KeySbox", "MMT", "VarKey", "VarTxt"};
const std::vector<const char*> kTdesNames = {"MMT1", "MMT2", "MMT3", "invperm", "permop",
                                             "subtab", "varkey", "vartext"};

// The count is summed over all names, so a file whose cases were all filtered out goes unnoticed
// as long as another one of the set ran. A set that checked nothing at all fails.
void check_set(const FileSet& s) {
  int total = 0;
  for (const char* n : s.names) {
    char rel[256];
    std::snprintf(rel, sizeof(rel), s.pattern, n);
    total += check_file(s.fn(), rel, s.bits, s.two_key);
  }
  EXPECT_GT(total, 0) << s.pattern;
}

TEST(CipherVectors, NistAes) {
  // The first %s is replaced by a name from the list, so "GFSbox" in the first row gives
  // AES/ECB/ECBGFSbox128.rsp. The CFB1 rows set the bit flag, since their values are written in
  // binary.
  const FileSet sets[] = {
      {EVP_aes_128_ecb, "AES/ECB/ECB%s128.rsp", kAesNames},
      {EVP_aes_192_ecb, "AES/ECB/ECB%s192.rsp", kAesNames},
      {EVP_aes_256_ecb, "AES/ECB/ECB%s256.rsp", kAesNames},
      {EVP_aes_128_cbc, "AES/CBC/CBC%s128.rsp", kAesNames},
      {EVP_aes_192_cbc, "AES/CBC/CBC%s192.rsp", kAesNames},
      {EVP_aes_256_cbc, "AES/CBC/CBC%s256.rsp", kAesNames},
      {EVP_aes_128_ofb, "AES/OFB/OFB%s128.rsp", kAesNames},
      {EVP_aes_192_ofb, "AES/OFB/OFB%s192.rsp", kAesNames},
      {EVP_aes_256_ofb, "AES/OFB/OFB%s256.rsp", kAesNames},
      {EVP_aes_128_cfb128, "AES/CFB/CFB128%s128.rsp", kAesNames},
      {EVP_aes_192_cfb128, "AES/CFB/CFB128%s192.rsp", kAesNames},
      {EVP_aes_256_cfb128, "AES/CFB/CFB128%s256.rsp", kAesNames},
      {EVP_aes_128_cfb8, "AES/CFB/CFB8%s128.rsp", kAesNames},
      {EVP_aes_192_cfb8, "AES/CFB/CFB8%s192.rsp", kAesNames},
      {EVP_aes_256_cfb8, "AES/CFB/CFB8%s256.rsp", kAesNames},
      {EVP_aes_128_cfb1, "AES/CFB/CFB1%s128.rsp", {"MMT"}, true},
      {EVP_aes_192_cfb1, "AES/CFB/CFB1%s192.rsp", {"MMT"}, true},
      {EVP_aes_256_cfb1, "AES/CFB/CFB1%s256.rsp", {"MMT"}, true},
  };
  for (const FileSet& s : sets) check_set(s);
}

TEST(CipherVectors, NistTdes) {
  // The EVP_des_ede rows read the same MMT2 files as the three-key ones, but with the two-key
  // filter on. The CFB1 row is the one that needs the bit flag.
  const FileSet sets[] = {
      {EVP_des_ede3, "3DES/ECB/TECB%s.rsp", kTdesNames},
      {EVP_des_ede3_cbc, "3DES/CBC/TCBC%s.rsp", kTdesNames},
      {EVP_des_ede3_cfb64, "3DES/CFB/TCFB64%s.rsp", kTdesNames},
      {EVP_des_ede3_cfb8, "3DES/CFB/TCFB8%s.rsp", kTdesNames},
      {EVP_des_ede3_cfb1, "3DES/CFB/TCFB1%s.rsp", kTdesNames, true},
      {EVP_des_ede3_ofb, "3DES/OFB/TOFB%s.rsp", kTdesNames},
      {EVP_des_ede, "3DES/ECB/TECB%s.rsp", {"MMT2"}, false, true},
      {EVP_des_ede_cbc, "3DES/CBC/TCBC%s.rsp", {"MMT2"}, false, true},
      {EVP_des_ede_cfb64, "3DES/CFB/TCFB64%s.rsp", {"MMT2"}, false, true},
      {EVP_des_ede_ofb, "3DES/OFB/TOFB%s.rsp", {"MMT2"}, false, true},
  };
  for (const FileSet& s : sets) check_set(s);
}

// Single DES is triple DES with three equal keys: the MMT1 files use exactly that.
TEST(CipherVectors, NistSingleDesThroughEqualKeys) {
  using Fn = const EVP_CIPHER* (*)();
  for (const auto& [fn, rel, bits] :
       {std::tuple<Fn, const char*, bool>{EVP_des_ecb, "3DES/ECB/TECBMMT1.rsp", false},
        {EVP_des_cbc, "3DES/CBC/TCBCMMT1.rsp", false},
        {EVP_des_cfb64, "3DES/CFB/TCFB64MMT1.rsp", false},
        {EVP_des_cfb8, "3DES/CFB/TCFB8MMT1.rsp", false},
        {EVP_des_cfb1, "3DES/CFB/TCFB1MMT1.rsp", true},
        {EVP_des_ofb, "3DES/OFB/TOFBMMT1.rsp", false}}) {
    int checked = 0;
    for (const RspCase& rc : load_rsp(kVectors + rel)) {
      // One 8-byte part is the complete single DES key.
      auto key = from_hex(rc.f.at("KEY1"));
      // The comparison holds only if the three keys are equal: decrypting with the middle key then
      // undoes the first encryption, and a single DES operation remains. The check makes sure of
      // that for each case before its data is used.
      ASSERT_EQ(rc.f.at("KEY1"), rc.f.at("KEY3")) << rc.where;
      ASSERT_EQ(rc.f.at("KEY1"), rc.f.at("KEY2")) << rc.where;
      std::vector<uint8_t> pt, ct, got;
      if (bits) {
        if (!bits_to_bytes(rc.f.at("PLAINTEXT"), &pt) || !bits_to_bytes(rc.f.at("CIPHERTEXT"), &ct))
          continue;
      } else {
        pt = from_hex(rc.f.at("PLAINTEXT"));
        ct = from_hex(rc.f.at("CIPHERTEXT"));
      }
      const auto iv = rc.f.count("IV") ? from_hex(rc.f.at("IV")) : std::vector<uint8_t>{};
      // Input and expected output swap roles with the direction of the case.
      ASSERT_TRUE(run(fn(), rc.encrypt, key, iv, rc.encrypt ? pt : ct, &got, false)) << rc.where;
      EXPECT_EQ(got, rc.encrypt ? ct : pt) << rc.where;
      ++checked;
    }
    // Checked per file here, so each mode has to contribute at least one case.
    EXPECT_GT(checked, 0) << rel;
  }
}

// NIST SP 800-38A F.3.1, F.3.3, F.3.5: the 16 bits 0110101111000001 of the first plaintext
// block in CFB1 (the EVP layer takes them as the two bytes 6b c1).
TEST(CipherVectors, Sp800_38aCfb1) {
  const auto iv = from_hex("000102030405060708090a0b0c0d0e0f");
  const auto pt = from_hex("6bc1");
  // One row per key size, all with the same IV and plaintext. Two bytes are 16 single-bit steps,
  // so each later bit depends on feedback from earlier ones and a wrong bit order would show.
  const struct {
    const EVP_CIPHER* (*fn)();
    const char* key;
    const char* ct;
  } rows[] = {
      {EVP_aes_128_cfb1, "2b7e151628aed2a6abf7158809cf4f3c", "68b3"},
      {EVP_aes_192_cfb1, "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b", "9359"},
      {EVP_aes_256_cfb1, "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
       "9029"},
  };
  for (const auto& r : rows) {
    std::vector<uint8_t> got;
    ASSERT_TRUE(run(r.fn(), true, from_hex(r.key), iv, pt, &got));
    EXPECT_EQ(ov::test::to_hex(got), r.ct);
    // Decryption must lead back to the same two bytes.
    ASSERT_TRUE(run(r.fn(), false, from_hex(r.key), iv, from_hex(r.ct), &got, true, {1}));
    EXPECT_EQ(got, pt);
  }
}

TEST(CipherVectors, BlowfishCast5IdeaRc4Files) {
  // Most patterns are used with a single mode name. RC4 has one file per key length, named by its
  // number of bits, and relies on the offset handling in check_file.
  const FileSet sets[] = {
      {EVP_bf_ecb, "Blowfish/bf-%s.txt", {"ecb"}},
      {EVP_bf_cbc, "Blowfish/bf-%s.txt", {"cbc"}},
      {EVP_bf_cfb64, "Blowfish/bf-%s.txt", {"cfb"}},
      {EVP_bf_ofb, "Blowfish/bf-%s.txt", {"ofb"}},
      {EVP_cast5_ecb, "CAST5/cast5-%s.txt", {"ecb"}},
      {EVP_cast5_cbc, "CAST5/cast5-%s.txt", {"cbc"}},
      {EVP_cast5_cfb64, "CAST5/cast5-%s.txt", {"cfb"}},
      {EVP_cast5_ofb, "CAST5/cast5-%s.txt", {"ofb"}},
      {EVP_idea_ecb, "IDEA/idea-%s.txt", {"ecb"}},
      {EVP_idea_cbc, "IDEA/idea-%s.txt", {"cbc"}},
      {EVP_idea_cfb64, "IDEA/idea-%s.txt", {"cfb"}},
      {EVP_idea_ofb, "IDEA/idea-%s.txt", {"ofb"}},
      {EVP_rc4, "ARC4/rfc-6229-%s.txt", {"40", "56", "64", "80", "128", "192", "256"}},
  };
  for (const FileSet& s : sets) check_set(s);
}

// Wycheproof: valid cases decrypt to the message (and encrypt to the ciphertext); invalid
// ones (bad padding) fail at the final step with "bad decrypt" or "wrong final block length".
TEST(CipherVectors, WycheproofAesCbcPkcs5) {
  int valid = 0, invalid = 0;
  for (const auto& v : ov::test::load_vectors("evp_cipher/wycheproof_aes_cbc_pkcs5.txt")) {
    const auto key = v.bytes("Key");
    // Chosen by the key length in bytes. Anything other than 16 or 24 is taken as AES-256.
    const EVP_CIPHER* c = key.size() == 16   ? EVP_aes_128_cbc()
                          : key.size() == 24 ? EVP_aes_192_cbc()
                                             : EVP_aes_256_cbc();
    std::vector<uint8_t> got;
    // The reason is read from the error queue further down, so it has to stem from this case
    // alone.
    ERR_clear_error();
    const bool ok = run(c, false, key, v.bytes("Iv"), v.bytes("Ct"), &got, true, {7});
    // Every result other than "valid" is handled as a case that must fail.
    if (v.get("Result") == "valid") {
      ++valid;
      EXPECT_TRUE(ok) << v.where();
      EXPECT_EQ(got, v.bytes("Msg")) << v.where();
      ASSERT_TRUE(run(c, true, key, v.bytes("Iv"), v.bytes("Msg"), &got));
      EXPECT_EQ(got, v.bytes("Ct")) << v.where();
    } else {
      ++invalid;
      EXPECT_FALSE(ok) << v.where();
      // Both reasons are accepted because a ciphertext can be broken in two ways: the padding of a
      // whole last block is wrong, or the length is no multiple of 16 and there is no whole last
      // block.
      const int r = ov::test::last_reason();
      EXPECT_TRUE(r == EVP_R_BAD_DECRYPT || r == EVP_R_WRONG_FINAL_BLOCK_LENGTH) << v.where();
    }
  }
  // Both kinds must occur, or one branch above would have gone untested.
  EXPECT_GT(valid, 0);
  EXPECT_GT(invalid, 0);
}

}  // namespace
