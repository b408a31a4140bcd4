#include "io/text_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>

#include "state/errors.h"

namespace vorlane::io {

namespace fs = std::filesystem;

namespace {

std::unique_ptr<std::ostream> OpenFile(const fs::path& path, std::ios::openmode mode) {
  return std::make_unique<std::ofstream>(path, mode | std::ios::binary);
}

[[noreturn]] void Fail(const std::string& path, const std::string& reason) {
  throw FileWriteError("Could not write " + path + ": " + reason + ".");
}

std::string SystemReason(int err, const char* fallback) {
  return err != 0 ? std::string(std::strerror(err)) : std::string(fallback);
}

// Refuses targets that cannot be files, with a reason a user can act on.
void CheckTarget(const std::string& path) {
  if (path.empty()) Fail("(no name)", "no file name was given");
  std::error_code ec;
  const fs::path target(path);
  if (fs::is_directory(target, ec)) Fail(path, "it is a folder, not a file");
  const fs::path parent = target.has_parent_path() ? target.parent_path() : fs::path(".");
  if (!fs::is_directory(parent, ec))
    Fail(path, "the folder " + parent.string() + " does not exist");
}

// Writes text and flushes; returns 0 on success, otherwise errno (or -1 when none was set).
int WriteAll(std::ostream& out, std::string_view text) {
  errno = 0;
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.flush();
  if (out.good()) return 0;
  return errno != 0 ? errno : -1;
}

}  // namespace

void AppendTextFile(const std::string& path, std::string_view text, const StreamOpener& open) {
  CheckTarget(path);
  std::error_code ec;
  const bool existed = fs::exists(path, ec);
  const std::uintmax_t oldSize = existed ? fs::file_size(path, ec) : 0;
  if (ec) Fail(path, ec.message());

  errno = 0;
  std::unique_ptr<std::ostream> out = (open ? open : OpenFile)(path, std::ios::out | std::ios::app);
  if (!out || !*out) Fail(path, SystemReason(errno, "the file could not be opened"));
  const int err = WriteAll(*out, text);
  out.reset();  // closes the file
  if (err == 0) return;

  // Take back whatever part of the block reached the file.
  std::error_code undo;
  if (existed) {
    fs::resize_file(path, oldSize, undo);
  } else {
    fs::remove(path, undo);
  }
  Fail(path, SystemReason(err > 0 ? err : 0, "the write did not complete (is the disk full?)"));
}

void ReplaceTextFile(const std::string& path, std::string_view text, const StreamOpener& open) {
  CheckTarget(path);
  const fs::path target(path);
  std::random_device seed;
  const fs::path temp =
      target.parent_path() / ("." + target.filename().string() + ".tmp" + std::to_string(seed()));

  errno = 0;
  std::unique_ptr<std::ostream> out =
      (open ? open : OpenFile)(temp, std::ios::out | std::ios::trunc);
  if (!out || !*out) Fail(path, SystemReason(errno, "the file could not be created"));
  const int err = WriteAll(*out, text);
  out.reset();
  std::error_code ec;
  if (err != 0) {
    fs::remove(temp, ec);
    Fail(path, SystemReason(err > 0 ? err : 0, "the write did not complete (is the disk full?)"));
  }
  // Keep the owner and the permissions of a file that is being replaced. The owner first: a
  // change of owner may clear permission bits. Only root may give a file away, so another
  // user's file becomes the writer's where that is not allowed.
  const fs::file_status old = fs::status(target, ec);
  if (!ec && fs::exists(old)) {
    struct stat owner {};
    if (::stat(target.c_str(), &owner) == 0 &&
        ::chown(temp.c_str(), owner.st_uid, owner.st_gid) != 0 &&
        ::chown(temp.c_str(), static_cast<uid_t>(-1), owner.st_gid) != 0) {
      // Neither the owner nor the group could be kept; the file is the writer's, as any new one.
    }
    fs::permissions(temp, old.permissions(), ec);
  }
  fs::rename(temp, target, ec);
  if (ec) {
    std::error_code ignore;
    fs::remove(temp, ignore);
    Fail(path, ec.message());
  }
}

}  // namespace vorlane::io
