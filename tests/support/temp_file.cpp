// tests/support/temp_file.cpp: TempFile of temp_file.h.
#include "tests/support/temp_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

namespace ov::test {

// Creates a uniquely named file, fills it and unlinks it on destruction. path_ is set only once
// the file exists, so an empty path_ means there is nothing to remove.
TempFile::TempFile(std::string_view contents, const char* stem) {
  std::string tmpl = std::string("/tmp/") + stem + "XXXXXX";
  const int fd = mkstemp(tmpl.data());
  if (fd < 0) {
    ADD_FAILURE() << "cannot create " << tmpl;
    return;
  }
  path_ = tmpl;
  size_t done = 0;
  while (done < contents.size()) {
    // A write may be partial: after 4096 of 10000 bytes the next one starts at offset 4096.
    const ssize_t n = write(fd, contents.data() + done, contents.size() - done);
    if (n <= 0) {
      ADD_FAILURE() << "cannot write " << path_;
      break;
    }
    done += static_cast<size_t>(n);
  }
  close(fd);
}

TempFile::~TempFile() {
  if (!path_.empty()) unlink(path_.c_str());
}

}  // namespace ov::test
