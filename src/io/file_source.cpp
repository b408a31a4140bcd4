/*
 * Serves files by name from disk, from memory or through a cache, reporting trouble as a status
 * beside the shared bytes. The disk source reads a file whole on every Open, while the memory
 * source hands out the bytes it already holds. The cache looks in its own map first and asks the
 * inner source on a miss. One mutex guards its maps, and it holds the inner source by reference,
 * so that source must outlive it.
 */
#include "io/file_source.h"

#include <fstream>
#include <system_error>

namespace vorlane::io {

namespace fs = std::filesystem;

std::string FileSource::Identity(const std::string& name) const {
  return fs::path(name).lexically_normal().generic_string();
}

// Opens the file to find out, so one that is there but cannot be opened or read still counts as
// existing.
bool FileSource::Exists(const std::string& name) const {
  return Open(name).status != SourceFile::Status::Missing;
}

bool FolderSource::Exists(const std::string& name) const {
  std::error_code ec;
  return fs::is_regular_file(folder_ / name, ec);
}

SourceFile FolderSource::Open(const std::string& name) const {
  const fs::path path = folder_ / name;
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return {SourceFile::Status::Missing, {}};
  std::ifstream in(path, std::ios::binary);
  if (!in) return {SourceFile::Status::CannotOpen, {}};
  // Read in large pieces: a set is hundreds of files.
  auto bytes = std::make_shared<std::string>();
  char buffer[1 << 16];
  // The last read usually falls short and fails the stream, yet gcount still holds its bytes:
  // 70000 bytes come as 65536, then 4464, then 0, which ends the loop.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes->append(buffer, static_cast<size_t>(in.gcount()));
  }
  if (in.bad()) return {SourceFile::Status::ReadFailed, {}};
  return {SourceFile::Status::Read, std::move(bytes)};
}

std::vector<SourceEntry> FolderSource::List(const std::string& dir) const {
  fs::path where = folder_ / dir;
  if (where.empty()) where = ".";  // a set named without a folder stands in the current one
  std::vector<SourceEntry> out;
  std::error_code ec;
  // An error ends the walk without a throw, so a folder that cannot be listed gives an empty list.
  for (fs::directory_iterator it(where, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kindEc;
    if (!it->is_regular_file(kindEc)) continue;
    const std::uintmax_t size = it->file_size(kindEc);
    out.push_back({it->path().filename().string(), kindEc ? 0 : size});
  }
  return out;
}

std::string FolderSource::Identity(const std::string& name) const {
  return (folder_ / name).lexically_normal().generic_string();
}

void MemorySource::Add(const std::string& name, std::string bytes) {
  files_[fs::path(name).lexically_normal().generic_string()] =
      std::make_shared<const std::string>(std::move(bytes));
}

SourceFile MemorySource::Open(const std::string& name) const {
  const auto found = files_.find(fs::path(name).lexically_normal().generic_string());
  if (found == files_.end()) return {SourceFile::Status::Missing, {}};
  return {SourceFile::Status::Read, found->second};
}

std::vector<SourceEntry> MemorySource::List(const std::string& dir) const {
  const std::string folder = fs::path(dir).lexically_normal().generic_string();
  std::vector<SourceEntry> out;
  for (const auto& [name, bytes] : files_) {
    const fs::path path(name);
    const std::string parent = path.parent_path().generic_string();
    if (parent == folder || (parent.empty() && folder == ".")) {
      out.push_back({path.filename().string(), bytes->size()});
    }
  }
  return out;
}

SourceFile CachedSource::Open(const std::string& name) const {
  const std::string key = Identity(name);
  {
    // The lock is dropped before the inner source reads, so a slow file does not hold up other
    // threads; two that miss the same key both read it, and emplace keeps the first result.
    const std::lock_guard<std::mutex> lock(mutex_);
    if (const auto found = files_.find(key); found != files_.end()) return found->second;
  }
  SourceFile file = inner_.Open(name);
  // Failures are kept whatever keep_ says, so a name once found missing stays missing for Open
  // even if the file appears later.
  if (!keep_ || file.status != SourceFile::Status::Read || keep_(file.bytes())) {
    const std::lock_guard<std::mutex> lock(mutex_);
    files_.emplace(key, file);
  }
  return file;
}

bool CachedSource::Exists(const std::string& name) const {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (files_.count(Identity(name)) > 0) return true;
  }
  return inner_.Exists(name);
}

// The key is dir as written, and the lock is held while the inner source lists.
std::vector<SourceEntry> CachedSource::List(const std::string& dir) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  const auto found = lists_.find(dir);
  if (found != lists_.end()) return found->second;
  return lists_.emplace(dir, inner_.List(dir)).first->second;
}

}  // namespace vorlane::io
