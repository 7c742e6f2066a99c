// tests/cipher_prims/des_test.cpp: DES, triple DES, DESX and the DES utilities against the DES
// certification vectors, the NIST TDES vectors and the documented edge cases.
#include <gtest/gtest.h>
#include <orvane/des.h>
#include <orvane/des_old.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/cipher_prims/prims_util.h"
#include "tests/support/vectors.h"

using ov::test::from_hex;
using ov::test::to_hex;
using namespace ov::test::prims;

namespace {

// Runs the DES code on published vectors and on inputs built in place, comparing output as hex or
// raw bytes. Key bytes become schedules through schedule(), or through Tdes for three keys, and
// the mode functions take these by pointer. Expansion here skips the parity and weak-key checks,
// so a vector with such a key still loads. Many mode calls advance the IV they are given, so a run
// that must repeat a start state needs a fresh or restored copy. KeyChecks switches on the
// process-wide DES_check_key and must switch it off again for the tests after it.
DES_key_schedule schedule(const uint8_t* k) {
  DES_key_schedule ks;
  DES_set_key_unchecked(cbk(k), &ks);
  return ks;
}

struct Tdes {
  DES_key_schedule k1, k2, k3;
  explicit Tdes(const RspCase& c) {
    // KEYs gives one value for all three keys, so encrypt-decrypt-encrypt collapses to single DES:
    // the first two steps cancel out.
    if (c.f.count("KEYs")) {
      auto k = c.bytes("KEYs");
      k1 = k2 = k3 = schedule(k.data());
    } else {
      k1 = schedule(c.bytes("KEY1").data());
      k2 = schedule(c.bytes("KEY2").data());
      k3 = schedule(c.bytes("KEY3").data());
    }
  }
};

}  // namespace

// NBS SP 500-20 certification vectors, as kept in Crypto++'s TestData/descert.dat.
TEST(DesVectors, Certification) {
  auto lines = load_cryptopp_lines("descert.dat");
  // Without this floor, a file that loads as empty would run the loop zero times and pass with
  // nothing checked.
  ASSERT_GT(lines.size(), 150u);
  for (const auto& l : lines) {
    ASSERT_EQ(l.size(), 3u);
    auto ks = schedule(l[0].data());
    DES_cblock out;
    // Each line: key, plaintext, ciphertext.
    DES_ecb_encrypt(cbk(l[1].data()), &out, &ks, DES_ENCRYPT);
    EXPECT_EQ(to_hex(std::vector<uint8_t>(out, out + 8)), to_hex(l[2])) << to_hex(l[0]);
    DES_ecb_encrypt(cbk(l[2].data()), &out, &ks, DES_DECRYPT);
    EXPECT_EQ(to_hex(std::vector<uint8_t>(out, out + 8)), to_hex(l[1]));
    // The word form: bytes 0..3 and 4..7 as little-endian words.
    DES_LONG w[2];
    // memcpy yields those words on a little-endian host. The memcmp calls below rely on the same
    // layout to compare w with file bytes directly.
    std::memcpy(w, l[1].data(), 8);
    DES_encrypt1(w, &ks, DES_ENCRYPT);
    EXPECT_EQ(0, std::memcmp(w, l[2].data(), 8));
    // And back.
    DES_encrypt1(w, &ks, DES_DECRYPT);
    EXPECT_EQ(0, std::memcmp(w, l[1].data(), 8));
  }
}

// Crypto++'s 3desval.dat: two- and three-key triple DES, then DESX (key, in- and out-whitening).
TEST(DesVectors, TripleDesAndDesx) {
  auto lines = load_cryptopp_lines("3desval.dat");
  ASSERT_EQ(lines.size(), 3u);
  for (int i = 0; i < 2; ++i) {
    const auto& key = lines[i][0];
    auto k1 = schedule(key.data()), k2 = schedule(key.data() + 8);
    // A 24-byte key has its third part at offset 16. A 16-byte key has none, so k1 serves again:
    // two-key triple DES.
    auto k3 = key.size() == 24 ? schedule(key.data() + 16) : k1;
    DES_cblock out;
    DES_ecb3_encrypt(cbk(lines[i][1].data()), &out, &k1, &k2, &k3,
                     DES_ENCRYPT);
    EXPECT_EQ(to_hex(std::vector<uint8_t>(out, out + 8)), to_hex(lines[i][2]));
    // The word forms agree with the block form.
    DES_LONG w[2];
    std::memcpy(w, lines[i][1].data(), 8);
    DES_encrypt3(w, &k1, &k2, &k3);
    EXPECT_EQ(0, std::memcmp(w, out, 8));
    DES_decrypt3(w, &k1, &k2, &k3);
    EXPECT_EQ(0, std::memcmp(w, lines[i][1].data(), 8));
    // w is the plaintext again here. DES_encrypt2 is checked just as a round trip, with no
    // ciphertext of its own to match.
    DES_encrypt2(w, &k1, DES_ENCRYPT);
    DES_encrypt2(w, &k1, DES_DECRYPT);
    EXPECT_EQ(0, std::memcmp(w, lines[i][1].data(), 8));
    DES_ecb3_encrypt(&out, &out, &k1, &k2, &k3, DES_DECRYPT);
    EXPECT_EQ(to_hex(std::vector<uint8_t>(out, out + 8)), to_hex(lines[i][1]));
  }
  // DESX key: input whitening, DES key, output whitening.
  const auto& x = lines[2][0];
  auto ks = schedule(x.data() + 8);
  // XORing in a zero IV changes nothing, so one block of DESX-CBC equals DESX on the block alone,
  // which is what the vector holds.
  DES_cblock iv = {}, out;
  DES_xcbc_encrypt(lines[2][1].data(), out, 8, &ks, &iv, cbk(x.data()), cbk(x.data() + 16),
                   DES_ENCRYPT);
  EXPECT_EQ(to_hex(std::vector<uint8_t>(out, out + 8)), to_hex(lines[2][2]));
  // Decryption must start from the same IV as encryption, and the call above may have left a
  // chaining value in iv.
  std::memset(iv, 0, 8);
  DES_xcbc_encrypt(out, out, 8, &ks, &iv, cbk(x.data()), cbk(x.data() + 16), DES_DECRYPT);
  EXPECT_EQ(to_hex(std::vector<uint8_t>(out, out + 8)), to_hex(lines[2][1]));
}

// NIST CAVS TDES response files: ECB, CBC, CFB64, CFB8 and OFB, both directions.
TEST(DesVectors, NistTdes) {
  const char* files[] = {"ECB/TECBMMT2.rsp",     "ECB/TECBMMT3.rsp",    "ECB/TECBvarkey.rsp",
                         "ECB/TECBsubtab.rsp",   "CBC/TCBCMMT2.rsp",    "CBC/TCBCMMT3.rsp",
                         "CBC/TCBCinvperm.rsp",  "CFB/TCFB64MMT2.rsp",  "CFB/TCFB64MMT3.rsp",
                         "CFB/TCFB8MMT2.rsp",    "CFB/TCFB8MMT3.rsp",   "OFB/TOFBMMT2.rsp",
                         "OFB/TOFBMMT3.rsp",     "OFB/TOFBpermop.rsp"};
  int checked = 0;
  for (const char* name : files) {
    const std::string path = std::string(kNistDir) + "3DES/" + name;
    const std::string mode = std::string(name).substr(0, 3);
    // The three-letter prefix is CFB for both CFB8 and CFB64 files, so the file name has to tell
    // them apart.
    const bool cfb8 = std::string(name).find("CFB8") != std::string::npos;
    for (const auto& c : load_rsp(path)) {
      if (!c.f.count("PLAINTEXT")) continue;
      // The section decides which field is the input and which the expected output. enc is later
      // passed as an int, 1 to encrypt and 0 to decrypt.
      const bool enc = c.section == "ENCRYPT";
      Tdes t(c);
      const auto in = c.bytes(enc ? "PLAINTEXT" : "CIPHERTEXT");
      const auto want = c.bytes(enc ? "CIPHERTEXT" : "PLAINTEXT");
      std::vector<uint8_t> out(in.size());
      DES_cblock iv = {};
      // Without an IV field, iv stays zero. iv and num are declared inside the loop, so no case
      // inherits chaining state from the one before.
      if (c.f.count("IV")) std::memcpy(iv, c.bytes("IV").data(), 8);
      int num = 0;
      if (mode == "ECB") {
        for (size_t i = 0; i < in.size(); i += 8) {
          DES_ecb3_encrypt(cbk(&in[i]),
                           reinterpret_cast<DES_cblock*>(&out[i]), &t.k1, &t.k2, &t.k3, enc);
        }
      } else if (mode == "CBC") {
        DES_ede3_cbc_encrypt(in.data(), out.data(), static_cast<long>(in.size()), &t.k1, &t.k2,
                             &t.k3, &iv, enc);
      } else if (mode == "CFB" && cfb8) {
        // The 8 is the number of feedback bits, so each step handles one byte and no num is needed
        // to track a position inside a block.
        DES_ede3_cfb_encrypt(in.data(), out.data(), 8, static_cast<long>(in.size()), &t.k1,
                             &t.k2, &t.k3, &iv, enc);
      } else if (mode == "CFB") {
        DES_ede3_cfb64_encrypt(in.data(), out.data(), static_cast<long>(in.size()), &t.k1,
                               &t.k2, &t.k3, &iv, &num, enc);
      } else {
        DES_ede3_ofb64_encrypt(in.data(), out.data(), static_cast<long>(in.size()), &t.k1,
                               &t.k2, &t.k3, &iv, &num);
      }
      EXPECT_EQ(to_hex(out), to_hex(want)) << c.where;
      ++checked;
    }
  }
  EXPECT_GT(checked, 300);
}

// NIST TDES CFB1: one bit per call of the n-bit CFB with numbits 1, the bit in the top of a byte.
TEST(DesVectors, NistTdesCfb1) {
  int checked = 0;
  for (const char* name : {"CFB/TCFB1MMT2.rsp", "CFB/TCFB1MMT3.rsp", "CFB/TCFB1invperm.rsp"}) {
    for (const auto& c : load_rsp(std::string(kNistDir) + "3DES/" + name)) {
      if (!c.f.count("PLAINTEXT")) continue;
      const bool enc = c.section == "ENCRYPT";
      Tdes t(c);
      DES_cblock iv;
      std::memcpy(iv, c.bytes("IV").data(), 8);
      // These fields are text made of the characters 0 and 1, one per bit, so they are taken as
      // strings and not through bytes().
      const std::string in = c.f.at(enc ? "PLAINTEXT" : "CIPHERTEXT");
      const std::string want = c.f.at(enc ? "CIPHERTEXT" : "PLAINTEXT");
      std::string out;
      for (char bit : in) {
        const uint8_t x = bit == '1' ? 0x80 : 0;
        uint8_t y = 0;
        // With numbits 1 a step takes (1 + 7) / 8 = 1 byte, so length 1 means one bit: input "101"
        // becomes calls with x = 0x80, 0x00, 0x80. The shift register lives in iv between calls,
        // so iv must not be reset inside this loop.
        DES_ede3_cfb_encrypt(&x, &y, 1, 1, &t.k1, &t.k2, &t.k3, &iv, enc);
        out += (y & 0x80) ? '1' : '0';
      }
      EXPECT_EQ(out, want) << c.where;
      ++checked;
    }
  }
  EXPECT_GT(checked, 50);
}

TEST(Des, KeyChecks) {
  DES_cblock weak = {1, 1, 1, 1, 1, 1, 1, 1};
  DES_cblock even = {1, 1, 1, 1, 1, 1, 1, 0};  // one byte of even parity, and weak once fixed
  DES_cblock good = {0x13, 0x34, 0x57, 0x79, 0x9b, 0xbc, 0xdf, 0xf1};
  DES_key_schedule ks;
  EXPECT_EQ(DES_set_key_checked(&weak, &ks), -2);
  EXPECT_EQ(DES_set_key_checked(&even, &ks), -1);
  EXPECT_EQ(DES_set_key_checked(&good, &ks), 0);
  EXPECT_EQ(DES_check_key_parity(&even), 0);
  // The last byte goes from 0x00 to 0x01, so even now equals weak. That is why DES_key_sched below
  // returns -2 for it and not -1.
  DES_set_odd_parity(&even);
  EXPECT_EQ(DES_check_key_parity(&even), 1);
  EXPECT_EQ(DES_is_weak_key(&even), 1);
  // 16 weak and semi-weak keys; flipping a parity bit takes a key off the list.
  const char* listed[] = {"FEFEFEFEFEFEFEFE", "1F1F1F1F0E0E0E0E", "E0E0E0E0F1F1F1F1",
                          "01FE01FE01FE01FE", "E0FEE0FEF1FEF1FE", "FEE0FEE0FEF1FEF1"};
  for (const char* h : listed) {
    auto k = from_hex(h);
    EXPECT_EQ(DES_is_weak_key(cbk(k.data())), 1) << h;
    // The low bit of a key byte is its parity bit: 0xFE becomes 0xFF, the same effective key but
    // not a listed pattern. Parity must therefore be set before DES_is_weak_key is asked.
    k[0] ^= 1;
    EXPECT_EQ(DES_is_weak_key(cbk(k.data())), 0) << h;
  }
  // DES_set_key checks only when the process-wide switch is on.
  EXPECT_EQ(DES_check_key, 0);
  EXPECT_EQ(DES_set_key(&weak, &ks), 0);
  DES_check_key = 1;
  EXPECT_EQ(DES_set_key(&weak, &ks), -2);
  EXPECT_EQ(DES_key_sched(&even, &ks), -2);
  // Left at 1, the switch would make later DES_set_key calls in this process reject weak keys. The
  // checks above are EXPECT, which do not leave the test, so this line is reached even after a
  // failure.
  DES_check_key = 0;
  DES_cblock r;
  EXPECT_EQ(DES_random_key(&r), 1);
  EXPECT_EQ(DES_check_key_parity(&r), 1);
  EXPECT_EQ(DES_is_weak_key(&r), 0);
}

TEST(Des, CbcIvHandlingAndPartialBlocks) {
  DES_cblock key = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
  DES_key_schedule ks;
  DES_set_key_unchecked(&key, &ks);
  const auto msg = random_bytes(24, 1);
  DES_cblock iv = {1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<uint8_t> a(24), b(24);
  DES_cbc_encrypt(msg.data(), a.data(), 24, &ks, &iv, DES_ENCRYPT);
  // Same input and same IV must give the same bytes, so a difference would show that the first
  // call changed iv.
  DES_cbc_encrypt(msg.data(), b.data(), 24, &ks, &iv, DES_ENCRYPT);
  EXPECT_EQ(a, b);  // the IV was not touched
  DES_ncbc_encrypt(msg.data(), b.data(), 24, &ks, &iv, DES_ENCRYPT);
  EXPECT_EQ(a, b);
  EXPECT_EQ(0, std::memcmp(iv, &a[16], 8));  // now it holds the last ciphertext block
  // The same message now starts from the last ciphertext block, so it encrypts differently. This
  // form can continue a stream over several calls.
  DES_ncbc_encrypt(msg.data(), b.data(), 24, &ks, &iv, DES_ENCRYPT);
  EXPECT_NE(a, b);

  // 5 bytes in, 8 bytes out; decrypting those 8 with length 5 writes exactly 5.
  DES_cblock iv2 = {};
  uint8_t ct[9] = {}, pt[9];
  std::memset(ct, 0xee, sizeof(ct));
  DES_cbc_encrypt(msg.data(), ct, 5, &ks, &iv2, DES_ENCRYPT);
  EXPECT_EQ(ct[8], 0xee);
  std::vector<uint8_t> padded(msg.begin(), msg.begin() + 5);
  padded.resize(8, 0);
  uint8_t full[8];
  DES_cbc_encrypt(padded.data(), full, 8, &ks, &iv2, DES_ENCRYPT);
  EXPECT_EQ(0, std::memcmp(ct, full, 8));  // zero padding
  std::memset(pt, 0xee, sizeof(pt));
  // Length 5 is the plaintext length; the whole 8-byte ciphertext block is still needed as input.
  DES_cbc_encrypt(ct, pt, 5, &ks, &iv2, DES_DECRYPT);
  EXPECT_EQ(0, std::memcmp(pt, msg.data(), 5));
  EXPECT_EQ(pt[5], 0xee);

  // PCBC, DESX-CBC, CBCM and triple-DES CBC round trips, with partial blocks and in place.
  DES_key_schedule k2, k3;
  DES_cblock key2 = {9, 8, 7, 6, 5, 4, 3, 2}, key3 = {7, 7, 7, 7, 1, 1, 1, 1};
  DES_set_key_unchecked(&key2, &k2);
  DES_set_key_unchecked(&key3, &k3);
  const auto long_msg = random_bytes(61, 2);
  for (int mode = 0; mode < 4; ++mode) {
    std::vector<uint8_t> buf = long_msg;
    // 61 bytes are 7 blocks and 5 bytes. Encryption rounds its output up to 8 blocks, so the
    // buffer used in place needs 64 bytes.
    buf.resize(64);
    DES_cblock v1 = {1, 1, 2, 3, 5, 8, 13, 21}, v2 = {3, 1, 4, 1, 5, 9, 2, 6};
    DES_cblock s1, s2;
    std::memcpy(s1, v1, 8);
    std::memcpy(s2, v2, 8);
    for (int enc = 1; enc >= 0; --enc) {
      std::memcpy(v1, s1, 8);
      std::memcpy(v2, s2, 8);
      // Decryption covers all 64 ciphertext bytes and so brings back the 3 padding bytes too; the
      // last comparison stops at 61.
      const long len = enc ? 61 : 64;
      switch (mode) {
        case 0: DES_pcbc_encrypt(buf.data(), buf.data(), len, &ks, &v1, enc); break;
        case 1: DES_xcbc_encrypt(buf.data(), buf.data(), len, &ks, &v1, &key2, &key3, enc); break;
        case 2:
          DES_ede3_cbcm_encrypt(buf.data(), buf.data(), len, &ks, &k2, &k3, &v1, &v2, enc);
          break;
        default: DES_ede3_cbc_encrypt(buf.data(), buf.data(), len, &ks, &k2, &k3, &v1, enc); break;
      }
      // A function that left the data untouched would pass the round trip, so the first pass must
      // be seen to change it.
      if (enc) EXPECT_NE(0, std::memcmp(buf.data(), long_msg.data(), 61)) << mode;
    }
    EXPECT_EQ(0, std::memcmp(buf.data(), long_msg.data(), 61)) << mode;
  }
}

TEST(Des, FeedbackModesSplitAnywhere) {
  DES_cblock key = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
  DES_key_schedule ks;
  DES_set_key_unchecked(&key, &ks);
  const auto msg = random_bytes(104, 3);
  for (int mode = 0; mode < 2; ++mode) {
    DES_cblock iv = {0x12, 0x34, 0x56, 0x78, 0x90, 0xab, 0xcd, 0xef};
    std::vector<uint8_t> whole(104), pieces(104);
    int num = 0;
    if (mode == 0) {
      DES_cfb64_encrypt(msg.data(), whole.data(), 104, &ks, &iv, &num, DES_ENCRYPT);
    } else {
      DES_ofb64_encrypt(msg.data(), whole.data(), 104, &ks, &iv, &num);
    }
    DES_cblock iv2 = {0x12, 0x34, 0x56, 0x78, 0x90, 0xab, 0xcd, 0xef};
    num = 0;
    size_t off = 0;
    // The pieces add up to 104 and take num from 0 to 1, 4 and 0. The second and third calls thus
    // start inside a keystream block and must use up its rest first.
    for (size_t piece : {1, 3, 100}) {
      if (mode == 0) {
        DES_cfb64_encrypt(msg.data() + off, pieces.data() + off, static_cast<long>(piece), &ks,
                          &iv2, &num, DES_ENCRYPT);
      } else {
        DES_ofb64_encrypt(msg.data() + off, pieces.data() + off, static_cast<long>(piece), &ks,
                          &iv2, &num);
      }
      off += piece;
    }
    EXPECT_EQ(whole, pieces) << mode;
    EXPECT_EQ(num, 104 % 8);
  }
  // 64-bit CFB and OFB equal CFB64 and OFB64 over whole blocks; the n-bit forms decrypt what
  // they encrypted (8-bit CFB is also checked against pycryptodome in interop_test.cpp).
  DES_cblock iv = {0x12, 0x34, 0x56, 0x78, 0x90, 0xab, 0xcd, 0xef}, iv2;
  std::memcpy(iv2, iv, 8);
  std::vector<uint8_t> a(104), b(104);
  int num = 0;
  DES_cfb_encrypt(msg.data(), a.data(), 64, 104, &ks, &iv, DES_ENCRYPT);
  DES_cfb64_encrypt(msg.data(), b.data(), 104, &ks, &iv2, &num, DES_ENCRYPT);
  EXPECT_EQ(a, b);
  // iv and iv2 are not reset, so the OFB outputs can match only if the two CFB calls left equal
  // IVs behind.
  DES_ofb_encrypt(msg.data(), a.data(), 64, 104, &ks, &iv);
  num = 0;
  DES_ofb64_encrypt(msg.data(), b.data(), 104, &ks, &iv2, &num);
  EXPECT_EQ(a, b);  // 64-bit OFB is OFB64 over whole blocks
  for (int bits : {1, 8, 12, 40}) {
    DES_cblock v = {9, 9, 9, 9, 9, 9, 9, 9}, w = {9, 9, 9, 9, 9, 9, 9, 9};
    std::vector<uint8_t> c(104), p(104);
    DES_cfb_encrypt(msg.data(), c.data(), bits, 104, &ks, &v, DES_ENCRYPT);
    DES_cfb_encrypt(c.data(), p.data(), bits, 104, &ks, &w, DES_DECRYPT);
    // Just whole steps are compared. 40 bits take (40 + 7) / 8 = 5 bytes, so used is 104 / 5 * 5 =
    // 100; 12 bits take 2 bytes and used is 104.
    const size_t unit = static_cast<size_t>(bits + 7) / 8, used = 104 / unit * unit;
    EXPECT_EQ(0, std::memcmp(p.data(), msg.data(), used)) << bits;
    EXPECT_EQ(0, std::memcmp(v, w, 8)) << bits;
    DES_cblock o1 = {9, 9, 9, 9, 9, 9, 9, 9}, o2 = {9, 9, 9, 9, 9, 9, 9, 9};
    DES_ofb_encrypt(msg.data(), c.data(), bits, 104, &ks, &o1);
    // OFB takes no direction: XORing the same keystream in a second time restores the input.
    DES_ofb_encrypt(c.data(), p.data(), bits, 104, &ks, &o2);
    EXPECT_EQ(0, std::memcmp(p.data(), msg.data(), used)) << bits;
  }
}

TEST(Des, StringToKeyAndChecksums) {
  DES_cblock k1, k2;
  // These phrases have at most 8 characters and must give two equal keys; the 20-character phrase
  // below must give different ones.
  for (const char* s : {"", "a", "password"}) {
    DES_string_to_2keys(s, &k1, &k2);
    EXPECT_EQ(0, std::memcmp(k1, k2, 8)) << s;
    EXPECT_EQ(DES_check_key_parity(&k1), 1);
  }
  DES_string_to_2keys("a longer pass phrase", &k1, &k2);
  EXPECT_NE(0, std::memcmp(k1, k2, 8));
  DES_cblock k;
  DES_string_to_key("password", &k);
  EXPECT_EQ(DES_check_key_parity(&k), 1);

  // The CBC-MAC equals the last block of CBC encryption and returns its last four bytes.
  DES_cblock key = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
  DES_key_schedule ks;
  DES_set_key_unchecked(&key, &ks);
  const auto msg = random_bytes(29, 4);
  DES_cblock iv = {0xfe, 0xdc, 0xba, 0x98, 0x76, 0x54, 0x32, 0x10}, mac;
  std::vector<uint8_t> ct(32);
  DES_cbc_encrypt(msg.data(), ct.data(), 29, &ks, &iv, DES_ENCRYPT);
  // DES_cbc_encrypt leaves iv alone, so the MAC starts from the same value. The 29 bytes are
  // padded to 32, which puts the last block at ct[24].
  const DES_LONG r = DES_cbc_cksum(msg.data(), &mac, 29, &ks, &iv);
  EXPECT_EQ(0, std::memcmp(mac, &ct[24], 8));
  EXPECT_EQ(r, (DES_LONG{ct[28]} << 24) | (DES_LONG{ct[29]} << 16) | (DES_LONG{ct[30]} << 8) |
                   ct[31]);

  // The quadratic checksum: out_count 0 counts as 1; at most 4 rounds are written.
  DES_cblock seed = {1, 2, 3, 4, 5, 6, 7, 8};
  DES_cblock outs[4];
  // A null output pointer is accepted: the checksum is returned but not stored.
  const DES_LONG q0 = DES_quad_cksum(msg.data(), nullptr, 29, 0, &seed);
  const DES_LONG q1 = DES_quad_cksum(msg.data(), outs, 29, 1, &seed);
  EXPECT_EQ(q0, q1);
  DES_LONG first;
  std::memcpy(&first, outs[0], 4);
  EXPECT_EQ(first, q1);
  // outs has room for 4 blocks, so honouring a count of 9 would write past it. The first word of
  // the last block written is also the return value, here in outs[3].
  const DES_LONG q9 = DES_quad_cksum(msg.data(), outs, 29, 9, &seed);
  const DES_LONG q4 = DES_quad_cksum(msg.data(), nullptr, 29, 4, &seed);
  EXPECT_EQ(q9, q4);
  std::memcpy(&first, outs[3], 4);
  EXPECT_EQ(first, q4);
}

TEST(Des, WhiteningDerivationAndOptions) {
  // First pass from zero running bytes: out[0] = key[0] ^ T[0] = key[0] ^ 0xbd.
  DES_cblock key = {0, 0, 0, 0, 0, 0, 0, 0}, in = {0, 0, 0, 0, 0, 0, 0, 0};
  DES_cblock out;
  DES_xwhite_in2out(&key, &in, &out);
  DES_cblock again;
  DES_xwhite_in2out(&key, &in, &again);
  EXPECT_EQ(0, std::memcmp(out, again, 8));
  EXPECT_STREQ(DES_options(), "des(ptr,risc1,16,long)");
  // EXPECT_EQ compares the pointers and not the text, so both calls must return the same storage.
  EXPECT_EQ(DES_options(), DES_options());
  EXPECT_STREQ(_orv_old_des_options(), "des(ptr,risc1,16,long)");
}

TEST(Des, OldNamesForward) {
  _orv_old_des_cblock key = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
  _orv_old_des_key_schedule oks;
  ASSERT_EQ(_orv_old_des_set_key(&key, oks), 0);
  DES_key_schedule ks;
  DES_set_key_unchecked(&key, &ks);
  // Equal bytes over the whole schedule show that both names expand the key into the same layout.
  EXPECT_EQ(0, std::memcmp(oks, &ks, sizeof(ks)));
  _orv_old_des_cblock in = {1, 2, 3, 4, 5, 6, 7, 8}, out;
  DES_cblock ref;
  _orv_old_des_ecb_encrypt(&in, &out, oks, DES_ENCRYPT);
  DES_ecb_encrypt(&in, &ref, &ks, DES_ENCRYPT);
  EXPECT_EQ(0, std::memcmp(out, ref, 8));
  char buf[14];
  EXPECT_STREQ(_orv_old_des_fcrypt("test", "ab", buf), DES_crypt("test", "ab"));
}
