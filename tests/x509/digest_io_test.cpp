// tests/x509/digest_io_test.cpp: digests of certificates, CRLs, requests, names and public keys
// against certtool's fingerprint and pycryptodome, and the DER stream wrappers (BIO and stdio)
// with round trips and truncated input.
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <orvane/bio.h>
#include <orvane/evp.h>
#include <orvane/x509.h>

#include "tests/support/err_queue.h"
#include "tests/x509/x509_util.h"

namespace {

using ov::test::file_bytes;

class X509DigestIo : public ov::test::ErrQueueTest {};

std::string hex(const unsigned char* p, unsigned int n) {
  static const char d[] = "0123456789abcdef";
  std::string s;
  for (unsigned int i = 0; i < n; ++i) {
    s += d[p[i] >> 4];
    s += d[p[i] & 15];
  }
  return s;
}

template <typename T>
std::string digest(int (*f)(const T*, const EVP_MD*, unsigned char*, unsigned int*), const T* x,
                   const EVP_MD* md) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  if (f(x, md, out, &n) != 1) return "failed";
  return hex(out, n);
}

TEST_F(X509DigestIo, DigestsMatchIndependentTools) {
  const auto cd = file_bytes("x509/certtool_cert.der");
  X509* cert = ov::test::from_der(cd, d2i_X509);
  ASSERT_NE(cert, nullptr);
  // certtool --certificate-info: "Fingerprint: sha1:..., sha256:...".
  EXPECT_EQ(digest(X509_digest, cert, EVP_sha1()), "4bfa32c0d2681713e6f1012be32ad945127fffe5");
  EXPECT_EQ(digest(X509_digest, cert, EVP_sha256()),
            "2dbdb8c4294277969ba11666f7707aabb59dddb34fe90d49ed83b1ec539b7389");
  // pycryptodome SHA-1 of the subject's DER and of the key bit string's content bytes.
  EXPECT_EQ(digest(X509_NAME_digest, static_cast<const X509_NAME*>(X509_get_subject_name(cert)),
                   EVP_sha1()),
            "bac738d45daac1f3e0b8d033816abb39e56480b7");
  EXPECT_EQ(digest(X509_pubkey_digest, static_cast<const X509*>(cert), EVP_sha1()),
            "edc3f43520c54805e1d9407326439b1131b3c2da");

  const auto crld = file_bytes("x509/certtool_crl.der");
  X509_CRL* crl = ov::test::from_der(crld, d2i_X509_CRL);
  ASSERT_NE(crl, nullptr);
  EXPECT_EQ(digest(X509_CRL_digest, static_cast<const X509_CRL*>(crl), EVP_sha256()),
            "3df81a1e20a14628bed97790f072592489766c5d9e1abdb064d93480b68a00e2");
  const auto reqd = file_bytes("x509/certtool_req.der");
  X509_REQ* req = ov::test::from_der(reqd, d2i_X509_REQ);
  ASSERT_NE(req, nullptr);
  EXPECT_EQ(digest(X509_REQ_digest, static_cast<const X509_REQ*>(req), EVP_sha256()),
            "53d01e50f0ae2c0c0c6d2afb10e40a126e0a0f999268427d4c6d844e6f9f9160");

  // A certificate without a key has no key digest.
  X509* bare = X509_new();
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  X509_PUBKEY_free(bare->cert_info->key);
  bare->cert_info->key = nullptr;
  EXPECT_EQ(X509_pubkey_digest(bare, EVP_sha1(), out, &n), 0);
  X509_free(bare);
  X509_free(cert);
  X509_CRL_free(crl);
  X509_REQ_free(req);
}

// Writes the record through the BIO and stdio forms and reads it back from both; the bytes must
// be the file's, and truncated input must fail with an error queued.
template <typename T>
void round_trip(const std::vector<uint8_t>& der, T* (*d2i)(T**, const unsigned char**, long),
                int (*i2d)(T*, unsigned char**), void (*release)(T*),
                T* (*d2i_bio)(BIO*, T**), int (*i2d_bio)(BIO*, T*), T* (*d2i_fp)(FILE*, T**),
                int (*i2d_fp)(FILE*, T*)) {
  T* x = ov::test::from_der(der, d2i);
  ASSERT_NE(x, nullptr);
  BIO* mem = BIO_new(BIO_s_mem());
  ASSERT_EQ(i2d_bio(mem, x), 1);
  T* back = d2i_bio(mem, nullptr);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(ov::test::der_of(back, i2d), der);
  release(back);
  BIO_free(mem);

  FILE* fp = std::tmpfile();
  ASSERT_NE(fp, nullptr);
  ASSERT_EQ(i2d_fp(fp, x), 1);
  std::rewind(fp);
  back = d2i_fp(fp, nullptr);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(ov::test::der_of(back, i2d), der);
  release(back);
  std::fclose(fp);
  release(x);

  BIO* cut = BIO_new_mem_buf(const_cast<uint8_t*>(der.data()), static_cast<int>(der.size() - 1));
  EXPECT_EQ(d2i_bio(cut, nullptr), nullptr);
  EXPECT_NE(ERR_peek_error(), 0UL);
  ERR_clear_error();
  BIO_free(cut);
}

TEST_F(X509DigestIo, DerStreams) {
  round_trip<X509>(file_bytes("x509/certtool_cert.der"), d2i_X509, i2d_X509, X509_free,
                   d2i_X509_bio, i2d_X509_bio, d2i_X509_fp, i2d_X509_fp);
  round_trip<X509_CRL>(file_bytes("x509/certtool_crl.der"), d2i_X509_CRL, i2d_X509_CRL,
                       X509_CRL_free, d2i_X509_CRL_bio, i2d_X509_CRL_bio, d2i_X509_CRL_fp,
                       i2d_X509_CRL_fp);
  round_trip<X509_REQ>(file_bytes("x509/certtool_req.der"), d2i_X509_REQ, i2d_X509_REQ,
                       X509_REQ_free, d2i_X509_REQ_bio, i2d_X509_REQ_bio, d2i_X509_REQ_fp,
                       i2d_X509_REQ_fp);
}

}  // namespace
