#include "io/file_source.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace vorlane::io {

namespace fs = std::filesystem;

std::string FileSource::Identity(const std::string& name) const {
  return fs::path(name).lexically_normal().generic_string();
}

SourceFile FolderSource::Open(const std::string& name) const {
  const fs::path path = folder_ / name;
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return {SourceFile::Status::Missing, {}};
  std::ifstream in(path, std::ios::binary);
  if (!in) return {SourceFile::Status::CannotOpen, {}};
  SourceFile file{SourceFile::Status::Read, std::string(std::istreambuf_iterator<char>(in),
                                                        std::istreambuf_iterator<char>())};
  if (in.bad()) return {SourceFile::Status::ReadFailed, {}};
  return file;
}

std::vector<SourceEntry> FolderSource::List(const std::string& dir) const {
  fs::path where = folder_ / dir;
  if (where.empty()) where = ".";  // a set named without a folder stands in the current one
  std::vector<SourceEntry> out;
  std::error_code ec;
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
  files_[fs::path(name).lexically_normal().generic_string()] = std::move(bytes);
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
      out.push_back({path.filename().string(), bytes.size()});
    }
  }
  return out;
}

SourceFile CachedSource::Open(const std::string& name) const {
  const std::string key = Identity(name);
  if (const auto found = files_.find(key); found != files_.end()) return found->second;
  SourceFile file = inner_.Open(name);
  if (!keep_ || file.status != SourceFile::Status::Read || keep_(file.bytes)) {
    files_.emplace(key, file);
  }
  return file;
}

std::vector<SourceEntry> CachedSource::List(const std::string& dir) const {
  const auto found = lists_.find(dir);
  if (found != lists_.end()) return found->second;
  return lists_.emplace(dir, inner_.List(dir)).first->second;
}

}  // namespace vorlane::io
