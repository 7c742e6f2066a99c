// tests/support/conf_text.h: a configuration parsed from text held in the test.
#pragma once

#include <gtest/gtest.h>
#include <orvane/bio.h>
#include <orvane/conf.h>

#include <string>

namespace ov::test {

// A new CONF loaded from text in the default dialect; the load is expected to succeed.
inline CONF* conf_from(const std::string& text) {
  CONF* conf = NCONF_new(nullptr);
  BIO* in = BIO_new_mem_buf(const_cast<char*>(text.data()), static_cast<int>(text.size()));
  EXPECT_EQ(NCONF_load_bio(conf, in, nullptr), 1);
  BIO_free(in);
  return conf;
}

}  // namespace ov::test
