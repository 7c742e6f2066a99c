// tests/bn/conv_vectors_test.cpp: hexadecimal, decimal, binary and MPI forms and printing
// against Python's format/str/to_bytes (tests/data/bn/conv.txt).
#include <gtest/gtest.h>
#include <orvane/bio.h>

#include "tests/bn/bn_helpers.h"
#include "tests/support/vectors.h"

namespace ov::test {
namespace {

// Converts each vector value to every text and byte form and, except for the printed one, parses
// it back and compares it with the original. The parsers allocate the number when given a null
// target, and a BnPtr then takes ownership.
TEST(BnConvVectors, AllForms) {
  for (const auto& c : load_vectors("bn/conv.txt")) {
    SCOPED_TRACE(c.where());
    auto a = bn_hex(c.get("A"));
    const std::string dec = c.get("Dec");
    EXPECT_EQ(take(BN_bn2hex(a.get())), c.get("Hex"));
    EXPECT_EQ(take(BN_bn2dec(a.get())), dec);

    BIGNUM* d = nullptr;
    ASSERT_EQ(BN_dec2bn(&d, dec.c_str()), static_cast<int>(dec.size()));
    BnPtr dp(d);
    EXPECT_EQ(BN_cmp(dp.get(), a.get()), 0);
    EXPECT_TRUE(bn_well_formed(dp.get()));
    BIGNUM* hx = nullptr;
    const std::string hex = c.get("Hex");
    ASSERT_EQ(BN_hex2bn(&hx, hex.c_str()), static_cast<int>(hex.size()));
    BnPtr hp(hx);
    EXPECT_EQ(BN_cmp(hp.get(), a.get()), 0);

    const auto bin = c.bytes("Bin");
    // The spare byte keeps the buffer non-empty when the value is zero and Bin has no bytes.
    std::vector<uint8_t> out(bin.size() + 1);
    ASSERT_EQ(BN_bn2bin(a.get(), out.data()), static_cast<int>(bin.size()));
    out.resize(bin.size());
    EXPECT_EQ(to_hex(out), to_hex(bin));
    BnPtr back(BN_bin2bn(bin.data(), static_cast<int>(bin.size()), nullptr));
    ASSERT_NE(back, nullptr);
    // The binary form holds only the magnitude, so the comparison ignores the sign.
    EXPECT_EQ(BN_ucmp(back.get(), a.get()), 0);
    EXPECT_TRUE(bn_well_formed(back.get()));

    const auto mpi = c.bytes("MPI");
    // A null output only asks for the length, which sizes the buffer for the second call.
    ASSERT_EQ(BN_bn2mpi(a.get(), nullptr), static_cast<int>(mpi.size()));
    std::vector<uint8_t> m(mpi.size());
    ASSERT_EQ(BN_bn2mpi(a.get(), m.data()), static_cast<int>(mpi.size()));
    EXPECT_EQ(to_hex(m), to_hex(mpi));
    BnPtr fm(BN_mpi2bn(mpi.data(), static_cast<int>(mpi.size()), nullptr));
    ASSERT_NE(fm, nullptr);
    EXPECT_EQ(BN_cmp(fm.get(), a.get()), 0);
    EXPECT_TRUE(bn_well_formed(fm.get()));

    BIO* bio = BIO_new(BIO_s_mem());
    ASSERT_NE(bio, nullptr);
    EXPECT_EQ(BN_print(bio, a.get()), 1);
    char* p = nullptr;
    const long n = BIO_get_mem_data(bio, &p);
    // p points into the BIO's own memory, so the text is copied by length before BIO_free.
    EXPECT_EQ(std::string(p, static_cast<size_t>(n)), c.get("Print"));
    BIO_free(bio);
  }
}

}  // namespace
}  // namespace ov::test
