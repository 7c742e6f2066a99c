// tests/dsa/dsa_interop_test.cpp: DSA and DH with independent implementations: pycryptodome
// (Cryptodome.PublicKey.DSA, Signature.DSS over 20-byte digests) and Go's crypto/dsa sign for
// us to verify and verify what we sign; certtool (GnuTLS) makes DSA keys and DH parameters
// whose DER we read, use and re-encode byte for byte.
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>
#include <orvane/dh.h>
#include <orvane/dsa.h>
#include <orvane/err.h>
#include <orvane/sha.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/dsa/dsa_helpers.h"
#include "tests/support/vectors.h"

namespace {

using namespace ov::test;

// An absolute path, because access() checks a file and does not search PATH.
constexpr const char* kPython = "/usr/bin/python3";

// The cheap access() test comes first, so the shell starts only when the interpreter is
// executable. The import's exit status then decides, and its error text is discarded.
bool have_pycryptodome() {
  return access(kPython, X_OK) == 0 &&
         run_command(std::string(kPython) + " -c 'import Cryptodome.Signature.DSS' 2>/dev/null") ==
             0;
}

// This has to be a macro: FAIL and GTEST_SKIP return from the function they stand in, so a helper
// function would return to a test that carries on. In CI a missing module is a failure, so that
// the check cannot silently drop out; elsewhere it is a skip.
#define REQUIRE_PYCRYPTODOME()                                                    \
  do {                                                                            \
    if (!have_pycryptodome()) {                                                   \
      if (in_ci()) FAIL() << "pycryptodome missing in CI (python3-pycryptodome)"; \
      GTEST_SKIP() << "pycryptodome not installed";                               \
    }                                                                             \
  } while (0)

// Overwrites any earlier file of that name in the test directory. If the file cannot be opened,
// the path is still returned after the failure is recorded, and the command that uses it is left
// to fail.
std::string write_temp(const std::string& name, const std::string& text) {
  const std::string path = ::testing::TempDir() + name;
  FILE* f = std::fopen(path.c_str(), "w");
  EXPECT_NE(f, nullptr);
  if (f != nullptr) {
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }
  return path;
}

std::vector<unsigned char> read_bytes(const std::string& path) {
  const std::string s = read_file(path);
  return std::vector<unsigned char>(s.begin(), s.end());
}

// pycryptodome makes a 1024-bit key and signs three digests (DER signatures); we verify them,
// then sign the same digests and it verifies ours.
TEST(DsaInterop, Pycryptodome) {
  REQUIRE_PYCRYPTODOME();
  // Prints p, q, g, y and x in hex on one line, then a digest and its signature per message. DSS
  // signs with a random nonce in this mode, so signatures differ from run to run and can only be
  // verified, not compared.
  const std::string gen = write_temp("dsa_pcd_gen.py", R"(
from Cryptodome.PublicKey import DSA
from Cryptodome.Signature import DSS
from Cryptodome.Hash import SHA1
k = DSA.generate(1024)
print("%x %x %x %x %x" % (k.p, k.q, k.g, k.y, k.x))
for m in (b"", b"abc", b"x" * 1000):
    h = SHA1.new(m)
    print(h.hexdigest(), DSS.new(k, "fips-186-3", encoding="der").sign(h).hex())
)");
  std::string out;
  ASSERT_EQ(run_command(std::string(kPython) + " " + gen, &out), 0);
  // Extraction splits on any white space, so the line ends do not matter but the order must match
  // the script's print.
  std::istringstream in(out);
  std::string p, q, g, y, x;
  in >> p >> q >> g >> y >> x;
  DsaPtr key(dsa_from_hex(p, q, g, y, x));
  ASSERT_EQ(BN_num_bits(key->q), 160);
  // The check script grows by one verify line per digest. DSA.construct takes y, g, p, q in that
  // order, and without x it builds a public key only.
  std::string check = "from Cryptodome.PublicKey import DSA\n"
                      "from Cryptodome.Signature import DSS\n"
                      "from Cryptodome.Hash import SHA1\n"
                      "k = DSA.construct((0x" + y + ", 0x" + g + ", 0x" + p + ", 0x" + q + "))\n"
                      "v = DSS.new(k, 'fips-186-3', encoding='der')\n"
                      // A hash object carrying a given digest: the value signed and verified.
                      "class H:\n  digest_size = 20\n  oid = SHA1.new().oid\n"
                      "  def __init__(s, d): s.d = d\n  def digest(s): return s.d\n";
  int n = 0;
  // Ends when a digest and signature pair can no longer be read. The count after the loop catches
  // output that stopped early.
  for (std::string md_hex, sig_hex; in >> md_hex >> sig_hex; ++n) {
    SCOPED_TRACE(md_hex);
    auto md = from_hex(md_hex);
    auto sig = from_hex(sig_hex);
    EXPECT_EQ(DSA_verify(0, md.data(), 20, sig.data(), static_cast<int>(sig.size()), key.get()), 1);
    // The last byte belongs to s, so the DER framing stays intact and the result is 0 for a wrong
    // signature, not -1 for an undecodable one.
    sig.back() ^= 1;
    EXPECT_EQ(DSA_verify(0, md.data(), 20, sig.data(), static_cast<int>(sig.size()), key.get()), 0);
    std::vector<unsigned char> mine(static_cast<size_t>(DSA_size(key.get())));
    unsigned int len = 0;
    ASSERT_EQ(DSA_sign(0, md.data(), 20, mine.data(), &len, key.get()), 1);
    // DSA_size is an upper bound; the unused tail must go before the bytes are written out as hex.
    mine.resize(len);
    // verify raises an exception on a mismatch, which ends the script with a non-zero status
    // before it can print ok.
    check += "v.verify(H(bytes.fromhex('" + md_hex + "')), bytes.fromhex('" + to_hex(mine) +
             "'))\n";
  }
  EXPECT_EQ(n, 3);
  check += "print('ok')\n";
  std::string res;
  // Standard error joins the output, so a Python traceback appears in the failure message.
  EXPECT_EQ(run_command(std::string(kPython) + " " + write_temp("dsa_pcd_check.py", check) +
                            " 2>&1",
                        &res),
            0)
      << res;
  EXPECT_EQ(res, "ok\n");
}

// Go's crypto/dsa (tests/data/dsa/go_dsa_oracle.go) makes a key and signs three digests; we
// verify them and sign the same digests, and Go verifies ours.
TEST(DsaInterop, GoCryptoDsa) {
  OV_REQUIRE_TOOL("go");
  const std::string prog = data_path("dsa/go_dsa_oracle.go");
  // With modules off, go run takes a lone source file without a go.mod. The build cache goes to
  // the test directory, so none is needed under the home directory.
  const std::string go = "GO111MODULE=off GOCACHE=" + ::testing::TempDir() + "gocache go run ";
  std::string out;
  ASSERT_EQ(run_command(go + prog + " gen 2>&1", &out), 0) << out;
  std::istringstream in(out);
  std::string p, q, g, y, x;
  in >> p >> q >> g >> y >> x;
  DsaPtr key(dsa_from_hex(p, q, g, y, x));
  // The first line holds the public values only, x being left out; a digest and signature pair
  // follows on each further line.
  std::string mine = p + " " + q + " " + g + " " + y + "\n";
  int n = 0;
  for (std::string md_hex, sig_hex; in >> md_hex >> sig_hex; ++n) {
    SCOPED_TRACE(md_hex);
    auto md = from_hex(md_hex);
    auto sig = from_hex(sig_hex);
    EXPECT_EQ(DSA_verify(0, md.data(), 20, sig.data(), static_cast<int>(sig.size()), key.get()), 1);
    std::vector<unsigned char> ours(static_cast<size_t>(DSA_size(key.get())));
    unsigned int len = 0;
    ASSERT_EQ(DSA_sign(0, md.data(), 20, ours.data(), &len, key.get()), 1);
    ours.resize(len);
    mine += md_hex + " " + to_hex(ours) + "\n";
  }
  EXPECT_EQ(n, 3);
  const std::string input = write_temp("dsa_go_verify.txt", mine);
  std::string res;
  EXPECT_EQ(run_command(go + prog + " verify < " + input + " 2>&1", &res), 0) << res;
  EXPECT_EQ(res, "ok\n");
}

// certtool's DSA key: read, used, and encoded back to the same bytes.
TEST(DsaInterop, CerttoolKey) {
  OV_REQUIRE_TOOL("certtool");
  const std::string path = ::testing::TempDir() + "dsa_certtool.der";
  ASSERT_EQ(run_command("certtool --generate-privkey --dsa --bits 1024 --outder --outfile " +
                        path + " >/dev/null 2>&1"),
            0);
  auto der = read_bytes(path);
  // The decoder moves p past what it read, so the comparison with the end of der below shows that
  // no bytes were left over.
  const unsigned char* p = der.data();
  DsaPtr key(d2i_DSAPrivateKey(nullptr, &p, static_cast<long>(der.size())));
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(p, der.data() + der.size());
  EXPECT_EQ(der_of(i2d_DSAPrivateKey, key.get()), der);
  EXPECT_EQ(BN_num_bits(key->p), 1024);
  // Recomputes y = g^x mod p, which ties the decoded private value to the decoded public one.
  Bn y(BN_new());
  BN_CTX* ctx = BN_CTX_new();
  BN_mod_exp(y.get(), key->g, key->priv_key, key->p, ctx);
  BN_CTX_free(ctx);
  EXPECT_EQ(BN_cmp(y.get(), key->pub_key), 0);
  // The signer takes a finished digest, so any 20 bytes will do: here a 7 and nineteen zeros.
  unsigned char md[20] = {7};
  SigPtr s(DSA_do_sign(md, 20, key.get()));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(DSA_do_verify(md, 20, s.get(), key.get()), 1);
}

// certtool's DH parameters (with their private-value length): read, re-encoded byte for byte,
// checked and used for an agreement.
TEST(DsaInterop, CerttoolDhParameters) {
  OV_REQUIRE_TOOL("certtool");
  const std::string path = ::testing::TempDir() + "dh_certtool.der";
  ASSERT_EQ(run_command("certtool --generate-dh-params --bits 1024 --outder --outfile " + path +
                        " >/dev/null 2>&1"),
            0);
  auto der = read_bytes(path);
  const unsigned char* p = der.data();
  DhPtr a(d2i_DHparams(nullptr, &p, static_cast<long>(der.size())));
  ASSERT_NE(a, nullptr);
  // The first call, without a buffer, only returns the length. The second writes and moves its
  // pointer, hence the separate w.
  const int n = i2d_DHparams(a.get(), nullptr);
  std::vector<unsigned char> back(static_cast<size_t>(n));
  unsigned char* w = back.data();
  ASSERT_EQ(i2d_DHparams(a.get(), &w), n);
  EXPECT_EQ(back, der);
  EXPECT_EQ(BN_num_bits(a->p), 1024);
  // Starting at -1 sets every bit, so the flag test below would fail if DH_check left codes
  // unwritten.
  int codes = -1;
  ASSERT_EQ(DH_check(a.get(), &codes), 1);
  EXPECT_EQ(codes & DH_CHECK_P_NOT_PRIME, 0);
  // The first decode moved p to the end, so it is set back before the same bytes make a second,
  // independent side.
  p = der.data();
  DhPtr b(d2i_DHparams(nullptr, &p, static_cast<long>(der.size())));
  ASSERT_EQ(DH_generate_key(a.get()), 1);
  ASSERT_EQ(DH_generate_key(b.get()), 1);
  // The private-value length is optional in the encoding and 0 when absent. When present, it fixes
  // the exact size of the generated private key.
  if (a->length != 0) EXPECT_EQ(BN_num_bits(a->priv_key), a->length);
  // The shared secret is below the 1024-bit p, so 1024 / 8 = 128 bytes hold it. Both buffers start
  // zeroed, which lets them be compared whole even if the secret is shorter.
  std::vector<unsigned char> za(128), zb(128);
  const int na = DH_compute_key(za.data(), b->pub_key, a.get());
  ASSERT_GT(na, 0);
  ASSERT_EQ(DH_compute_key(zb.data(), a->pub_key, b.get()), na);
  EXPECT_EQ(za, zb);
}

}  // namespace
