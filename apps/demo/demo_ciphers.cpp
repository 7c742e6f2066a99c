// apps/demo/demo_ciphers.cpp: the block and stream cipher primitives: one buffer encrypted and
// decrypted with each algorithm in a chaining mode, showing the start of each ciphertext and
// checking that the plaintext comes back.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <orvane/aes.h>
#include <orvane/blowfish.h>
#include <orvane/cast.h>
#include <orvane/des.h>
#include <orvane/idea.h>
#include <orvane/rc2.h>
#include <orvane/rc4.h>

#include "apps/app.h"

namespace {

// Runs one 64-byte text through ten cipher and mode pairs and checks that each decrypts to what it
// started from. demo_ciphers() wraps each primitive in a lambda with a common signature, and
// show() calls it twice, first to encrypt and then to decrypt. Key schedules and stream positions
// are rebuilt inside the lambda on each call, so the only thing carried between the two directions
// is the ciphertext. A mismatch adds one to a count that decides the exit status.
const char kText[] = "Orvane cipher demo: one buffer, every primitive, both directions";
constexpr size_t kLen = sizeof(kText) - 1;  // 64 bytes, whole blocks for every mode
// The lambdas pass kLen without padding, so the text must fill whole 8-byte and 16-byte blocks. An
// edit that changes its length stops the build here.
static_assert(kLen == 64);
// AES-256 uses all 32 bytes and triple DES the first 24, as three 8-byte keys; single DES takes
// the first 8 and the others the first 16.
const unsigned char kKey[32] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xaa,
                                0xbb, 0xcc, 0xdd, 0xee, 0xff, 0x01, 0x23, 0x45, 0x67, 0x89, 0xab,
                                0xcd, 0xef, 0xfe, 0xdc, 0xba, 0x98, 0x76, 0x54, 0x32, 0x10};
// Ciphers with 8-byte blocks read only the first half.
const unsigned char kIv[16] = {0x0f, 0x0e, 0x0d, 0x0c, 0x0b, 0x0a, 0x09, 0x08,
                               0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0x00};

using Fn = std::function<void(const unsigned char*, unsigned char*, unsigned char*, bool)>;

// Encrypts and decrypts the buffer with a fresh copy of the IV each way; 0 when it round-trips.
int show(const char* name, const Fn& fn) {
  std::vector<unsigned char> ct(kLen), back(kLen);
  unsigned char iv[16];
  std::memcpy(iv, kIv, 16);
  fn(reinterpret_cast<const unsigned char*>(kText), ct.data(), iv, true);
  // The chaining modes update the IV in place, so after encrypting it no longer holds the starting
  // value. Decrypting with it would spoil the first block.
  std::memcpy(iv, kIv, 16);
  fn(ct.data(), back.data(), iv, false);
  const bool ok = std::memcmp(back.data(), kText, kLen) == 0;
  std::printf("  %-14s ", name);
  for (size_t i = 0; i < 16; ++i) std::printf("%02x", ct[i]);
  std::printf("...  %s\n", ok ? "decrypts back" : "MISMATCH");
  return ok ? 0 : 1;
}

// The key schedule of the first bits/8 bytes of kKey for one direction.
AES_KEY aes_key(int bits, bool enc) {
  // AES decryption needs its own schedule, so the direction has to be chosen here as well as in
  // the mode call.
  AES_KEY k;
  if (enc) {
    AES_set_encrypt_key(kKey, bits, &k);
  } else {
    AES_set_decrypt_key(kKey, bits, &k);
  }
  return k;
}

int demo_ciphers() {
  std::printf("plaintext: \"%.*s\"\n", static_cast<int>(kLen), kText);
  int bad = 0;
  bad += show("AES-128-CBC", [](const unsigned char* in, unsigned char* out, unsigned char* iv,
                                bool enc) {
    const AES_KEY k = aes_key(128, enc);
    AES_cbc_encrypt(in, out, kLen, &k, iv, enc ? AES_ENCRYPT : AES_DECRYPT);
  });
  bad += show("AES-256-CTR", [](const unsigned char* in, unsigned char* out, unsigned char* iv,
                                bool) {
    // Counter mode encrypts the counter in both directions and XORs the result with the data, so
    // decryption also needs the encrypt schedule.
    const AES_KEY k = aes_key(256, true);
    unsigned char ecount[16];
    // A position of 0 makes the first byte generate a fresh key stream block, so ecount is written
    // before it is read.
    unsigned num = 0;
    AES_ctr128_encrypt(in, out, kLen, &k, iv, ecount, &num);
  });
  bad += show("AES-128-IGE", [](const unsigned char* in, unsigned char* out, unsigned char*,
                                bool enc) {
    const AES_KEY k = aes_key(128, enc);
    // IGE chains on both the previous ciphertext and the previous plaintext, so it takes two
    // 16-byte blocks of IV. The copy made by show() is too short, and this one is rebuilt for each
    // direction.
    unsigned char iv32[32];
    std::memcpy(iv32, kIv, 16);
    std::memcpy(iv32 + 16, kIv, 16);
    AES_ige_encrypt(in, out, kLen, &k, iv32, enc ? AES_ENCRYPT : AES_DECRYPT);
  });
  bad += show("DES-CBC", [](const unsigned char* in, unsigned char* out, unsigned char* iv,
                            bool enc) {
    DES_key_schedule ks;
    // The unchecked call accepts bytes without odd parity, such as the leading 0x00, which a
    // checked one would reject.
    DES_set_key_unchecked(reinterpret_cast<const_DES_cblock*>(const_cast<unsigned char*>(kKey)),
                          &ks);
    // A single DES schedule serves both directions; the enc flag decides the order in which the
    // round keys are used.
    DES_ncbc_encrypt(in, out, kLen, &ks, reinterpret_cast<DES_cblock*>(iv), enc);
  });
  bad += show("DES-EDE3-CBC", [](const unsigned char* in, unsigned char* out, unsigned char* iv,
                                 bool enc) {
    DES_key_schedule k1, k2, k3;
    auto* key = const_cast<unsigned char*>(kKey);
    DES_set_key_unchecked(reinterpret_cast<const_DES_cblock*>(key), &k1);
    DES_set_key_unchecked(reinterpret_cast<const_DES_cblock*>(key + 8), &k2);
    DES_set_key_unchecked(reinterpret_cast<const_DES_cblock*>(key + 16), &k3);
    DES_ede3_cbc_encrypt(in, out, kLen, &k1, &k2, &k3, reinterpret_cast<DES_cblock*>(iv), enc);
  });
  bad += show("RC2-CBC", [](const unsigned char* in, unsigned char* out, unsigned char* iv,
                            bool enc) {
    RC2_KEY k;
    // The last argument limits the effective key strength in bits; 128 matches the full 16 bytes.
    RC2_set_key(&k, 16, kKey, 128);
    RC2_cbc_encrypt(in, out, kLen, &k, iv, enc);
  });
  bad += show("RC4", [](const unsigned char* in, unsigned char* out, unsigned char*, bool) {
    // RC4 XORs with a key stream and advances its state, so the same call decrypts, but only from
    // a newly set key.
    RC4_KEY k;
    RC4_set_key(&k, 16, kKey);
    RC4(&k, kLen, in, out);
  });
  bad += show("Blowfish-CBC", [](const unsigned char* in, unsigned char* out, unsigned char* iv,
                                 bool enc) {
    BF_KEY k;
    BF_set_key(&k, 16, kKey);
    BF_cbc_encrypt(in, out, kLen, &k, iv, enc);
  });
  bad += show("CAST5-CFB", [](const unsigned char* in, unsigned char* out, unsigned char* iv,
                              bool enc) {
    CAST_KEY k;
    CAST_set_key(&k, 16, kKey);
    // The offset within the current 8-byte feedback block; both directions must start at 0.
    int num = 0;
    CAST_cfb64_encrypt(in, out, kLen, &k, iv, &num, enc);
  });
  bad += show("IDEA-CBC", [](const unsigned char* in, unsigned char* out, unsigned char* iv,
                             bool enc) {
    IDEA_KEY_SCHEDULE ek, dk;
    // The decrypt schedule is derived from the encrypt one, so this order is fixed. The CBC call
    // still needs enc to know which side to chain on.
    idea_set_encrypt_key(kKey, &ek);
    idea_set_decrypt_key(&ek, &dk);
    idea_cbc_encrypt(in, out, kLen, enc ? &ek : &dk, iv, enc);
  });
  std::printf("DES_crypt(\"password\", \"ab\") = %s\n", DES_crypt("password", "ab"));
  return bad == 0 ? 0 : 1;
}

}  // namespace

OV_DEMO_STEP(80, "Block and stream cipher primitives", demo_ciphers);
