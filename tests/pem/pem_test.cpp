// tests/pem/pem_test.cpp: the PEM block reader's line rules and errors, the writer's layout,
// the encryption headers, pass phrases (caller text, a scripted prompt) and the generic DER
// codecs, with pycryptodome's Cryptodome.IO.PEM and certtool-made files as oracles.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include <orvane/asn1.h>
#include <orvane/bio.h>
#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/pem.h>
#include <orvane/ui.h>

#include "tests/support/err_queue.h"
#include "tests/support/vectors.h"

namespace {

using ov::test::ErrQueueTest;
using ov::test::expect_error;
using Bytes = std::vector<uint8_t>;

// One block read from text; ok is PEM_read_bio's result.
struct Read {
  int ok = 0;
  std::string name, header;
  Bytes data;
};

// Copies a block the library handed out and releases it.
std::string take(char* p) {
  std::string s(p);
  CRYPTO_free(p);
  return s;
}
Bytes take(unsigned char* p, long len) {
  Bytes b(p, p + len);
  CRYPTO_free(p);
  return b;
}

Read read_block(BIO* b) {
  Read r;
  char* name = nullptr;
  char* header = nullptr;
  unsigned char* data = nullptr;
  long len = -1;
  r.ok = PEM_read_bio(b, &name, &header, &data, &len);
  if (r.ok == 1) {
    r.name = take(name);
    r.header = take(header);
    r.data = take(data, len);
  }
  return r;
}

Read read_text(const std::string& text) {
  BIO* b = BIO_new_mem_buf(const_cast<char*>(text.data()), static_cast<int>(text.size()));
  Read r = read_block(b);
  BIO_free(b);
  return r;
}

std::string mem_text(BIO* b) {
  char* p = nullptr;
  const long n = BIO_get_mem_data(b, &p);
  return std::string(p, static_cast<size_t>(n));
}

std::string write_block(const char* name, const char* header, const Bytes& data, int* ret) {
  BIO* b = BIO_new(BIO_s_mem());
  *ret = PEM_write_bio(b, name, header, data.data(), static_cast<long>(data.size()));
  std::string out = mem_text(b);
  BIO_free(b);
  return out;
}

// base64 of 48 bytes is one full line.
const std::string kLine64 = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4v";

Bytes iota(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i);
  return b;
}

// Runs a pycryptodome script with the given input on its standard input; its output.
std::string python(const std::string& script, const std::string& input) {
  char in_path[] = "/tmp/ov_pem_in_XXXXXX";
  const int fd = mkstemp(in_path);
  EXPECT_GE(fd, 0);
  FILE* f = fdopen(fd, "wb");
  std::fwrite(input.data(), 1, input.size(), f);
  std::fclose(f);
  std::string out;
  const std::string cmd = "/usr/bin/python3 -c '" + script + "' < " + in_path;
  EXPECT_EQ(ov::test::run_command(cmd, &out), 0) << cmd;
  std::remove(in_path);
  return out;
}

class PemTest : public ErrQueueTest {
 protected:
  static void SetUpTestSuite() {
    ErrQueueTest::SetUpTestSuite();
    Orvane_add_all_ciphers();
    Orvane_add_all_digests();
  }
};

// Each case: the text, then PEM_read_bio's verdict: the error reason (0: none), and for
// successes the decoded bytes.
struct LineCase {
  const char* what;
  std::string text;
  int reason;  // 0 for success, -1 for failure without an error
  Bytes data;
};

TEST_F(PemTest, LineRules) {
  const std::string b = "-----BEGIN X-----\n", e = "-----END X-----\n";
  const std::string hdr = "Proc-Type: 4,ENCRYPTED\nDEK-Info: DES-CBC,0001020304050607\n\n";
  const std::string line76 = kLine64 + "MDEy";  // 57 bytes, as MIME-style writers lay them out
  Bytes b57 = iota(48);
  for (uint8_t c : {'0', '1', '2'}) b57.push_back(c);
  const std::vector<LineCase> cases = {
      {"plain", b + kLine64 + "\n" + e, 0, iota(48)},
      {"text before and after", "junk\n-----BEGIN Y\n" + b + kLine64 + "\n" + e + "more\n", 0,
       iota(48)},
      {"crlf and trailing blanks", "-----BEGIN X----- \r\n" + kLine64 + "\t \r\n" +
                                       "-----END X-----\r\n", 0, iota(48)},
      {"no empty line, longer lines", b + line76 + "\n" + e, 0, b57},
      {"no empty line, 100-character line beyond the base64 decoder's 80", b + line76 +
           std::string(24, 'A') + "\n" + e, PEM_R_BAD_BASE64_DECODE, {}},
      {"headers, then a 65-character line", b + hdr + kLine64 + "A\n" + e,
       PEM_R_BAD_END_LINE, {}},
      {"63 characters then more lines", b + hdr + kLine64.substr(0, 63) + "\n" + kLine64 +
           "\n" + e, PEM_R_BAD_END_LINE, {}},
      {"missing END", b + kLine64 + "\n", PEM_R_BAD_END_LINE, {}},
      {"other END name", b + kLine64 + "\n-----END Y-----\n", PEM_R_BAD_END_LINE, {}},
      {"END without trailing dashes", b + "\n" + kLine64 + "\n-----END X\n",
       PEM_R_BAD_END_LINE, {}},
      {"header lines up to the end of input", b + "Proc-Type: 4,ENCRYPTED\n",
       PEM_R_BAD_END_LINE, {}},
      {"no BEGIN", kLine64 + "\n" + e, PEM_R_NO_START_LINE, {}},
      {"BEGIN without dashes", "-----BEGIN X\n" + kLine64 + "\n" + e, PEM_R_NO_START_LINE, {}},
      {"empty input", "", PEM_R_NO_START_LINE, {}},
      {"not base64", b + "\n" + "AA*A\n" + e, PEM_R_BAD_BASE64_DECODE, {}},
      {"NUL inside a line", b + "\nAA" + std::string(1, '\0') + "A\n" + e,
       PEM_R_BAD_BASE64_DECODE, {}},
      {"empty body", b + e, -1, {}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Read r = read_text(c.text);
    if (c.reason == 0) {
      ASSERT_EQ(r.ok, 1);
      EXPECT_EQ(r.name, "X");
      EXPECT_EQ(r.data, c.data);
      EXPECT_EQ(ERR_peek_error(), 0u);
      continue;
    }
    EXPECT_EQ(r.ok, 0);
    if (c.reason < 0)
      EXPECT_EQ(ERR_peek_error(), 0u);
    else
      expect_error(ERR_LIB_PEM, PEM_F_PEM_READ_BIO, c.reason);
    ERR_clear_error();
  }
}

TEST_F(PemTest, HeadersAndBlocksInSequence) {
  const std::string text = "-----BEGIN A-----\nProc-Type: 4,ENCRYPTED  \nDEK-Info: X,00\n\n" +
                           kLine64 + "\n-----END A-----\n-----BEGIN B-----\nAAEC\n-----END B-----\n";
  BIO* b = BIO_new_mem_buf(const_cast<char*>(text.data()), static_cast<int>(text.size()));
  const Read a = read_block(b);
  ASSERT_EQ(a.ok, 1);
  EXPECT_EQ(a.header, "Proc-Type: 4,ENCRYPTED\nDEK-Info: X,00\n");
  const Read second = read_block(b);
  ASSERT_EQ(second.ok, 1);
  EXPECT_EQ(second.name, "B");
  EXPECT_EQ(second.header, "");
  EXPECT_EQ(second.data, iota(3));
  EXPECT_EQ(read_block(b).ok, 0);
  expect_error(ERR_LIB_PEM, PEM_F_PEM_READ_BIO, PEM_R_NO_START_LINE);
  BIO_free(b);
}

// A line longer than 253 characters reaches the reader as several lines.
TEST_F(PemTest, OverlongLinesArriveInPieces) {
  const std::string text = "-----BEGIN X-----\n\n" + std::string(300, 'A') + "\n-----END X-----\n";
  EXPECT_EQ(read_text(text).ok, 0);
  expect_error(ERR_LIB_PEM, PEM_F_PEM_READ_BIO, PEM_R_BAD_END_LINE);
  // A BEGIN line cut in two is no BEGIN line.
  EXPECT_EQ(read_text("-----BEGIN " + std::string(250, 'N') + "-----\nAAEC\n").ok, 0);
  expect_error(ERR_LIB_PEM, PEM_F_PEM_READ_BIO, PEM_R_NO_START_LINE);
}

TEST_F(PemTest, WriterLayout) {
  int ret = 0;
  EXPECT_EQ(write_block("X", nullptr, iota(48), &ret),
            "-----BEGIN X-----\n" + kLine64 + "\n-----END X-----\n");
  EXPECT_EQ(ret, 65);
  EXPECT_EQ(write_block("X", "H: 1\n", iota(3), &ret),
            "-----BEGIN X-----\nH: 1\n\nAAEC\n-----END X-----\n");
  EXPECT_EQ(ret, 5);
  EXPECT_EQ(write_block("X", "", {}, &ret), "-----BEGIN X-----\n-----END X-----\n");
  EXPECT_EQ(ret, 0);
  EXPECT_EQ(ERR_peek_error(), 0u);
  // More than one 5120-byte piece, against pycryptodome's encoder.
  Bytes big(12345);
  std::mt19937 rng(7);
  for (auto& c : big) c = static_cast<uint8_t>(rng());
  const std::string ours = write_block("BIG ONE", nullptr, big, &ret);
  const std::string theirs = python(
      "import sys; from Cryptodome.IO import PEM; "
      "sys.stdout.write(PEM.encode(sys.stdin.buffer.read(), \"BIG ONE\") + \"\\n\")",
      std::string(big.begin(), big.end()));
  EXPECT_EQ(ours, theirs);
  EXPECT_EQ(ret, static_cast<int>(ours.size() - 2 * std::strlen("-----BEGIN BIG ONE-----\n") + 2));
}

TEST_F(PemTest, WriterFailures) {
  // A read-only memory BIO refuses every write.
  char ro[] = "x";
  BIO* b = BIO_new_mem_buf(ro, 1);
  const Bytes d = iota(10);
  EXPECT_EQ(PEM_write_bio(b, "X", nullptr, d.data(), 10), 0);
  EXPECT_NE(ERR_peek_last_error(), 0u);
  EXPECT_EQ(ERR_GET_REASON(ERR_peek_last_error()), ERR_R_BUF_LIB);
  ERR_clear_error();
  BIO_free(b);
  BIO* m = BIO_new(BIO_s_mem());
  EXPECT_EQ(PEM_write_bio(m, nullptr, nullptr, d.data(), 10), 0);
  EXPECT_EQ(PEM_write_bio(m, "X", nullptr, d.data(), -1), 0);
  EXPECT_EQ(PEM_write_bio(m, "X", nullptr, nullptr, 10), 0);
  ERR_clear_error();
  BIO_free(m);
}

TEST_F(PemTest, StdioTwins) {
  FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  const Bytes d = iota(100);
  EXPECT_GT(PEM_write(f, "S", nullptr, d.data(), 100), 0);
  std::rewind(f);
  char *name = nullptr, *header = nullptr;
  unsigned char* data = nullptr;
  long len = 0;
  ASSERT_EQ(PEM_read(f, &name, &header, &data, &len), 1);
  EXPECT_EQ(Bytes(data, data + len), d);
  CRYPTO_free(name);
  CRYPTO_free(header);
  CRYPTO_free(data);
  std::fclose(f);
  EXPECT_EQ(PEM_read(nullptr, &name, &header, &data, &len), 0);
  expect_error(ERR_LIB_PEM, PEM_F_PEM_READ, ERR_R_BUF_LIB);
}

TEST_F(PemTest, HeaderLines) {
  char buf[PEM_BUFSIZE] = "";
  PEM_proc_type(buf, PEM_TYPE_ENCRYPTED);
  const unsigned char iv[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
  PEM_dek_info(buf, "DES-CBC", 8, reinterpret_cast<const char*>(iv));
  EXPECT_STREQ(buf, "Proc-Type: 4,ENCRYPTED\nDEK-Info: DES-CBC,0123456789ABCDEF\n");
  for (auto [type, text] : {std::pair{20, "MIC-ONLY"}, {30, "MIC-CLEAR"}, {7, "BAD-TYPE"}}) {
    buf[0] = '\0';
    PEM_proc_type(buf, type);
    EXPECT_EQ(std::string(buf), std::string("Proc-Type: 4,") + text + "\n");
  }
  // The hexadecimal part goes in only with its "\n" and the terminator; at the exact fit the
  // terminator is the buffer's last byte.
  for (int fill : {1024 - 12 - 16 - 2, 1024 - 12 - 16 - 1}) {
    std::memset(buf, 'a', static_cast<size_t>(fill));
    buf[fill] = '\0';
    PEM_dek_info(buf, "C", 8, reinterpret_cast<const char*>(iv));
    const size_t n = std::strlen(buf);
    if (fill == 1024 - 12 - 16 - 2) {
      EXPECT_EQ(n, 1023u);
      EXPECT_EQ(buf[1022], '\n');
    } else {
      EXPECT_EQ(std::string(buf + fill), "DEK-Info: C,");
    }
  }
}

struct InfoCase {
  const char* header;
  int ok;
  int func, reason;  // the error, 0 for none
  const EVP_CIPHER* (*cipher)();
  const char* iv;  // hex
};

TEST_F(PemTest, CipherInfo) {
  const std::string pe = "Proc-Type: 4,ENCRYPTED\n";
  const std::vector<std::pair<std::string, InfoCase>> cases = {
      {"", {nullptr, 1, 0, 0, nullptr, ""}},
      {"\nX", {nullptr, 1, 0, 0, nullptr, ""}},
      {"Comment: x\n", {nullptr, 0, PEM_F_PEM_GET_EVP_CIPHER_INFO, PEM_R_NOT_PROC_TYPE}},
      {"Proc-Type: 3,ENCRYPTED\n", {nullptr, 0, 0, 0}},
      {"Proc-Type: 4;ENCRYPTED\n", {nullptr, 0, 0, 0}},
      {"Proc-Type: 4,MIC-ONLY\n", {nullptr, 0, PEM_F_PEM_GET_EVP_CIPHER_INFO, PEM_R_NOT_ENCRYPTED}},
      {"Proc-Type: 4,ENCRYPTED", {nullptr, 0, PEM_F_PEM_GET_EVP_CIPHER_INFO, PEM_R_SHORT_HEADER}},
      {pe + "Dek-Info: DES-CBC,0001020304050607\n",
       {nullptr, 0, PEM_F_PEM_GET_EVP_CIPHER_INFO, PEM_R_NOT_DEK_INFO}},
      {pe + "DEK-Info: des-cbc,0001020304050607\n",
       {nullptr, 0, PEM_F_PEM_GET_EVP_CIPHER_INFO, PEM_R_UNSUPPORTED_ENCRYPTION}},
      {pe + "DEK-Info: NO-SUCH-CIPHER,00\n",
       {nullptr, 0, PEM_F_PEM_GET_EVP_CIPHER_INFO, PEM_R_UNSUPPORTED_ENCRYPTION}},
      {pe + "DEK-Info: DES-CBC,00010203040506\n",
       {nullptr, 0, PEM_F_LOAD_IV, PEM_R_BAD_IV_CHARS}},
      {pe + "DEK-Info: DES-CBC,000102030405060G\n",
       {nullptr, 0, PEM_F_LOAD_IV, PEM_R_BAD_IV_CHARS}},
      // The name at the very end of the text: the IV is not looked for past it.
      {pe + "DEK-Info: DES-CBC", {nullptr, 0, PEM_F_LOAD_IV, PEM_R_BAD_IV_CHARS}},
      {pe + "DEK-Info: DES-CBC,0123456789abcdefTRAILING\n",
       {nullptr, 1, 0, 0, EVP_des_cbc, "0123456789abcdef"}},
      {pe + "DEK-Info: AES-256-CBC,00112233445566778899AABBCCDDEEFF\n",
       {nullptr, 1, 0, 0, EVP_aes_256_cbc, "00112233445566778899aabbccddeeff"}},
  };
  for (const auto& [header, c] : cases) {
    SCOPED_TRACE(header);
    EVP_CIPHER_INFO info;
    info.cipher = EVP_rc4();
    EXPECT_EQ(PEM_get_EVP_CIPHER_INFO(header.c_str(), &info), c.ok);
    if (c.reason != 0) expect_error(ERR_LIB_PEM, c.func, c.reason);
    EXPECT_EQ(ERR_peek_error(), 0u);
    if (c.ok == 1) {
      EXPECT_EQ(info.cipher, c.cipher == nullptr ? nullptr : c.cipher());
      if (c.cipher != nullptr)
        EXPECT_EQ(ov::test::to_hex(Bytes(info.iv, info.iv + EVP_CIPHER_iv_length(info.cipher))),
                  c.iv);
    } else {
      EXPECT_EQ(info.cipher, nullptr);
    }
  }
  EVP_CIPHER_INFO info;
  EXPECT_EQ(PEM_get_EVP_CIPHER_INFO(nullptr, &info), 1);
  EXPECT_EQ(info.cipher, nullptr);
}

// A callback that hands out a fixed pass phrase and counts its calls.
struct Phrase {
  std::string text;
  int result = -2;  // what to return; -2 means the phrase's length
  int calls = 0;
  int rwflag = -1;
};

int phrase_cb(char* buf, int size, int rwflag, void* u) {
  auto* p = static_cast<Phrase*>(u);
  ++p->calls;
  p->rwflag = rwflag;
  EXPECT_EQ(size, PEM_BUFSIZE);
  std::memcpy(buf, p->text.data(), std::min(p->text.size(), static_cast<size_t>(size)));
  return p->result == -2 ? static_cast<int>(p->text.size()) : p->result;
}

// The OCTET STRING codecs with the generic codecs' signatures.
void* d2i_octets(void** x, const unsigned char** p, long len) {
  return d2i_ASN1_OCTET_STRING(reinterpret_cast<ASN1_OCTET_STRING**>(x), p, len);
}
int i2d_octets(void* x, unsigned char** out) {
  return i2d_ASN1_OCTET_STRING(static_cast<ASN1_OCTET_STRING*>(x), out);
}

// The DER of an OCTET STRING, the object the generic codecs carry in these tests.
ASN1_OCTET_STRING* octets(const Bytes& b) {
  ASN1_OCTET_STRING* s = ASN1_OCTET_STRING_new();
  ASN1_OCTET_STRING_set(s, b.data(), static_cast<int>(b.size()));
  return s;
}

Bytes der_of(const Bytes& content) {
  ASN1_OCTET_STRING* s = octets(content);
  unsigned char* p = nullptr;
  const int n = i2d_ASN1_OCTET_STRING(s, &p);
  Bytes out(p, p + n);
  CRYPTO_free(p);
  ASN1_OCTET_STRING_free(s);
  return out;
}

std::string write_octets(const Bytes& content, const EVP_CIPHER* enc, const char* pass,
                         pem_password_cb* cb = nullptr, void* u = nullptr) {
  ASN1_OCTET_STRING* s = octets(content);
  BIO* b = BIO_new(BIO_s_mem());
  const int ok = PEM_ASN1_write_bio(i2d_octets,
                                    "OCTETS", b, s, enc,
                                    reinterpret_cast<unsigned char*>(const_cast<char*>(pass)),
                                    pass == nullptr ? 0 : static_cast<int>(std::strlen(pass)), cb,
                                    u);
  std::string out = ok == 1 ? mem_text(b) : std::string();
  BIO_free(b);
  ASN1_OCTET_STRING_free(s);
  return out;
}

// Reads an OCTET STRING back; its content, or "fail".
std::string read_octets(const std::string& text, pem_password_cb* cb, void* u) {
  BIO* b = BIO_new_mem_buf(const_cast<char*>(text.data()), static_cast<int>(text.size()));
  auto* s = static_cast<ASN1_OCTET_STRING*>(PEM_ASN1_read_bio(
      d2i_octets, "OCTETS", b, nullptr, cb, u));
  BIO_free(b);
  if (s == nullptr) return "fail";
  std::string out(reinterpret_cast<const char*>(ASN1_STRING_data(s)),
                  static_cast<size_t>(ASN1_STRING_length(s)));
  ASN1_OCTET_STRING_free(s);
  return out;
}

// pycryptodome decodes our encrypted output in every cipher it knows, and the pass phrase
// from the callback gives the same as the one passed in.
TEST_F(PemTest, EncryptedWritesDecodeWithPycryptodome) {
  const Bytes content = iota(200);
  const Bytes der = der_of(content);
  const std::string decode =
      "import sys; from Cryptodome.IO import PEM; "
      "d, m, enc = PEM.decode(sys.stdin.read(), b\"pass phrase\"); "
      "sys.stdout.write(m + \" \" + str(enc) + \" \" + d.hex())";
  for (auto cipher : {EVP_des_cbc, EVP_des_ede3_cbc, EVP_aes_128_cbc, EVP_aes_192_cbc,
                      EVP_aes_256_cbc}) {
    SCOPED_TRACE(OBJ_nid2sn(EVP_CIPHER_nid(cipher())));
    const std::string text = write_octets(content, cipher(), "pass phrase");
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.find(std::string("DEK-Info: ") + OBJ_nid2sn(EVP_CIPHER_nid(cipher())) + ","),
              std::string::npos);
    EXPECT_EQ(python(decode, text), "OCTETS True " + ov::test::to_hex(der));
    Phrase p{"pass phrase"};
    EXPECT_EQ(read_octets(text, phrase_cb, &p), std::string(content.begin(), content.end()));
    EXPECT_EQ(p.calls, 1);
    EXPECT_EQ(p.rwflag, 0);
  }
  Phrase w{"pass phrase"};
  const std::string text = write_octets(content, EVP_aes_128_cbc(), nullptr, phrase_cb, &w);
  EXPECT_EQ(w.rwflag, 1);
  EXPECT_EQ(python(decode, text), "OCTETS True " + ov::test::to_hex(der));
  // Two writes of the same object differ: a fresh IV each time.
  EXPECT_NE(write_octets(content, EVP_aes_128_cbc(), "x"),
            write_octets(content, EVP_aes_128_cbc(), "x"));
}

// Bodies encrypted by pycryptodome (DES-EDE3-CBC, its own writer) and AES-CBC bodies built
// from pycryptodome's AES and MD5 by the published key rule.
TEST_F(PemTest, ReadsPycryptodomeEncryptedBodies) {
  const Bytes content = iota(77);
  const std::string der(reinterpret_cast<const char*>(der_of(content).data()),
                        der_of(content).size());
  const std::string des3 = python(
      "import sys; from Cryptodome.IO import PEM; "
      "sys.stdout.write(PEM.encode(sys.stdin.buffer.read(), \"OCTETS\", b\"secret\"))",
      der);
  const std::string aes = python(
      "import sys, os, base64; from Cryptodome.Cipher import AES; from Cryptodome.Hash import MD5;"
      "from Cryptodome.Util.Padding import pad\n"
      "d = sys.stdin.buffer.read(); iv = os.urandom(16)\n"
      "k = MD5.new(b\"secret\" + iv[:8]).digest()\n"
      "k += MD5.new(k + b\"secret\" + iv[:8]).digest()\n"
      "c = AES.new(k, AES.MODE_CBC, iv).encrypt(pad(d, 16))\n"
      "b = base64.b64encode(c).decode()\n"
      "print(\"-----BEGIN OCTETS-----\\nProc-Type: 4,ENCRYPTED\\nDEK-Info: AES-256-CBC,\" + "
      "iv.hex().upper() + \"\\n\"); [print(b[i:i+64]) for i in range(0, len(b), 64)]; "
      "print(\"-----END OCTETS-----\")",
      der);
  for (const std::string& text : {des3, aes}) {
    Phrase p{"secret"};
    EXPECT_EQ(read_octets(text, phrase_cb, &p), std::string(content.begin(), content.end()));
    EXPECT_EQ(read_octets(text, nullptr, const_cast<char*>("secret")),
              std::string(content.begin(), content.end()));
    // A wrong pass phrase fails with an error. Usually the padding check catches it ("bad
    // decrypt"); with the random IVs of these bodies about one try in 256 decrypts to valid
    // padding, and then the decoder refuses the garbage instead.
    for (const char* wrong : {"secreT", "other phrase", "x"}) {
      EXPECT_EQ(read_octets(text, nullptr, const_cast<char*>(wrong)), "fail");
      const unsigned long e = ERR_peek_error();
      const bool bad_decrypt = ERR_GET_LIB(e) == ERR_LIB_PEM &&
                               ERR_GET_FUNC(e) == PEM_F_PEM_DO_HEADER &&
                               ERR_GET_REASON(e) == PEM_R_BAD_DECRYPT;
      EXPECT_TRUE(bad_decrypt || ERR_GET_LIB(e) == ERR_LIB_ASN1) << ERR_error_string(e, nullptr);
      ERR_clear_error();
    }
  }
}

TEST_F(PemTest, PassPhraseFailures) {
  const std::string text = write_octets(iota(20), EVP_des_ede3_cbc(), "abcd");
  for (int result : {0, -1, PEM_BUFSIZE + 1}) {
    Phrase p{"abcd", result};
    EXPECT_EQ(read_octets(text, phrase_cb, &p), "fail");
    expect_error(ERR_LIB_PEM, PEM_F_PEM_DO_HEADER, PEM_R_BAD_PASSWORD_READ);
    ERR_clear_error();
    Phrase w{"abcd", result};
    EXPECT_EQ(write_octets(iota(20), EVP_des_ede3_cbc(), nullptr, phrase_cb, &w), "");
    expect_error(ERR_LIB_PEM, PEM_F_PEM_ASN1_WRITE_BIO, PEM_R_READ_KEY);
    ERR_clear_error();
  }
  // A body that is no whole number of blocks fails the same way as a wrong phrase.
  EVP_CIPHER_INFO info;
  ASSERT_EQ(PEM_get_EVP_CIPHER_INFO("Proc-Type: 4,ENCRYPTED\nDEK-Info: DES-CBC,0001020304050607\n",
                                    &info), 1);
  unsigned char data[13] = {1, 2, 3};
  long len = 13;
  EXPECT_EQ(PEM_do_header(&info, data, &len, nullptr, const_cast<char*>("abcd")), 0);
  expect_error(ERR_LIB_PEM, PEM_F_PEM_DO_HEADER, PEM_R_BAD_DECRYPT);
  EXPECT_EQ(ERR_peek_error(), 0u);
  EXPECT_EQ(len, 13);
  EXPECT_NE(Bytes(data, data + 3), (Bytes{1, 2, 3})) << "a failed decryption wipes the data";
  // Not encrypted: nothing to do.
  info.cipher = nullptr;
  EXPECT_EQ(PEM_do_header(&info, data, &len, nullptr, nullptr), 1);
}

TEST_F(PemTest, WriteRefusesACipherWithoutName) {
  EVP_CIPHER odd = *EVP_des_cbc();
  odd.nid = 0x7fff0;
  EXPECT_EQ(write_octets(iota(5), &odd, "abcd"), "");
  expect_error(ERR_LIB_PEM, PEM_F_PEM_ASN1_WRITE_BIO, PEM_R_UNSUPPORTED_CIPHER);
}

// --- the default callback through a scripted prompt ---

std::deque<std::string> g_answers;
std::vector<std::string> g_prompts;

int scripted_reader(UI* ui, UI_STRING* uis) {
  const auto type = UI_get_string_type(uis);
  if (type != UIT_PROMPT && type != UIT_VERIFY) return 1;
  g_prompts.emplace_back(UI_get0_output_string(uis));
  if (g_answers.empty()) return -1;
  const std::string a = g_answers.front();
  g_answers.pop_front();
  if (type == UIT_VERIFY && a != UI_get0_test_string(uis)) return 0;
  return UI_set_result(ui, uis, a.c_str()) == 0 ? 1 : -1;
}

class PemPromptTest : public PemTest {
 protected:
  void SetUp() override {
    PemTest::SetUp();
    method_ = UI_create_method(const_cast<char*>("scripted"));
    UI_method_set_reader(method_, scripted_reader);
    old_ = UI_get_default_method();
    UI_set_default_method(method_);
    g_answers.clear();
    g_prompts.clear();
  }
  void TearDown() override {
    UI_set_default_method(old_);
    UI_destroy_method(method_);
    EVP_set_pw_prompt(nullptr);
    PemTest::TearDown();
  }
  UI_METHOD* method_ = nullptr;
  const UI_METHOD* old_ = nullptr;
};

TEST_F(PemPromptTest, CallerTextNeedsNoPrompt) {
  char buf[8];
  EXPECT_EQ(PEM_def_callback(buf, 8, 0, const_cast<char*>("abc")), 3);
  EXPECT_EQ(std::string(buf, 3), "abc");
  EXPECT_EQ(PEM_def_callback(buf, 4, 1, const_cast<char*>("longer text")), 4);
  EXPECT_EQ(std::string(buf, 4), "long");
  EXPECT_TRUE(g_prompts.empty());
}

TEST_F(PemPromptTest, ShortEntriesAskAgainAndVerifyMustMatch) {
  char buf[PEM_BUFSIZE];
  g_answers = {"abc", "abcde"};
  EXPECT_EQ(PEM_def_callback(buf, PEM_BUFSIZE, 0, nullptr), 5);
  EXPECT_STREQ(buf, "abcde");
  EXPECT_EQ(g_prompts, (std::vector<std::string>{"Enter PEM pass phrase:",
                                                 "Enter PEM pass phrase:"}));
  g_prompts.clear();
  EVP_set_pw_prompt("Key for test:");
  g_answers = {"abcdef", "abcdef"};
  EXPECT_EQ(PEM_def_callback(buf, PEM_BUFSIZE, 1, nullptr), 6);
  EXPECT_EQ(g_prompts, (std::vector<std::string>{"Key for test:", "Key for test:"}));
  g_answers = {"abcdef", "abcdeX"};
  EXPECT_EQ(PEM_def_callback(buf, PEM_BUFSIZE, 1, nullptr), -1);
  EXPECT_EQ(ov::test::pop_error().reason != 0, true);  // the prompt's own report, if any
  ERR_clear_error();
  EXPECT_EQ(std::string(buf, 6), std::string(6, '\0')) << "the buffer is cleared";
  // The prompt answers end: a failure of the read.
  g_answers = {};
  EXPECT_EQ(PEM_def_callback(buf, PEM_BUFSIZE, 0, nullptr), -1);
  EXPECT_EQ(ERR_GET_REASON(ERR_peek_last_error()), PEM_R_PROBLEMS_GETTING_PASSWORD);
  ERR_clear_error();
  // Through a reader: the default callback is used when none is given.
  const std::string text = write_octets(iota(9), EVP_des_ede3_cbc(), "typed phrase");
  g_answers = {"typed phrase"};
  EXPECT_EQ(read_octets(text, nullptr, nullptr), std::string(reinterpret_cast<const char*>(
                                                     iota(9).data()), 9));
}

// --- the generic codecs and the name rules ---

struct Found {
  int ok;
  std::string name;
  Bytes data;
};

Found bytes_read(const std::string& text, const char* wanted) {
  BIO* b = BIO_new_mem_buf(const_cast<char*>(text.data()), static_cast<int>(text.size()));
  unsigned char* data = nullptr;
  long len = 0;
  char* nm = nullptr;
  Found f{PEM_bytes_read_bio(&data, &len, &nm, wanted, b, nullptr, nullptr), "", {}};
  if (f.ok == 1) {
    f.name = take(nm);
    f.data = take(data, len);
  }
  BIO_free(b);
  return f;
}

TEST_F(PemTest, NameMatching) {
  struct Rule {
    const char* found;
    const char* wanted;
    bool match;
  };
  const Rule rules[] = {
      {"CERTIFICATE", "CERTIFICATE", true},
      {"X509 CERTIFICATE", "CERTIFICATE", true},
      {"CERTIFICATE", "X509 CERTIFICATE", false},
      {"NEW CERTIFICATE REQUEST", "CERTIFICATE REQUEST", true},
      {"CERTIFICATE REQUEST", "NEW CERTIFICATE REQUEST", false},
      {"CERTIFICATE", "TRUSTED CERTIFICATE", true},
      {"X509 CERTIFICATE", "TRUSTED CERTIFICATE", true},
      {"TRUSTED CERTIFICATE", "CERTIFICATE", false},
      {"CERTIFICATE", "PKCS7", true},
      {"PKCS7", "CERTIFICATE", false},
      {"ENCRYPTED PRIVATE KEY", "ANY PRIVATE KEY", true},
      {"PRIVATE KEY", "ANY PRIVATE KEY", true},
      {"RSA PRIVATE KEY", "ANY PRIVATE KEY", true},
      {"DSA PRIVATE KEY", "ANY PRIVATE KEY", true},
      {"EC PRIVATE KEY", "ANY PRIVATE KEY", true},
      {"PUBLIC KEY", "ANY PRIVATE KEY", false},
      {"RSA PRIVATE KEY", "PRIVATE KEY", false},
      {"certificate", "CERTIFICATE", false},
  };
  for (const Rule& r : rules) {
    SCOPED_TRACE(std::string(r.found) + " as " + r.wanted);
    const std::string text =
        std::string("-----BEGIN ") + r.found + "-----\nAAEC\n-----END " + r.found + "-----\n";
    const Found f = bytes_read(text, r.wanted);
    EXPECT_EQ(f.ok == 1, r.match);
    if (r.match) EXPECT_EQ(f.name, r.found);
    ERR_clear_error();
  }
}

TEST_F(PemTest, CerttoolFilesAndSkipping) {
  const std::string key = ov::test::read_file(ov::test::data_path("pem/key.pem"));
  const std::string both = ov::test::read_file(ov::test::data_path("pem/key_then_cert.pem"));
  const std::string kder = ov::test::read_file(ov::test::data_path("pem/key.der"));
  const std::string cder = ov::test::read_file(ov::test::data_path("pem/cert.der"));
  // certtool's key file starts with a text dump of the key, which is skipped.
  Found f = bytes_read(key, "ANY PRIVATE KEY");
  ASSERT_EQ(f.ok, 1);
  EXPECT_EQ(f.name, "RSA PRIVATE KEY");
  EXPECT_EQ(std::string(f.data.begin(), f.data.end()), kder);
  // The key block comes first and is skipped on the way to the certificate.
  f = bytes_read(both, "CERTIFICATE");
  ASSERT_EQ(f.ok, 1);
  EXPECT_EQ(std::string(f.data.begin(), f.data.end()), cder);
  // No block matches: the error says what was looked for.
  EXPECT_EQ(bytes_read(key, "CERTIFICATE").ok, 0);
  const auto e = ov::test::pop_error();
  EXPECT_EQ(e.lib, ERR_LIB_PEM);
  EXPECT_EQ(e.reason, PEM_R_NO_START_LINE);
  EXPECT_EQ(e.data, "Expecting: CERTIFICATE");
  // pycryptodome's DES-EDE3-CBC key file.
  const std::string des3 = ov::test::read_file(ov::test::data_path("pem/key_des3.pem"));
  BIO* b = BIO_new_mem_buf(const_cast<char*>(des3.data()), static_cast<int>(des3.size()));
  unsigned char* data = nullptr;
  long len = 0;
  ASSERT_EQ(PEM_bytes_read_bio(&data, &len, nullptr, "ANY PRIVATE KEY", b, nullptr,
                               const_cast<char*>("fixture pass")), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), static_cast<size_t>(len)), kder);
  CRYPTO_free(data);
  BIO_free(b);
}

// Go's x509.EncryptPEMBlock in every legacy cipher it writes (its IVs are lower-case hex).
TEST_F(PemTest, ReadsGoEncryptedBlocks) {
  const std::string kder = ov::test::read_file(ov::test::data_path("pem/key.der"));
  for (const char* file : {"go_des.pem", "go_des3.pem", "go_aes128.pem", "go_aes192.pem",
                           "go_aes256.pem"}) {
    SCOPED_TRACE(file);
    const std::string text = ov::test::read_file(ov::test::data_path(std::string("pem/") + file));
    for (const char* pass : {"go pass", "go pasS"}) {
      BIO* b = BIO_new_mem_buf(const_cast<char*>(text.data()), static_cast<int>(text.size()));
      unsigned char* data = nullptr;
      long len = 0;
      const int ok = PEM_bytes_read_bio(&data, &len, nullptr, "RSA PRIVATE KEY", b, nullptr,
                                        const_cast<char*>(pass));
      BIO_free(b);
      if (pass[6] == 's') {
        ASSERT_EQ(ok, 1);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(data), static_cast<size_t>(len)), kder);
        CRYPTO_free(data);
      } else {
        EXPECT_EQ(ok, 0);
        expect_error(ERR_LIB_PEM, PEM_F_PEM_DO_HEADER, PEM_R_BAD_DECRYPT);
        EXPECT_EQ(ERR_peek_error(), 0u);
      }
    }
  }
}

TEST_F(PemTest, GenericCodecs) {
  const Bytes content = iota(70);
  const std::string text = write_octets(content, nullptr, nullptr);
  EXPECT_EQ(text.find("Proc-Type"), std::string::npos);
  EXPECT_EQ(read_octets(text, nullptr, nullptr), std::string(content.begin(), content.end()));
  // A body that is not the object: the d2i failure is reported.
  const std::string junk = "-----BEGIN OCTETS-----\nAAEC\n-----END OCTETS-----\n";
  EXPECT_EQ(read_octets(junk, nullptr, nullptr), "fail");
  EXPECT_EQ(ERR_GET_REASON(ERR_peek_last_error()), ERR_R_ASN1_LIB);
  EXPECT_EQ(ERR_GET_FUNC(ERR_peek_last_error()), PEM_F_PEM_ASN1_READ_BIO);
  ERR_clear_error();
  // The stdio forms.
  FILE* f = std::tmpfile();
  ASN1_OCTET_STRING* s = octets(content);
  ASSERT_EQ(PEM_ASN1_write(i2d_octets, "OCTETS", f, s,
                           EVP_aes_128_cbc(), reinterpret_cast<unsigned char*>(
                               const_cast<char*>("file pass")), 9, nullptr, nullptr), 1);
  ASN1_OCTET_STRING_free(s);
  std::rewind(f);
  void* x = nullptr;
  auto* back = static_cast<ASN1_OCTET_STRING*>(
      PEM_ASN1_read(d2i_octets, "OCTETS", f, &x,
                    nullptr, const_cast<char*>("file pass")));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back, x);
  EXPECT_EQ(ASN1_STRING_length(back), 70);
  ASN1_OCTET_STRING_free(back);
  std::fclose(f);
  EXPECT_EQ(PEM_ASN1_read(d2i_octets, "OCTETS",
                          nullptr, nullptr, nullptr, nullptr), nullptr);
  expect_error(ERR_LIB_PEM, PEM_F_PEM_ASN1_READ, ERR_R_BUF_LIB);
}

TEST_F(PemTest, SignDigestHalf) {
  EVP_MD_CTX* ctx = EVP_MD_CTX_create();
  ASSERT_EQ(PEM_SignInit(ctx, EVP_sha1()), 1);
  ASSERT_EQ(PEM_SignUpdate(ctx, reinterpret_cast<const unsigned char*>("abc"), 3), 1);
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  ASSERT_EQ(EVP_DigestFinal_ex(ctx, md, &n), 1);
  // FIPS 180-2, SHA-1 of "abc".
  EXPECT_EQ(ov::test::to_hex(Bytes(md, md + n)), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EVP_MD_CTX_destroy(ctx);
}

TEST_F(PemTest, ErrorTexts) {
  ERR_load_crypto_strings();
  EXPECT_STREQ(ERR_lib_error_string(ERR_PACK(ERR_LIB_PEM, 0, 0)), "PEM routines");
  EXPECT_STREQ(ERR_func_error_string(ERR_PACK(ERR_LIB_PEM, PEM_F_PEM_READ_BIO, 0)),
               "PEM_read_bio");
  EXPECT_STREQ(ERR_reason_error_string(ERR_PACK(ERR_LIB_PEM, 0, PEM_R_NO_START_LINE)),
               "no start line");
  EXPECT_STREQ(ERR_reason_error_string(ERR_PACK(ERR_LIB_PEM, 0, PEM_R_ERROR_CONVERTING_PRIVATE_KEY)),
               "error converting private key");
}

}  // namespace
