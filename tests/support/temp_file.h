// tests/support/temp_file.h: a file under /tmp with given contents, removed when the owner goes.
#pragma once

#include <string>
#include <string_view>

namespace ov::test {

class TempFile {
 public:
  // Creates /tmp/<stem>XXXXXX holding `contents`; the test fails if it cannot.
  explicit TempFile(std::string_view contents = {}, const char* stem = "ov_test_");
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::string& path() const { return path_; }
  const char* c_str() const { return path_.c_str(); }

 private:
  std::string path_;
};

}  // namespace ov::test
