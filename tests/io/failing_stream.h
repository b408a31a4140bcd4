// Stream openers for the writer tests that fail the way a disk or a folder does: refusing to
// open, or running full part way through a write.
#pragma once

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>

#include "io/text_file.h"

namespace vorlane::testing {

// Writes through to the real file until its budget of bytes is spent, then fails with errno
// set to err (0: none), as a full disk does part way through a block.
class FailingStream : public std::ostream {
 public:
  FailingStream(const std::filesystem::path& path, std::ios::openmode mode, size_t budget, int err)
      : std::ostream(&buf_), buf_(path, mode, budget, err) {}

 private:
  class Buf : public std::streambuf {
   public:
    Buf(const std::filesystem::path& path, std::ios::openmode mode, size_t budget, int err)
        : file_(path, mode | std::ios::binary), budget_(budget), err_(err) {}
    int_type overflow(int_type ch) override {
      if (ch == traits_type::eof()) return traits_type::not_eof(ch);
      if (budget_ == 0) {
        if (err_ != 0) errno = err_;
        return traits_type::eof();
      }
      --budget_;
      file_.put(static_cast<char>(ch));
      file_.flush();
      return ch;
    }

   private:
    std::ofstream file_;
    size_t budget_;
    int err_;
  };
  Buf buf_;
};

inline io::StreamOpener FailAfter(size_t budget, int err = 0) {
  return [budget, err](const std::filesystem::path& path, std::ios::openmode mode) {
    return std::make_unique<FailingStream>(path, mode, budget, err);
  };
}

// Refuses to open anything, with errno set to err, as the system does for a folder without
// write permission (EACCES) or a read-only file system (EROFS). Creates no file.
inline io::StreamOpener RefuseToOpen(int err) {
  return [err](const std::filesystem::path&, std::ios::openmode) {
    auto out = std::make_unique<std::ofstream>();
    out->setstate(std::ios::failbit);
    errno = err;
    return out;
  };
}

}  // namespace vorlane::testing
