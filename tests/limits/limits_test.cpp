// tests/limits/limits_test.cpp: inputs at the edges of the types the interfaces use (lengths 0,
// INT_MAX - k and negative, widths that cannot be counted, nesting and sizes far beyond a
// codec's limits, million-digit numbers, configuration expansion bombs), each with the result
// and the error it must give. A watchdog ends the process when one case runs past its bound: it
// guards against hangs and runaway work, it does not measure speed.
#include <gtest/gtest.h>

#include <csignal>
#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include <orvane/asn1.h>
#include <orvane/bio.h>
#include <orvane/bn.h>
#include <orvane/buffer.h>
#include <orvane/conf.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/hmac.h>
#include <orvane/objects.h>
#include <orvane/pem.h>

#include "tests/asn1/test_structs.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
#define OV_LIMITS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OV_LIMITS_SANITIZED 1
#endif
#endif

// The hang guard, in seconds: far above any case's cost on a loaded two-core machine, so only
// a hang or a run-away quadratic path trips it. The sanitizer build runs several times slower,
// and decimal conversion is quadratic, so that build converts 300,000 digits (a tenth of the
// work of a million, which the optimised build converts) with their bit length from Python
// integers.
#ifdef OV_LIMITS_SANITIZED
constexpr unsigned kBound = 300;
constexpr size_t kDecDigits = 300000;
constexpr int kDecBits = 996579;
#else
constexpr unsigned kBound = 60;
constexpr size_t kDecDigits = 1000000;
constexpr int kDecBits = 3321929;
#endif

struct Limit {
  const char* name;
  std::function<long()> run;  // the interface's result (extra checks use EXPECT inside)
  long result;
  int lib = 0;  // the error that must be queued, or 0 when the interface queues none
  int reason = 0;
};

void PrintTo(const Limit& c, std::ostream* os) { *os << c.name; }

const char* g_running = "";
void on_alarm(int) {
  const char* msg = "limits: case ran past its bound (hang guard): ";
  (void)!write(STDERR_FILENO, msg, std::strlen(msg));
  (void)!write(STDERR_FILENO, g_running, std::strlen(g_running));
  (void)!write(STDERR_FILENO, "\n", 1);
  _exit(3);
}

// True when (lib, reason) is among the queued errors; the queue is emptied.
bool queued(int lib, int reason) {
  bool found = false;
  for (unsigned long e; (e = ERR_get_error()) != 0;)
    found = found || (ERR_GET_LIB(e) == lib && ERR_GET_REASON(e) == reason);
  return found;
}

std::string mem_text(BIO* b) {
  char* p = nullptr;
  const long n = BIO_get_mem_data(b, &p);
  return n > 0 ? std::string(p, static_cast<size_t>(n)) : std::string();
}

// A cipher context for AES-128-CBC in the given direction holding `held` bytes (encrypting)
// or one held-back block (decrypting, held = 16).
EVP_CIPHER_CTX* aes_ctx(int enc, int held) {
  static const unsigned char key[16] = {1, 2, 3}, iv[16] = {4, 5, 6};
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  unsigned char in[16] = {}, out[32];
  int outl = 0;
  EXPECT_EQ(EVP_CipherInit_ex(ctx, EVP_aes_128_cbc(), nullptr, key, iv, enc), 1);
  EXPECT_EQ(EVP_CipherUpdate(ctx, out, &outl, in, held), 1);
  return ctx;
}

// An update whose output would pass INT_MAX must be refused before the input is read: `in` is
// one block long whatever inl claims, so a copy would show as an overrun under ASan.
long overflowing_update(int enc, int held, int inl) {
  EVP_CIPHER_CTX* ctx = aes_ctx(enc, held);
  unsigned char in[16] = {}, out[64];
  int outl = 12345;
  const long ret = EVP_CipherUpdate(ctx, out, &outl, in, inl);
  EXPECT_EQ(outl, 0);
  // The refused call left the context as it was: completing the block behaves as before, and
  // (succeeding) queues nothing over the refusal's error.
  EXPECT_EQ(EVP_CipherUpdate(ctx, out, &outl, in, 16 - held % 16), 1);
  EXPECT_EQ(outl, 16);
  EVP_CIPHER_CTX_free(ctx);
  return ret;
}

// BIO_printf into a memory BIO, which must stay empty when the call fails.
long printf_to_mem(const std::function<int(BIO*)>& f) {
  BIO* b = BIO_new(BIO_s_mem());
  const long ret = f(b);
  if (ret < 0) EXPECT_EQ(mem_text(b), "");
  BIO_free(b);
  return ret;
}

long conf_load(const std::string& text) {
  CONF* conf = NCONF_new(nullptr);
  BIO* in = BIO_new_mem_buf(const_cast<char*>(text.data()), static_cast<int>(text.size()));
  const long ret = NCONF_load_bio(conf, in, nullptr);
  BIO_free(in);
  NCONF_free(conf);
  return ret;
}

// Nest ::= SEQUENCE { [0] EXPLICIT Nest OPTIONAL }, `levels` deep (long-form lengths).
std::string nested_der(int levels) {
  auto header = [](unsigned char tag, size_t len) {
    std::string h(1, static_cast<char>(tag));
    if (len < 128) return h + static_cast<char>(len);
    std::string digits;
    for (; len > 0; len >>= 8) digits.insert(digits.begin(), static_cast<char>(len & 0xff));
    return h + static_cast<char>(0x80 | digits.size()) + digits;
  };
  // Lengths from the innermost SEQUENCE outwards; headers are then written outermost first.
  std::vector<std::string> seq(levels + 1), exp(levels + 1);
  size_t inner = 0;
  for (int k = levels; k >= 0; --k) {
    seq[k] = header(0x30, inner);
    if (k == 0) break;
    exp[k] = header(0xa0, seq[k].size() + inner);
    inner += seq[k].size() + exp[k].size();
  }
  std::string out = seq[0];
  for (int k = 1; k <= levels; ++k) out += exp[k] + seq[k];
  return out;
}

long decode_nest(const std::string& der, long len) {
  const auto* p = reinterpret_cast<const unsigned char*>(der.data());
  ASN1_VALUE* v = ASN1_item_d2i(nullptr, &p, len, ov::test::TNEST_it());
  ASN1_item_free(v, ov::test::TNEST_it());
  return v != nullptr ? 1 : 0;
}

// PEM_read_bio of a text: the decoded length, or -1 when it fails.
long pem_read_len(const std::string& text) {
  BIO* b = BIO_new_mem_buf(const_cast<char*>(text.data()), static_cast<int>(text.size()));
  char *name = nullptr, *header = nullptr;
  unsigned char* data = nullptr;
  long len = 0;
  const int ok = PEM_read_bio(b, &name, &header, &data, &len);
  BIO_free(b);
  if (ok != 1) return -1;
  CRYPTO_free(name);
  CRYPTO_free(header);
  CRYPTO_free(data);
  return len;
}

std::vector<Limit> all_limits() {
  const std::string big_value = "big = " + std::string(64 * 1024 - 16, 'x') + "\n";
  return {
      // EVP cipher updates: the output count is an int.
      {"encrypt_update_output_passes_int_max",
       [] { return overflowing_update(1, 15, INT_MAX - 14); }, 0, ERR_LIB_EVP,
       EVP_R_OUTPUT_WOULD_OVERFLOW},
      {"decrypt_update_output_passes_int_max",
       [] { return overflowing_update(0, 16, INT_MAX - 15); }, 0, ERR_LIB_EVP,
       EVP_R_OUTPUT_WOULD_OVERFLOW},
      {"encrypt_update_negative_length",
       [] {
         EVP_CIPHER_CTX* ctx = aes_ctx(1, 3);
         unsigned char out[32];
         int outl = 7;
         const long ret = EVP_EncryptUpdate(ctx, out, &outl, out, -1);
         EXPECT_EQ(outl, 0);
         EVP_CIPHER_CTX_free(ctx);
         return ret;
       },
       0},
      {"encrypt_update_zero_length",
       [] {
         EVP_CIPHER_CTX* ctx = aes_ctx(1, 3);
         unsigned char out[32];
         int outl = 7;
         const long ret = EVP_EncryptUpdate(ctx, out, &outl, nullptr, 0);
         EXPECT_EQ(outl, 0);
         EVP_CIPHER_CTX_free(ctx);
         return ret;
       },
       1},
      // PEM: a body whose text could not be counted in the int result is refused before it is
      // read; long inputs are read in time linear in their size.
      {"pem_write_length_past_int_count",
       [] {
         BIO* b = BIO_new(BIO_s_mem());
         unsigned char d[4] = {};
         const long ret = PEM_write_bio(b, "X", nullptr, d, static_cast<long>(INT_MAX));
         EXPECT_EQ(BIO_ctrl_pending(b), 0u);
         BIO_free(b);
         return ret;
       },
       0, ERR_LIB_PEM, ERR_R_BUF_LIB},
      {"pem_write_negative_length",
       [] {
         BIO* b = BIO_new(BIO_s_mem());
         unsigned char d[4] = {};
         const long ret = PEM_write_bio(b, "X", nullptr, d, -1);
         BIO_free(b);
         return ret;
       },
       0, ERR_LIB_PEM, ERR_R_PASSED_NULL_PARAMETER},
      {"pem_read_200000_body_lines",
       [] {
         std::string text = "-----BEGIN X-----\n\n";
         for (int i = 0; i < 200000; ++i) text += std::string(64, 'A') + "\n";
         text += "-----END X-----\n";
         return pem_read_len(text);
       },
       200000L * 48},
      {"pem_read_200000_header_lines",
       [] {
         std::string text = "-----BEGIN X-----\n";
         for (int i = 0; i < 200000; ++i) text += "Comment: x\n";
         text += "-----END X-----\n";
         return pem_read_len(text);
       },
       -1, ERR_LIB_PEM, PEM_R_BAD_BASE64_DECODE},
      // Base64: lengths whose output cannot be counted produce nothing.
      {"encode_update_int_max",
       [] {
         EVP_ENCODE_STATE ctx;
         EVP_EncodeInit(&ctx);
         unsigned char in[4] = {}, out[8];
         int outl = 9;
         EVP_EncodeUpdate(&ctx, out, &outl, in, INT_MAX);
         return static_cast<long>(outl);
       },
       0},
      {"encode_block_int_max",
       [] {
         unsigned char in[4] = {}, out[8];
         return static_cast<long>(EVP_EncodeBlock(out, in, INT_MAX));
       },
       0},
      {"decode_block_negative",
       [] {
         unsigned char out[8];
         return static_cast<long>(
             EVP_DecodeBlock(out, reinterpret_cast<const unsigned char*>("QUJD"), -1));
       },
       -1},
      {"decode_update_negative",
       [] {
         EVP_ENCODE_STATE ctx;
         EVP_DecodeInit(&ctx);
         unsigned char out[8];
         int outl = 0;
         return static_cast<long>(EVP_DecodeUpdate(
             &ctx, out, &outl, reinterpret_cast<const unsigned char*>("QUJD"), -1));
       },
       -1},
      // Formatted output: widths and precisions whose text cannot be counted in an int fail at
      // once, without allocating for them.
      {"printf_width_int_max",
       [] { return printf_to_mem([](BIO* b) { return BIO_printf(b, "%2147483647d", 1); }); }, -1,
       ERR_LIB_BIO, BIO_R_OUTPUT_TOO_LONG},
      {"printf_precision_int_max",
       [] { return printf_to_mem([](BIO* b) { return BIO_printf(b, "%.2147483647d", 1); }); }, -1,
       ERR_LIB_BIO, BIO_R_OUTPUT_TOO_LONG},
      {"printf_star_width_int_max",
       [] { return printf_to_mem([](BIO* b) { return BIO_printf(b, "%*s", INT_MAX, "x"); }); }, -1,
       ERR_LIB_BIO, BIO_R_OUTPUT_TOO_LONG},
      {"printf_left_justified_int_max",
       [] { return printf_to_mem([](BIO* b) { return BIO_printf(b, "%-2147483647s|", "x"); }); },
       -1, ERR_LIB_BIO, BIO_R_OUTPUT_TOO_LONG},
      {"printf_float_width_int_max",
       [] { return printf_to_mem([](BIO* b) { return BIO_printf(b, "%2147483647f", 1.5); }); }, -1,
       ERR_LIB_BIO, BIO_R_OUTPUT_TOO_LONG},
      {"printf_text_and_width_pass_int_max",
       [] { return printf_to_mem([](BIO* b) { return BIO_printf(b, "abc%2147483645d", 1); }); }, -1,
       ERR_LIB_BIO, BIO_R_OUTPUT_TOO_LONG},
      {"printf_wide_but_countable",
       [] {
         return printf_to_mem([](BIO* b) {
           const int n = BIO_printf(b, "%1000000d", 7);
           const std::string t = mem_text(b);
           EXPECT_TRUE(t.size() == 1000000 && t.back() == '7' && t[0] == ' ');
           return n;
         });
       },
       1000000},
      {"snprintf_width_int_max",
       [] {
         char buf[16];
         const long ret = BIO_snprintf(buf, sizeof(buf), "%2147483647d", 5);
         EXPECT_EQ(std::string(buf), std::string(15, ' '));
         return ret;
       },
       -1},
      {"bio_dump_text_beyond_int",
       [] {
         BIO* b = BIO_new(BIO_s_mem());
         const long ret = BIO_dump_indent(b, "x", INT_MAX / 8, 64);  // refused before reading
         EXPECT_EQ(mem_text(b), "");
         BIO_free(b);
         return ret;
       },
       -1},
      {"bio_dump_large_but_countable",
       [] {
         BIO* b = BIO_new(BIO_s_mem());
         const std::string data(1 << 20, 'a');
         const long ret = BIO_dump(b, data.data(), static_cast<int>(data.size()));
         EXPECT_EQ(static_cast<size_t>(ret), mem_text(b).size());
         BIO_free(b);
         return ret > 0 ? 1 : 0;
       },
       1},
      {"bio_chain_of_100000",
       [] {
         BIO* top = BIO_new(BIO_s_null());
         BIO* tail = top;
         for (int i = 0; i < 100000; ++i) tail = BIO_push(tail, BIO_new(BIO_s_null()))->next_bio;
         const long found = BIO_find_type(top, BIO_TYPE_MEM) != nullptr;
         BIO* dup = BIO_dup_chain(top);
         const long ok = dup != nullptr && BIO_write(dup, "x", 1) == 1;
         BIO_free_all(dup);
         BIO_free_all(top);
         return found * 10 + ok;
       },
       1},
      {"bio_pair_ring_beyond_int",
       [] {
         BIO* a = nullptr;
         BIO* b = nullptr;
         return static_cast<long>(BIO_new_bio_pair(&a, static_cast<size_t>(INT_MAX) + 65, &b, 64));
       },
       0},
      {"mem_write_negative_length",
       [] {
         BIO* b = BIO_new(BIO_s_mem());
         BIO_write(b, "abc", 3);
         const long ret = BIO_write(b, "x", -1);
         EXPECT_EQ(mem_text(b), "abc");
         BIO_free(b);
         return ret;
       },
       -1, ERR_LIB_BIO, BIO_R_INVALID_ARGUMENT},
      // Buffers.
      {"buf_grow_negative",
       [] {
         BUF_MEM* b = BUF_MEM_new();
         const long ret = BUF_MEM_grow(b, -1);
         BUF_MEM_free(b);
         return ret;
       },
       0, ERR_LIB_BUF, ERR_GET_REASON(ERR_R_MALLOC_FAILURE)},
      {"buf_grow_int_max",
       [] {
         BUF_MEM* b = BUF_MEM_new();
         const long ret = BUF_MEM_grow_clean(b, INT_MAX);
         BUF_MEM_free(b);
         return ret;
       },
       0, ERR_LIB_BUF, ERR_GET_REASON(ERR_R_MALLOC_FAILURE)},
      {"buf_strndup_reads_only_its_bytes",
       [] {
         const std::string five = "abcde";  // its bytes alone, in a block of exactly five
         auto* block = static_cast<char*>(std::malloc(5));
         std::memcpy(block, five.data(), 5);
         char* dup = BUF_strndup(block, 5);
         std::free(block);
         const long n = dup != nullptr ? static_cast<long>(std::strlen(dup)) : -1;
         CRYPTO_free(dup);
         return n;
       },
       5},
      {"buf_memdup_beyond_int",
       [] { return BUF_memdup("x", static_cast<size_t>(INT_MAX) + 1) == nullptr ? 0L : 1L; }, 0,
       ERR_LIB_BUF, ERR_GET_REASON(ERR_R_MALLOC_FAILURE)},
      // Configuration: expansions bounded per value and per load.
      {"conf_many_capped_references",
       [big_value] {
         std::string text = big_value;
         for (int i = 0; i < 20000; ++i) text += "k" + std::to_string(i) + "=$big\n";
         return conf_load(text);
       },
       0, ERR_LIB_CONF, CONF_R_VARIABLE_EXPANSION_TOO_LONG},
      {"conf_doubling_references",
       [] {
         std::string text = "v0 = xxxxxxxx\n";
         for (int i = 1; i < 40; ++i)
           text += "v" + std::to_string(i) + " = $v" + std::to_string(i - 1) + "$v" +
                   std::to_string(i - 1) + "\n";
         return conf_load(text);
       },
       0, ERR_LIB_CONF, CONF_R_VARIABLE_EXPANSION_TOO_LONG},
      {"conf_long_literal_value",
       [] { return conf_load("v = " + std::string(1 << 20, 'y') + "\n"); }, 1},
      // Numbers: a million digits each way (decimal conversion is quadratic, still seconds).
      {"bn_dec2bn_million_digits",
       [] {
         BIGNUM* a = nullptr;
         const long n = BN_dec2bn(&a, std::string(kDecDigits, '9').c_str());
         EXPECT_EQ(BN_num_bits(a), kDecBits);
         BN_free(a);
         return n;
       },
       static_cast<long>(kDecDigits)},
      {"bn_hex2bn_million_digits",
       [] {
         BIGNUM* a = nullptr;
         const long n = BN_hex2bn(&a, ("-" + std::string(1000000, 'F')).c_str());
         EXPECT_EQ(BN_num_bits(a), 4000000);
         EXPECT_TRUE(BN_is_negative(a));
         char* back = BN_bn2hex(a);
         EXPECT_EQ(std::strlen(back), 1000001u);
         CRYPTO_free(back);
         BN_free(a);
         return n;
       },
       1000001},
      {"bn_dec2bn_empty_and_sign_only",
       [] {
         BIGNUM* a = nullptr;
         return static_cast<long>(BN_dec2bn(&a, "") + BN_dec2bn(&a, "-") + BN_hex2bn(&a, "-"));
       },
       0},
      {"bn_expand_beyond_max_words",
       [] {
         BIGNUM* a = BN_new();
         const long ret = bn_wexpand(a, BN_MAX_WORDS + 1) != nullptr;
         BN_free(a);
         return ret;
       },
       0, ERR_LIB_BN, BN_R_BIGNUM_TOO_LONG},
      {"bn_set_bit_int_max",
       [] {
         BIGNUM* a = BN_new();
         const long ret = BN_set_bit(a, INT_MAX);
         BN_free(a);
         return ret;
       },
       0, ERR_LIB_BN, BN_R_BIGNUM_TOO_LONG},
      {"bn_lshift_int_max",
       [] {
         BIGNUM* a = BN_new();
         const long ret = BN_lshift(a, BN_value_one(), INT_MAX);
         BN_free(a);
         return ret;
       },
       0, ERR_LIB_BN, BN_R_BIGNUM_TOO_LONG},
      {"bn_bin2bn_negative_length",
       [] {
         return BN_bin2bn(reinterpret_cast<const unsigned char*>("ab"), -1, nullptr) == nullptr
                    ? 0L
                    : 1L;
       },
       0},
      // ASN.1: nesting and lengths far beyond what the decoder accepts.
      {"asn1_nesting_far_above_limit",
       [] {
         const std::string der = nested_der(100000);
         return decode_nest(der, static_cast<long>(der.size()));
       },
       0, ERR_LIB_ASN1, ASN1_R_NESTED_TOO_DEEP},
      {"asn1_length_int_max_on_short_input",
       [] { return decode_nest(std::string("\x30\x84\x7f\xff\xff\xff\x30\x00", 8), 8); }, 0,
       ERR_LIB_ASN1, ASN1_R_TOO_LONG},
      {"asn1_negative_input_length", [] { return decode_nest(std::string("\x30\x00", 2), -1); }, 0},
      // Key derivation and MAC lengths from callers.
      {"hmac_negative_key_length",
       [] {
         HMAC_CTX ctx;
         HMAC_CTX_init(&ctx);
         const long ret = HMAC_Init_ex(&ctx, "key", -1, EVP_sha1(), nullptr);
         HMAC_CTX_cleanup(&ctx);
         return ret;
       },
       0, ERR_LIB_EVP, EVP_R_INVALID_KEY_LENGTH},
      {"pbkdf2_negative_key_length",
       [] {
         unsigned char out[4];
         return static_cast<long>(PKCS5_PBKDF2_HMAC_SHA1("p", 1, nullptr, 0, 1, -1, out));
       },
       0},
      // Object identifiers: a million-digit arc is refused at once in text form, and an encoded
      // arc of a million bytes is refused by the printer, both in time linear in the input.
      {"obj_txt2obj_million_digit_arc",
       [] {
         ASN1_OBJECT* o = OBJ_txt2obj(("1.2." + std::string(1000000, '7')).c_str(), 1);
         ASN1_OBJECT_free(o);
         return static_cast<long>(o != nullptr);
       },
       0, ERR_LIB_ASN1, ASN1_R_TOO_LONG},
      {"obj_obj2txt_million_byte_arc",
       [] {
         std::string der = "\x2a" + std::string(1000000, '\xff') + "\x7f";
         const unsigned char* p = reinterpret_cast<const unsigned char*>(der.data());
         ASN1_OBJECT* o = c2i_ASN1_OBJECT(nullptr, &p, static_cast<long>(der.size()));
         if (o == nullptr) return -2L;
         char buf[80];
         const long n = OBJ_obj2txt(buf, sizeof buf, o, 1);
         ASN1_OBJECT_free(o);
         return n;
       },
       -1, ERR_LIB_OBJ, OBJ_R_ARC_TOO_LARGE},
  };
}

class Limits : public ::testing::TestWithParam<Limit> {};

TEST_P(Limits, ResultErrorAndBound) {
  const Limit& c = GetParam();
  ERR_load_crypto_strings();
  ERR_clear_error();
  g_running = c.name;
  std::signal(SIGALRM, on_alarm);
  alarm(kBound);
  const long got = c.run();
  alarm(0);
  EXPECT_EQ(got, c.result);
  if (c.lib != 0) {
    EXPECT_TRUE(queued(c.lib, c.reason)) << "expected error " << c.lib << "/" << c.reason;
  }
  ERR_clear_error();
}

INSTANTIATE_TEST_SUITE_P(Edges, Limits, ::testing::ValuesIn(all_limits()),
                         [](const ::testing::TestParamInfo<Limit>& info) {
                           return info.param.name;
                         });

}  // namespace
