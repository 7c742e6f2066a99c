// tests/print/bio_printf_test.cpp: the growable form of the engine (BIO_printf) and the printing
// functions of the runtime that write to a BIO, checked against their stream or buffer twins.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include <orvane/bio.h>
#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/lhash.h>

namespace {

// Text is printed into a memory BIO, read back with mem_text and compared with the same text
// produced another way: literals and strings for BIO_printf, a callback for the error printer, and
// temporary files read by file_text for the hash-table statistics. Reading a memory BIO this way
// does not consume it, so later output is appended to what was there.
std::string mem_text(BIO* b) {
  char* p = nullptr;
  const long n = BIO_get_mem_data(b, &p);
  return n > 0 ? std::string(p, static_cast<size_t>(n)) : std::string();
}

std::string file_text(FILE* f) {
  // Writing left the position at the end, so reading has to start over. The stream is also closed
  // here, and callers must not use it again.
  std::rewind(f);
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) out.append(buf, n);
  std::fclose(f);
  return out;
}

TEST(BioPrintf, ShortAndLongTexts) {
  BIO* b = BIO_new(BIO_s_mem());
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(BIO_printf(b, "%s-%d|%.2f", "abc", -7, 2.5), 11);
  EXPECT_EQ(mem_text(b), "abc--7|2.50");
  // Beyond the 2048-byte local buffer the text moves to the heap and keeps growing.
  const std::string big(5000, 'x');
  // The three extra characters are the two brackets and the bar.
  EXPECT_EQ(BIO_printf(b, "[%s|%3000d]", big.c_str(), 5), 5000 + 3000 + 3);
  EXPECT_EQ(mem_text(b), "abc--7|2.50[" + big + "|" + std::string(2999, ' ') + "5]");
  BIO_free(b);
  EXPECT_LE(BIO_printf(nullptr, "%s", "no BIO"), 0);
}

TEST(BioPrintf, ErrorAndTablePrintersMatchTheirTwins) {
  ERR_load_crypto_strings();
  ERR_clear_error();
  ERR_put_error(ERR_LIB_BUF, 100, ERR_R_MALLOC_FAILURE, "crypto/buffer/buffer.cpp", 3);
  ERR_add_error_data(1, "extra");
  std::string expected;
  ERR_print_errors_cb([](const char* s, size_t n, void* u) {
    static_cast<std::string*>(u)->append(s, n);
    return 1;
  }, &expected);
  // Printing through the callback emptied the queue, so the same error, with the same file and
  // line, is queued again for the BIO printer.
  ERR_put_error(ERR_LIB_BUF, 100, ERR_R_MALLOC_FAILURE, "crypto/buffer/buffer.cpp", 3);
  ERR_add_error_data(1, "extra");
  BIO* b = BIO_new(BIO_s_mem());
  ERR_print_errors(b);
  EXPECT_EQ(mem_text(b), expected);
  EXPECT_EQ(ERR_peek_error(), 0u);
  BIO_free(b);

  LHASH* lh = lh_new(nullptr, nullptr);
  // The table keeps pointers to the keys, not copies, so each key needs its own storage while lh
  // is in use.
  static char keys[40][8];
  for (int i = 0; i < 40; ++i) {
    std::snprintf(keys[i], sizeof(keys[i]), "k%d", i);
    lh_insert(lh, keys[i]);
  }
  using BioFn = void (*)(const LHASH*, BIO*);
  using FileFn = void (*)(const LHASH*, FILE*);
  const std::pair<BioFn, FileFn> pairs[] = {{lh_stats_bio, lh_stats},
                                            {lh_node_stats_bio, lh_node_stats},
                                            {lh_node_usage_stats_bio, lh_node_usage_stats}};
  for (const auto& [to_bio, to_file] : pairs) {
    BIO* m = BIO_new(BIO_s_mem());
    to_bio(lh, m);
    FILE* f = std::tmpfile();
    to_file(lh, f);
    EXPECT_EQ(mem_text(m), file_text(f));
    BIO_free(m);
  }
  lh_free(lh);
}

}  // namespace
